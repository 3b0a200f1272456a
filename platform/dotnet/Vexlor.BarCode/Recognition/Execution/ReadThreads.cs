using System;
using System.Collections.Generic;
using System.Threading;

namespace Vexlor.BarCode.Recognition.Execution
{
    /// <summary>
    /// The threads reads with a timeout run on: as many as such reads have
    /// run at once, each kept for the next (a thread that ended while the
    /// process forked would leave the child's runtime waiting for it). Threads
    /// of our own rather than the thread pool's: where the system gives the
    /// process no more threads, the read fails at once with an exception that
    /// says so, and the next read works once threads are free again; the pool,
    /// refused a thread, leaves the work queued and the read waits out its
    /// whole time. Their work passes the <see cref="ForkGate"/>.
    /// </summary>
    internal static class ReadThreads
    {
        private static readonly object s_lock = new();
        private static readonly List<Slot> s_idle = new();

        /// <summary>Starts <paramref name="work"/> on a read thread.</summary>
        public static void Run(Action work)
        {
            Slot slot = TakeIdle();
            if (slot != null)
            {
                ForkGate.Signal(() => slot.Work = work);
                return;
            }
            slot = new Slot { Work = work };
            var thread = new Thread(slot.Loop) { IsBackground = true, Name = "barcode read" };
            ForkGate.Adopt();
            try
            {
                thread.Start();
            }
            catch (Exception e)
            {
                ForkGate.Leave();
                if (e is not (OutOfMemoryException or ThreadStartException))
                    throw;
                throw new InvalidOperationException(
                    "a read with a timeout runs on a thread of its own, and the system gave the process no "
                    + "more threads (its limit of processes, RLIMIT_NPROC, may be reached): repeat the read "
                    + "once threads are free, or read without a timeout", e);
            }
        }

        /// <summary>An idle thread of this process: a forked child has none of its parent's.</summary>
        private static Slot TakeIdle()
        {
            int process = ForkGate.CurrentProcess();
            lock (s_lock)
            {
                s_idle.RemoveAll(idle => idle.Process != process);
                if (s_idle.Count == 0)
                    return null;
                Slot slot = s_idle[^1];
                s_idle.RemoveAt(s_idle.Count - 1);
                return slot;
            }
        }

        private sealed class Slot
        {
            public readonly int Process = ForkGate.CurrentProcess();
            public volatile Action Work;

            public void Loop()
            {
                ForkGate.BeginAdopted();
                while (true)
                {
                    Action work = Work;
                    Work = null;
                    work();
                    lock (s_lock)
                        s_idle.Add(this);
                    ForkGate.WaitOutside(() => Work != null);
                }
            }
        }
    }
}
