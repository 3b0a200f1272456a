using System;
using System.Collections.Generic;
using System.Drawing;
using System.Linq;
using Vexlor.BarCode.Recognition.Pictures;

namespace Vexlor.BarCode.Recognition
{
    /// <summary>
    /// The patches of ink of an area that none of the symbols found so far
    /// explains: a small symbol beside larger ones, which a detector shown the
    /// whole area overlooks, is shown again on its own. Ink is marked on a grid
    /// of cells, joined across one light cell, and the joined patches boxed.
    /// </summary>
    internal static class LeftoverInk
    {
        public static List<Rectangle> Find(LuminanceImage image, Rectangle area, IEnumerable<Rectangle> explained, int most)
        {
            var boxes = new List<Rectangle>();
            int cell = Math.Max(2, Math.Max(area.Width, area.Height) / 128);
            int columns = (area.Width + cell - 1) / cell, rows = (area.Height + cell - 1) / cell;
            // What the symbols found (and the text printed about them) explain.
            var explainedCells = new bool[columns * rows];
            foreach (Rectangle symbol in explained)
            {
                int margin = Math.Max(symbol.Width, symbol.Height) / 4 + cell;
                Rectangle r = Rectangle.Intersect(Rectangle.Inflate(symbol, margin, margin), area);
                if (r.Width <= 0 || r.Height <= 0)
                    continue;
                int left = (r.Left - area.Left) / cell, right = Math.Min(columns - 1, (r.Right - 1 - area.Left) / cell);
                int bottom = Math.Min(rows - 1, (r.Bottom - 1 - area.Top) / cell);
                for (int cy = (r.Top - area.Top) / cell; cy <= bottom; ++cy)
                    explainedCells.AsSpan(cy * columns + left, right - left + 1).Fill(true);
            }
            // Symbols that explain the whole area leave no ink to look for.
            if (Array.IndexOf(explainedCells, false) < 0)
                return boxes;
            // Every other row and column of pixels at least: a symbol's ink is met all the same.
            int step = Math.Max(2, cell / 2);
            byte[] luminance = image.Luminance;
            int low = 255, high = 0;
            for (int y = area.Top; y < area.Bottom; y += step)
            {
                for (int x = area.Left, from = y * image.Width; x < area.Right; x += step)
                {
                    int v = luminance[from + x];
                    low = Math.Min(low, v);
                    high = Math.Max(high, v);
                }
            }
            if (high - low < 32)
                return boxes;
            int threshold = (low + high) / 2;
            var ink = new bool[columns * rows];
            for (int y = area.Top; y < area.Bottom; y += step)
            {
                int from = y * image.Width, cellRow = (y - area.Top) / cell * columns;
                for (int x = area.Left; x < area.Right; x += step)
                {
                    int at = cellRow + (x - area.Left) / cell;
                    if (!explainedCells[at] && luminance[from + x] < threshold)
                        ink[at] = true;
                }
            }
            // Neighbours up to two cells away: the light modules inside a symbol do not part it.
            foreach ((int left, int top, int right, int bottom) in InkGrid.Components(ink, columns, rows, 2))
            {
                var box = Rectangle.FromLTRB(area.Left + (left - 2) * cell, area.Top + (top - 2) * cell,
                                             area.Left + (right + 3) * cell, area.Top + (bottom + 3) * cell);
                box.Intersect(area);
                if (box.Width >= 12 && box.Height >= 12)
                    boxes.Add(box);
            }
            return boxes.OrderByDescending(b => b.Width * b.Height).Take(most).ToList();
        }

        /// <summary>The boxes of each group of two or more patches that meet (each box grown by its margin of
        /// cells meets the next): the parts of one symbol whose light gaps were wider than the join.</summary>
        public static List<Rectangle> Joined(IReadOnlyList<Rectangle> patches)
        {
            var groups = new List<(Rectangle Box, int Count)>();
            foreach (Rectangle patch in patches)
            {
                var box = patch;
                int count = 1;
                // A box grown by one patch may now meet groups it did not: merged until none meets.
                for (int i = groups.FindIndex(g => g.Box.IntersectsWith(box)); i >= 0; i = groups.FindIndex(g => g.Box.IntersectsWith(box)))
                {
                    box = Rectangle.Union(box, groups[i].Box);
                    count += groups[i].Count;
                    groups.RemoveAt(i);
                }
                groups.Add((box, count));
            }
            return groups.Where(g => g.Count > 1).Select(g => g.Box).ToList();
        }
    }
}
