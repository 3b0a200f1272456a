using System;
using System.Collections.Generic;
using System.Drawing;
using System.Linq;
using ZXing;
using ZXing.Common;

namespace Vexlor.BarCode.Recognition.Worker
{
    /// <summary>The version of a QR symbol, which zxing-cpp does not report: the size whose
    /// timing patterns (the alternating modules of row and column 6) the symbol shows.</summary>
    internal static class QrVersion
    {
        /// <summary>1 to 40, or 0 when no size fits. Corners: the symbol's, clockwise from the top left.</summary>
        public static int Of(Sample sample, IReadOnlyList<Point> corners)
        {
            if (corners.Count != 4)
                return 0;
            var c = new Corners(corners, sample);
            int best = 0;
            double bestShare = 0.9;
            // Both timing patterns of the largest symbol: 2 x (177 - 16) modules.
            Span<int> greys = stackalloc int[2 * (17 + 4 * 40 - 16)];
            for (int version = 1; version <= 40; ++version)
            {
                int n = 17 + 4 * version, count = 0, low = 255, high = 0;
                bool outside = false;
                for (int i = 8; i <= n - 9 && !outside; ++i)
                {
                    int along = c.At(n, i, 6), down = c.At(n, 6, i);
                    outside = along < 0 || down < 0;
                    greys[count++] = along;
                    greys[count++] = down;
                    low = Math.Min(low, Math.Min(along, down));
                    high = Math.Max(high, Math.Max(along, down));
                }
                if (outside)
                    continue;
                // Modules 8, 10, ... of a timing pattern are dark.
                int threshold = (low + high) / 2, agreeing = 0;
                for (int k = 0; k < count; ++k)
                {
                    bool dark = (k / 2) % 2 == 0;
                    if (greys[k] < threshold == dark)
                        ++agreeing;
                }
                double share = agreeing / (double)count;
                if (share > bestShare)
                {
                    bestShare = share;
                    best = version;
                }
                // A larger size takes the place only by agreeing better: none agrees better than fully.
                if (agreeing == count)
                    break;
            }
            return best;
        }

        /// <summary>The symbol's corners over the sample's grey levels.</summary>
        private readonly struct Corners
        {
            private readonly double _x0, _y0, _x1, _y1, _x2, _y2, _x3, _y3;
            private readonly byte[] _pixels;
            private readonly int _width, _height;

            public Corners(IReadOnlyList<Point> c, Sample sample)
            {
                (_x0, _y0, _x1, _y1) = (c[0].X, c[0].Y, c[1].X, c[1].Y);
                (_x2, _y2, _x3, _y3) = (c[2].X, c[2].Y, c[3].X, c[3].Y);
                (_pixels, _width, _height) = (sample.Pixels, sample.Width, sample.Height);
            }

            /// <summary>The grey level at the middle of module (column, row) of an n-module symbol, -1 outside.</summary>
            public int At(int n, int column, int row)
            {
                double u = (column + 0.5) / n, v = (row + 0.5) / n;
                double x = (1 - v) * ((1 - u) * _x0 + u * _x1) + v * ((1 - u) * _x3 + u * _x2);
                double y = (1 - v) * ((1 - u) * _y0 + u * _y1) + v * ((1 - u) * _y3 + u * _y2);
                int px = (int)x, py = (int)y;
                if (px < 0 || py < 0 || px >= _width || py >= _height)
                    return -1;
                return _pixels[py * _width + px];
            }
        }
    }
}
