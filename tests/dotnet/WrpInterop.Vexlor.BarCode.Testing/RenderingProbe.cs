using System;
using System.Diagnostics;
using System.IO;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;
using Vexlor.BarCode.Generation;
using Vexlor.Tandro.Interop;

namespace Vexlor.Tandro.Testing
{
    /// <summary>
    /// Test-only entries for the rendering benchmark: the same generate-and-save
    /// as the Python side does, done in C# alone, so that the difference is the
    /// cost of the binding; and a look at the runtime's start-up properties.
    /// Nothing in the product calls them.
    /// </summary>
    public static unsafe class RenderingProbe
    {
        /// <summary>The benchmark's symbols, by number: 0 QR, 1 Code 128.</summary>
        private static readonly (BaseEncodeType Type, string Text)[] s_symbols =
        {
            (EncodeTypes.QR, "https://example.com/vexlor?bench=qr"),
            (EncodeTypes.Code128, "BENCH-128-0042"),
        };

        /// <summary>Generates and saves the symbol as PNG <paramref name="count"/>
        /// times, to a memory stream or (toFile) to a temporary file; the
        /// elapsed Stopwatch ticks, or -1 with the error raised in Python.</summary>
        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static long SaveTicks(int symbol, int count, int toFile)
        {
            string path = null;
            try
            {
                (BaseEncodeType type, string text) = s_symbols[symbol];
                using var generator = new BarcodeGenerator(type, text);
                path = toFile != 0 ? Path.GetTempFileName() : null;
                long start = Stopwatch.GetTimestamp();
                for (int i = 0; i < count; ++i)
                {
                    if (path != null)
                    {
                        generator.Save(path, BarCodeImageFormat.Png);
                    }
                    else
                    {
                        using var memory = new MemoryStream();
                        generator.Save(memory, BarCodeImageFormat.Png);
                    }
                }
                return Stopwatch.GetTimestamp() - start;
            }
            catch (Exception e)
            {
                Interop.Python.Raise(e);
                return -1;
            }
            finally
            {
                if (path != null)
                    File.Delete(path);
            }
        }

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static long TicksPerSecond() => Stopwatch.Frequency;

        /// <summary>1 when the runtime's AppContext holds a value under the
        /// UTF-8 name: the AppDomain's properties are found there.</summary>
        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int HasAppContextData(byte* name) =>
            AppContext.GetData(Marshal.PtrToStringUTF8((IntPtr)name)) != null ? 1 : 0;
    }
}
