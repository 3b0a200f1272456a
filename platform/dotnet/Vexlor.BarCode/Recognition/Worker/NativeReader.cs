using System;
using System.Collections.Generic;
using System.Drawing;
using System.Linq;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;
using System.Text;
using ZXing;

namespace Vexlor.BarCode.Recognition.Worker
{
    /// <summary>
    /// zxing-cpp (Debian's libZXing) through our layer libvexlor_zxread.so beside the
    /// assemblies, which hands each picture to a worker process: that library version
    /// ends its process with an assertion on some pictures (stacked DataBar, rows of
    /// linear symbols arranged like one, some Micro QR lookalikes), so it never runs in
    /// ours. A worker that ended on a picture is reported as such; the engine then reads
    /// that pass with ZXing.Net's decoders, and the next read starts another worker.
    /// </summary>
    internal static class NativeReader
    {
        private const string Library = "vexlor_zxread";

        /// <summary>The library's format bits.</summary>
        [Flags]
        public enum Format
        {
            None = 0,
            Aztec = 1 << 0,
            Codabar = 1 << 1,
            Code39 = 1 << 2,
            Code93 = 1 << 3,
            Code128 = 1 << 4,
            DataMatrix = 1 << 7,
            EAN8 = 1 << 8,
            EAN13 = 1 << 9,
            ITF = 1 << 10,
            MaxiCode = 1 << 11,
            Pdf417 = 1 << 12,
            QRCode = 1 << 13,
            UPCA = 1 << 14,
            UPCE = 1 << 15,
        }

        /// <summary>The matrix formats among them.</summary>
        public const Format Matrix = Format.Aztec | Format.DataMatrix | Format.MaxiCode | Format.Pdf417 | Format.QRCode;

        private const int MostPasses = 8;

        /// <summary>A request to the worker: the picture's size, its margin of paper and the passes.</summary>
        [StructLayout(LayoutKind.Sequential)]
        private unsafe struct Request
        {
            public uint Magic;
            public int Width;
            public int Height;
            public int Margin;
            public Hints Hints;
            public int PassCount;
            /// <summary>Per pass: formats, binarizer (1 global), inverted, only if nothing was found.</summary>
            public fixed int Passes[MostPasses * 4];
        }

        [StructLayout(LayoutKind.Sequential)]
        private struct Hints
        {
            public int TryHarder;
            public int TryRotate;
            public int TryDownscale;
            public int Code39Extended;
            public int ValidateCode39;
        }

        [StructLayout(LayoutKind.Sequential)]
        private unsafe struct Symbol
        {
            public int Format;
            public fixed int X[4];
            public fixed int Y[4];
            public int Orientation;
            public int Error;
            public int SequenceSize;
            public int SequenceIndex;
            public int ReaderInit;
            public int LineCount;
            public int Mirrored;
            public int TextLength;
            public int BytesLength;
            public int Pass;
            public int EciText;
            public fixed byte EcLevel[8];
            public fixed byte SymbologyIdentifier[8];
            public fixed byte SequenceId[64];
        }

        /// <summary>The answer comes back whole, as the library checked it: per symbol its record, its
        /// text and its bytes, one after another from records on.</summary>
        [DllImport(Library, EntryPoint = "vx_zx_read")]
        private static extern unsafe IntPtr ReadNative(byte* luminance, Request* request, int stride, int timeoutMs,
                                                       byte** records, int* length, int* count, int* status);

        [DllImport(Library, EntryPoint = "vx_zx_free")]
        private static extern void FreeNative(IntPtr answer);

        /// <summary>One symbol as the library found it, in the coordinates of what it was shown.</summary>
        public sealed class Found
        {
            public Format Format { get; init; }
            public Point[] Corners { get; init; }
            public int Orientation { get; init; }
            /// <summary>0 none, 1 format, 2 checksum, 3 unsupported.</summary>
            public int Error { get; init; }
            public int LineCount { get; init; }
            /// <summary>The pass that found it.</summary>
            public int Pass { get; init; }
            public int SequenceSize { get; init; }
            public int SequenceIndex { get; init; }
            public string SequenceId { get; init; }
            public bool ReaderInit { get; init; }
            public string EcLevel { get; init; }
            public string SymbologyIdentifier { get; init; }
            /// <summary>The text; for a symbol with ECI designators, its content in the ECI protocol as
            /// ISO 8859-1 characters (<see cref="EciText"/>), which the library converts wrongly here and there.</summary>
            public string Text { get; init; }
            public bool EciText { get; init; }
            public byte[] Bytes { get; init; }
        }

