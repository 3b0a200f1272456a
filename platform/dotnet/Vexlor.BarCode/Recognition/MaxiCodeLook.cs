using System;
using System.Collections.Generic;
using System.Drawing;
using Vexlor.BarCode.Recognition.Pictures;

namespace Vexlor.BarCode.Recognition
{
    /// <summary>
    /// The turns that may show a MaxiCode symbol upright: zxing-cpp and ZXing.Net read MaxiCode
    /// only as an upright symbol filling what they are shown. A symbol is known by its bullseye
    /// (rings of like width about its middle, the same whichever way it is turned); its outline,
    /// the smallest rectangle about its ink, gives its turn to within a quarter, and each
    /// quarter is tried (a wrong one fails the symbol's Reed-Solomon check). Only a window about
    /// the bullseye is turned: a symbol is a known number of ring widths across, and a turned
    /// sample of a whole large page would cost up to twice its pixels at each quarter.
    /// </summary>
    internal static class MaxiCodeLook
    {
        /// <summary>Rings crossed by a line through the bullseye: three dark rings, each crossed twice,
        /// and the light ones between them.</summary>
        private const int Rings = 9;

        /// <summary>Ring widths across the window turned: a symbol is about 33 ring widths wide, 47 across its
        /// outline turned by 45 degrees, and the rings measured may be a pixel narrower than they are.</summary>
        private const int WindowRings = 64;

        /// <summary>Turns, in degrees clockwise, that may show a MaxiCode symbol in the area upright, and the
        /// part of the area about its bullseye to turn; none where no bullseye lies about its middle.</summary>
        public static (IReadOnlyList<double> Turns, Rectangle Window) Turns(LuminanceImage image, Rectangle area)
        {
            var turns = new List<double>();
            if (area.Width < 30 || area.Height < 30 || area.Width > 4 * area.Height || area.Height > 4 * area.Width)
                return (turns, area);
            int threshold = Region.Threshold(image, area, out bool flat);
            if (flat || Bullseye(image, area, threshold) is not var (x, y, ring))
                return (turns, area);
            int side = WindowRings * ring;
            area = Rectangle.Intersect(area, new Rectangle(x - side / 2, y - side / 2, side, side));
            // Light ink on a dark ground: its outline is that of the light pixels.
            bool lightInk = Region.Ground(image, area) < threshold;
            double outline = OutlineTurn(image, area, v => lightInk ? v >= threshold : v < threshold);
            for (int quarter = 0; quarter < 4; ++quarter)
            {
                double turn = outline + 90.0 * quarter;
                turn = turn > 180.0 ? turn - 360.0 : turn;
                // Upright the symbol was read already, if at all.
                if (Math.Abs(turn) >= 0.5)
                    turns.Add(turn);
            }
            return (turns, area);
        }

        /// <summary>A point near the area's middle where a row and a column through it each cross
        /// <see cref="Rings"/> or more runs of like width, it among the middle ones, and the rings' width;
        /// null for none.</summary>
        private static (int X, int Y, int Ring)? Bullseye(LuminanceImage image, Rectangle area, int threshold)
        {
            int cx = area.X + area.Width / 2, cy = area.Y + area.Height / 2;
            int reachX = Math.Max(2, area.Width / 8), reachY = Math.Max(2, area.Height / 8);
            for (int dy = 0; dy <= reachY; ++dy)
            {
                foreach (int y in new[] { cy - dy, cy + dy })
                {
                    if (RingsAcross(i => image[area.X + i, y] < threshold, area.Width, cx - area.X, reachX) is not var (x, ring))
                        continue;
                    int column = area.X + x;
                    // The same rings crossed up and down about the middle of those found across (a line a ring's
                    // width beside the bullseye's middle may pass its light middle by).
                    for (int dx = -ring; dx <= ring; ++dx)
                    {
                        int c = Math.Clamp(column + dx, area.Left, area.Right - 1);
                        if (RingsAcross(i => image[c, area.Y + i] < threshold, area.Height, y - area.Y, reachY) is var (middle, _))
                            return (c, area.Y + middle, ring);
                    }
                }
            }
            return null;
        }

        /// <summary>The middle of a stretch of <see cref="Rings"/> or more runs of like width along a line
        /// of the given length that holds a point within <paramref name="reach"/> of <paramref name="middle"/>,
        /// and its narrowest run's width; null for none.</summary>
        private static (int Middle, int Ring)? RingsAcross(Func<int, bool> dark, int length, int middle, int reach)
        {
            var starts = new List<int>();
            bool was = !dark(0);
            for (int i = 0; i < length; ++i)
            {
                bool now = dark(i);
                if (now != was)
                    starts.Add(i);
                was = now;
            }
            starts.Add(length);
            for (int first = 0; first + Rings < starts.Count; ++first)
            {
                int last = first + Rings;
                if (Math.Abs((starts[first] + starts[last]) / 2 - middle) > reach)
                    continue;
                var widths = new int[Rings];
                for (int k = first; k < last; ++k)
                    widths[k - first] = starts[k + 1] - starts[k];
                Array.Sort(widths);
                int usual = widths[Rings / 2];
                // Rings two pixels wide or more, each within half to twice the usual width (a turned
                // picture's steps make some a pixel narrower or wider).
                if (usual >= 2 && 2 * widths[0] + 1 >= usual && widths[^1] <= 2 * usual + 1)
                    return ((starts[first] + starts[last]) / 2, usual);
            }
            return null;
        }

        /// <summary>The turn, in [0, 90) degrees, of the smallest rectangle about the area's ink: the
        /// leftmost and rightmost pixels of ink of each row hold its outline.</summary>
        private static double OutlineTurn(LuminanceImage image, Rectangle area, Func<byte, bool> ink)
        {
            var points = new List<PointF>();
            for (int y = area.Top; y < area.Bottom; ++y)
            {
                int left = -1, right = -1;
                for (int x = area.Left; x < area.Right; ++x)
                {
                    if (ink(image[x, y]))
                    {
                        if (left < 0)
                            left = x;
                        right = x;
                    }
                }
                if (left >= 0)
                {
                    points.Add(new PointF(left, y));
                    points.Add(new PointF(right, y));
                }
            }
            double best = 0, bestArea = double.MaxValue;
            void Try(double degrees)
            {
                double radians = degrees * Math.PI / 180.0, cos = Math.Cos(radians), sin = Math.Sin(radians);
                double minU = double.MaxValue, maxU = double.MinValue, minV = double.MaxValue, maxV = double.MinValue;
                foreach (PointF p in points)
                {
                    double u = p.X * cos + p.Y * sin, v = p.Y * cos - p.X * sin;
                    minU = Math.Min(minU, u);
                    maxU = Math.Max(maxU, u);
                    minV = Math.Min(minV, v);
                    maxV = Math.Max(maxV, v);
                }
                double size = (maxU - minU) * (maxV - minV);
                if (size < bestArea)
                {
                    bestArea = size;
                    best = degrees;
                }
            }
            for (double degrees = 0; degrees < 90.0; degrees += 0.5)
                Try(degrees);
            double coarse = best;
            for (double degrees = coarse - 0.5; degrees <= coarse + 0.5; degrees += 0.05)
                Try(degrees);
            return (best % 90.0 + 90.0) % 90.0;
        }
    }
}
