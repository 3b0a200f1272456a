using System;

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

        private readonly byte[] _pixels;
        private readonly byte[] _thresholds;

        private ScanLine(byte[] pixels, byte[] thresholds, float[] starts, int runs, bool firstDark, int y)
        {
            _pixels = pixels;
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

        public int Length => _pixels.Length;

        public bool IsDark(int run) => (run & 1) == 0 == FirstDark;

        /// <summary>Whether the pixel at x along the row is ink.</summary>
        public bool Dark(int x) => _pixels[x] < _thresholds[x / Block];

        /// <summary>The grey level at x along the row.</summary>
        public byte Grey(int x) => _pixels[x];

        /// <summary>The threshold at x along the row.</summary>
        public int ThresholdAt(int x) => _thresholds[Math.Clamp(x, 0, _pixels.Length - 1) / Block];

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
                widths = new float[RunCount];
                for (int i = 0; i < RunCount; ++i)
                    widths[forward ? i : RunCount - 1 - i] = Starts[i + 1] - Starts[i];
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
                sums = new float[widths.Length + 1];
                for (int i = 0; i < widths.Length; ++i)
                    sums[i + 1] = sums[i] + widths[i];
            }
            return sums;
        }

        /// <summary>The runs of a row of grey levels; <paramref name="global"/> serves where the row is too even.</summary>
        public static ScanLine Read(byte[] pixels, int global, int y)
        {
            int width = pixels.Length, blocks = (width + Block - 1) / Block;
            var low = new byte[blocks];
            var high = new byte[blocks];
            for (int b = 0; b < blocks; ++b)
            {
                int min = 255, max = 0;
                for (int x = b * Block, end = Math.Min(width, x + Block); x < end; ++x)
                {
                    int v = pixels[x];
                    if (v < min) min = v;
                    if (v > max) max = v;
                }
                low[b] = (byte)min;
                high[b] = (byte)max;
            }
            var thresholds = new byte[blocks];
            for (int b = 0; b < blocks; ++b)
            {
                int min = 255, max = 0;
                for (int n = Math.Max(0, b - Reach); n <= Math.Min(blocks - 1, b + Reach); ++n)
                {
                    min = Math.Min(min, low[n]);
                    max = Math.Max(max, high[n]);
                }
                thresholds[b] = (byte)(max - min < GlobalThreshold.MinContrast ? global : (min + max + 1) / 2);
            }
            var starts = new float[width + 1];
            int runs = 1;
            bool firstDark = pixels[0] < thresholds[0], dark = firstDark;
            for (int b = 0; b < blocks; ++b)
            {
                int t = thresholds[b], end = Math.Min(width, (b + 1) * Block);
                for (int x = Math.Max(1, b * Block); x < end; ++x)
                {
                    int v = pixels[x];
                    if (v < t == dark)
                        continue;
                    // Between the centres of pixels x-1 and x, where the grey meets the threshold.
                    int before = pixels[x - 1];
                    float fraction = before == v ? 0.5f : Math.Clamp((t - 0.5f - before) / (v - before), 0f, 1f);
                    starts[runs++] = x - 0.5f + fraction;
                    dark = !dark;
                }
            }
            starts[runs] = width;
            Array.Resize(ref starts, runs + 1);
            return new ScanLine(pixels, thresholds, starts, runs, firstDark, y);
        }
    }
}
