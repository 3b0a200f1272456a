using System;
using System.Drawing;
using Vexlor.BarCode.Recognition.Primitives;
using Xunit;

namespace Vexlor.BarCode.Tests
{
    public class GreyImageRowTests
    {
        private static GreyImage Noise(int width, int height, int seed)
        {
            var random = new Random(seed);
            var pixels = new byte[width * height];
            random.NextBytes(pixels);
            return new GreyImage(pixels, width, height, Affine.Identity);
        }

        /// <summary>A turned view's row read at once holds the greys that <see cref="GreyImage.Sample"/> gives
        /// pixel by pixel (rounded, paper outside the area): turns near none, near a half and a quarter (where
        /// the floor of a coordinate sits right at a pixel's edge), odd ones, views that run past the picture's
        /// edges and an area smaller than the picture.</summary>
        [Theory]
        [InlineData(0.78, 0, 0, 97, 61)]
        [InlineData(179.22, 0, 0, 97, 61)]
        [InlineData(90.0, 0, 0, 97, 61)]
        [InlineData(180.0, 0, 0, 97, 61)]
        [InlineData(-33.5, 0, 0, 97, 61)]
        [InlineData(12.25, 10, 7, 40, 30)]
        [InlineData(135.0, 3, 0, 90, 20)]
        public void RowHoldsTheGreysSampledOneByOne(double degrees, int left, int top, int width, int height)
        {
            GreyImage picture = Noise(97, 61, (int)(degrees * 100));
            var area = new Rectangle(left, top, width, height);
            double radians = degrees * Math.PI / 180.0, cos = Math.Cos(radians), sin = Math.Sin(radians);
            int viewWidth = (int)Math.Ceiling(Math.Abs(width * cos) + Math.Abs(height * sin)) + 4;
            int viewHeight = (int)Math.Ceiling(Math.Abs(width * sin) + Math.Abs(height * cos)) + 4;
            double cx = left + width / 2.0, cy = top + height / 2.0;
            var view = new Affine(cos, -sin, cx - cos * viewWidth / 2.0 + sin * viewHeight / 2.0,
                                  sin, cos, cy - sin * viewWidth / 2.0 - cos * viewHeight / 2.0);
            var row = new byte[viewWidth];
            for (int v = 0; v < viewHeight; ++v)
            {
                picture.SampleRow(view, area, v, row);
                for (int u = 0; u < viewWidth; ++u)
                {
                    double su = u + 0.5, sv = v + 0.5;
                    double x = view.A * su + view.B * sv + view.C, y = view.D * su + view.E * sv + view.F;
                    bool inside = x >= area.Left && y >= area.Top && x < area.Right && y < area.Bottom;
                    byte expected = inside ? (byte)Math.Clamp((int)(picture.Sample(x, y) + 0.5f), 0, 255) : (byte)255;
                    Assert.True(expected == row[u], $"({u}, {v}): {row[u]}, sampled one by one {expected}");
                }
            }
        }
    }
}
