using System;
using System.Collections.Generic;
using System.Drawing;

namespace Vexlor.BarCode.Recognition.Primitives
{
    /// <summary>
    /// The square finder patterns of the QR family: a dark ring, a light ring and a
    /// dark centre, 1:1:3:1:1 across any line through the middle (1:1:1:1:1 for a
    /// smaller one). Found on the rows of an area, checked down the column through
    /// the middle and along the row again, and placed at the centre of both runs.
    /// </summary>
    internal static class FinderPatterns
    {
        /// <summary>A finder: its centre in the picture and its module size.</summary>
        internal readonly record struct Finder(PointF Centre, float Module);

        /// <summary>The finders of an area whose runs across the middle go 1:1:3:1:1, and the small ones
        /// whose runs go 1:1:1:1:1, at most <paramref name="most"/> of each, in one pass over its rows:
        /// <paramref name="row"/> gives the scan line of the area's row v (from its top), as other readers
        /// see it too.</summary>
        public static (List<Finder> Large, List<Finder> Small) Find(GreyImage picture, Rectangle area, Func<int, ScanLine> row,
                                                                    int most, Func<bool> stop)
        {
            var large = new List<Finder>();
            var small = new List<Finder>();
            // A finder's centre is three modules tall: every other row meets it in modules of a pixel.
            int step = area.Height > 600 ? 3 : 2;
            for (int y = area.Top; y < area.Bottom; y += step)
            {
                if ((y - area.Top) % 128 == 0 && stop())
                    break;
                ScanLine line = row(y - area.Top);
                for (int i = 0; i + 5 <= line.RunCount; ++i)
                {
                    if (!line.IsDark(i))
                        continue;
                    for (int kind = 0; kind < 2; ++kind)
                    {
                        (List<Finder> found, int centre) = kind == 0 ? (large, 3) : (small, 1);
                        if (found.Count >= most || !Ratios(line, i, centre))
                            continue;
                        float x = area.Left + (line.RunStart(i + 2) + line.RunEnd(i + 2)) / 2;
                        float width = (line.RunEnd(i + 3) - line.RunStart(i + 1)) * (4 + centre) / (2 + centre);
                        // A finder met already on a row above.
                        if (Near(found, new PointF(x, y)))
                            continue;
                        if (Confirm(picture, area, line.ThresholdAt((int)(x - area.Left)), centre, x, y, width, out Finder finder)
                            && !Near(found, finder.Centre))
                            found.Add(finder);
                    }
                }
            }
            return (large, small);
        }

        /// <summary>Whether five runs go 1:1:centre:1:1. The small finder has no separator beside it
        /// everywhere: its outer dark runs may run on into the modules next to it.</summary>
        private static bool Ratios(ScanLine line, int first, int centre)
        {
            float inner = line.RunEnd(first + 3) - line.RunStart(first + 1), module = inner / (2 + centre);
            if (module < 0.8f)
                return false;
            for (int k = 0; k < 5; ++k)
            {
                float expected = (k == 2 ? centre : 1) * module, width = line.Width(first + k);
                bool outer = k == 0 || k == 4;
                if (outer && centre == 1 ? width < 0.5f * module : Math.Abs(width - expected) > expected * 0.4f + 0.5f)
                    return false;
            }
            return true;
        }

        /// <summary>Down the column through the middle, along the row through the new middle, and along a
        /// diagonal: the same runs each way, of about the same length.</summary>
        private static bool Confirm(GreyImage picture, Rectangle area, float threshold, int centre, float x, float y,
                                    float width, out Finder finder)
        {
            finder = default;
            float module = width / (4 + centre);
            if (!Across(picture, area, threshold, centre, x, y, 0, 1, module, out float cy, out float height)
                || !Across(picture, area, threshold, centre, x, cy, 1, 0, module, out float cx, out float across)
                || Math.Abs(height - across) > 0.4f * Math.Max(height, across))
                return false;
            // The large finder has paper round it: on the diagonal it is as whole. A square's chord through its
            // middle at 45 degrees to the row is from 1/sqrt(2) (the square turned 45 degrees: the row and column
            // run corner to corner) to sqrt(2) times the row's.
            if (centre > 1 && (!Across(picture, area, threshold, centre, cx, cy, 1, 1, module, out _, out float diagonal)
                               || diagonal < 0.6f * Math.Min(height, across) || diagonal > 1.6f * Math.Max(height, across)))
                return false;
            finder = new Finder(new PointF(cx, cy), (height + across) / 2 / (4 + centre));
            return true;
        }

