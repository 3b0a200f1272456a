using System;
using System.Collections.Generic;
using System.Drawing;
using System.Linq;
using System.Numerics;
using Vexlor.BarCode.Recognition.Pictures;
using ZXing;

namespace Vexlor.BarCode.Recognition
{
    /// <summary>Where a decoded symbol lies: the decoders report a few points
    /// (finder centres, the ends of a scan line), the region grows from them to
    /// the edges of the symbol's dark modules, which its quiet zone bounds.</summary>
    internal static class Region
    {
        public static Rectangle Grow(LuminanceImage image, IReadOnlyList<Point> points, Rectangle area, bool inverted,
                                     bool linear)
        {
            if (points.Count == 0)
                return area;
            int x0 = Math.Clamp(points.Min(p => p.X), area.Left, area.Right - 1);
            int x1 = Math.Clamp(points.Max(p => p.X), area.Left, area.Right - 1);
            int y0 = Math.Clamp(points.Min(p => p.Y), area.Top, area.Bottom - 1);
            int y1 = Math.Clamp(points.Max(p => p.Y), area.Top, area.Bottom - 1);
            int threshold = Threshold(image, Rectangle.FromLTRB(x0, y0, x1 + 1, y1 + 1));
            bool Dark(int x, int y) => inverted ? image[x, y] > threshold : image[x, y] < threshold;
            // How much paper a symbol may have inside it before its edge is taken as reached:
            // the widest space of a linear symbol (four modules), a module of a matrix.
            int module = NarrowestRun(y0 == y1 ? y0 : (y0 + y1) / 2, x0, x1, Dark);
            int gap = Math.Clamp(linear ? 4 * module + 1 : module + 1, 3, 64);
            byte[] pixels = image.Luminance;
            int width = image.Width;
            bool LineDark(bool row, int line, int from, int to)
            {
                if (from > to)
                    return false;
                if (row)
                {
                    ReadOnlySpan<byte> span = pixels.AsSpan(line * width + from, to - from + 1);
                    return inverted ? threshold < 255 && span.IndexOfAnyInRange((byte)(threshold + 1), (byte)255) >= 0
                        : threshold > 0 && span.IndexOfAnyInRange((byte)0, (byte)(threshold - 1)) >= 0;
                }
                for (int y = from; y <= to; ++y)
                {
                    byte v = pixels[y * width + line];
                    if (inverted ? v > threshold : v < threshold)
                        return true;
                }
                return false;
            }
            // The nearest of the gap's lines past an edge with ink between from and to: its distance, 0 for none.
            // Lines once found to be paper past the same edge are looked at again only where the span grew
            // since (each edge's growth, one line at a time, had them looked at whole again and again).
            int Reach(ref Paper seen, int edge, int sign, bool row, int from, int to)
            {
                bool same = seen.Edge == edge;
                for (int step = 1; step <= gap; ++step)
                {
                    int line = edge + sign * step;
                    if (row ? line < area.Top || line >= area.Bottom : line < area.Left || line >= area.Right)
                        break;
                    if (same ? LineDark(row, line, from, seen.From - 1) || LineDark(row, line, seen.To + 1, to)
                        : LineDark(row, line, from, to))
                    {
                        seen = Paper.None;
                        return step;
                    }
                }
                seen = new Paper(edge, from, to);
                return 0;
            }
            Paper above = Paper.None, below = Paper.None, left = Paper.None, right = Paper.None;
            for (bool grew = true; grew;)
            {
                grew = false;
                if (Reach(ref above, y0, -1, true, x0, x1) is > 0 and var up) { y0 -= up; grew = true; }
                if (Reach(ref below, y1, 1, true, x0, x1) is > 0 and var down) { y1 += down; grew = true; }
                if (Reach(ref left, x0, -1, false, y0, y1) is > 0 and var back) { x0 -= back; grew = true; }
                if (Reach(ref right, x1, 1, false, y0, y1) is > 0 and var ahead) { x1 += ahead; grew = true; }
            }
            return Rectangle.FromLTRB(x0, y0, x1 + 1, y1 + 1);
        }

        /// <summary>Lines past an edge found to hold no ink between From and To.</summary>
        private readonly record struct Paper(int Edge, int From, int To)
        {
            public static readonly Paper None = new(int.MinValue, 0, -1);
        }

        private static int NarrowestRun(int y, int from, int to, Func<int, int, bool> dark)
        {
            int narrowest = int.MaxValue, run = 0;
            for (int x = from; x <= to; ++x)
            {
                if (x > from && dark(x, y) != dark(x - 1, y))
                {
                    narrowest = Math.Min(narrowest, run);
                    run = 0;
                }
                ++run;
            }
            return narrowest == int.MaxValue ? 1 : narrowest;
        }

