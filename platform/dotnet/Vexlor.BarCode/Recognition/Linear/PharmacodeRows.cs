using System.Collections.Generic;
using ZXing.Common;

namespace Vexlor.BarCode.Recognition.Linear
{
    /// <summary>
    /// Whether ZXing.Net's Pharmacode decoder can read a line at all, found without it. The decoder
    /// compares every run of the line with every other (a line of noise has thousands, so millions of
    /// comparisons, both ways, on every line looked at); its judgement depends only on each run's
    /// colour and width, so the runs are counted by colour and width and each kind is compared with
    /// each other kind once. The decoder then runs only on a line this says it reads.
    /// </summary>
    internal static class PharmacodeRows
    {
        /// <summary>Fewest and most bars of a value the decoder gives out (3 to 131070).</summary>
        private const int FewestBars = 2, MostBars = 16;

        /// <summary>False only where the decoder reads nothing along the line.</summary>
        public static bool MayRead(BitArray row)
        {
            var colours = new List<bool>();
            var widths = new List<int>();
            bool colour = row[0];
            int width = 0;
            for (int x = 0; x < row.Size; )
            {
                int end = colour ? row.getNextUnset(x) : row.getNextSet(x);
                width += end - x;
                x = end;
                if (x < row.Size)
                {
                    colours.Add(colour);
                    widths.Add(width);
                    colour = !colour;
                    width = 0;
                }
            }
            colours.Add(colour);
            widths.Add(width);

            var kinds = new Dictionary<(bool Dark, int Width), int>();
            for (int i = 0; i < widths.Count; ++i)
            {
                kinds.TryGetValue((colours[i], widths[i]), out int n);
                kinds[(colours[i], widths[i])] = n + 1;
            }
            var alike = new Dictionary<(bool Dark, int Width), int>(kinds.Count);
            foreach (var kind in kinds.Keys)
                alike[kind] = AlikeTo(kind, kinds);

            long sum = 0;
            for (int i = 0; i < widths.Count; ++i)
                sum += alike[(colours[i], widths[i])];
            double mean = (double)sum / widths.Count;

            // The decoder's walk: its symbol starts at the first light run less alike than the mean;
            // after it, a run less alike ends the read (unless it is the line's last, light), and
            // each dark run is a bar.
            bool started = false;
            int bars = 0;
            for (int i = 0; i < widths.Count; ++i)
            {
                bool dark = colours[i];
                double similar = alike[(dark, widths[i])];
                bool last = i + 1 == widths.Count;
                if (!dark && !started && similar < mean)
                {
                    started = true;
                    continue;
                }
                if (started && similar < mean && (dark || !last))
                    return false;
                if (last && dark)
                    return false;
                if (started && dark && ++bars > MostBars)
                    return false;
            }
            return bars >= FewestBars;
        }

        /// <summary>How many runs of the line the decoder finds like a run of this kind, by its own
        /// ratios (which of them mark the run narrow or wide decides only the value, not whether one is read).</summary>
        private static int AlikeTo((bool Dark, int Width) kind, Dictionary<(bool Dark, int Width), int> kinds)
        {
            int similar = 0;
            int p = kind.Width;
            foreach (var (other, count) in kinds)
            {
                // A run is not compared with itself.
                int n = other == kind ? count - 1 : count;
                if (n == 0)
                    continue;
                int s = other.Width;
                double ratio = p > s ? (double)p / s : (double)s / p;
                if (!kind.Dark && !other.Dark)
                {
                    if (ratio <= 1.2222)
                        similar += n;
                }
                else if (!kind.Dark)
                {
                    if ((ratio > 1.5 && ratio < 3.6667 && p > s) || (ratio > 1.2727 && ratio < 2.7778 && p < s))
                        similar += n;
                }
                else if (!other.Dark)
                {
                    if ((ratio > 1.5 && ratio < 3.6667 && p < s) || (ratio > 1.2727 && ratio < 2.7778 && p > s))
                        similar += n;
                }
                else if ((ratio > 2.3333 && ratio < 4.6667) || ratio < 2)
                {
                    similar += n;
                }
            }
            return similar;
        }
    }
}
