using System;
using System.Collections.Generic;
using System.Drawing;
using System.Numerics;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;
using System.Runtime.Intrinsics;
using Vexlor.BarCode.Recognition.Pictures;

namespace Vexlor.BarCode.Recognition
{
    /// <summary>
    /// Where an area holds ink: a grid of cells of <see cref="Cell"/> pixels, each marked when one of
    /// its pixels is darker than the threshold (half way between the area's darkest and lightest grey).
    /// </summary>
    internal sealed class InkGrid
    {
        public const int Cell = 4;

        private InkGrid(LuminanceImage image, Rectangle area, int threshold, int columns, int rows, bool[] ink)
        {
            Image = image;
            Area = area;
            Threshold = threshold;
            Columns = columns;
            Rows = rows;
            Ink = ink;
        }

        /// <summary>The grid of an area; null when the area has too little contrast to tell ink from paper.</summary>
        public static InkGrid Of(LuminanceImage image, Rectangle area)
        {
            int columns = (area.Width + Cell - 1) / Cell, rows = (area.Height + Cell - 1) / Cell;
            // One pass over the pixels: each cell's darkest grey, and the area's lightest; the threshold (half
            // way between the darkest cell's and the lightest) then marks cells, a sixteenth of the pixels.
            byte[] darkest = PixelPool.Rent(columns * rows);
            try
            {
                int lightest = CellsDarkest(image, area, columns, rows, darkest);
                int low = Min(darkest.AsSpan(0, columns * rows));
                if (lightest - low < Region.LeastInkRange)
                    return null;
                int threshold = (low + lightest) / 2;
                var ink = new bool[columns * rows];
                Marked(darkest.AsSpan(0, ink.Length), (byte)threshold, ink);
                return new InkGrid(image, area, threshold, columns, rows, ink);
            }
            finally
            {
                PixelPool.Return(darkest);
            }
        }

        /// <summary>Writes each cell's darkest grey, row by row, and gives the area's lightest: a cell's rows
        /// folded to their darkest, then 32 pixels, eight cells at a time; a row's last cells from one vector with
        /// the pixels past the area left out (a pixel at a time, the last columns of a 300 px picture cost as
        /// much as the rest).</summary>
        private static int CellsDarkest(LuminanceImage image, Rectangle area, int columns, int rows, byte[] darkest)
        {
            byte[] luminance = image.Luminance;
            var most = Vector256<byte>.Zero;
            int lightest = 0;
            Span<int> starts = stackalloc int[Cell];
            var lanes = Vector256.Create((byte)0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15,
                                         16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31);
            for (int row = 0; row < rows; ++row)
            {
                int top = area.Top + row * Cell, lines = Math.Min(Cell, area.Bottom - top);
                for (int k = 0; k < lines; ++k)
                    starts[k] = (top + k) * image.Width + area.Left;
                Span<byte> cells = darkest.AsSpan(row * columns, columns);
                int x = 0;
                for (; x + 32 <= area.Width; x += 32)
                {
                    Vector256<byte> dark = Folded(luminance, starts, lines, x, Vector256<byte>.Zero, ref most);
                    ulong eight = FirstOfFours(dark.GetLower()) | (ulong)FirstOfFours(dark.GetUpper()) << 32;
                    MemoryMarshal.Write(cells.Slice(x / Cell, sizeof(ulong)), in eight);
                }
                int rest = area.Width - x;
                if (rest > 0 && starts[lines - 1] + x + 32 <= luminance.Length)
                {
                    Vector256<byte> outside = Vector256.GreaterThanOrEqual(lanes, Vector256.Create((byte)rest));
                    Vector256<byte> dark = Folded(luminance, starts, lines, x, outside, ref most);
                    for (int cell = x / Cell; cell < columns; ++cell)
                        cells[cell] = dark.GetElement((cell - x / Cell) * Cell);
                    continue;
                }
                // The picture's last row, too near its end for a whole vector: a pixel at a time.
                for (int cell = x / Cell; cell < columns; ++cell)
                {
                    int grey = 255;
                    for (int k = 0; k < lines; ++k)
                    {
                        for (int at = cell * Cell; at < Math.Min(area.Width, (cell + 1) * Cell); ++at)
                        {
                            grey = Math.Min(grey, luminance[starts[k] + at]);
                            lightest = Math.Max(lightest, luminance[starts[k] + at]);
                        }
                    }
                    cells[cell] = (byte)grey;
                }
            }
            for (int k = 0; k < Vector256<byte>.Count; ++k)
                lightest = Math.Max(lightest, most.GetElement(k));
            return lightest;
        }

