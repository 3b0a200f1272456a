using System;
using System.Collections.Generic;
using System.Drawing;
using System.Linq;
using System.Numerics;
using System.Runtime.InteropServices;
using System.Runtime.Intrinsics;
using System.Runtime.Intrinsics.X86;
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
            (int x0, int y0, int x1, int y1) = Extent(points);
            x0 = Math.Clamp(x0, area.Left, area.Right - 1);
            x1 = Math.Clamp(x1, area.Left, area.Right - 1);
            y0 = Math.Clamp(y0, area.Top, area.Bottom - 1);
            y1 = Math.Clamp(y1, area.Top, area.Bottom - 1);
            int threshold = Threshold(image, Rectangle.FromLTRB(x0, y0, x1 + 1, y1 + 1));
            byte[] pixels = image.Luminance;
            int width = image.Width;
            var ink = new Ink(threshold, inverted);
            // How much paper a symbol may have inside it before its edge is taken as reached:
            // the widest space of a linear symbol (four modules), a module of a matrix.
            int middle = y0 == y1 ? y0 : (y0 + y1) / 2;
            int module = NarrowestRun(pixels.AsSpan(middle * width + x0, x1 - x0 + 1), ink);
            int gap = Math.Clamp(linear ? 4 * module + 1 : module + 1, 3, 64);
            // The nearest of the gap's lines past an edge with ink between from and to: its distance, 0 for none.
            // Lines once found to be paper past the same edge are looked at again only where the span grew
            // since (each edge's growth, one line at a time, had them looked at whole again and again).
            int Reach(ref Paper seen, int edge, int sign, bool row, int from, int to)
            {
                // The lines past the edge inside the area.
                int steps = Math.Min(gap, sign < 0 ? edge - (row ? area.Top : area.Left)
                                                   : (row ? area.Bottom : area.Right) - 1 - edge);
                bool same = seen.Edge == edge;
                int nearest = row ? NearestRow(pixels, width, edge, sign, steps, same, seen, from, to, ink)
                    : NearestColumn(pixels, width, edge, sign, steps, same, seen, from, to, ink);
                seen = nearest > 0 ? Paper.None : new Paper(edge, from, to);
                return nearest;
            }
            // Each edge as far as it goes before the next: the box that ends growing is the least one with no ink
            // within the gap past any edge, whatever the order (a symbol's bars, grown a row at a time all round,
            // had their sides looked at again for each row).
            Paper above = Paper.None, below = Paper.None, left = Paper.None, right = Paper.None;
            for (bool grew = true; grew;)
            {
                grew = false;
                while (Reach(ref above, y0, -1, true, x0, x1) is > 0 and var up) { y0 -= up; grew = true; }
                while (Reach(ref below, y1, 1, true, x0, x1) is > 0 and var down) { y1 += down; grew = true; }
                while (Reach(ref left, x0, -1, false, y0, y1) is > 0 and var back) { x0 -= back; grew = true; }
                while (Reach(ref right, x1, 1, false, y0, y1) is > 0 and var ahead) { x1 += ahead; grew = true; }
            }
            return Rectangle.FromLTRB(x0, y0, x1 + 1, y1 + 1);
        }

        /// <summary>The greys that are ink: darker than the threshold, or lighter where the symbol is inverted.</summary>
        private readonly struct Ink
        {
            private readonly byte _from, _to;
            private readonly bool _none;

            public Ink(int threshold, bool inverted)
            {
                _none = inverted ? threshold >= 255 : threshold <= 0;
                (_from, _to) = inverted ? ((byte)Math.Min(255, threshold + 1), (byte)255)
                    : ((byte)0, (byte)Math.Max(0, threshold - 1));
            }

            public bool Is(byte grey) => !_none && grey >= _from && grey <= _to;

            public int First(ReadOnlySpan<byte> greys) => _none ? -1 : greys.IndexOfAnyInRange(_from, _to);

            public int Last(ReadOnlySpan<byte> greys) => _none ? -1 : greys.LastIndexOfAnyInRange(_from, _to);
        }

        /// <summary>The nearest of the rows 1 to steps past an edge (a row, going the way of sign) with ink between
        /// columns from and to, those once found paper (seen, when the edge is the same) not looked at again;
        /// 0 for none.</summary>
        private static int NearestRow(byte[] pixels, int width, int edge, int sign, int steps, bool same, Paper seen,
                                      int from, int to, Ink ink)
        {
            bool Dark(int line, int first, int last) =>
                first <= last && ink.First(pixels.AsSpan(line * width + first, last - first + 1)) >= 0;
            for (int step = 1; step <= steps; ++step)
            {
                int line = edge + sign * step;
                if (same ? Dark(line, from, seen.From - 1) || Dark(line, seen.To + 1, to) : Dark(line, from, to))
                    return step;
            }
            return 0;
        }

        /// <summary>As <see cref="NearestRow"/>, for columns past an edge between rows from and to: row by row along
        /// the pixels past the edge, the nearest ink of each row bounding how far the next is looked along.</summary>
        private static int NearestColumn(byte[] pixels, int width, int edge, int sign, int steps, bool same, Paper seen,
                                         int from, int to, Ink ink)
        {
            int nearest = 0;
            void Rows(int first, int last)
            {
                for (int y = first; y <= last && steps > 0; ++y)
                {
                    int start = y * width + edge;
                    int found = sign > 0 ? ink.First(pixels.AsSpan(start + 1, steps))
                        : ink.Last(pixels.AsSpan(start - steps, steps));
                    if (found < 0)
                        continue;
                    nearest = sign > 0 ? found + 1 : steps - found;
                    steps = nearest - 1;
                }
            }
            if (same)
            {
                Rows(from, seen.From - 1);
                Rows(seen.To + 1, to);
            }
            else
            {
                Rows(from, to);
            }
            return nearest;
        }

        /// <summary>Lines past an edge found to hold no ink between From and To.</summary>
        private readonly record struct Paper(int Edge, int From, int To)
        {
            public static readonly Paper None = new(int.MinValue, 0, -1);
        }

        private static int NarrowestRun(ReadOnlySpan<byte> line, Ink ink)
        {
            int narrowest = int.MaxValue, run = 0;
            bool before = false;
            for (int x = 0; x < line.Length; ++x)
            {
                bool dark = ink.Is(line[x]);
                if (x > 0 && dark != before)
                {
                    narrowest = Math.Min(narrowest, run);
                    run = 0;
                }
                before = dark;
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
        /// decoder can find anything in it. Stops at the first rows where they do.</summary>
        internal static bool Blank(LuminanceImage image, Rectangle box)
        {
            int low = 255, high = 0;
            Vector<byte> least = Vector<byte>.AllBitsSet, most = Vector<byte>.Zero;
            // A few rows at a time: the lanes gathered once for each, not for every row.
            for (int y = box.Top; y < box.Bottom; y += BlankRows)
            {
                var rows = Rectangle.FromLTRB(box.Left, y, box.Right, Math.Min(box.Bottom, y + BlankRows));
                Extremes(image, rows, ref least, ref most, ref low, ref high);
                if (high - low >= LeastContrast)
                    return false;
            }
            return true;
        }

        private const int BlankRows = 8;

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

        /// <summary>The sum of the box's greys, that of those below the threshold, and their count.</summary>
        private static (long Total, long Dark, long DarkCount) Sums(LuminanceImage image, Rectangle box, byte threshold) =>
            Avx2.IsSupported && box.Width >= Vector256<byte>.Count ? SumsOfAvx2(image, box, threshold)
                : SumsOfVectors(image, box, threshold);

        /// <summary>As <see cref="SumsOfVectors"/>, a vector's greys summed at one instruction into four 64-bit
        /// lanes (SAD against zero) and its dark ones counted by their top bits: three times as fast as widening.</summary>
        private static (long Total, long Dark, long DarkCount) SumsOfAvx2(LuminanceImage image, Rectangle box, byte threshold)
        {
            int count = Vector256<byte>.Count, tailLength = box.Width % count;
            var limit = Vector256.Create(threshold);
            // The row's last vector's lanes past those a whole vector took.
            Vector256<byte> tail = Vector256.GreaterThanOrEqual(Vector256<byte>.Indices, Vector256.Create((byte)(count - tailLength)));
            Vector256<ulong> total = Vector256<ulong>.Zero, dark = Vector256<ulong>.Zero;
            long darkCount = 0;
            int vectors = box.Width / count + (tailLength > 0 ? 1 : 0);
            for (int y = box.Top; y < box.Bottom; ++y)
            {
                ReadOnlySpan<byte> row = image.Luminance.AsSpan(y * image.Width + box.Left, box.Width);
                ref byte start = ref MemoryMarshal.GetReference(row);
                for (int i = 0; i < vectors; ++i)
                {
                    bool end = (i + 1) * count > row.Length;
                    Vector256<byte> lanes = end ? tail : Vector256<byte>.AllBitsSet;
                    Vector256<byte> v = Vector256.LoadUnsafe(ref start, (nuint)(end ? row.Length - count : i * count)) & lanes;
                    Vector256<byte> isDark = Vector256.LessThan(v, limit) & lanes;
                    total += Avx2.SumAbsoluteDifferences(v, Vector256<byte>.Zero).AsUInt64();
                    dark += Avx2.SumAbsoluteDifferences(v & isDark, Vector256<byte>.Zero).AsUInt64();
                    darkCount += BitOperations.PopCount(isDark.ExtractMostSignificantBits());
                }
            }
            return ((long)Vector256.Sum(total), (long)Vector256.Sum(dark), darkCount);
        }

        /// <summary>As <see cref="Sums"/>, on any processor: byte lanes
        /// widen into 16-bit sums, added into the totals before they can overflow (each takes at most 510 a
        /// vector: 128 vectors at a time). A row's end short of a whole vector is taken by the row's last
        /// vector with the lanes already counted masked off (a pixel at a time, the ends of the rows of a
        /// few hundred pixels cost as much as the rest).</summary>
        private static (long Total, long Dark, long DarkCount) SumsOfVectors(LuminanceImage image, Rectangle box, byte threshold)
        {
            long total = 0, dark = 0, darkCount = 0;
            int count = Vector<byte>.Count;
            var limit = new Vector<byte>(threshold);
            var one = new Vector<byte>(1);
            // The row's last vector's lanes past those a whole vector took: those not yet counted.
            Vector<byte> tail = Vector<byte>.Zero;
            int tailLength = box.Width < count ? 0 : box.Width % count;
            if (tailLength > 0)
            {
                Span<byte> lanes = stackalloc byte[count];
                lanes[(count - tailLength)..].Fill(0xFF);
                tail = new Vector<byte>(lanes);
            }
            for (int y = box.Top; y < box.Bottom; ++y)
            {
                ReadOnlySpan<byte> row = image.Luminance.AsSpan(y * image.Width + box.Left, box.Width);
                int x = 0;
                while (x + count <= row.Length)
                {
                    Vector<ushort> all = Vector<ushort>.Zero, below = Vector<ushort>.Zero, darkLanes = Vector<ushort>.Zero;
                    for (int n = 0; n < 128 && x + count <= row.Length; ++n, x += count)
                    {
                        var v = new Vector<byte>(row.Slice(x, count));
                        Vector<byte> isDark = Vector.LessThan(v, limit);
                        all += Widened(v);
                        below += Widened(v & isDark);
                        darkLanes += Widened(isDark & one);
                    }
                    total += Sum(all);
                    dark += Sum(below);
                    darkCount += Sum(darkLanes);
                }
                if (tailLength > 0)
                {
                    Vector<byte> v = new Vector<byte>(row.Slice(row.Length - count, count)) & tail;
                    Vector<byte> isDark = Vector.LessThan(v, limit) & tail;
                    total += Sum(Widened(v));
                    dark += Sum(Widened(v & isDark));
                    darkCount += Sum(Widened(isDark & one));
                    continue;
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
            (int x0, int y0, int x1, int y1) = Extent(corners);
            int left = Math.Clamp(x0, 0, image.Width - 1);
            int top = Math.Clamp(y0, 0, image.Height - 1);
            int right = Math.Clamp(x1, left + 1, image.Width);
            int bottom = Math.Clamp(y1, top + 1, image.Height);
            return Rectangle.FromLTRB(left, top, right, bottom);
        }

        /// <summary>The least and most X and Y of the points (at least one).</summary>
        private static (int X0, int Y0, int X1, int Y1) Extent(IReadOnlyList<Point> points)
        {
            int x0 = int.MaxValue, x1 = int.MinValue, y0 = int.MaxValue, y1 = int.MinValue;
            for (int i = 0; i < points.Count; ++i)
            {
                (x0, x1) = (Math.Min(x0, points[i].X), Math.Max(x1, points[i].X));
                (y0, y1) = (Math.Min(y0, points[i].Y), Math.Max(y1, points[i].Y));
            }
            return (x0, y0, x1, y1);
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
