using System;
using System.Collections.Generic;
using System.Runtime.InteropServices;
using System.Text;

namespace Vexlor.BarCode.Zint
{
    /// <summary>What libzint is asked for: the symbology, its options and the
    /// data, in one or more runs of their own character set (ECI).</summary>
    internal sealed class ZintRequest
    {
        public int Symbology;
        public int Option1, Option2, Option3;
        /// <summary>UTF-8 text by default; GS1 or raw bytes when the plan says.</summary>
        public int InputMode = ZintModes.Unicode;
        public int OutputOptions;
        public string Primary;
        public int StructuredIndex, StructuredCount;
        public string StructuredId;
        public bool WantShapes;
        public readonly List<(byte[] Data, int Eci)> Segments = new();

        public ZintRequest(int symbology) => Symbology = symbology;

        public ZintRequest Text(string text, int eci = 0)
        {
            // zint takes a leading U+FEFF for the byte-order mark of its UTF-8 input and drops it.
            if (text.StartsWith('\uFEFF'))
                throw new ArgumentException("zint would drop the leading U+FEFF as a byte-order mark: the symbology cannot hold it");
            Segments.Add((Encoding.UTF8.GetBytes(text), eci));
            return this;
        }

        public ZintRequest Bytes(byte[] data, int eci = 0)
        {
            Segments.Add((data, eci));
            InputMode = (InputMode & ~0x07) | ZintModes.Data;  // the bytes as they are
            return this;
        }
    }

    /// <summary>The values of zint's interface that the requests use.</summary>
    internal static class ZintModes
    {
        public const int Data = 0, Unicode = 1, Gs1 = 2, Escape = 0x08, Gs1Parens = 0x10, Gs1NoCheck = 0x20;
        public const int ReaderInit = 0x10, Gs1GsSeparator = 0x200, Bind = 0x02;
        public const int DataMatrixSquare = 100, DataMatrixDmre = 101, FullMultibyte = 200;
    }

    /// <summary>A symbol as libzint drew it, copied out of the native result.</summary>
    internal sealed class ZintSymbol
    {
        public int Rows { get; init; }
        public int Columns { get; init; }

        /// <summary>Row by row, 1 for a dark module.</summary>
        public byte[] Modules { get; init; }

        /// <summary>Each row's height in modules; 0 shares the symbol's height.</summary>
        public float[] RowHeights { get; init; }

        /// <summary>The human-readable text zint composed (check digits included).</summary>
        public string Text { get; init; }

        /// <summary>zint's warning, when it drew the symbol with one.</summary>
        public string Warning { get; init; }

        /// <summary>The shapes of the drawing, in modules, when asked for.</summary>
        public SymbolShapes Shapes { get; init; }

        public bool IsDark(int row, int column) => Modules[row * Columns + column] != 0;

        /// <summary>A one-row symbol drawn here, for the symbologies built on top of zint.</summary>
        public static ZintSymbol Row(byte[] modules, string text) => new()
        {
            Rows = 1,
            Columns = modules.Length,
            Modules = modules,
            RowHeights = new float[1],
            Text = text,
        };
    }

    /// <summary>Hexagons and circles in modules, for symbols drawn with them.</summary>
    internal sealed record SymbolShapes(float Width, float Height, ZintNative.Hexagon[] Hexagons, ZintNative.Circle[] Circles);

    /// <summary>Why zint refused, in the kind of exception a .NET caller expects.</summary>
    internal sealed class ZintRefusal
    {
        public ZintRefusal(int status, string reason)
        {
            Status = status;
            Reason = reason;
        }

        public int Status { get; }
        public string Reason { get; }

        public Exception ToException(string subject) => Status switch
        {
            11 => new OutOfMemoryException($"{subject}: {Reason}"),
            9 => new InvalidOperationException($"{subject}: {Reason}"),
            _ => new ArgumentException($"{subject}: {Reason}"),
        };
    }

    /// <summary>Runs one request through libzint, in this process: every call's
    /// status and reason are checked, and nothing of the native result outlives it.</summary>
    internal static unsafe class ZintEncoder
    {
        public static ZintSymbol Encode(ZintRequest request, string subject)
        {
            ZintSymbol symbol = TryEncode(request, out ZintRefusal refusal);
            return symbol ?? throw refusal.ToException(subject);
        }

