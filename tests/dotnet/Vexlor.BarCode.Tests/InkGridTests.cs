using System;
using System.Collections.Generic;
using Vexlor.BarCode.Recognition;
using Xunit;

namespace Vexlor.BarCode.Tests
{
    public class InkGridTests
    {
        /// <summary>The groups as a flood fill over each cell's neighbourhood finds them, in the order of
        /// their first cell.</summary>
        private static List<(int, int, int, int)> FloodFilled(bool[] ink, int columns, int rows, int radius)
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
                    (left, right, top, bottom) = (Math.Min(left, c), Math.Max(right, c), Math.Min(top, r), Math.Max(bottom, r));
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

        [Theory]
        [InlineData(1, 0.05)]
        [InlineData(1, 0.4)]
        [InlineData(2, 0.02)]
        [InlineData(2, 0.15)]
        [InlineData(2, 0.6)]
        [InlineData(3, 0.1)]
        [InlineData(5, 0.08)]
        [InlineData(64, 0.004)]
        public void GroupsAreThoseOfAFloodFill(int radius, double share)
        {
            var random = new Random(radius * 1000 + (int)(share * 100));
            for (int trial = 0; trial < 40; ++trial)
            {
                // Rows of up to three words of cells: runs joined across a word's edge.
                int columns = random.Next(1, 160), rows = random.Next(1, 60);
                var ink = new bool[columns * rows];
                for (int i = 0; i < ink.Length; ++i)
                    ink[i] = random.NextDouble() < share;
                Assert.Equal(FloodFilled(ink, columns, rows, radius), InkGrid.Components(ink, columns, rows, radius));
            }
        }

        [Theory]
        [InlineData(17, 2, 40)]
        [InlineData(37, 23, 40)]
        [InlineData(64, 9, 200)]
        [InlineData(101, 57, 90)]
        public void ACellIsInkWhereAPixelOfItIsDarkerThanTheThreshold(int width, int height, int paper)
        {
            var random = new Random(width * height);
            var bitmap = new Vexlor.Drawing.Bitmap(width + 5, height + 3);
            for (int y = 0; y < bitmap.Height; ++y)
            {
                for (int x = 0; x < bitmap.Width; ++x)
                {
                    int grey = random.Next(10) == 0 ? random.Next(256) : paper + random.Next(50);
                    bitmap.SetPixel(x, y, System.Drawing.Color.FromArgb(grey, grey, grey));
                }
            }
            var image = Vexlor.BarCode.Recognition.Pictures.LuminanceImage.FromBitmap(bitmap);
            var area = new System.Drawing.Rectangle(3, 2, width, height);
            InkGrid grid = InkGrid.Of(image, area);
            Assert.NotNull(grid);
            Assert.Equal(Region.Threshold(image, area, out _), grid.Threshold);
            var expected = new bool[grid.Columns * grid.Rows];
            for (int y = area.Top; y < area.Bottom; ++y)
            {
                for (int x = area.Left; x < area.Right; ++x)
                {
                    if (grid.Dark(x, y))
                        expected[(y - area.Top) / InkGrid.Cell * grid.Columns + (x - area.Left) / InkGrid.Cell] = true;
                }
            }
            Assert.Equal(expected, grid.Ink);
        }

        [Fact]
        public void ARingJoinsWhereItsSidesMeetLate()
        {
            // A U: its two arms are one group, joined only at the bottom row, after each began a group of its own.
            const int columns = 9, rows = 6;
            var ink = new bool[columns * rows];
            for (int r = 0; r < rows; ++r)
                ink[r * columns] = ink[r * columns + 8] = true;
            for (int c = 0; c < columns; ++c)
                ink[(rows - 1) * columns + c] = true;
            Assert.Equal(new List<(int, int, int, int)> { (0, 0, 8, 5) }, InkGrid.Components(ink, columns, rows, 2));
        }
    }
}