        /// <summary>
        /// From (x, y) both ways along (dx, dy): the dark centre, the light ring and the dark ring either
        /// side, pixel by pixel against the threshold; where the centre's middle is along the line
        /// (as x, or as y for a column) and how long the five runs are. False for runs out of
        /// proportion, or longer than the module size allows.
        /// </summary>
        private static bool Across(GreyImage picture, Rectangle area, float threshold, int centre, float x, float y,
                                   int dx, int dy, float module, out float middle, out float length)
        {
            middle = length = 0;
            // Runs of twice their modules and more are none of a finder's (a diagonal is longer still).
            float slack = dx != 0 && dy != 0 ? 3f : 2f;
            Span<int> longest = stackalloc int[] { (int)(slack * centre * module) + 2, (int)(slack * module) + 2, (int)(slack * module) + 2 };
            Span<int> forward = stackalloc int[3];
            Span<int> backward = stackalloc int[3];
            int x0 = (int)x, y0 = (int)y;
            if (!Walk(picture, area, threshold, x0, y0, dx, dy, longest, forward)
                || !Walk(picture, area, threshold, x0, y0, -dx, -dy, longest, backward))
                return false;
            // The centre run was counted both ways, its first pixel twice. The small finder's dark ring
            // may run on into the modules beside it: its light ring alone gives the module.
            int centreRun = forward[0] + backward[0] - 1;
            float step = dx != 0 && dy != 0 ? 1.41421356f : 1f;
            float unit = centre == 1 ? (forward[1] + backward[1]) / 2f : (forward[1] + backward[1] + forward[2] + backward[2]) / 4f;
            if (unit <= 0 || Math.Abs(centreRun - centre * unit) > (0.5f * centre * unit) + 1
                || Math.Abs(forward[1] - unit) > unit * 0.6f + 1 || Math.Abs(backward[1] - unit) > unit * 0.6f + 1)
                return false;
            length = (centreRun + forward[1] + backward[1] + 2 * unit) * step;
            float offset = (forward[0] - backward[0]) / 2f;
            middle = dx != 0 && dy == 0 ? x0 + offset + 0.5f : y0 + offset + 0.5f;
            return true;
        }

        /// <summary>The lengths of the dark run holding the start, the light run and the dark run after it,
        /// the last ended by paper; false when the way leaves the area or a run grows past its longest.</summary>
        private static bool Walk(GreyImage picture, Rectangle area, float threshold, int x, int y, int dx, int dy,
                                 ReadOnlySpan<int> longest, Span<int> runs)
        {
            int state = 0;
            while (true)
            {
                if (x < area.Left || y < area.Top || x >= area.Right || y >= area.Bottom)
                    return state == 2 && runs[2] > 0;
                bool dark = picture[x, y] < threshold;
                if (dark != (state % 2 == 0) && ++state == 3)
                    return true;
                // The outer dark ring of the small finder may run on: it is bounded by the area only.
                if (++runs[state] > longest[state] && !(state == 2 && longest[0] < longest[1] * 2))
                    return false;
                x += dx;
                y += dy;
            }
        }

        /// <summary>Whether a finder found lies within two of its modules of the point. A loop, not a lambda: a
        /// linear symbol's bars pass the ratios a thousand times a picture, each a closure made.</summary>
        private static bool Near(List<Finder> found, PointF point)
        {
            foreach (Finder f in found)
            {
                if (Distance(f.Centre, point) < 2 * f.Module)
                    return true;
            }
            return false;
        }

        public static float Distance(PointF a, PointF b) => MathF.Sqrt((a.X - b.X) * (a.X - b.X) + (a.Y - b.Y) * (a.Y - b.Y));
    }
}