        /// <summary>Half way between the darkest and the lightest grey of the box.</summary>
        private static int Threshold(LuminanceImage image, Rectangle box) => Threshold(image, box, out _);

        /// <summary>The least range of greys from darkest to lightest in which ink is told from paper.</summary>
        internal const int LeastInkRange = 32;

        /// <summary>As <see cref="Threshold(LuminanceImage, Rectangle)"/>; flat when the box has
        /// too little contrast to tell ink from paper.</summary>
        internal static int Threshold(LuminanceImage image, Rectangle box, out bool flat)
        {
            int low = 255, high = 0;
            Vector<byte> least = Vector<byte>.AllBitsSet, most = Vector<byte>.Zero;
            Extremes(image, box, ref least, ref most, ref low, ref high);
            flat = high - low < LeastInkRange;
            return flat ? 128 : (low + high) / 2;
        }

        /// <summary>The lightest grey of the box: the paper a sample's margin takes.</summary>
        internal static byte Lightest(LuminanceImage image, Rectangle box)
        {
            int low = 255, high = 0;
            Vector<byte> least = Vector<byte>.AllBitsSet, most = Vector<byte>.Zero;
            Extremes(image, box, ref least, ref most, ref low, ref high);
            return (byte)high;
        }

        private static void Extremes(LuminanceImage image, Rectangle box, ref Vector<byte> least, ref Vector<byte> most,
                                     ref int low, ref int high) =>
            Primitives.GreyLevels.Extremes(image.Luminance, image.Width, box, ref least, ref most, ref low, ref high);

        /// <summary>The mean grey of the area's border: the paper a symbol lies on.</summary>
        internal static byte Ground(LuminanceImage image, Rectangle area)
        {
            long sum = 0, count = 0;
            for (int x = area.Left; x < area.Right; ++x)
            {
                sum += image[x, area.Top] + image[x, area.Bottom - 1];
                count += 2;
            }
            for (int y = area.Top; y < area.Bottom; ++y)
            {
                sum += image[area.Left, y] + image[area.Right - 1, y];
                count += 2;
            }
            return (byte)(sum / Math.Max(1, count));
        }

        /// <summary>The least range of greys in which a binarizer can tell ink from paper: less lies
        /// within one step of a histogram and below a block's least range, and reads as paper alone.</summary>
        private const int LeastContrast = 16;

        /// <summary>True when no two greys of the box lie <see cref="LeastContrast"/> apart, so that no
        /// decoder can find anything in it. Stops at the first row where they do.</summary>
        internal static bool Blank(LuminanceImage image, Rectangle box)
        {
            int low = 255, high = 0;
            Vector<byte> least = Vector<byte>.AllBitsSet, most = Vector<byte>.Zero;
            for (int y = box.Top; y < box.Bottom; ++y)
            {
                Extremes(image, new Rectangle(box.Left, y, box.Width, 1), ref least, ref most, ref low, ref high);
                if (high - low >= LeastContrast)
                    return false;
            }
            return true;
        }

        /// <summary>The box about the ink of an area: where a decoder that takes the whole area for one
        /// symbol (zxing-cpp's MaxiCode reader) found it, which it does not report. Empty for none.</summary>
        public static Rectangle InkBox(LuminanceImage image, Rectangle area, bool inverted)
        {
            int threshold = Threshold(image, area, out bool flat);
            if (flat)
                return Rectangle.Empty;
            int left = int.MaxValue, top = int.MaxValue, right = -1, bottom = -1;
            for (int y = area.Top; y < area.Bottom; ++y)
            {
                ReadOnlySpan<byte> row = image.Luminance.AsSpan(y * image.Width + area.Left, area.Width);
                for (int x = 0; x < row.Length; ++x)
                {
                    if (inverted ? row[x] > threshold : row[x] < threshold)
                    {
                        left = Math.Min(left, x);
                        right = Math.Max(right, x);
                        top = Math.Min(top, y);
                        bottom = y;
                    }
                }
            }
            return right < 0 ? Rectangle.Empty : Rectangle.FromLTRB(area.Left + left, top, area.Left + right + 1, bottom + 1);
        }

