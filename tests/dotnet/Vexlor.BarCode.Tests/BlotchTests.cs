using System;
using System.Drawing;
using Vexlor.BarCode.Recognition;
using Vexlor.BarCode.Recognition.Pictures;
using Xunit;

namespace Vexlor.BarCode.Tests
{
    public class BlotchTests
    {
        private const int Size = 120;

        /// <summary>A picture of a grainy ground (grey 180 to 189) with whatever else the pattern draws.</summary>
        private static LuminanceImage Drawn(Func<int, int, int?> pattern)
        {
            var random = new Random(7);
            var bitmap = new Vexlor.Drawing.Bitmap(Size, Size);
            for (int y = 0; y < Size; ++y)
            {
                for (int x = 0; x < Size; ++x)
                {
                    int grey = pattern(x, y) ?? 180 + random.Next(10);
                    bitmap.SetPixel(x, y, Color.FromArgb(grey, grey, grey));
                }
            }
            return LuminanceImage.FromBitmap(bitmap);
        }

        private static bool Inside(int x, int y, int left, int top, int right, int bottom) =>
            x >= left && x < right && y >= top && y < bottom;

        [Theory]
        // A dark blotch, and a light one over it: every line turns at most four times.
        [InlineData("blotches", true)]
        // Bars of 12 px: few edges, far apart, but more than blotches make.
        [InlineData("large bars", false)]
        // A checkerboard of 1 px, its greys closer than a quarter of the area's range (a black blotch beside it).
        [InlineData("fine faint modules", false)]
        public void OnlyBlotchesArePassedOver(string pattern, bool passedOver)
        {
            LuminanceImage image = Drawn(pattern switch
            {
                "blotches" => (x, y) => Inside(x, y, 40, 40, 70, 70) ? 215 : Inside(x, y, 20, 20, 100, 90) ? 90 : null,
                "large bars" => (x, y) => Inside(x, y, 20, 20, 100, 100) ? ((x - 20) / 12 % 2 == 0 ? 30 : 230) : null,
                _ => (x, y) => Inside(x, y, 10, 10, 30, 110) ? 20
                    : Inside(x, y, 50, 30, 110, 90) ? ((x + y) % 2 == 0 ? 150 : 190) : null,
            });
            Assert.Equal(passedOver, Blotch.Only(image, new Rectangle(0, 0, Size, Size)));
        }
    }
}
