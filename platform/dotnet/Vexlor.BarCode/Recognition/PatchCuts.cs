using System;
using System.Collections.Generic;
using System.Drawing;

namespace Vexlor.BarCode.Recognition
{
    /// <summary>
    /// A strip of ink cut where paper crosses it from side to side: symbols stacked one after another,
    /// each read on its own. Paper between the bars of a linear or postal symbol never cuts it: bars
    /// much longer than the paper is wide border it; nor does paper between rows of one symbol's modules
    /// (lines hardly thicker than it). What no paper parts and is still long is read in overlapping
    /// pieces, so a read's work stays about linear in the pixels whatever the picture's shape. Patches
    /// that are no strips are not cut: paper may cross one large symbol (a row of MaxiCode's hexagons).
    /// </summary>
    internal static class PatchCuts
    {
        /// <summary>A patch this many times longer than it is wide is a strip.</summary>
        private const int Elongation = 4;

        /// <summary>Paper across a strip at least a fifth of its ink's width, and <see cref="LeastBand"/>
        /// pixels, parts two symbols.</summary>
        private const int BandOfBreadth = 5;

        private const int LeastBand = 6;

        /// <summary>Lines of pixels on each side of paper looked along for a bar.</summary>
        private const int BorderLines = 2;

        /// <summary>Ink along the band this many times longer than the band is wide is a bar (of a
        /// symbol the band lies within).</summary>
        internal const int BarAgainstBand = 2;

        /// <summary>Symbols apart are at least this many times thicker than the paper between them.</summary>
        private const int LatticeRatio = 2;

        /// <summary>Strips longer than this are read in pieces.</summary>
        private const int LongestStrip = 4096;

        /// <summary>A strip's pieces, each overlapping the next by <see cref="Overlap"/>: a symbol up to
        /// that long lies whole in one of them.</summary>
        private const int Piece = 2048;

        private const int Overlap = 1024;

        private const int DeepestCut = 12;

        public static List<Rectangle> Of(InkGrid grid, Rectangle patch, int paper)
        {
            var parts = new List<Rectangle>();
            Cut(grid, patch, paper, 0, parts);
            return parts;
        }

        private static void Cut(InkGrid grid, Rectangle patch, int paper, int depth, List<Rectangle> parts)
        {
            bool wide = patch.Width >= patch.Height;
            bool strip = Math.Max(patch.Width, patch.Height) >= Elongation * Math.Min(patch.Width, patch.Height);
            bool bars = false;
            if (depth < DeepestCut && strip)
            {
                List<Rectangle> segments = Segments(grid, patch, wide, paper, ref bars);
                if (segments.Count > 1)
                {
                    foreach (Rectangle segment in segments)
                        Cut(grid, segment, paper, depth + 1, parts);
                    return;
                }
            }
            // A linear symbol along the strip is read whole: its bars would be cut.
            if (bars)
                parts.Add(patch);
            else
                parts.AddRange(Pieces(patch));
        }