        /// <summary>The darkest grey of the lines of 32 pixels from x on, each four's in their first byte; the
        /// lightest kept in <paramref name="most"/>. Lanes <paramref name="outside"/> the area count as paper to the
        /// darkest and as ink to the lightest.</summary>
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        private static Vector256<byte> Folded(byte[] luminance, ReadOnlySpan<int> starts, int lines, int x,
                                              Vector256<byte> outside, ref Vector256<byte> most)
        {
            var dark = Vector256<byte>.AllBitsSet;
            for (int k = 0; k < lines; ++k)
            {
                Vector256<byte> next = Vector256.Create(luminance, starts[k] + x);
                dark = Vector256.Min(dark, next | outside);
                most = Vector256.Max(most, Vector256.AndNot(next, outside));
            }
            // Each four bytes' darkest into their first: with the next byte, then the next two.
            dark = Vector256.Min(dark, Vector256.ShiftRightLogical(dark.AsUInt32(), 8).AsByte());
            return Vector256.Min(dark, Vector256.ShiftRightLogical(dark.AsUInt32(), 16).AsByte());
        }

        /// <summary>Byte 0 of each four gathered into the four bytes of a word.</summary>
        private static uint FirstOfFours(Vector128<byte> greys) =>
            Vector128.Shuffle(greys, Vector128.Create((byte)0, 4, 8, 12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)).AsUInt32().ToScalar();

        private static int Min(ReadOnlySpan<byte> greys)
        {
            var least = Vector128<byte>.AllBitsSet;
            int low = 255, x = 0;
            for (; x + 16 <= greys.Length; x += 16)
                least = Vector128.Min(least, Vector128.Create(greys.Slice(x, 16)));
            for (; x < greys.Length; ++x)
                low = Math.Min(low, greys[x]);
            for (int k = 0; k < Vector128<byte>.Count; ++k)
                low = Math.Min(low, least.GetElement(k));
            return low;
        }

        /// <summary>Marks the cells darker than the threshold.</summary>
        private static void Marked(ReadOnlySpan<byte> darkest, byte threshold, bool[] ink)
        {
            Span<byte> marks = MemoryMarshal.AsBytes(ink.AsSpan());
            var limit = Vector128.Create(threshold);
            var one = Vector128.Create((byte)1);
            int x = 0;
            for (; x + 16 <= darkest.Length; x += 16)
                (Vector128.LessThan(Vector128.Create(darkest.Slice(x, 16)), limit) & one).CopyTo(marks.Slice(x, 16));
            for (; x < darkest.Length; ++x)
                ink[x] = darkest[x] < threshold;
        }

        public LuminanceImage Image { get; }

        public Rectangle Area { get; }

        public int Threshold { get; }

        public int Columns { get; }

        public int Rows { get; }

        /// <summary>Row by row, <see cref="Columns"/> a row.</summary>
        public bool[] Ink { get; }

        /// <summary>The pixels of cells [left, right) x [top, bottom), clipped to the area.</summary>
        public Rectangle Pixels(int left, int top, int right, int bottom) => Rectangle.FromLTRB(
            Area.Left + left * Cell, Area.Top + top * Cell,
            Math.Min(Area.Right, Area.Left + right * Cell), Math.Min(Area.Bottom, Area.Top + bottom * Cell));

