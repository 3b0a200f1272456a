using System;
using System.Collections.Generic;
using System.Drawing;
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

        private InkGrid(LuminanceImage image, Rectangle area, int threshold)
        {
            Image = image;
            Area = area;
            Threshold = threshold;
            Columns = (area.Width + Cell - 1) / Cell;
            Rows = (area.Height + Cell - 1) / Cell;
            Ink = new bool[Columns * Rows];
            for (int y = area.Top; y < area.Bottom; ++y)
            {
                ReadOnlySpan<byte> row = image.Luminance.AsSpan(y * image.Width + area.Left, area.Width);
                Span<bool> cells = Ink.AsSpan((y - area.Top) / Cell * Columns, Columns);
                // The next dark pixel, then on from the next cell: a row of paper costs one vector search.
                for (int x = 0; x < row.Length;)
                {
                    int dark = row[x..].IndexOfAnyInRange((byte)0, (byte)(threshold - 1));
                    if (dark < 0)
                        break;
                    x += dark;
                    cells[x / Cell] = true;
                    x = (x / Cell + 1) * Cell;
                }
            }
        }

        /// <summary>The grid of an area; null when the area has too little contrast to tell ink from paper.</summary>
        public static InkGrid Of(LuminanceImage image, Rectangle area)
        {
            int threshold = Region.Threshold(image, area, out bool flat);
            return flat ? null : new InkGrid(image, area, threshold);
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
            var boxes = new List<(int, int, int, int)>();
            var seen = new bool[ink.Length];
            var stack = new Stack<int>();
            for (int start = 0; start < ink.Length; ++start)
            {
                if (!ink[start] || seen[start])
                    continue;
                int left = int.MaxValue, top = int.MaxValue, right = -1, bottom = -1;
                seen[start] = true;
                stack.Push(start);
                while (stack.Count > 0)
                {
                    int at = stack.Pop(), r = at / columns, c = at % columns;
                    left = Math.Min(left, c);
                    right = Math.Max(right, c);
                    top = Math.Min(top, r);
                    bottom = Math.Max(bottom, r);
                    for (int nr = Math.Max(0, r - radius); nr <= Math.Min(rows - 1, r + radius); ++nr)
                    {
                        for (int nc = Math.Max(0, c - radius); nc <= Math.Min(columns - 1, c + radius); ++nc)
                        {
                            int next = nr * columns + nc;
                            if (ink[next] && !seen[next])
                            {
                                seen[next] = true;
                                stack.Push(next);
                            }
                        }
                    }
                }
                boxes.Add((left, top, right, bottom));
            }
            return boxes;
        }

        /// <summary>True when a pixel is ink.</summary>
        public bool Dark(int x, int y) => Image.Luminance[y * Image.Width + x] < Threshold;
    }
}