        /// <summary>The patch cut at the bands of paper that cross it, with bands running down the
        /// patch (cuts along x) or across it; each part narrowed to its ink and a little paper. Bars is set
        /// when bars border paper that crosses the patch (spaces of a linear symbol).</summary>
        private static List<Rectangle> Segments(InkGrid grid, Rectangle patch, bool alongX, int paper, ref bool bars)
        {
            bool[] inked = InkedLines(grid, patch, alongX);
            int origin = alongX ? patch.Left : patch.Top;
            Rectangle patchInk = InkBox(grid, patch);
            int across = alongX ? patchInk.Height : patchInk.Width;
            int leastBand = Math.Max(LeastBand, (across + BandOfBreadth - 1) / BandOfBreadth);
            var cuts = new List<int>();
            int lastInk = -1, widestBand = 0;
            for (int i = 0; i < inked.Length; ++i)
            {
                if (!inked[i])
                    continue;
                int band = i - lastInk - 1;
                bool beside = lastInk >= 0 && band >= LeastBand
                              && BarBeside(grid, patch, alongX, origin + lastInk, origin + i, band, across, BorderLines);
                bars |= beside;
                if (lastInk >= 0 && band >= leastBand && !beside)
                {
                    cuts.Add(origin + (lastInk + 1 + i) / 2);
                    widestBand = Math.Max(widestBand, band);
                }
                lastInk = i;
            }
            var segments = new List<Rectangle>();
            var inks = new List<Rectangle>();
            int from = alongX ? patch.Left : patch.Top, thin = 0;
            cuts.Add(alongX ? patch.Right : patch.Bottom);
            foreach (int to in cuts)
            {
                Rectangle segment = alongX ? Rectangle.FromLTRB(from, patch.Top, to, patch.Bottom)
                                           : Rectangle.FromLTRB(patch.Left, from, patch.Right, to);
                Rectangle ink = InkBox(grid, segment);
                // Along the strip, the ink's first and last lines of pixels (the cells may reach past a cut).
                int first = Array.IndexOf(inked, true, from - origin, to - from), last = Array.LastIndexOf(inked, true, to - origin - 1, to - from);
                from = to;
                if (ink.Width <= 0 || first < 0)
                    continue;
                ink = alongX ? Rectangle.FromLTRB(origin + first, ink.Top, origin + last + 1, ink.Bottom)
                             : Rectangle.FromLTRB(ink.Left, origin + first, ink.Right, origin + last + 1);
                bool isThin = Thin(ink, alongX, widestBand);
                thin += isThin ? 1 : 0;
                // A thin line of ink stays with the part before it (a caption, a row of modules set apart).
                if (inks.Count > 0 && (isThin || Thin(inks[^1], alongX, widestBand) && inks.Count == 1))
                    inks[^1] = Rectangle.Union(inks[^1], ink);
                else
                    inks.Add(ink);
            }
            // Mostly lines of ink hardly thicker than the paper between them: the rows of one symbol's
            // modules (MaxiCode's hexagons, large dots), not symbols apart.
            if (2 * thin > cuts.Count || inks.Count < 2)
                return new List<Rectangle> { patch };
            for (int k = 0; k < inks.Count; ++k)
            {
                // Paper about each part, up to half way to the next.
                int start = k == 0 ? int.MinValue : (End(inks[k - 1], alongX) + Start(inks[k], alongX)) / 2;
                int end = k == inks.Count - 1 ? int.MaxValue : (End(inks[k], alongX) + Start(inks[k + 1], alongX)) / 2;
                Rectangle grown = Rectangle.Intersect(Rectangle.Inflate(inks[k], paper, paper), patch);
                segments.Add(alongX ? Rectangle.FromLTRB(Math.Max(grown.Left, start), grown.Top, Math.Min(grown.Right, end), grown.Bottom)
                                    : Rectangle.FromLTRB(grown.Left, Math.Max(grown.Top, start), grown.Right, Math.Min(grown.Bottom, end)));
            }
            return segments;
        }

        private static int Start(Rectangle r, bool alongX) => alongX ? r.Left : r.Top;

        private static int End(Rectangle r, bool alongX) => alongX ? r.Right : r.Bottom;

        private static bool Thin(Rectangle ink, bool alongX, int band) => (alongX ? ink.Width : ink.Height) < LatticeRatio * band;

        /// <summary>The box about the ink cells within a box; empty for none.</summary>
        private static Rectangle InkBox(InkGrid grid, Rectangle box)
        {
            (int left, int top, int right, int bottom) = grid.Cells(box);
            int l = int.MaxValue, t = int.MaxValue, r = -1, b = -1;
            for (int y = top; y < bottom; ++y)
            {
                for (int x = left; x < right; ++x)
                {
                    if (!grid.Ink[y * grid.Columns + x])
                        continue;
                    l = Math.Min(l, x);
                    r = Math.Max(r, x);
                    t = Math.Min(t, y);
                    b = Math.Max(b, y);
                }
            }
            return r < 0 ? Rectangle.Empty : Rectangle.Intersect(grid.Pixels(l, t, r + 1, b + 1), box);
        }

