using System;
using System.Collections.Generic;
using System.Drawing;
using System.Linq;

namespace Vexlor.BarCode.Recognition
{
    /// <summary>
    /// The separate patches of ink in an area: dark pixels on a coarse grid,
    /// grown by two cells so that the modules of one symbol join up across its
    /// light modules, while the quiet zones between symbols keep them apart.
    /// </summary>
    internal static class InkBlobs
    {
        private const int Grow = 2;
        private const int MaxBlobs = 16;

        /// <summary>Every cell within Grow cells of a marked one along its line.</summary>
        private static bool[] Spread(bool[] marked, int lines, int cells, Func<int, int, int> index)
        {
            var spread = new bool[marked.Length];
            for (int line = 0; line < lines; ++line)
            {
                for (int i = 0, last = -Grow - 1; i < cells; ++i)
                {
                    if (marked[index(line, i)])
                        last = i;
                    spread[index(line, i)] = i - last <= Grow;
                }
                for (int i = cells - 1, next = int.MaxValue; i >= 0; --i)
                {
                    if (marked[index(line, i)])
                        next = i;
                    spread[index(line, i)] |= next - i <= Grow;
                }
            }
            return spread;
        }

        /// <summary>The patches, largest first, each with a margin of paper, within the area.</summary>
        public static List<Rectangle> Find(LuminanceImage image, Rectangle area)
        {
            var blobs = new List<Rectangle>();
            int threshold = Region.Threshold(image, area, out bool flat);
            if (flat)
                return blobs;
            int cell = Math.Max(2, Math.Max(area.Width, area.Height) / 256);
            int columns = (area.Width + cell - 1) / cell, rows = (area.Height + cell - 1) / cell;
            var dark = new bool[columns * rows];
            for (int y = area.Top; y < area.Bottom; ++y)
            {
                int row = (y - area.Top) / cell * columns;
                for (int x = area.Left; x < area.Right; ++x)
                {
                    if (image[x, y] < threshold)
                        dark[row + (x - area.Left) / cell] = true;
                }
            }
            // Grown along the rows, then along the columns: a square of cells, in two sweeps.
            bool[] across = Spread(dark, rows, columns, (r, c) => r * columns + c);
            bool[] grown = Spread(across, columns, rows, (c, r) => r * columns + c);
            var seen = new bool[grown.Length];
            var queue = new Queue<int>();
            void Visit(int next)
            {
                if (grown[next] && !seen[next])
                {
                    seen[next] = true;
                    queue.Enqueue(next);
                }
            }
            for (int start = 0; start < grown.Length; ++start)
            {
                if (!grown[start] || seen[start])
                    continue;
                int left = int.MaxValue, top = int.MaxValue, right = -1, bottom = -1;
                seen[start] = true;
                queue.Enqueue(start);
                while (queue.Count > 0)
                {
                    int at = queue.Dequeue(), r = at / columns, c = at % columns;
                    left = Math.Min(left, c);
                    right = Math.Max(right, c);
                    top = Math.Min(top, r);
                    bottom = Math.Max(bottom, r);
                    if (r > 0)
                        Visit(at - columns);
                    if (r < rows - 1)
                        Visit(at + columns);
                    if (c > 0)
                        Visit(at - 1);
                    if (c < columns - 1)
                        Visit(at + 1);
                }
                // The grown cells already give a margin; one more cell of paper on each side.
                var box = Rectangle.FromLTRB(area.Left + (left - 1) * cell, area.Top + (top - 1) * cell,
                                             area.Left + (right + 2) * cell, area.Top + (bottom + 2) * cell);
                box.Intersect(area);
                if (box.Width >= 8 && box.Height >= 8)
                    blobs.Add(box);
            }
            return blobs.OrderByDescending(b => b.Width * b.Height).Take(MaxBlobs).ToList();
        }
    }
}
