using System.IO;
using SkiaSharp;
using Vexlor.BarCode.Recognition.Pictures;
using Xunit;

namespace Vexlor.BarCode.Tests
{
    public class MemoryStreamPictureTests
    {
        /// <summary>A memory stream's array is decoded where it lies, from the stream's position on, and
        /// the stream is left at its end: the same levels as from a stream that hides its array.</summary>
        [Fact]
        public void DecodesTheRestOfAMemoryStreamInPlace()
        {
            using var bitmap = new SKBitmap(new SKImageInfo(37, 5, SKColorType.Bgra8888, SKAlphaType.Unpremul));
            for (int x = 0; x < bitmap.Width; ++x)
                for (int y = 0; y < bitmap.Height; ++y)
                    bitmap.SetPixel(x, y, new SKColor((byte)(x * 7), (byte)(y * 50), (byte)(x * y), (byte)(255 - x * 6)));
            using SKData png = bitmap.Encode(SKEncodedImageFormat.Png, 100);
            byte[] bytes = png.ToArray();
            var withPrefix = new byte[bytes.Length + 3];
            bytes.CopyTo(withPrefix, 3);

            var exposed = new MemoryStream();
            exposed.Write(withPrefix);
            exposed.Position = 3;
            LuminanceImage lent = LuminanceImage.FromStream(exposed);
            LuminanceImage read = LuminanceImage.FromStream(new MemoryStream(bytes, writable: false));

            Assert.Equal(exposed.Length, exposed.Position);
            Assert.Equal((37, 5), (lent.Width, lent.Height));
            Assert.Equal(read.Luminance, lent.Luminance);
            Assert.Equal(GreyOverPaper.Grey(36 * 7, 4 * 50, 36 * 4, 255 - 36 * 6), lent[36, 4]);
        }
    }
}
