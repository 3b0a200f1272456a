using System;
using System.Drawing;

namespace Vexlor.BarCode.Recognition.Primitives
{
    /// <summary>Which way the edges of an area mostly run.</summary>
    internal static class Orientation
    {
        /// <summary>The direction, in degrees from the x axis in [0, 180), across which the grey
        /// changes most (across the bars of a linear symbol), and how strongly the edges agree
        /// on it (0 none, 1 all parallel).</summary>
        public static (double Degrees, double Agreement) Across(GreyImage image, Rectangle area)
        {
            var sums = Gradients(image, area, 40_000);
            if (sums.Strength == 0)
                return (0, 0);
            double degrees = 0.5 * Math.Atan2(2 * sums.Xy, sums.Xx - sums.Yy) * 180.0 / Math.PI;
            if (degrees < 0)
                degrees += 180.0;
            double agreement = Math.Sqrt((sums.Xx - sums.Yy) * (sums.Xx - sums.Yy) + 4 * sums.Xy * sums.Xy) / sums.Strength;
            return (degrees, agreement);
        }

        /// <summary>The direction, in degrees in [0, 90), of the edges of a grid of square modules: those
        /// across a matrix symbol's rows and those across its columns agree on it.</summary>
        public static double Grid(GreyImage image, Rectangle area) => SquareGrid(image, area, 6_000).Degrees;

        /// <summary><see cref="Grid"/> over about <paramref name="samples"/> pixels, and how strongly the edges
        /// agree on it (0 none, 1 all at right angles to one another).</summary>
        public static (double Degrees, double Agreement) SquareGrid(GreyImage image, Rectangle area, double samples)
        {
            var sums = Gradients(image, area, samples);
            double degrees = 0.25 * Math.Atan2(sums.Sin4, sums.Cos4) * 180.0 / Math.PI;
            double agreement = sums.Strength == 0 ? 0 : Math.Sqrt(sums.Cos4 * sums.Cos4 + sums.Sin4 * sums.Sin4) / sums.Strength;
            return (degrees < 0 ? degrees + 90.0 : degrees, agreement);
        }

        private readonly record struct Sums(double Xx, double Yy, double Xy, double Strength, double Cos4, double Sin4)
        {
            public static Sums operator +(Sums a, Sums b) =>
                new(a.Xx + b.Xx, a.Yy + b.Yy, a.Xy + b.Xy, a.Strength + b.Strength, a.Cos4 + b.Cos4, a.Sin4 + b.Sin4);
        }

        /// <summary>The edges' sums over about <paramref name="samples"/> pixels of the area. Where edges
        /// showed in only a small part of it (a small symbol on a large page), that part is sampled again
        /// as densely as the whole was meant to be: the few samples that met the symbol first swayed the
        /// direction by degrees.</summary>
        private static Sums Gradients(GreyImage image, Rectangle area, double samples)
        {
            int step = Math.Max(1, (int)Math.Sqrt((double)area.Width * area.Height / samples));
            if (step == 1)
                return Gradients(image, area, step, null, 0);
            // Edges are marked on a grid of cells a few samples wide.
            int cell = 4 * step, columns = (area.Width + cell - 1) / cell, rows = (area.Height + cell - 1) / cell;
            var edged = new bool[columns * rows];
            Sums sparse = Gradients(image, area, step, edged, cell);
            // With the cells beside them, which the sample may have crossed where they held no edge.
            var near = new bool[edged.Length];
            long pixels = 0;
            for (int r = 0; r < rows; ++r)
            {
                for (int c = 0; c < columns; ++c)
                {
                    for (int dr = -1; dr <= 1 && !near[r * columns + c]; ++dr)
                    {
                        for (int dc = -1; dc <= 1; ++dc)
                        {
                            int nr = r + dr, nc = c + dc;
                            if (nr >= 0 && nr < rows && nc >= 0 && nc < columns && edged[nr * columns + nc])
                            {
                                near[r * columns + c] = true;
                                break;
                            }
                        }
                    }
                    if (near[r * columns + c])
                        pixels += (long)cell * cell;
                }
            }
            int dense = Math.Max(1, (int)Math.Sqrt(pixels / samples));
            // Edges all over the area: the sample met them as densely as a second would.
            if (pixels == 0 || dense * 2 > step)
                return sparse;
            var sums = new Sums();
            for (int r = 0; r < rows; ++r)
            {
                for (int c = 0; c < columns; ++c)
                {
                    if (!near[r * columns + c])
                        continue;
                    int first = c;
                    while (c + 1 < columns && near[r * columns + c + 1])
                        ++c;
                    var run = Rectangle.Intersect(area, new Rectangle(area.Left + first * cell, area.Top + r * cell,
                                                                      (c + 1 - first) * cell, cell));
                    sums += Gradients(image, run, dense, null, 0);
                }
            }
            return sums;
        }

        /// <summary>The edges' sums over every <paramref name="step"/>th pixel of the area each way; the
        /// cells of <paramref name="cell"/> pixels that held an edge are marked in <paramref name="edged"/>.</summary>
        private static Sums Gradients(GreyImage image, Rectangle area, int step, bool[] edged, int cell)
        {
            double sxx = 0, syy = 0, sxy = 0, strength = 0, cos4 = 0, sin4 = 0;
            int top = Math.Max(1, area.Top), bottom = Math.Min(image.Height - 1, area.Bottom - 1);
            int left = Math.Max(1, area.Left), right = Math.Min(image.Width - 1, area.Right - 1);
            int columns = cell > 0 ? (area.Width + cell - 1) / cell : 0;
            byte[] p = image.Pixels;
            // A sample every step pixels each way, moved along from row to row and column to column:
            // a grid in step with the modules of a symbol drawn to whole pixels would see no edge.
            for (int k = 0; top + k * step < bottom; ++k)
            {
                uint shuffle = (uint)k * 2654435761u;
                int y = Math.Min(bottom - 1, top + k * step + (int)(shuffle >> 8) % step);
                for (int x = left + (int)(shuffle >> 20) % step; x < right; x += step)
                {
                    // Scharr's weights, which treat every direction alike.
                    int up = (y - 1) * image.Width + x, here = up + image.Width, down = here + image.Width;
                    // In whole numbers first (exact, and most samples are no edge), then as doubles for the sums.
                    int ix = 3 * (p[up + 1] - p[up - 1] + p[down + 1] - p[down - 1]) + 10 * (p[here + 1] - p[here - 1]);
                    int iy = 3 * (p[down - 1] - p[up - 1] + p[down + 1] - p[up + 1]) + 10 * (p[down] - p[up]);
                    if (ix * ix + iy * iy < 40000)
                        continue;
                    double gx = ix, gy = iy, m = gx * gx + gy * gy;
                    if (edged != null)
                        edged[(y - area.Top) / cell * columns + (x - area.Left) / cell] = true;
                    sxx += gx * gx;
                    syy += gy * gy;
                    sxy += gx * gy;
                    strength += m;
                    // The gradient's direction four times over, weighted by its strength.
                    double c2 = gx * gx - gy * gy, s2 = 2 * gx * gy;
                    cos4 += (c2 * c2 - s2 * s2) / m;
                    sin4 += 2 * s2 * c2 / m;
                }
            }
            return new Sums(sxx, syy, sxy, strength, cos4, sin4);
        }
    }
}