        /// <summary>Options of every pass of one read.</summary>
        public readonly record struct Options(bool TryHarder, bool TryRotate, bool TryDownscale,
                                              bool Code39Extended, bool ValidateCode39);

        /// <summary>One pass: the formats, the binarizer, the inversion, and whether it runs only
        /// when the passes before it found nothing.</summary>
        public readonly record struct Pass(Format Formats, bool GlobalBinarizer, bool Inverted, bool OnlyIfNothing);

        /// <summary>Every symbol of the picture (a luminance buffer of the given stride from offset, framed
        /// by a margin of paper) in the passes; null when the worker ended on it. Throws TimeoutException
        /// when timeoutMs (0: none) passed.</summary>
        public static unsafe List<Found> Read(byte[] luminance, int offset, int width, int height, int stride, int margin,
                                              Options options, IReadOnlyList<Pass> passes, int timeoutMs)
        {
            var found = new List<Found>();
            if (passes.Count == 0 || passes.All(p => p.Formats == Format.None))
                return found;
            if (width <= 0 || height <= 0 || stride < width || offset < 0 || passes.Count > MostPasses
                || offset + (long)(height - 1) * stride + width > luminance.Length)
                throw new ArgumentException("the picture handed to zxing-cpp is smaller than its size");
            var request = new Request
            {
                Width = width,
                Height = height,
                Margin = margin,
                PassCount = passes.Count,
                Hints = new Hints
                {
                    TryHarder = options.TryHarder ? 1 : 0,
                    TryRotate = options.TryRotate ? 1 : 0,
                    TryDownscale = options.TryDownscale ? 1 : 0,
                    Code39Extended = options.Code39Extended ? 1 : 0,
                    ValidateCode39 = options.ValidateCode39 ? 1 : 0,
                },
            };
            for (int i = 0; i < passes.Count; ++i)
            {
                request.Passes[4 * i] = (int)passes[i].Formats;
                request.Passes[4 * i + 1] = passes[i].GlobalBinarizer ? 1 : 0;
                request.Passes[4 * i + 2] = passes[i].Inverted ? 1 : 0;
                request.Passes[4 * i + 3] = passes[i].OnlyIfNothing ? 1 : 0;
            }
            int count, status, length;
            byte* records;
            IntPtr answer;
            fixed (byte* pixels = luminance)
                answer = ReadNative(pixels + offset, &request, stride, Math.Max(0, timeoutMs), &records, &length, &count,
                                    &status);
            if (status == TimedOut)
                throw new TimeoutException("the read was stopped after its timeout");
            if (answer == IntPtr.Zero)
                return null;
            try
            {
                int at = 0;
                for (int i = 0; i < count; ++i)
                {
                    if (length - at < sizeof(Symbol))
                        break;
                    Symbol s = Unsafe.ReadUnaligned<Symbol>(records + at);
                    at += sizeof(Symbol);
                    if (s.TextLength < 0 || s.BytesLength < 0 || length - at < (long)s.TextLength + s.BytesLength)
                        break;
                    int textLength = s.TextLength, bytesLength = s.BytesLength;
                    byte* text = records + at;
                    byte* bytes = text + textLength;
                    at += textLength + bytesLength;
                    var corners = new Point[4];
                    for (int k = 0; k < 4; ++k)
                        corners[k] = new Point(s.X[k], s.Y[k]);
                    found.Add(new Found
                    {
                        Format = (Format)s.Format,
                        Corners = corners,
                        Orientation = s.Orientation,
                        Error = s.Error,
                        SequenceSize = s.SequenceSize,
                        SequenceIndex = s.SequenceIndex,
                        SequenceId = CString(s.SequenceId, 64),
                        ReaderInit = s.ReaderInit != 0,
                        LineCount = s.LineCount,
                        Pass = s.Pass,
                        EcLevel = CString(s.EcLevel, 8),
                        SymbologyIdentifier = CString(s.SymbologyIdentifier, 8),
                        Text = textLength == 0 ? string.Empty
                            : s.EciText != 0 ? Encoding.Latin1.GetString(text, textLength) : Encoding.UTF8.GetString(text, textLength),
                        EciText = s.EciText != 0,
                        Bytes = bytesLength == 0 ? Array.Empty<byte>() : new ReadOnlySpan<byte>(bytes, bytesLength).ToArray(),
                    });
                }
            }
            finally
            {
                FreeNative(answer);
            }
            return found;
        }

        private const int TimedOut = 2;

        private static unsafe string CString(byte* text, int size)
        {
            int length = 0;
            while (length < size && text[length] != 0)
                ++length;
            return Encoding.ASCII.GetString(text, length);
        }
    }
}
