using System;
using System.IO;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;
using System.Threading;
using Vexlor.BarCode.Generation;

namespace Vexlor.Tandro.Interop
{
    /// <summary>
    /// A new process's first barcode loads the encoder's code, resolves its
    /// calls and builds its tables: most of the time it takes. Start-up begins
    /// that work on a thread of its own, where it runs while Python builds the
    /// module's types; the module waits for it before it first uses a wrapped
    /// type, so the library never initializes its types on two threads at once.
    /// </summary>
    public static class Warmup
    {
        private static Thread s_thread;

        internal static bool Running => s_thread?.IsAlive == true;

        /// <summary>Once per process; a repeated start-up finds it started.</summary>
        internal static void Start()
        {
            if (s_thread != null)
                return;
            try
            {
                var thread = new Thread(Run) { IsBackground = true, Name = "barcode warm-up" };
                thread.Start();
                s_thread = thread;
            }
            catch (Exception)
            {
                // No thread to spare: the first barcode does the work itself.
            }
        }

        /// <summary>Returns when the warm-up has ended (at once after the first time).</summary>
        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static void Wait()
        {
            try
            {
                s_thread?.Join();
            }
            catch (Exception)
            {
                // Nothing interrupts the module's threads; an exception must not leave this entry.
            }
        }

        private static void Run()
        {
            try
            {
                using var generator = new BarcodeGenerator(EncodeTypes.QR, "warm-up");
                generator.Save(Stream.Null, BarCodeImageFormat.Png);
            }
            catch (Exception)
            {
                // Whatever fails here fails again, and is reported, in the caller's own call.
            }
        }
    }
}
