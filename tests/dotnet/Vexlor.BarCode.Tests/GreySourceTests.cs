using System;
using Vexlor.BarCode.Recognition;
using Xunit;
using ZXing;

namespace Vexlor.BarCode.Tests
{
    public class GreySourceTests
    {
        /// <summary>Rows, the whole picture, a crop, a crop's crop and a quarter turn each give the grey
        /// levels ZXing.Net's own planar source gives for the same array.</summary>
        [Theory]
        [InlineData(1, 1)]
        [InlineData(7, 3)]
        [InlineData(33, 20)]
        public void ReadsAsZXingNetsPlanarSource(int width, int height)
        {
            var pixels = new byte[width * height];
            new Random(width * 31 + height).NextBytes(pixels);
            LuminanceSource ours = new GreySource(pixels, width, height);
            LuminanceSource theirs = new PlanarYUVLuminanceSource(pixels, width, height, 0, 0, width, height, false);
            Same(theirs, ours);
            Same(theirs.rotateCounterClockwise(), ours.rotateCounterClockwise());
            Same(theirs.invert(), ours.invert());
            if (width > 2 && height > 2)
            {
                Same(theirs.crop(1, 1, width - 2, height - 1), ours.crop(1, 1, width - 2, height - 1));
                Same(theirs.crop(1, 1, width - 2, height - 1).crop(1, 0, width - 3, 1),
                     ours.crop(1, 1, width - 2, height - 1).crop(1, 0, width - 3, 1));
                Same(theirs.crop(2, 1, width - 2, height - 1).rotateCounterClockwise(),
                     ours.crop(2, 1, width - 2, height - 1).rotateCounterClockwise());
            }
            Assert.Throws<ArgumentException>(() => ours.getRow(height, null));
            Assert.Throws<ArgumentException>(() => ours.crop(1, 0, width, height));
        }

        private static void Same(LuminanceSource expected, LuminanceSource actual)
        {
            Assert.Equal((expected.Width, expected.Height), (actual.Width, actual.Height));
            Assert.Equal(expected.Matrix[..(expected.Width * expected.Height)], actual.Matrix[..(actual.Width * actual.Height)]);
            for (int y = 0; y < expected.Height; ++y)
                Assert.Equal(expected.getRow(y, null)[..expected.Width], actual.getRow(y, new byte[1])[..actual.Width]);
        }
    }
}
