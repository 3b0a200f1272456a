using System;
using System.Buffers;
using System.Numerics;
using System.Runtime.Intrinsics;

namespace Vexlor.BarCode.Recognition.Primitives
{
    /// <summary>
    /// The runs of ink and paper along one row of a picture, with the edges between
    /// them placed to a fraction of a pixel where the grey crosses the threshold. The
    /// threshold moves along the row: half way between the darkest and the lightest
    /// grey within 40 pixels either side, or the whole area's where that is too even.
    /// </summary>
    internal sealed class ScanLine
    {
        private const int Block = 16, Reach = 2;

        // The row's grey levels lie at _pixels[_offset .. _offset + Length).
        private readonly byte[] _pixels;
        private readonly int _offset;
        private readonly byte[] _thresholds;

        private ScanLine(byte[] pixels, int offset, int length, byte[] thresholds, float[] starts, int runs, bool firstDark, int y)
        {
            _pixels = pixels;
            _offset = offset;
            Length = length;
            _thresholds = thresholds;
            Starts = starts;
            RunCount = runs;
            FirstDark = firstDark;
            Y = y;
        }

        /// <summary>Where each run starts along the row; one more entry holds the row's end.</summary>
        public float[] Starts { get; }

        public int RunCount { get; }

        /// <summary>Whether the row starts with ink.</summary>
        public bool FirstDark { get; }

        public int Y { get; }

        public int Length { get; }

        public bool IsDark(int run) => (run & 1) == 0 == FirstDark;

        /// <summary>Whether the pixel at x along the row is ink.</summary>
        public bool Dark(int x) => _pixels[_offset + x] < _thresholds[x / Block];

        /// <summary>The grey level at x along the row.</summary>
        public byte Grey(int x) => _pixels[_offset + x];

        /// <summary>The threshold at x along the row.</summary>
        public int ThresholdAt(int x) => _thresholds[Math.Clamp(x, 0, Length - 1) / Block];

        public float RunStart(int run) => Starts[run];

        public float RunEnd(int run) => Starts[run + 1];

        public float Width(int run) => Starts[run + 1] - Starts[run];

        private float[] _forward, _backward, _forwardSums, _backwardSums;

        /// <summary>The widths of the runs in reading order: from the left, or from the right.</summary>
        public float[] Widths(bool forward)
        {
            ref float[] widths = ref forward ? ref _forward : ref _backward;
            if (widths == null)
            {
                // Every entry is written next: no zeroing (and the array kept only once it is whole).
                float[] made = GC.AllocateUninitializedArray<float>(RunCount);
                for (int i = 0; i < RunCount; ++i)
                    made[forward ? i : RunCount - 1 - i] = Starts[i + 1] - Starts[i];
                widths = made;
            }
            return widths;
        }

        /// <summary>The widths of the first i runs in reading order, added up, for every i.</summary>
        public float[] Sums(bool forward)
        {
            ref float[] sums = ref forward ? ref _forwardSums : ref _backwardSums;
            if (sums == null)
            {
                float[] widths = Widths(forward);
                float[] made = GC.AllocateUninitializedArray<float>(widths.Length + 1);
                made[0] = 0;
                for (int i = 0; i < widths.Length; ++i)
                    made[i + 1] = made[i] + widths[i];
                sums = made;
            }
            return sums;
        }

        /// <summary>The pixels of a row of the given length whose grey levels set the threshold at pixel x:
        /// those of its block and of <see cref="Reach"/> blocks either side.</summary>
        public static (int From, int To) ThresholdReach(int x, int length)
        {
            int block = x / Block;
            return (Math.Max(0, (block - Reach) * Block), Math.Min(length, (block + Reach + 1) * Block));
        }

        /// <summary>Whether pixel x of a row is ink, as <see cref="Dark(int)"/> of the row's line says, from
        /// the grey levels of <see cref="ThresholdReach"/> alone (<paramref name="near"/>, from its first on):
        /// a single pixel of a long row without reading all of it.</summary>
        public static bool DarkAt(ReadOnlySpan<byte> near, int x, int from, int global)
        {
            int min = 255, max = 0;
            foreach (byte v in near)
            {
                if (v < min) min = v;
                if (v > max) max = v;
            }
            return near[x - from] < Threshold(min, max, global);
        }

        private static byte Threshold(int min, int max, int global) =>
            (byte)(max - min < GlobalThreshold.MinContrast ? global : (min + max + 1) / 2);

        /// <summary>The runs of a row of grey levels; <paramref name="global"/> serves where the row is too even.</summary>
        public static ScanLine Read(byte[] pixels, int global, int y) => Read(pixels, 0, pixels.Length, global, y);

