using System;
using System.Diagnostics;
using System.IO;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;
using Vexlor.BarCode.BarCodeRecognition;
using Vexlor.BarCode.Generation;

namespace Vexlor.Tandro.Testing
{
    /// <summary>
    /// Test-only entries for the reading benchmark: the same read from memory
    /// as the Python side does, done in C# alone, so that the difference is the
    /// cost of the binding. Nothing in the product calls them.
    /// </summary>
    public static unsafe class ReadingProbe
    {
        /// <summary>The benchmark's symbols, by number: 0 QR, 1 Code 128 (the rendering benchmark's).</summary>
        private static readonly (BaseEncodeType Type, string Text, SingleDecodeType Decode)[] s_symbols =
        {
            (EncodeTypes.QR, "https://example.com/vexlor?bench=qr", DecodeType.QR),
            (EncodeTypes.Code128, "BENCH-128-0042", DecodeType.Code128),
        };

        /// <summary>Reads the symbol's PNG from a memory stream <paramref name="count"/>
        /// times, the code text of the first result taken each time; the elapsed
        /// Stopwatch ticks, or -1 with the error raised in Python.</summary>
        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static long ReadTicks(int symbol, int count)
        {
            try
            {
                (BaseEncodeType type, string text, SingleDecodeType decode) = s_symbols[symbol];
                byte[] png;
                using (var generator = new BarcodeGenerator(type, text))
                using (var memory = new MemoryStream())
                {
                    generator.Save(memory, BarCodeImageFormat.Png);
                    png = memory.ToArray();
                }
                long start = Stopwatch.GetTimestamp();
                for (int i = 0; i < count; ++i)
                {
                    using var reader = new BarCodeReader(new MemoryStream(png), decode);
                    if (reader.ReadBarCodes()[0].CodeText != text)
                        throw new InvalidOperationException("the benchmark's symbol read back wrong");
                }
                return Stopwatch.GetTimestamp() - start;
            }
            catch (Exception e)
            {
                Interop.Python.Raise(e);
                return -1;
            }
        }
    }
}
