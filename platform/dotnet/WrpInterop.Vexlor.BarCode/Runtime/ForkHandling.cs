using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;
using Vexlor.BarCode.Imaging;
using Vexlor.BarCode.Recognition.Execution;

namespace Vexlor.Tandro.Interop
{
    /// <summary>
    /// What every process needs from the start, whatever it uses the library
    /// for: the fork handler that brings the library's own threads and the
    /// finalizer thread to a stop before the process forks, and the code pages.
    ///
    /// No thread starts here to do a first barcode's work ahead of the caller:
    /// such a thread does most of that work a second time beside the caller's
    /// (the runtime lets one of two threads wait only for a type or a method
    /// the other is already preparing), and a new process that makes one
    /// barcode paid a fifth more CPU time for an answer a little sooner.
    /// </summary>
    public static unsafe partial class ForkHandling
    {
        private static bool s_started;

        /// <summary>Once per process; a repeated start-up finds it started.</summary>
        internal static void Start()
        {
            if (s_started)
                return;
            s_started = true;
            HandleForks();
            // The code pages are in place from the start in every process,
            // whatever the first use of the library (reading too).
            try
            {
                DeferredCodePages.Register();
            }
            catch (Exception)
            {
                // The generator registers them again before its first barcode.
            }
        }

        /// <summary>
        /// Has the C library call <see cref="BeforeFork"/> in the forking
        /// thread before every fork of the process; false where it cannot. The
        /// handler is never removed; the fork gate's own handlers open the gate
        /// again after the fork.
        /// </summary>
        private static bool HandleForks()
        {
            try
            {
                if (!ForkGate.Install())
                    return false;
                delegate* unmanaged[Cdecl]<void> prepare = &BeforeFork;
                // glibc exports the registration under its own name; others as pthread_atfork.
                try
                {
                    return RegisterAtFork((IntPtr)prepare, IntPtr.Zero, IntPtr.Zero, IntPtr.Zero) == 0;
                }
                catch (EntryPointNotFoundException)
                {
                    return PthreadAtFork((IntPtr)prepare, IntPtr.Zero, IntPtr.Zero) == 0;
                }
            }
            catch (Exception)
            {
                // No C library to ask: no thread of the library's own may run across a fork.
            }
            return false;
        }

        // Plain imports, compiled ahead of time (calls through a looked-up pointer are compiled at start).
        [LibraryImport("libc", EntryPoint = "__register_atfork")]
        private static partial int RegisterAtFork(IntPtr prepare, IntPtr parent, IntPtr child, IntPtr dso);

        [LibraryImport("libc", EntryPoint = "pthread_atfork")]
        private static partial int PthreadAtFork(IntPtr prepare, IntPtr parent, IntPtr child);

        /// <summary>The reader's own threads come to a stop, and the finalizer thread stands still, before the
        /// process forks (the child keeps only the forking thread).</summary>
        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        private static void BeforeFork()
        {
            try
            {
                ForkGate.BeforeFork();
            }
            catch (Exception)
            {
                // Nothing interrupts these waits; an exception must not leave the C library's call.
            }
        }
    }
}
