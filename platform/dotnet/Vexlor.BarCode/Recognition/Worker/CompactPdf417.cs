using System;
using System.Buffers;
using System.Collections.Generic;
using System.Drawing;
using System.Linq;

namespace Vexlor.BarCode.Recognition.Worker
{
    /// <summary>
    /// Whether a PDF417 symbol is the compact (truncated) kind, which zxing-cpp
    /// does not say. Its rows, read from the start pattern on, end in a bar of one
    /// module where the full kind has its right row indicator and its stop pattern
    /// (whose last 17 modules, measured where they lie, fit no codeword and bar).
    /// A row is followed along the symbol's own axis, which in perspective is not
    /// square to its left edge: of lines fanned out from a point of the left edge,
    /// those that cross every codeword of the row reach farthest (a line at a slant
    /// leaves through the top or bottom and ends anywhere in a codeword), and of
    /// them, those in the middle of the fan are weighed. Compact needs rows at two heights or more that all end
    /// so; any that ends in the stop pattern makes it full; else it is not compact.
    /// </summary>
    internal static class CompactPdf417
    {
        private static readonly int[] s_start = { 8, 1, 1, 1, 1, 1, 1, 3 };
        private static readonly int[] s_stop = { 7, 1, 1, 3, 1, 1, 1, 2, 1 };

        /// <summary>The widest slant, either way, of the rows from square to the left edge (radians).</summary>
        private const double MostSlant = 20 * Math.PI / 180;

        private const int Slants = 41;

        /// <summary>Corners: the symbol's, from its top left (the start pattern's outer edge) clockwise;
        /// only the left two are used, as the library places no right ones for a compact symbol.</summary>
        public static bool Is(Sample sample, IReadOnlyList<Point> corners)
        {
            if (corners.Count != 4)
                return false;
            Point top = corners[0], bottom = corners[3];
            double dx = bottom.X - top.X, dy = bottom.Y - top.Y, length = Math.Sqrt(dx * dx + dy * dy);
            if (length < 4)
                return false;
            // Square to the left edge, toward the rows.
            double nx = dy / length, ny = -dx / length;
            int compact = 0;
            foreach (double along in new[] { 0.25, 0.5, 0.75 })
            {
                double x = top.X + along * dx, y = top.Y + along * dy;
                bool? truncated = RowEnd(sample, x, y, nx, ny);
                if (truncated == false)
                    return false;
                if (truncated == true)
                    ++compact;
            }
            return compact >= 2;
        }

        /// <summary>How the row through a point of the left edge ends: true in a one-module bar, false in the
        /// stop pattern, null when no line crosses it or the lines along it disagree.</summary>
        private static bool? RowEnd(Sample sample, double x, double y, double nx, double ny)
        {
            var ends = new (bool? Truncated, double Reach)?[Slants];
            // A line runs at most across the picture's diagonal, and starts a few steps outside.
            byte[] levels = ArrayPool<byte>.Shared.Rent(sample.Width + sample.Height + 8);
            var runs = new List<int>();
            try
            {
                for (int i = 0; i < Slants; ++i)
                {
                    double slant = -MostSlant + 2 * MostSlant * i / (Slants - 1);
                    double cos = Math.Cos(slant), sin = Math.Sin(slant);
                    double ux = nx * cos - ny * sin, uy = nx * sin + ny * cos;
                    Runs(sample, x - 2 * ux, y - 2 * uy, ux, uy, levels, runs);
                    ends[i] = End(runs);
                }
            }
            finally
            {
                ArrayPool<byte>.Shared.Return(levels);
            }
            if (ends.All(e => e == null))
                return null;
            // In modules, which a slant widens alike: every line that crosses the whole row reaches as far.
            // Those at the fan's edges leave it near a corner, crossing into the rows above or below (whose
            // bars, run together, look like the stop pattern's wide bar): the middle ones follow the row.
            double farthest = ends.Max(e => e?.Reach ?? 0);
            var across = Enumerable.Range(0, Slants).Where(i => ends[i]?.Reach >= 0.94 * farthest).ToList();
            int middle = across[across.Count / 2];
            var along = across.Where(i => Math.Abs(i - middle) <= 1).Select(i => ends[i].Value.Truncated).ToList();
            if (along.Any(t => t == false))
                return false;
            return along.Count >= 2 && along.All(t => t == true) ? true : null;
        }