        /// <summary>The cells [left, right) x [top, bottom) a box of pixels touches.</summary>
        public (int Left, int Top, int Right, int Bottom) Cells(Rectangle box) => (
            Math.Max(0, (box.Left - Area.Left) / Cell), Math.Max(0, (box.Top - Area.Top) / Cell),
            Math.Min(Columns, (box.Right - Area.Left + Cell - 1) / Cell), Math.Min(Rows, (box.Bottom - Area.Top + Cell - 1) / Cell));

        /// <summary>The boxes, in cells [left, right] x [top, bottom], about the groups of marked cells of a
        /// grid in which each is at most <paramref name="radius"/> cells from the next.</summary>
        public static List<(int Left, int Top, int Right, int Bottom)> Components(bool[] ink, int columns, int rows, int radius)
        {
            if (radius < 1)
                throw new ArgumentOutOfRangeException(nameof(radius), "cells join at a distance of one or more");
            // Runs of marked cells along each row, joined (union-find) to the runs of the rows up to radius
            // above and beside them whose columns come within radius: the groups of cells each within radius
            // of the next, at a cost of the runs rather than of every cell's neighbourhood. Runs of a row within
            // radius of each other are one run over the paper between them: a cell within radius of that paper
            // lies within radius of the nearer of them (a symbol's light modules part its rows into many runs).
            // Arrays rather than lists: the list's indexer is a call in the assembly's ahead-of-time code, and
            // runs are visited several times each.
            var runs = new (int Row, int Left, int Right)[Math.Max(16, rows)];
            int count = 0;
            var rowStarts = new int[rows + 1];
            // A row's marks as bits: its runs' ends found a word at a time (a search of the bytes for each end
            // cost a call per bar of a linear symbol, most of the cost of finding a picture's patches).
            int words = (columns + 63) / 64;
            Span<ulong> marks = words <= 64 ? stackalloc ulong[words] : new ulong[words];
            Span<ulong> bits = words <= 64 ? stackalloc ulong[words] : new ulong[words];
            for (int r = 0; r < rows; ++r)
            {
                rowStarts[r] = count;
                RowBits(ink.AsSpan(r * columns, columns), marks);
                // Gaps the runs would be joined over filled first: one run found for each, not one per bar.
                FillGaps(marks, bits, radius);
                for (int c = 0; c < columns;)
                {
                    int left = Next(bits, c, true);
                    if (left < 0)
                        break;
                    int end = Next(bits, left, false);
                    int right = end < 0 || end > columns ? columns - 1 : end - 1;
                    if (count > rowStarts[r] && left - runs[count - 1].Right <= radius)
                    {
                        runs[count - 1].Right = right;
                    }
                    else
                    {
                        if (count == runs.Length)
                            Array.Resize(ref runs, runs.Length * 2);
                        runs[count++] = (r, left, right);
                    }
                    c = right + 1;
                }
            }
            rowStarts[rows] = count;
            var parent = new int[count];
            for (int i = 0; i < parent.Length; ++i)
                parent[i] = i;
            // Per row above, the first of its runs that may still come within radius of this row's next run.
            var from = new int[radius];
            for (int r = 0; r < rows; ++r)
            {
                for (int d = 0; d < radius; ++d)
                    from[d] = r - 1 - d >= 0 ? rowStarts[r - 1 - d] : 0;
                for (int i = rowStarts[r]; i < rowStarts[r + 1]; ++i)
                {
                    (_, int left, int right) = runs[i];
                    // The run's root kept at hand: most runs above are of its group already.
                    int root = i;
                    for (int d = 0; d < radius && r - 1 - d >= 0; ++d)
                    {
                        int end = rowStarts[r - d];
                        while (from[d] < end && runs[from[d]].Right + radius < left)
                            ++from[d];
                        for (int k = from[d]; k < end && runs[k].Left <= right + radius; ++k)
                            root = Unite(parent, Root(parent, k), root);
                    }
                }
            }
            // In the order of each group's first cell, row by row.
            var boxes = new (int Left, int Top, int Right, int Bottom)[count];
            int groups = 0;
            var boxOf = new int[count];
            for (int i = 0; i < count; ++i)
            {
                int root = Root(parent, i);
                (int row, int left, int right) = runs[i];
                if (root == i)
                {
                    boxOf[i] = groups;
                    boxes[groups++] = (left, row, right, row);
                    continue;
                }
                ref var box = ref boxes[boxOf[root]];
                box = (Math.Min(box.Left, left), box.Top, Math.Max(box.Right, right), Math.Max(box.Bottom, row));
            }
            return new List<(int Left, int Top, int Right, int Bottom)>(new ArraySegment<(int, int, int, int)>(boxes, 0, groups));
        }

