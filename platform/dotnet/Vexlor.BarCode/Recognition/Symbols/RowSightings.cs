using System;
using System.Collections.Generic;
using System.Drawing;
using System.Linq;
using Vexlor.BarCode.Recognition.Primitives;

namespace Vexlor.BarCode.Recognition.Symbols
{
    /// <summary>
    /// The same row of a symbol read on neighbouring scan lines, kept once: what was
    /// read (its key), where along the lines it lies, the lines it was read on, and
    /// the edges of its elements on one of them, from which its full height is found.
    /// </summary>
    internal sealed class RowSighting<TKey> where TKey : IEquatable<TKey>
    {
        public TKey Key { get; init; }

        /// <summary>Read along the rows from left to right (else from right to left).</summary>
        public bool Forward { get; init; }

        public float From { get; set; }

        public float To { get; set; }

        public float Module { get; set; }

        public int Top { get; set; }

        public int Bottom { get; set; }

        public int Lines { get; set; }

        /// <summary>The element edges on the first line read, from left to right, and the colour of its first element.</summary>
        public float[] Edges { get; init; }

        public bool FirstDark { get; init; }

        /// <summary>Where the ink of the row starts and ends along the line.</summary>
        public float InkFrom { get; set; }

        public float InkTo { get; set; }

        /// <summary>A place along the line that the reader marks (where a half of a symbol ends).</summary>
        public float Mark { get; init; }

        public int Height => Bottom - Top + 1;

        /// <summary>The line the edges were read on, and the middle of the row there.</summary>
        public int FirstY { get; init; }

        public float FirstMiddle { get; init; }

        /// <summary>The last line the row was read on, and its middle there.</summary>
        public int LastY { get; set; }

        public float LastMiddle { get; set; }
    }

    internal sealed class RowSightings<TKey> where TKey : IEquatable<TKey>
    {
        /// <summary>Rows kept at most: a picture that shows more is no symbol's, and reading them all would
        /// only take long.</summary>
        private const int Most = 2048;

        /// <summary>The rows, read on most lines first, a symbol is looked for from at most.</summary>
        public const int MostStarts = 64;

        private readonly List<RowSighting<TKey>> _all = new();

        public IReadOnlyList<RowSighting<TKey>> All => _all;

        /// <summary>Whether any row was read on two lines or more.</summary>
        public bool Confirmed => _all.Exists(r => r.Lines > 1);

        /// <summary>Adds a reading of a row on scan line y, or counts it to the same row read on a line just above.</summary>
        public void Add(TKey key, bool forward, ScanLine line, int firstRun, int runs, float module, int gap, float mark)
        {
            float from = line.RunStart(firstRun), to = line.RunEnd(firstRun + runs - 1);
            foreach (RowSighting<TKey> seen in _all)
            {
                if (seen.Forward != forward || !seen.Key.Equals(key) || line.Y - seen.Bottom > gap
                    || Math.Abs(seen.From - from) > 4 * module || Math.Abs(seen.To - to) > 4 * module)
                    continue;
                seen.Bottom = Math.Max(seen.Bottom, line.Y);
                seen.Top = Math.Min(seen.Top, line.Y);
                // Followed down a slanting row.
                seen.From = from;
                seen.To = to;
                seen.LastY = line.Y;
                seen.LastMiddle = (from + to) / 2;
                ++seen.Lines;
                return;
            }
            if (_all.Count >= Most)
                return;
            var edges = new float[runs + 1];
            for (int i = 0; i < runs; ++i)
                edges[i] = line.RunStart(firstRun + i);
            edges[runs] = to;
            float inkFrom = to, inkTo = from;
            for (int i = 0; i < runs; ++i)
            {
                if (!line.IsDark(firstRun + i))
                    continue;
                inkFrom = Math.Min(inkFrom, edges[i]);
                inkTo = Math.Max(inkTo, edges[i + 1]);
            }
            _all.Add(new RowSighting<TKey>
            {
                Key = key, Forward = forward, From = from, To = to, Module = module, Top = line.Y, Bottom = line.Y,
                Lines = 1, Edges = edges, FirstDark = line.IsDark(firstRun), InkFrom = inkFrom, InkTo = inkTo, Mark = mark,
                FirstY = line.Y, FirstMiddle = (from + to) / 2, LastY = line.Y, LastMiddle = (from + to) / 2,
            });
        }

        /// <summary>How far along the lines a symbol's bars move from one line to the next. Rows that are
        /// <paramref name="aligned"/> (their middles one above the other, as the rows of a stacked
        /// symbol) tell it together; others each from the lines far enough apart it was read on; 0 when
        /// nothing tells.</summary>
        public static float Slant(IReadOnlyCollection<RowSighting<TKey>> rows, bool aligned = false)
        {
            if (aligned)
            {
                float fitted = Fit(rows.SelectMany(r => new[] { ((float)r.FirstY, r.FirstMiddle), (r.LastY, r.LastMiddle) }));
                if (fitted != 0)
                    return fitted;
            }
            float moved = 0, lines = 0;
            foreach (RowSighting<TKey> row in rows)
            {
                if (row.LastY - row.FirstY < 4)
                    continue;
                // Edges found to half a pixel on each line: a move of a pixel or so says nothing.
                float move = row.LastMiddle - row.FirstMiddle;
                moved += Math.Abs(move) < 1.5f ? 0 : move;
                lines += row.LastY - row.FirstY;
            }
            return lines > 0 ? moved / lines : 0;
        }

