using System;
using System.IO;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;
using System.Threading;
using Vexlor.BarCode.Generation;
using Vexlor.BarCode.Imaging;
using Vexlor.BarCode.Recognition.Execution;
using Vexlor.BarCode.Zint;

namespace Vexlor.Tandro.Interop
{
    /// <summary>
    /// A new process's first barcode loads the encoder's code, resolves its
    /// calls and builds its tables: most of the time it takes. Start-up begins
    /// that work on threads of their own, where it runs while Python builds the
    /// module's types; nobody waits for them, and a caller that meets a type
    /// they are still initializing waits only for that type, as the runtime
    /// does for any two threads.
    ///
    /// A forked child keeps only the thread that forked: a warm-up thread
    /// caught in the middle of its work would leave the child's runtime
    /// waiting for ever on what that thread held (a type being initialized,
    /// code being compiled, a stop for the collector). So the work runs on the
    /// reader's threads, inside its fork gate, and starts only once a handler
    /// is in place that lets it finish before any fork of this process; the
    /// child then starts with the warm-up done.
    /// </summary>
    public static unsafe class Warmup
    {
        // One whole barcode, and beside it the part that takes longest (the
        // native symbol encoder: loading it, checking its version) from its own
        // start, so that the barcode finds it ready. Each goes the way the
        // barcode goes, in the same order, so no two threads wait on each other's types.
        private static readonly ThreadStart[] s_parts =
        {
            () =>
            {
                using var generator = new BarcodeGenerator(EncodeTypes.QR, "warm-up");
                generator.Save(Stream.Null, BarCodeImageFormat.Png);
            },
            () =>
            {
                // The native encoder: loading it, checking its version, one symbol.
                ZintEncoder.Encode(new ZintRequest(58).Text("warm-up"), "warm-up");
            },
        };

        private static bool s_started;
        private static int s_running;

        internal static bool Running => Volatile.Read(ref s_running) > 0;

        /// <summary>Once per process; a repeated start-up finds it started.</summary>
        internal static void Start()
        {
            if (s_started)
                return;
            s_started = true;
            if (HandleForks())
                StartThreads();
            // The code pages are in place from the start in every process, with
            // or without the threads, whatever the first use of the library
            // (reading too); a thread that needs them first waits for them.
            try
            {
                DeferredCodePages.Register();
            }
            catch (Exception)
            {
                // The generator registers them again before its first barcode.
            }
        }

        /// <summary>Each part runs on a thread of its own, inside the reader's fork gate from before it starts
        /// until its work is done; then the thread waits outside it for the end of the process.</summary>
        private static void StartThreads()
        {
            foreach (ThreadStart part in s_parts)
            {
                var thread = new Thread(Run) { IsBackground = true, Name = "barcode warm-up" };
                Interlocked.Increment(ref s_running);
                ForkGate.Adopt();
                try
                {
                    thread.Start(part);
                }
                catch (Exception)
                {
                    // No thread to spare: the first barcode does the rest itself.
                    ForkGate.Leave();
                    Interlocked.Decrement(ref s_running);
                }
            }
        }

        /// <summary>
        /// Has the C library call <see cref="BeforeFork"/> in the forking
        /// thread before every fork of the process; false, and no warm-up,
        /// where it cannot. The handler is never removed; the fork gate's own
        /// handlers open the gate again after the fork.
        /// </summary>
        private static bool HandleForks()
        {
            try
            {
                if (!ForkGate.Install())
                    return false;
                IntPtr libc = NativeLibrary.Load("libc.so.6");
                delegate* unmanaged[Cdecl]<void> prepare = &BeforeFork;
                // glibc exports the registration under its own name; others as pthread_atfork.
                if (NativeLibrary.TryGetExport(libc, "__register_atfork", out IntPtr register))
                    return ((delegate* unmanaged[Cdecl]<IntPtr, IntPtr, IntPtr, IntPtr, int>)register)(
                        (IntPtr)prepare, IntPtr.Zero, IntPtr.Zero, IntPtr.Zero) == 0;
                if (NativeLibrary.TryGetExport(libc, "pthread_atfork", out register))
                    return ((delegate* unmanaged[Cdecl]<IntPtr, IntPtr, IntPtr, int>)register)(
                        (IntPtr)prepare, IntPtr.Zero, IntPtr.Zero) == 0;
            }
            catch (Exception)
            {
                // No C library to ask: no warm-up.
            }
            return false;
        }

        /// <summary>The warm-up and the reader's own threads come to a stop, and the finalizer thread stands
        /// still, before the process forks (the child keeps only the forking thread).</summary>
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

        private static void Run(object part)
        {
            ForkGate.BeginAdopted();
            try
            {
                ((ThreadStart)part)();
            }
            catch (Exception)
            {
                // Whatever fails here fails again, and is reported, in the caller's own call.
            }
            finally
            {
                Interlocked.Decrement(ref s_running);
            }
            ForkGate.Retire();
        }
    }
}