        /// <summary>The marks of a row of cells as bits, 64 a word (the bits past the row clear).</summary>
        private static void RowBits(ReadOnlySpan<bool> marks, Span<ulong> bits)
        {
            // As bytes (a bool is 0 or 1), sixteen at a time: a word's four quarters at offsets of 16.
            ReadOnlySpan<byte> line = MemoryMarshal.AsBytes(marks);
            bits.Clear();
            int x = 0;
            for (; x + 16 <= line.Length; x += 16)
            {
                uint sixteen = Vector128.ExtractMostSignificantBits(
                    Vector128.GreaterThan(Vector128.Create(line.Slice(x, 16)), Vector128<byte>.Zero));
                bits[x >> 6] |= (ulong)sixteen << (x & 63);
            }
            for (; x < line.Length; ++x)
            {
                if (line[x] != 0)
                    bits[x >> 6] |= 1UL << (x & 63);
            }
        }

        /// <summary>The marks with their gaps shorter than <paramref name="radius"/> filled: a clear bit with set
        /// ones a and b bits before and after it, a + b at most radius (those runs a row joins). Left as they are
        /// for a radius past a word.</summary>
        private static void FillGaps(ReadOnlySpan<ulong> marks, Span<ulong> filled, int radius)
        {
            marks.CopyTo(filled);
            if (radius >= 64)
                return;
            for (int w = 0; w < marks.Length; ++w)
            {
                ulong previous = w > 0 ? marks[w - 1] : 0, next = w + 1 < marks.Length ? marks[w + 1] : 0, gaps = 0;
                for (int a = 1; a < radius; ++a)
                {
                    // Bit p of before: bit p - a set; of after: one of bits p + 1 .. p + radius - a set.
                    ulong before = marks[w] << a | previous >> (64 - a), after = 0;
                    for (int b = 1; b <= radius - a; ++b)
                        after |= marks[w] >> b | next << (64 - b);
                    gaps |= before & after;
                }
                filled[w] |= gaps;
            }
        }

        /// <summary>The first bit at or after <paramref name="from"/> that is set (or clear); -1 for none. Bits past
        /// the row are clear, so a clear one is found there.</summary>
        private static int Next(ReadOnlySpan<ulong> bits, int from, bool set)
        {
            int w = from >> 6;
            if (w >= bits.Length)
                return -1;
            ulong word = (set ? bits[w] : ~bits[w]) & (ulong.MaxValue << (from & 63));
            while (word == 0)
            {
                if (++w == bits.Length)
                    return -1;
                word = set ? bits[w] : ~bits[w];
            }
            return (w << 6) + BitOperations.TrailingZeroCount(word);
        }

        private static int Root(int[] parent, int i)
        {
            while (parent[i] != i)
                i = parent[i] = parent[parent[i]];
            return i;
        }

        /// <summary>Joins the groups of two roots and gives the joined group's: the earlier run stays the root, so
        /// that a group is named by its first run.</summary>
        private static int Unite(int[] parent, int a, int b)
        {
            if (a < b)
                parent[b] = a;
            else if (b < a)
                parent[a] = b;
            return Math.Min(a, b);
        }

        /// <summary>True when a pixel is ink.</summary>
        public bool Dark(int x, int y) => Image.Luminance[y * Image.Width + x] < Threshold;
    }
}