        public static ZintSymbol TryEncode(ZintRequest request, out ZintRefusal refusal)
        {
            ZintNative.EnsureLoaded();
            int count = request.Segments.Count;
            if (count == 0 || count > 256)
                throw new ArgumentException(count == 0 ? "there is no data to encode" : "more than 256 runs of data");
            // An array, not a List: the runtime's List of GCHandle is compiled at its first use in each process.
            var pins = new GCHandle[count + 2];
            int pinned = 0;
            try
            {
                var segments = stackalloc ZintNative.Segment[count];
                for (int i = 0; i < count; ++i)
                {
                    (byte[] data, int eci) = request.Segments[i];
                    if (data.Length == 0)
                        throw new ArgumentException("a run of data is empty");
                    segments[i] = new ZintNative.Segment { Data = Pin(data, pins, ref pinned), Length = data.Length, Eci = eci };
                }
                var native = new ZintNative.Request
                {
                    Symbology = request.Symbology,
                    Option1 = request.Option1,
                    Option2 = request.Option2,
                    Option3 = request.Option3,
                    InputMode = request.InputMode,
                    OutputOptions = request.OutputOptions,
                    StructappIndex = request.StructuredIndex,
                    StructappCount = request.StructuredCount,
                    StructappId = request.StructuredId is null ? null : Pin(Terminated(request.StructuredId), pins, ref pinned),
                    Primary = request.Primary is null ? null : Pin(Terminated(request.Primary), pins, ref pinned),
                    Segments = segments,
                    SegmentCount = count,
                    WantShapes = request.WantShapes ? 1 : 0,
                };
                ZintNative.Result result;
                int status = ZintNative.Encode(&native, &result);
                try
                {
                    string message = Reason(ZintNative.Utf8(result.Message, 100));
                    // An option zint would quietly replace is a setting that did not apply: refused.
                    if (status >= ZintNative.ErrorThreshold || status == ZintNative.WarnInvalidOption)
                    {
                        refusal = new ZintRefusal(status, message.Length > 0 ? message : $"zint refused the data ({status})");
                        return null;
                    }
                    refusal = null;
                    return Copy(&result, status == 0 ? null : message);
                }
                finally
                {
                    ZintNative.Release(&result);
                }
            }
            finally
            {
                for (int i = 0; i < pinned; ++i)
                    pins[i].Free();
            }
        }

        private static ZintSymbol Copy(ZintNative.Result* result, string warning)
        {
            int rows = result->Rows, columns = result->Width;
            var modules = new byte[checked(rows * columns)];
            new ReadOnlySpan<byte>(result->Modules, modules.Length).CopyTo(modules);
            var heights = new float[rows];
            new ReadOnlySpan<float>(result->RowHeights, rows).CopyTo(heights);
            SymbolShapes shapes = null;
            if (result->HexagonCount + result->CircleCount > 0)
            {
                shapes = new SymbolShapes(result->ShapesWidth, result->ShapesHeight,
                    new ReadOnlySpan<ZintNative.Hexagon>(result->Hexagons, result->HexagonCount).ToArray(),
                    new ReadOnlySpan<ZintNative.Circle>(result->Circles, result->CircleCount).ToArray());
            }
            return new ZintSymbol
            {
                Rows = rows,
                Columns = columns,
                Modules = modules,
                RowHeights = heights,
                Text = ZintNative.Utf8(result->Text, 128),
                Warning = warning,
                Shapes = shapes,
            };
        }

        /// <summary>zint's text without its "Error 123: " number.</summary>
        private static string Reason(string message)
        {
            int colon = message.IndexOf(": ", StringComparison.Ordinal);
            return colon > 0 && (message.StartsWith("Error ") || message.StartsWith("Warning ")) ? message[(colon + 2)..] : message;
        }

        private static byte[] Terminated(string ascii) => Encoding.UTF8.GetBytes(ascii + "\0");

        private static byte* Pin(byte[] data, GCHandle[] pins, ref int pinned)
        {
            GCHandle pin = GCHandle.Alloc(data, GCHandleType.Pinned);
            pins[pinned++] = pin;
            return (byte*)pin.AddrOfPinnedObject();
        }
    }
}
