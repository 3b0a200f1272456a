using System;
using Vexlor.BarCode.Recognition.Pictures;
using Xunit;

namespace Vexlor.BarCode.Tests
{
    public class GreyOverPaperTests
    {
        /// <summary>Every alpha with colours at random and at the extremes, in runs of lengths that end
        /// inside a vector step and at its edge: each pixel's level is the one the plain formula gives.</summary>
        [Theory]
        [InlineData(1)]
        [InlineData(31)]
        [InlineData(32)]
        [InlineData(33)]
        [InlineData(256 * 259 + 7)]
        public void TurnsEachPixelAsThePlainFormula(int count)
        {
            var random = new Random(count);
            var bgra = new byte[count * 4];
            random.NextBytes(bgra);
            for (int i = 0; i < count; ++i)
            {
                bgra[i * 4 + 3] = (byte)i;
                if (i % 259 == 1)
                    bgra[i * 4] = bgra[i * 4 + 1] = bgra[i * 4 + 2] = 0;
                if (i % 259 == 2)
                    bgra[i * 4] = bgra[i * 4 + 1] = bgra[i * 4 + 2] = 255;
            }
            var grey = new byte[count];
            GreyOverPaper.FromBgra(bgra, grey);
            for (int i = 0; i < count; ++i)
            {
                byte b = bgra[i * 4], g = bgra[i * 4 + 1], r = bgra[i * 4 + 2], a = bgra[i * 4 + 3];
                int luma = (r * 77 + g * 150 + b * 29) / 256;
                int expected = (luma * a + 255 * (255 - a)) / 255;
                Assert.True(expected == grey[i], $"pixel {i} ({r}, {g}, {b}, {a}): {grey[i]}, not {expected}");
            }
        }

        [Fact]
        public void RefusesUnevenLengths()
        {
            Assert.Throws<ArgumentException>(() => GreyOverPaper.FromBgra(new byte[12], new byte[4]));
        }
    }
}