        /// <summary>True when a line of pixels along the scan line (a row; a column for an upright
        /// symbol) runs dark across nearly all of the box with rows of bars on both sides of it: the rule
        /// that parts the rows of a stacked symbol, which no linear symbol has between its bars (binding
        /// bars lie at its edges, with text, if anything, beyond them).</summary>
        public static bool HasRule(LuminanceImage image, Rectangle box, bool upright, bool inverted)
        {
            if (box.Width < 8 || box.Height < 8)
                return false;
            int threshold = Threshold(image, box);
            int lines = upright ? box.Width : box.Height, length = upright ? box.Height : box.Width;
            bool Dark(int line, int along)
            {
                byte v = upright ? image[box.Left + line, box.Top + along] : image[box.Left + along, box.Top + line];
                return inverted ? v > threshold : v < threshold;
            }
            // Nine tenths dark: given up once more than a tenth is light, as a row of bars soon is.
            bool Rule(int line)
            {
                int light = 0;
                for (int j = 0; j < length; ++j)
                {
                    if (!Dark(line, j) && ++light * 10 > length)
                        return false;
                }
                return true;
            }
            // A row of bars: ink near both ends of the box (a start and a stop pattern) and many edges
            // between (text printed under a symbol is narrower).
            bool Bars(int line)
            {
                if (line < 0 || line >= lines)
                    return false;
                int end = Math.Max(1, length / 20), edges = 0;
                bool nearStart = false, nearEnd = false;
                for (int j = 0; j < length; ++j)
                {
                    if (!Dark(line, j))
                        continue;
                    nearStart |= j < end;
                    nearEnd |= j >= length - end;
                    if (j > 0 && !Dark(line, j - 1))
                        ++edges;
                }
                return nearStart && nearEnd && edges >= 8;
            }
            var rules = new bool[lines];
            for (int i = 0; i < lines; ++i)
                rules[i] = Rule(i);
            for (int i = 0; i < lines; ++i)
            {
                if (!rules[i] || (i > 0 && rules[i - 1]))
                    continue;
                int last = i;
                while (last + 1 < lines && rules[last + 1])
                    ++last;
                // Two lines into the rows on either side, clear of the rule's blurred edge.
                if (Bars(i - 3) && Bars(last + 3))
                    return true;
            }
            return false;
        }

        public static Point[] Corners(Rectangle r) => new[]
        {
            new Point(r.Left, r.Top), new Point(r.Right - 1, r.Top),
            new Point(r.Right - 1, r.Bottom - 1), new Point(r.Left, r.Bottom - 1),
        };

        /// <summary>The corners of a symbol of rows whose left edge alone is known (top, bottom): each of
        /// three rows is followed across from that edge, square to it, to its last dark pixel before
        /// paper wider than the widest space a row may hold (PDF417: six modules, the start pattern's
        /// first bar being eight). Clockwise from the top left.</summary>
        public static Point[] RowsEnd(LuminanceImage image, Rectangle area, Point top, Point bottom, bool inverted)
        {
            double ex = bottom.X - top.X, ey = bottom.Y - top.Y, length = Math.Max(1.0, Math.Sqrt(ex * ex + ey * ey));
            double dx = ey / length, dy = -ex / length;  // along the rows, to the right of the edge going down
            double reach = 0;
            foreach (double t in new[] { 0.25, 0.5, 0.75 })
            {
                double x0 = top.X + ex * t, y0 = top.Y + ey * t;
                var line = new List<byte>();
                for (int i = 0; ; ++i)
                {
                    int x = (int)Math.Round(x0 + dx * i), y = (int)Math.Round(y0 + dy * i);
                    if (!area.Contains(x, y))
                        break;
                    line.Add(image[x, y]);
                }
                if (line.Count < 2)
                    continue;
                int threshold = (line.Min() + line.Max() + 1) / 2;
                bool Dark(int i) => inverted ? line[i] > threshold : line[i] < threshold;
                int first = 0;
                while (first < line.Count && Dark(first))
                    ++first;
                double module = Math.Max(1.0, first / 8.0);
                int last = 0, paper = 0;
                for (int i = 0; i < line.Count; ++i)
                {
                    if (Dark(i))
                    {
                        last = i;
                        paper = 0;
                    }
                    else if (++paper > 7 * module)
                    {
                        break;
                    }
                }
                reach = Math.Max(reach, last + 1);
            }
            var across = new Size((int)Math.Round(dx * reach), (int)Math.Round(dy * reach));
            return new[] { top, top + across, bottom + across, bottom };
        }