        /// <summary>True when ink beside the band (the lines of pixels up to before and from after) is a bar, and the band a
        /// space between bars: ink that runs much longer than the band is wide, along either edge; or, with
        /// <paramref name="across"/> (the ink's extent along the band) given, along both edges ink that runs
        /// that long or across most of the ink (a short symbol's bars: paper beside one long edge only, a
        /// Data Matrix's L, still parts two symbols).</summary>
        internal static bool BarBeside(InkGrid grid, Rectangle patch, bool alongX, int before, int after, int bandPixels,
                                       int across = 0, int lines = InkGrid.Cell)
        {
            int bar = across > 0 ? Math.Min(BarAgainstBand * bandPixels, (across * 2 + 2) / 3) : BarAgainstBand * bandPixels;
            int end = alongX ? grid.Area.Right : grid.Area.Bottom, start = alongX ? grid.Area.Left : grid.Area.Top;
            int barred = 0;
            foreach (int from in new[] { before - lines + 1, after })
            {
                for (int line = Math.Max(start, from); line < Math.Min(end, from + lines); ++line)
                {
                    if (LongestRun(grid, patch, alongX, line) >= bar)
                    {
                        ++barred;
                        break;
                    }
                }
            }
            return across > 0 ? barred == 2 : barred > 0;
        }

        /// <summary>For each line of pixels across the patch (columns when alongX), whether it holds ink.</summary>
        private static bool[] InkedLines(InkGrid grid, Rectangle patch, bool alongX)
        {
            var inked = new bool[alongX ? patch.Width : patch.Height];
            byte threshold = (byte)(grid.Threshold - 1);
            for (int y = patch.Top; y < patch.Bottom; ++y)
            {
                ReadOnlySpan<byte> row = grid.Image.Luminance.AsSpan(y * grid.Image.Width + patch.Left, patch.Width);
                if (!alongX)
                {
                    inked[y - patch.Top] = row.IndexOfAnyInRange((byte)0, threshold) >= 0;
                    continue;
                }
                for (int x = 0; x < row.Length;)
                {
                    int dark = row[x..].IndexOfAnyInRange((byte)0, threshold);
                    if (dark < 0)
                        break;
                    inked[x + dark] = true;
                    x += dark + 1;
                }
            }
            return inked;
        }

        /// <summary>The longest run of ink along one line of pixels of the patch (a column when alongX).</summary>
        private static int LongestRun(InkGrid grid, Rectangle patch, bool alongX, int line)
        {
            int longest = 0, run = 0;
            int from = alongX ? patch.Top : patch.Left, to = alongX ? patch.Bottom : patch.Right;
            for (int at = from; at < to; ++at)
            {
                run = (alongX ? grid.Dark(line, at) : grid.Dark(at, line)) ? run + 1 : 0;
                longest = Math.Max(longest, run);
            }
            return longest;
        }

        /// <summary>A long strip in overlapping pieces along its length; anything else whole.</summary>
        private static IEnumerable<Rectangle> Pieces(Rectangle patch)
        {
            bool wide = patch.Width >= patch.Height;
            int length = wide ? patch.Width : patch.Height, breadth = wide ? patch.Height : patch.Width;
            if (length <= LongestStrip || length < Elongation * breadth)
            {
                yield return patch;
                yield break;
            }
            for (int from = 0; ; from += Piece - Overlap)
            {
                int to = Math.Min(length, from + Piece);
                yield return wide ? Rectangle.FromLTRB(patch.Left + to - Piece, patch.Top, patch.Left + to, patch.Bottom)
                                  : Rectangle.FromLTRB(patch.Left, patch.Top + to - Piece, patch.Right, patch.Top + to);
                if (to == length)
                    yield break;
            }
        }
    }
}
