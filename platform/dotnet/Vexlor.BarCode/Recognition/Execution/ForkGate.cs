using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;
using System.Threading;

namespace Vexlor.BarCode.Recognition.Execution
{
    /// <summary>
    /// Lets a fork of the process wait until no thread of the library's own
    /// runs .NET code and the finalizer thread stands still. A forked child
    /// keeps only the thread that forked: a thread caught in .NET code (a
    /// timed read going on after its caller gave up, an area searched beside
    /// others, a thread just started) would leave the child's collector
    /// waiting for, or aborting on, a thread the child does not have, and a
    /// lock of the runtime it held locked for ever. Threads of Python cannot
    /// be among them: they run .NET code only holding the interpreter's lock,
    /// which the forking thread holds.
    ///
    /// The gate itself is native (libvexlor_zxread's fork gate): a thread
    /// waits outside it blocked in native code, where it holds nothing of the
    /// runtime's; a wait in .NET would let the fork catch it on its way into
    /// the runtime's own wait. Work passes the gate while it runs; a wait for
    /// the calling thread, which may need the interpreter's lock, is outside
    /// it, so a fork never waits for what waits for the fork.
    /// </summary>
    internal static partial class ForkGate
    {
        private const string Library = "vexlor_zxread";

        private static int s_installed;
        private static int s_runtimeProcess;  // the process the runtime started in: its only finalizer thread

        [ThreadStatic]
        private static bool t_inside;

        // Without the native gate (the library alone, its own tests): waits and changes meet here.
        private static readonly object s_withoutGate = new();

        /// <summary>Registers the gate's fork handlers; false where the native gate is missing (then no thread
        /// of the library's own may run across a fork, and <see cref="BeforeFork"/> does nothing).</summary>
        public static bool Install()
        {
            if (Volatile.Read(ref s_installed) == 0)
            {
                s_runtimeProcess = CurrentProcess();
                try
                {
                    Volatile.Write(ref s_installed, InstallNative() == 0 ? 1 : -1);
                }
                catch (Exception e) when (e is DllNotFoundException or EntryPointNotFoundException)
                {
                    Volatile.Write(ref s_installed, -1);
                }
            }
            return s_installed > 0;
        }

        /// <summary>
        /// Counts in a thread about to be started (by a thread inside the gate, or one holding the interpreter's
        /// lock), so that no fork catches it starting; it begins its work with <see cref="BeginAdopted"/>.
        /// Every start that fails gives it back with <see cref="Leave"/>.
        /// </summary>
        public static void Adopt()
        {
            if (Install())
                AdoptNative();
        }

        /// <summary>The first thing an adopted thread does.</summary>
        public static void BeginAdopted() => t_inside = true;

        /// <summary>An adopted thread that did not start.</summary>
        public static void Leave()
        {
            if (Install())
                LeaveNative();
        }

        /// <summary>An adopted thread whose work is done: it leaves the gate and waits, in native code, for
        /// the end of the process (its own end would run the runtime's code for an ending thread, where a
        /// fork could catch it).</summary>
        public static void Retire()
        {
            t_inside = false;
            if (Install())
                RetireNative();
        }

        /// <summary>
        /// Waits until <paramref name="ready"/> holds, outside the gate as far as this thread is in it: it
        /// leaves the gate and waits in one step, and comes back in once ready and no fork is under way, so
        /// that it is never caught outside the gate running .NET code. Whatever makes
        /// <paramref name="ready"/> hold goes through <see cref="Signal"/>.
        /// </summary>
        public static void WaitOutside(Func<bool> ready)
        {
            if (!Install())
            {
                lock (s_withoutGate)
                {
                    while (!ready())
                        Monitor.Wait(s_withoutGate);
                }
                return;
            }
            ulong seen = GenerationNative();
            while (!ready())
                seen = WaitNative(t_inside ? 1 : 0, seen);
        }

        /// <summary>Makes a change that a thread in <see cref="WaitOutside"/> may be waiting for.</summary>
        public static void Signal(Action change)
        {
            change();
            if (Install())
            {
                SignalNative();
                return;
            }
            lock (s_withoutGate)
                Monitor.PulseAll(s_withoutGate);
        }

        /// <summary>
        /// In the forking thread, from the C library's prepare handler: no work passes the gate, the finalizer
        /// thread stands still in native code, and the call returns once no thread is inside. The gate opens
        /// again in the fork's handlers, in the parent and in the child.
        /// </summary>
        public static void BeforeFork()
        {
            if (Volatile.Read(ref s_installed) <= 0)
                return;
            CloseNative();
            ParkFinalizer();
            DrainNative();
        }

        /// <summary>
        /// The finalizer thread runs .NET code whenever a collection found objects to finalize: it stands
        /// still in the finalizer of an object let go of here, found by a collection made here. A collection
        /// that did not find it (the object was promoted meanwhile) is followed by an older one.
        /// </summary>
        private static void ParkFinalizer()
        {
            // A forked child has no finalizer thread: its parent's stood still in native code at the fork.
            if (CurrentProcess() != s_runtimeProcess)
                return;
            LetGoOfParker();
            for (int generation = 0; generation <= GC.MaxGeneration; ++generation)
            {
                GC.Collect(generation, GCCollectionMode.Forced, blocking: true);
                if (WaitParkedNative(ParkWaitMilliseconds) != 0)
                    return;
            }
        }

        // Enough for a finalizer thread busy with others' finalizers; beyond it the fork goes on.
        private const int ParkWaitMilliseconds = 2000;

        [MethodImpl(MethodImplOptions.NoInlining)]
        private static void LetGoOfParker() => _ = new FinalizerParker();

        private sealed class FinalizerParker
        {
            ~FinalizerParker() => ParkNative();
        }

        /// <summary>This process's id, asked anew each time (.NET keeps the first answer, a forked child's
        /// parent's).</summary>
        [LibraryImport("libc", EntryPoint = "getpid")]
        public static partial int CurrentProcess();

        [LibraryImport(Library, EntryPoint = "vx_gate_install")]
        private static partial int InstallNative();

        [LibraryImport(Library, EntryPoint = "vx_gate_adopt")]
        private static partial void AdoptNative();

        [LibraryImport(Library, EntryPoint = "vx_gate_leave")]
        private static partial void LeaveNative();

        [LibraryImport(Library, EntryPoint = "vx_gate_retire")]
        private static partial void RetireNative();

        [LibraryImport(Library, EntryPoint = "vx_gate_generation")]
        private static partial ulong GenerationNative();

        [LibraryImport(Library, EntryPoint = "vx_gate_signal")]
        private static partial void SignalNative();

        [LibraryImport(Library, EntryPoint = "vx_gate_wait")]
        private static partial ulong WaitNative(int counted, ulong seen);

        [LibraryImport(Library, EntryPoint = "vx_gate_close")]
        private static partial void CloseNative();

        [LibraryImport(Library, EntryPoint = "vx_gate_park")]
        private static partial void ParkNative();

        [LibraryImport(Library, EntryPoint = "vx_gate_wait_parked")]
        private static partial int WaitParkedNative(int milliseconds);

        [LibraryImport(Library, EntryPoint = "vx_gate_drain")]
        private static partial void DrainNative();
    }
}