        /// <summary>The slope of the straight line through points (y, x) by least squares: how far x
        /// moves as y grows by one; 0 for points too close together in y to tell.</summary>
        public static float Fit(IEnumerable<(float Y, float X)> points)
        {
            double n = 0, sy = 0, sx = 0, syy = 0, syx = 0;
            foreach ((float y, float x) in points)
            {
                ++n;
                sy += y;
                sx += x;
                syy += y * y;
                syx += y * x;
            }
            double spread = syy - sy * sy / Math.Max(1, n);
            return n < 3 || spread < 36 ? 0 : (float)((syx - sy * sx / n) / spread);
        }

        /// <summary>Grows a row up and down to the last pixel rows where its elements still show
        /// as read (nine in ten of the elements' middles of the right colour), its bars leaning by the slant.</summary>
        public static void FindHeight(RowSighting<TKey> row, RowView view, float slant)
        {
            bool Matches(int y)
            {
                int good = 0, count = row.Edges.Length - 1;
                float shift = slant * (y - row.FirstY);
                for (int i = 0; i < count; ++i)
                {
                    int x = (int)((row.Edges[i] + row.Edges[i + 1]) / 2 + shift);
                    if (x < 0 || x >= view.Width)
                        continue;
                    bool dark = (i % 2 == 0) == row.FirstDark;
                    if (view.Dark(x, y) == dark)
                        ++good;
                }
                return good * 10 >= count * 9;
            }
            while (row.Top > 0 && Matches(row.Top - 1))
                --row.Top;
            while (row.Bottom < view.Height - 1 && Matches(row.Bottom + 1))
                ++row.Bottom;
        }

        /// <summary>The corners of a symbol of rows: each row grown to its full height (and by the guards
        /// within <paramref name="guards"/> beside it), the symbol over the bars within <paramref name="bars"/>
        /// above and below it; see <see cref="Slant"/> for <paramref name="aligned"/> and <see cref="Corners"/>.</summary>
        public static PointF[] Outline(RowView view, IReadOnlyList<RowSighting<TKey>> rows, bool forward, bool aligned,
                                       float guards = 0, float bars = 0)
        {
            float slant = Slant(rows, aligned);
            foreach (RowSighting<TKey> row in rows)
            {
                FindHeight(row, view, slant);
                if (guards > 0)
                    ReachInk(row, view, guards);
            }
            if (bars > 0)
                ReachBars(rows, view, slant, bars);
            return Corners(view, rows, slant, forward);
        }

        /// <summary>Grows the outer rows of a symbol over the solid bars that bound it above and below
        /// (nine in ten of the pixels across the row's ink dark), the bars' own height at most.</summary>
        public static void ReachBars(IReadOnlyList<RowSighting<TKey>> rows, RowView view, float slant, float reach)
        {
            bool Solid(RowSighting<TKey> row, int y)
            {
                if (y < 0 || y >= view.Height)
                    return false;
                float shift = slant * (y - row.FirstY);
                int from = (int)(row.InkFrom + shift), to = (int)(row.InkTo + shift), dark = 0;
                for (int x = from; x < to; ++x)
                {
                    if (view.Dark(x, y))
                        ++dark;
                }
                return to > from && dark * 10 >= (to - from) * 9;
            }
            RowSighting<TKey> top = rows.OrderBy(r => r.Top).First(), bottom = rows.OrderBy(r => r.Bottom).Last();
            for (int y = top.Top - 1; y >= top.Top - reach && Solid(top, y); --y)
                top.Top = y;
            for (int y = bottom.Bottom + 1; y <= bottom.Bottom + reach && Solid(bottom, y); ++y)
                bottom.Bottom = y;
        }

        /// <summary>The corners, in the picture read, of the rectangle about the rows' ink whose sides run
        /// along the leaning bars and across them, clockwise from the top left of a symbol read left to
        /// right (else turned half round).</summary>
        public static PointF[] Corners(RowView view, IEnumerable<RowSighting<TKey>> rows, float slant, bool forward)
        {
            float norm = MathF.Sqrt(1 + slant * slant);
            // Across the bars (r) and along them (b).
            float rx = 1 / norm, ry = -slant / norm, bx = slant / norm, by = 1 / norm;
            float uMin = float.MaxValue, uMax = float.MinValue, vMin = float.MaxValue, vMax = float.MinValue;
            foreach (RowSighting<TKey> row in rows)
            {
                foreach (float y in new[] { (float)row.Top, row.Bottom + 1f })
                {
                    float shift = slant * (y - row.FirstY);
                    foreach (float x in new[] { row.InkFrom + shift, row.InkTo + shift })
                    {
                        float u = x * rx + y * ry, v = x * bx + y * by;
                        uMin = Math.Min(uMin, u);
                        uMax = Math.Max(uMax, u);
                        vMin = Math.Min(vMin, v);
                        vMax = Math.Max(vMax, v);
                    }
                }
            }
            PointF At(float u, float v) => new(u * rx + v * bx, u * ry + v * by);
            var corners = new[] { At(uMin, vMin), At(uMax, vMin), At(uMax, vMax), At(uMin, vMax) };
            if (!forward)
                corners = new[] { corners[2], corners[3], corners[0], corners[1] };
            return Array.ConvertAll(corners, view.ToSource.Apply);
        }

        /// <summary>Widens a row's ink, left and right, to the last ink within reach beside it on the
        /// line it was read on (the guards that frame the rows of some symbols).</summary>
        public static void ReachInk(RowSighting<TKey> row, RowView view, float reach)
        {
            int y = row.FirstY;
            for (int x = (int)row.InkFrom - 1; x >= Math.Max(0, (int)(row.InkFrom - reach)); --x)
            {
                if (view.Dark(x, y))
                    row.InkFrom = x;
            }
            for (int x = (int)Math.Ceiling(row.InkTo); x < Math.Min(view.Width, (int)(row.InkTo + reach)); ++x)
            {
                if (view.Dark(x, y))
                    row.InkTo = x + 1;
            }
        }
    }
}