        /// <summary>The runs of the <paramref name="length"/> grey levels from <paramref name="offset"/> on (a row
        /// of a picture, read in place).</summary>
        public static ScanLine Read(byte[] pixels, int offset, int length, int global, int y)
        {
            ReadOnlySpan<byte> row = pixels.AsSpan(offset, length);
            int width = length, blocks = (width + Block - 1) / Block;
            Span<byte> low = blocks <= 1024 ? stackalloc byte[blocks] : new byte[blocks];
            Span<byte> high = blocks <= 1024 ? stackalloc byte[blocks] : new byte[blocks];
            int whole = width / Block;
            for (int b = 0; b < whole; ++b)
            {
                Vector128<byte> v = Vector128.Create(row.Slice(b * Block, Block));
                (low[b], high[b]) = (Least(v), Most(v));
            }
            for (int b = whole; b < blocks; ++b)
            {
                int min = 255, max = 0;
                for (int x = b * Block; x < width; ++x)
                {
                    int v = row[x];
                    if (v < min) min = v;
                    if (v > max) max = v;
                }
                low[b] = (byte)min;
                high[b] = (byte)max;
            }
            byte[] thresholds = GC.AllocateUninitializedArray<byte>(blocks);
            for (int b = 0; b < blocks; ++b)
            {
                int min = 255, max = 0;
                for (int n = Math.Max(0, b - Reach); n <= Math.Min(blocks - 1, b + Reach); ++n)
                {
                    min = Math.Min(min, low[n]);
                    max = Math.Max(max, high[n]);
                }
                thresholds[b] = Threshold(min, max, global);
            }
            float[] rented = ArrayPool<float>.Shared.Rent(width + 1);
            Span<float> starts = rented;
            starts[0] = 0;
            int runs = 1;
            bool firstDark = row[0] < thresholds[0], dark = firstDark;
            void Edge(ReadOnlySpan<byte> row, Span<float> starts, int x, int t)
            {
                // Between the centres of pixels x-1 and x, where the grey meets the threshold.
                int v = row[x], before = row[x - 1];
                float fraction = before == v ? 0.5f : Math.Clamp((t - 0.5f - before) / (v - before), 0f, 1f);
                starts[runs++] = x - 0.5f + fraction;
            }
            // A whole block at a compare: its pixels' ink as bits, and where they differ from the pixel before.
            for (int b = 0; b < whole; ++b)
            {
                int t = thresholds[b];
                uint ink = Vector128.LessThan(Vector128.Create(row.Slice(b * Block, Block)), Vector128.Create((byte)t))
                    .ExtractMostSignificantBits();
                uint changes = (ink ^ ((ink << 1) | (dark ? 1u : 0u))) & 0xFFFF;
                if (b == 0)
                    changes &= ~1u;
                dark = (ink & 0x8000) != 0;
                for (; changes != 0; changes &= changes - 1)
                    Edge(row, starts, b * Block + BitOperations.TrailingZeroCount(changes), t);
            }
            for (int b = whole; b < blocks; ++b)
            {
                int t = thresholds[b];
                for (int x = Math.Max(1, b * Block); x < width; ++x)
                {
                    if (row[x] < t == dark)
                        continue;
                    Edge(row, starts, x, t);
                    dark = !dark;
                }
            }
            starts[runs] = width;
            float[] kept = GC.AllocateUninitializedArray<float>(runs + 1);
            starts.Slice(0, runs + 1).CopyTo(kept);
            ArrayPool<float>.Shared.Return(rented);
            return new ScanLine(pixels, offset, length, thresholds, kept, runs, firstDark, y);
        }

        /// <summary>The darkest of sixteen grey levels: halves folded onto each other within each 64-bit lane.</summary>
        private static byte Least(Vector128<byte> v)
        {
            v = Vector128.Min(v, Vector128.ShiftRightLogical(v.AsUInt64(), 32).AsByte());
            v = Vector128.Min(v, Vector128.ShiftRightLogical(v.AsUInt64(), 16).AsByte());
            v = Vector128.Min(v, Vector128.ShiftRightLogical(v.AsUInt64(), 8).AsByte());
            return Math.Min(v.GetElement(0), v.GetElement(8));
        }

        /// <summary>The lightest of sixteen grey levels.</summary>
        private static byte Most(Vector128<byte> v)
        {
            v = Vector128.Max(v, Vector128.ShiftRightLogical(v.AsUInt64(), 32).AsByte());
            v = Vector128.Max(v, Vector128.ShiftRightLogical(v.AsUInt64(), 16).AsByte());
            v = Vector128.Max(v, Vector128.ShiftRightLogical(v.AsUInt64(), 8).AsByte());
            return Math.Max(v.GetElement(0), v.GetElement(8));
        }
    }
}