        /// <summary>The runs of a line from a point on in a direction to the picture's edge, the first dark,
        /// into runs (levels holds the line's grey levels meanwhile). The sample's margin is left out: its white
        /// is no paper of the picture's and would move the threshold past a pale paper's level.</summary>
        private static void Runs(Sample sample, double x, double y, double ux, double uy, byte[] levels, List<int> runs)
        {
            runs.Clear();
            int count = 0;
            int low = sample.Margin, width = sample.Width, right = width - sample.Margin, bottom = sample.Height - sample.Margin;
            byte[] pixels = sample.Pixels;
            byte darkest = 255, lightest = 0;
            for (int step = 0; ; ++step)
            {
                int px = (int)Math.Round(x + step * ux), py = (int)Math.Round(y + step * uy);
                if (px < low || py < low || px >= right || py >= bottom)
                {
                    // A symbol at the picture's edge: its line starts in the margin.
                    if (count == 0 && step < 4)
                        continue;
                    break;
                }
                byte level = pixels[py * width + px];
                levels[count++] = level;
                if (level < darkest)
                    darkest = level;
                if (level > lightest)
                    lightest = level;
            }
            if (count < 2)
                return;
            int threshold = (darkest + lightest) / 2;
            int at = 0;
            while (at < count && levels[at] >= threshold)
                ++at;
            // Dark runs at the even places: each run as long as the levels stay on its side of the threshold.
            while (at < count)
            {
                bool dark = levels[at] < threshold;
                int start = at;
                while (at < count && levels[at] < threshold == dark)
                    ++at;
                runs.Add(at - start);
            }
        }

        /// <summary>Where a line from the start pattern on leaves the symbol, in modules from its start, and
        /// how: true in a one-module bar, false in the stop pattern, null neither; no end without a start
        /// pattern.</summary>
        private static (bool? Truncated, double Reach)? End(List<int> runs)
        {
            if (runs.Count < s_start.Length + s_stop.Length)
                return null;
            double module = runs.Take(s_start.Length).Sum() / 17.0;
            if (!Fits(runs, 0, s_start, module))
                return null;
            // The symbol ends at the first space wider than any within it (the picture's edge ends one too).
            int end = s_start.Length;
            while (end + 2 < runs.Count && runs[end + 1] < 9.5 * module)
                end += 2;
            if (end >= runs.Count || end + 1 - s_stop.Length < s_start.Length)
                return null;
            double reach = runs.Take(end + 1).Sum() / module;
            // The stop pattern opens with a bar of seven modules, wider than any of a codeword (six at most):
            // that bar says "full" even where blur keeps the rest from fitting. Modules are measured at the
            // start pattern and again at the end, where in perspective they are narrower or wider.
            int stop = end + 1 - s_stop.Length;
            double endModule = runs.Skip(stop).Take(s_stop.Length).Sum() / 17.0;
            foreach (double m in new[] { module, endModule })
            {
                if (Fits(runs, stop, s_stop, m) || runs[stop] / m > 6.4)
                    return (false, reach);
            }
            return (runs[end] / module is > 0.5 and < 1.6 ? true : null, reach);
        }

        private static bool Fits(List<int> runs, int from, int[] modules, double module)
        {
            for (int i = 0; i < modules.Length; ++i)
            {
                if (Math.Abs(runs[from + i] / module - modules[i]) > 0.6)
                    return false;
            }
            return true;
        }
    }
}