        /// <summary>Percent of full contrast between the dark and the light half of the region.</summary>
        public static double Contrast(LuminanceImage image, Rectangle box, bool inverted)
        {
            // Two passes a vector at a time (a histogram, a pixel at a time, cost a read of a small picture
            // a tenth of its time): the darkest and lightest grey give the threshold, then the sums of all
            // greys and of the dark ones, and how many are dark, give both halves' means.
            int threshold = Threshold(image, box, out _);
            (long total, long dark, long darkCount) = Sums(image, box, (byte)threshold);
            long lightCount = (long)box.Width * box.Height - darkCount, light = total - dark;
            if (darkCount == 0 || lightCount == 0)
                return 0.0;
            double contrast = (light / (double)lightCount - dark / (double)darkCount) / 255.0 * 100.0;
            return Math.Round(contrast, 2);
        }

        /// <summary>The sum of the box's greys, that of those below the threshold, and their count. Byte lanes
        /// widen into 16-bit sums, added into the totals before they can overflow (each takes at most 510 a
        /// vector: 128 vectors at a time).</summary>
        private static (long Total, long Dark, long DarkCount) Sums(LuminanceImage image, Rectangle box, byte threshold)
        {
            long total = 0, dark = 0, darkCount = 0;
            var limit = new Vector<byte>(threshold);
            var one = new Vector<byte>(1);
            for (int y = box.Top; y < box.Bottom; ++y)
            {
                ReadOnlySpan<byte> row = image.Luminance.AsSpan(y * image.Width + box.Left, box.Width);
                int x = 0;
                while (x + Vector<byte>.Count <= row.Length)
                {
                    Vector<ushort> all = Vector<ushort>.Zero, below = Vector<ushort>.Zero, count = Vector<ushort>.Zero;
                    for (int n = 0; n < 128 && x + Vector<byte>.Count <= row.Length; ++n, x += Vector<byte>.Count)
                    {
                        var v = new Vector<byte>(row.Slice(x, Vector<byte>.Count));
                        Vector<byte> isDark = Vector.LessThan(v, limit);
                        all += Widened(v);
                        below += Widened(v & isDark);
                        count += Widened(isDark & one);
                    }
                    total += Sum(all);
                    dark += Sum(below);
                    darkCount += Sum(count);
                }
                for (; x < row.Length; ++x)
                {
                    total += row[x];
                    if (row[x] < threshold)
                    {
                        dark += row[x];
                        ++darkCount;
                    }
                }
            }
            return (total, dark, darkCount);
        }

        private static Vector<ushort> Widened(Vector<byte> v)
        {
            Vector.Widen(v, out Vector<ushort> low, out Vector<ushort> high);
            return low + high;
        }

        private static long Sum(Vector<ushort> v)
        {
            Vector.Widen(v, out Vector<uint> low, out Vector<uint> high);
            return Vector.Sum(low) + (long)Vector.Sum(high);
        }

        /// <summary>The box about the points a linear symbol was read between (the ends of its lines).</summary>
        public static Rectangle Span(IReadOnlyCollection<Point> points) => Rectangle.FromLTRB(
            points.Min(p => p.X), points.Min(p => p.Y), points.Max(p => p.X) + 1, points.Max(p => p.Y) + 1);

        /// <summary>The corners of an upright box listed from the corner a turned symbol starts at.</summary>
        public static Point[] Turned(Point[] box, double angle)
        {
            int quarter = (int)Math.Round(angle / 90.0) % 4;
            return Enumerable.Range(0, 4).Select(i => box[(i + 4 - quarter) % 4]).ToArray();
        }

        /// <summary>The box within an outline, whose right and bottom edges lie past the last pixels.</summary>
        public static Rectangle Outline(IReadOnlyList<Point> corners, LuminanceImage image)
        {
            int left = Math.Clamp(corners.Min(p => p.X), 0, image.Width - 1);
            int top = Math.Clamp(corners.Min(p => p.Y), 0, image.Height - 1);
            int right = Math.Clamp(corners.Max(p => p.X), left + 1, image.Width);
            int bottom = Math.Clamp(corners.Max(p => p.Y), top + 1, image.Height);
            return Rectangle.FromLTRB(left, top, right, bottom);
        }

        /// <summary>An angle measured in a sample turned back by <paramref name="turn"/>, as the picture has it.</summary>
        public static double Turn(double angle, double turn) =>
            turn == 0 ? angle : Math.Round(((angle + turn) % 360.0 + 360.0) % 360.0, 2) % 360.0;

        /// <summary>Degrees, clockwise, of the line from one point to another.</summary>
        public static double Angle(Point from, Point to)
        {
            if (from == to)
                return 0.0;
            double degrees = Math.Atan2(to.Y - from.Y, to.X - from.X) * 180.0 / Math.PI;
            return Math.Round(degrees < 0 ? degrees + 360.0 : degrees, 2) % 360.0;
        }
    }
}
