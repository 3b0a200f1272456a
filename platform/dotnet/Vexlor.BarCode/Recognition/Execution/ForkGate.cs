using System;
using System.Runtime.InteropServices;
using System.Threading;

namespace Vexlor.BarCode.Recognition.Execution
{
    /// <summary>
    /// Lets a fork of the process wait until no thread of the library's own
    /// runs .NET code. A forked child keeps only the thread that forked; a
    /// thread caught running .NET code (a timed read going on after its
    /// caller gave up, an area searched beside others: the read threads) would
    /// leave the child's runtime waiting for ever for a thread it does not
    /// have, at the child's first collection or at a lock that thread held. Threads of Python
    /// cannot be among them: they run .NET code only holding the interpreter's
    /// lock, which the forking thread holds. Work passes the gate while it
    /// runs; a wait for the calling thread, which may need that lock, is
    /// outside it, so a fork never waits for what waits for the fork.
    /// </summary>
    internal static partial class ForkGate
    {
        private static readonly object s_gate = new();
        private static int s_inside;
        private static int s_forkingIn;  // the process whose fork is under way; 0 when none

        [ThreadStatic]
        private static int t_depth;

        /// <summary>A read thread begins: it stays in the gate but while it waits.</summary>
        public static void Enter()
        {
            if (t_depth++ > 0)
                return;
            lock (s_gate)
            {
                while (ForkUnderWay)
                    Monitor.Wait(s_gate);
                ++s_inside;
            }
        }

        /// <summary>
        /// Waits until <paramref name="ready"/> holds, outside the gate as far as this thread is in
        /// it: it leaves the gate and waits in one step, and comes back in once ready and no fork is
        /// under way, so that it is never caught outside the gate running .NET code. Whatever makes
        /// <paramref name="ready"/> hold goes through <see cref="Signal"/>.
        /// </summary>
        public static void WaitOutside(Func<bool> ready)
        {
            int depth = t_depth;
            lock (s_gate)
            {
                if (depth > 0 && --s_inside == 0)
                    Monitor.PulseAll(s_gate);
                while (!ready() || (depth > 0 && ForkUnderWay))
                    Monitor.Wait(s_gate);
                if (depth > 0)
                    ++s_inside;
            }
        }

        /// <summary>Makes a change that a thread in <see cref="WaitOutside"/> may be waiting for.</summary>
        public static void Signal(Action change)
        {
            lock (s_gate)
            {
                change();
                Monitor.PulseAll(s_gate);
            }
        }

        /// <summary>In the forking thread: until the fork is done, no work passes the gate; returns once
        /// none is inside.</summary>
        public static void BeforeFork()
        {
            lock (s_gate)
            {
                s_forkingIn = CurrentProcess();
                while (s_inside > 0)
                    Monitor.Wait(s_gate);
            }
        }

        /// <summary>In the parent, once forked: work goes on.</summary>
        public static void AfterFork() => Signal(() => s_forkingIn = 0);

        // The child has the parent's state: its own process id tells it that no fork of its own is under way.
        private static bool ForkUnderWay => s_forkingIn != 0 && s_forkingIn == CurrentProcess();

        [LibraryImport("libc", EntryPoint = "getpid")]
        private static partial int CurrentProcess();
    }
}
