using System;
using System.Drawing;
using System.Numerics;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;
using System.Runtime.Intrinsics;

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
            var sums = new Edges(area, edged, cell);
            int top = Math.Max(1, area.Top), bottom = Math.Min(image.Height - 1, area.Bottom - 1);
            int left = Math.Max(1, area.Left), right = Math.Min(image.Width - 1, area.Right - 1);
            int width = image.Width;
            // Every pixel read lies within the picture (x from 1 to width - 2, y from 1 to height - 2, and
            // the pixels about it), so the reads go without a check each: most samples are no edge, and ten
            // checked reads were most of their cost.
            ref byte pixels = ref MemoryMarshal.GetArrayDataReference(image.Pixels);
            // A sample every step pixels each way, moved along from row to row and column to column:
            // a grid in step with the modules of a symbol drawn to whole pixels would see no edge.
            for (int k = 0; top + k * step < bottom; ++k)
            {
                uint shuffle = (uint)k * 2654435761u;
                int y = Math.Min(bottom - 1, top + k * step + (int)(shuffle >> 8) % step);
                ref byte up = ref Unsafe.Add(ref pixels, (y - 1) * width);
                ref byte here = ref Unsafe.Add(ref up, width);
                ref byte down = ref Unsafe.Add(ref here, width);
                int x = left + (int)(shuffle >> 20) % step;
                if (step <= MostStepAtOnce)
                {
                    // Sixteen pixels at a time in whole numbers (every pixel of a small area, every step-th of a
                    // larger one), and only those that may be an edge (a gradient of 200 needs |gx| + |gy| of 200
                    // at least) one at a time, in order: the sums are those of every sample taken one by one.
                    int window = step * (16 / step);
                    uint taken = s_taken[step];
                    for (; x + 16 <= right; x += window)
                    {
                        for (uint maybe = MayBeEdges(ref up, ref here, ref down, x) & taken; maybe != 0; maybe &= maybe - 1)
                            sums.Sample(ref up, ref here, ref down, x + BitOperations.TrailingZeroCount(maybe), y);
                    }
                }
                for (; x < right; x += step)
                    sums.Sample(ref up, ref here, ref down, x, y);
            }
            return sums.Sums;
        }

        /// <summary>The largest step whose samples are looked at sixteen pixels at a time: beyond, a window holds
        /// a sample or two.</summary>
        private const int MostStepAtOnce = 7;

        /// <summary>For each step, the bits of a window of sixteen pixels that are samples: every step-th from
        /// the first, within the steps the window holds whole.</summary>
        private static readonly uint[] s_taken = TakenBits();

        private static uint[] TakenBits()
        {
            var taken = new uint[MostStepAtOnce + 1];
            for (int step = 1; step <= MostStepAtOnce; ++step)
            {
                for (int bit = 0; bit < step * (16 / step); bit += step)
                    taken[step] |= 1u << bit;
            }
            return taken;
        }

        /// <summary>Bits for the sixteen pixels from x on whose gradients may reach an edge's.</summary>
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        private static uint MayBeEdges(ref byte up, ref byte here, ref byte down, int x)
        {
            Vector128<byte> upLeft = Vector128.LoadUnsafe(ref up, (nuint)(x - 1)), upRight = Vector128.LoadUnsafe(ref up, (nuint)(x + 1));
            Vector128<byte> downLeft = Vector128.LoadUnsafe(ref down, (nuint)(x - 1)), downRight = Vector128.LoadUnsafe(ref down, (nuint)(x + 1));
            Vector128<byte> left = Vector128.LoadUnsafe(ref here, (nuint)(x - 1)), right = Vector128.LoadUnsafe(ref here, (nuint)(x + 1));
            Vector128<byte> above = Vector128.LoadUnsafe(ref up, (nuint)x), below = Vector128.LoadUnsafe(ref down, (nuint)x);
            [MethodImpl(MethodImplOptions.AggressiveInlining)]
            static uint Half(Vector128<short> ul, Vector128<short> ur, Vector128<short> dl, Vector128<short> dr,
                             Vector128<short> l, Vector128<short> r, Vector128<short> a, Vector128<short> b)
            {
                // At most 3 * 510 + 10 * 255 either way: whole numbers of 16 bits hold them and their sum.
                Vector128<short> gx = (ur - ul + dr - dl) * 3 + (r - l) * 10;
                Vector128<short> gy = (dl - ul + dr - ur) * 3 + (b - a) * 10;
                return Vector128.GreaterThanOrEqual(Vector128.Abs(gx) + Vector128.Abs(gy), Vector128.Create((short)200))
                    .ExtractMostSignificantBits();
            }
            [MethodImpl(MethodImplOptions.AggressiveInlining)]
            static Vector128<short> Low(Vector128<byte> v) => Vector128.WidenLower(v).AsInt16();
            [MethodImpl(MethodImplOptions.AggressiveInlining)]
            static Vector128<short> High(Vector128<byte> v) => Vector128.WidenUpper(v).AsInt16();
            return Half(Low(upLeft), Low(upRight), Low(downLeft), Low(downRight), Low(left), Low(right), Low(above), Low(below))
                   | Half(High(upLeft), High(upRight), High(downLeft), High(downRight), High(left), High(right), High(above),
                          High(below)) << 8;
        }

        /// <summary>The sums of the edges sampled so far.</summary>
        private struct Edges
        {
            private readonly Rectangle _area;
            private readonly bool[] _edged;
            private readonly int _cell, _columns;
            private double _xx, _yy, _xy, _strength, _cos4, _sin4;

            public Edges(Rectangle area, bool[] edged, int cell)
            {
                _area = area;
                _edged = edged;
                _cell = cell;
                _columns = cell > 0 ? (area.Width + cell - 1) / cell : 0;
                _xx = _yy = _xy = _strength = _cos4 = _sin4 = 0;
            }

            public Sums Sums => new(_xx, _yy, _xy, _strength, _cos4, _sin4);

            /// <summary>Adds the gradient at x of the row between <paramref name="up"/> and <paramref name="down"/>,
            /// if it is an edge's.</summary>
            [MethodImpl(MethodImplOptions.AggressiveInlining)]
            public void Sample(ref byte up, ref byte here, ref byte down, int x, int y)
            {
                // Scharr's weights, which treat every direction alike.
                int upLeft = Unsafe.Add(ref up, x - 1), upRight = Unsafe.Add(ref up, x + 1);
                int downLeft = Unsafe.Add(ref down, x - 1), downRight = Unsafe.Add(ref down, x + 1);
                // In whole numbers first (exact, and most samples are no edge), then as doubles for the sums.
                int ix = 3 * (upRight - upLeft + downRight - downLeft)
                         + 10 * (Unsafe.Add(ref here, x + 1) - Unsafe.Add(ref here, x - 1));
                int iy = 3 * (downLeft - upLeft + downRight - upRight) + 10 * (Unsafe.Add(ref down, x) - Unsafe.Add(ref up, x));
                if (ix * ix + iy * iy < 40000)
                    return;
                double gx = ix, gy = iy, m = gx * gx + gy * gy;
                if (_edged != null)
                    _edged[(y - _area.Top) / _cell * _columns + (x - _area.Left) / _cell] = true;
                _xx += gx * gx;
                _yy += gy * gy;
                _xy += gx * gy;
                _strength += m;
                // The gradient's direction four times over, weighted by its strength.
                double c2 = gx * gx - gy * gy, s2 = 2 * gx * gy;
                _cos4 += (c2 * c2 - s2 * s2) / m;
                _sin4 += 2 * s2 * c2 / m;
            }
        }
    }
}
