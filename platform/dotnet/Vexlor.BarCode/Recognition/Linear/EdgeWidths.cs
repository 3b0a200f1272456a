using System;
using System.Collections.Generic;

namespace Vexlor.BarCode.Recognition.Linear
{
    /// <summary>
    /// The widths of a stretch of runs along a line, in fractions of a pixel: each edge
    /// the binarized line puts between two pixels is moved to where the grey of the line
    /// crosses halfway between the stretch's ink and paper. A module of 1.2 pixels binarizes
    /// to runs of 1 and 2 pixels; the grey says where in between its edges lie. Where the
    /// grey does not cross there near the edge (blur leaves a narrow bar between narrow spaces
    /// short of full ink), halfway between the runs on either side of it (the darkest of the
    /// bar, the lightest of the space) instead.
    /// </summary>
    internal static class EdgeWidths
    {
        /// <summary>How far (in pixels) from the binarized edge the grey's crossing is looked for.</summary>
        private const int Reach = 2;

        /// <summary>Widths of the runs <paramref name="first"/> to <paramref name="last"/> (dark runs odd), where
        /// run i starts at starts[i] (the next run's start ends it) and grey is the line's luminance; the runs
        /// before the first and after the last are the paper about them.</summary>
        public static double[] Of(IReadOnlyList<int> starts, IReadOnlyList<int> runs, int first, int last, byte[] grey)
        {
            double threshold = Threshold(grey, starts[first], starts[last] + runs[last]);
            var edges = new double[last - first + 2];
            for (int k = 0; k < edges.Length; ++k)
            {
                int run = first + k, at = starts[run];
                // Run first + k is dark when first + k is odd (runs start with paper).
                bool intoInk = run % 2 == 1;
                double edge = Crossing(grey, at, threshold, intoInk);
                if (double.IsNaN(edge))
                {
                    int before = Extreme(grey, starts[run - 1], runs[run - 1], !intoInk);
                    int after = Extreme(grey, at, runs[run], intoInk);
                    edge = Crossing(grey, at, (before + after) / 2.0, intoInk);
                }
                edges[k] = double.IsNaN(edge) ? at : edge;
                if (k > 0)
                    edges[k] = Math.Max(edges[k], edges[k - 1] + 0.25);
            }
            var widths = new double[edges.Length - 1];
            for (int k = 0; k < widths.Length; ++k)
                widths[k] = edges[k + 1] - edges[k];
            return widths;
        }

        /// <summary>Halfway between ink and paper: the tenth and ninetieth hundredths of the stretch's grey.</summary>
        private static double Threshold(byte[] grey, int from, int to)
        {
            var histogram = new int[256];
            for (int i = from; i < to; ++i)
                ++histogram[grey[i]];
            int count = to - from;
            return (Percentile(histogram, count / 10) + Percentile(histogram, count - 1 - count / 10)) / 2.0;
        }

        private static int Percentile(int[] histogram, int rank)
        {
            for (int v = 0, seen = 0; v < 256; ++v)
            {
                seen += histogram[v];
                if (seen > rank)
                    return v;
            }
            return 255;
        }

        /// <summary>The darkest grey of a dark run, the lightest of a light one.</summary>
        private static int Extreme(byte[] grey, int start, int length, bool dark)
        {
            int extreme = dark ? 255 : 0;
            for (int i = start; i < start + length && i < grey.Length; ++i)
                extreme = dark ? Math.Min(extreme, grey[i]) : Math.Max(extreme, grey[i]);
            return extreme;
        }

        /// <summary>Where the grey crosses the threshold (going into ink or out of it) nearest the edge
        /// the binarizer put before pixel <paramref name="at"/>; NaN where it crosses nowhere near.</summary>
        private static double Crossing(byte[] grey, int at, double threshold, bool intoInk)
        {
            double best = double.NaN;
            double nearest = double.MaxValue;
            for (int i = Math.Max(0, at - 1 - Reach); i <= Math.Min(grey.Length - 2, at - 1 + Reach); ++i)
            {
                double a = grey[i], b = grey[i + 1];
                bool crosses = intoInk ? a >= threshold && b < threshold : a < threshold && b >= threshold;
                if (!crosses)
                    continue;
                // Pixel centres at i + 0.5 and i + 1.5.
                double place = i + 0.5 + (a - threshold) / (a - b);
                if (Math.Abs(place - at) < nearest)
                {
                    nearest = Math.Abs(place - at);
                    best = place;
                }
            }
            return best;
        }
    }
}
