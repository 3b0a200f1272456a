using System;
using System.IO;
using System.Runtime.InteropServices;
using SkiaSharp;
using Vexlor.BarCode.Recognition.Execution;

namespace Vexlor.BarCode.Recognition.Pictures
{
    /// <summary>
    /// The grey levels of a picture, one byte a pixel row by row (0 black,
    /// 255 white); transparent pixels count as white paper.
    /// </summary>
    internal sealed class LuminanceImage
    {
        private LuminanceImage(int width, int height, byte[] luminance)
        {
            Width = width;
            Height = height;
            Luminance = luminance;
        }

        public int Width { get; }

        public int Height { get; }

        public byte[] Luminance { get; }

        public byte this[int x, int y] => Luminance[y * Width + x];

        /// <summary>The most pixels a picture, or a resampled copy of one, may have (8192 x 8192):
        /// the size a header claims is checked before any memory is taken for it.</summary>
        public const long MaxPixels = Vexlor.BarCode.Common.PictureLimits.MaxPixels;

        public static void CheckSize(long width, long height, string source)
        {
            if (width * height > MaxPixels)
                throw new ArgumentException(
                    $"the image {source} is too large to read: {width}x{height} pixels, at most {MaxPixels} pixels");
        }

        public static Exception Unreadable(string source, SKCodecResult opened) =>
            new ArgumentException($"the image {source} is not in a format that can be read ({opened})");

        /// <summary>Decodes an image file held in native memory (PNG, JPEG, BMP, GIF, WEBP and
        /// the other formats Skia reads, and TIFF through libtiff). Refuses empty, unknown and
        /// truncated data.</summary>
        public static unsafe LuminanceImage Decode(SKData data, string source)
        {
            if (data.Size == 0)
                throw new ArgumentException($"the image {source} is empty");
            if (TiffPicture.IsTiff(data.AsSpan()))
                return FromTiff(data.AsSpan(), source);
            // Skia reads native memory: over a managed stream it would call back into .NET, and an
            // exception thrown there (a header pointing gigabytes ahead) could not be caught.
            using SKCodec codec = SKCodec.Create(new SKMemoryStream(data), out SKCodecResult opened);
            if (codec == null)
                throw Unreadable(source, opened);
            // A grey picture decodes straight to grey levels; any other to colour, laid over
            // white paper here.
            bool opaque = codec.Info.AlphaType == SKAlphaType.Opaque && codec.Info.ColorType == SKColorType.Gray8;
            SKImageInfo info = new SKImageInfo(codec.Info.Width, codec.Info.Height,
                                               opaque ? SKColorType.Gray8 : SKColorType.Bgra8888,
                                               opaque ? SKAlphaType.Opaque : SKAlphaType.Unpremul);
            if (info.Width <= 0 || info.Height <= 0)
                throw new ArgumentException($"the image {source} has no pixels");
            CheckSize(info.Width, info.Height, source);
            if (opaque)
            {
                // Not zeroed first: the decoder writes every pixel, or the picture is refused.
                var grey = GC.AllocateUninitializedArray<byte>(checked(info.BytesSize));
                fixed (byte* target = grey)
                    CheckDecoded(codec.GetPixels(info, (IntPtr)target), source);
                return new LuminanceImage(info.Width, info.Height, grey);
            }
            // The decoded colours live in native memory, freed as soon as they are grey: a picture of
            // 64 megapixels leaves no 256 MB of garbage behind for the collector to meet during the read.
            byte* bgra = (byte*)NativeMemory.Alloc(checked((nuint)info.BytesSize64));
            try
            {
                CheckDecoded(codec.GetPixels(info, (IntPtr)bgra), source);
                var luminance = GC.AllocateUninitializedArray<byte>(info.Width * info.Height);
                for (int i = 0, p = 0; i < luminance.Length; ++i, p += 4)
                    luminance[i] = Grey(bgra[p + 2], bgra[p + 1], bgra[p], bgra[p + 3]);
                return new LuminanceImage(info.Width, info.Height, luminance);
            }
            finally
            {
                NativeMemory.Free(bgra);
            }
        }

        /// <summary>A truncated file decodes partly: what is missing would read as blank paper.</summary>
        private static void CheckDecoded(SKCodecResult decoded, string source)
        {
            if (decoded != SKCodecResult.Success)
                throw new InvalidDataException($"the image {source} could not be decoded completely ({decoded})");
        }

        private static LuminanceImage FromTiff(ReadOnlySpan<byte> data, string source)
        {
            (int width, int height, uint[] abgr) = TiffPicture.Read(data, source, (w, h) => CheckSize(w, h, source));
            var luminance = GC.AllocateUninitializedArray<byte>(abgr.Length);
            for (int i = 0; i < abgr.Length; ++i)
            {
                uint c = abgr[i];
                luminance[i] = Grey((byte)c, (byte)(c >> 8), (byte)(c >> 16), (byte)(c >> 24));
            }
            return new LuminanceImage(width, height, luminance);
        }

        public static LuminanceImage FromFile(string fileName)
        {
            SpareDescriptors.CheckBeforeFirstRead();
            using SKData data = PictureInput.ReadFile(fileName);
            return Decode(data, $"'{fileName}'");
        }

        /// <summary>Reads the stream to its end now: a stream lent for one call is never kept.</summary>
        public static LuminanceImage FromStream(Stream stream)
        {
            SpareDescriptors.CheckBeforeFirstRead();
            using SKData data = PictureInput.Read(stream, "stream");
            return Decode(data, "stream");
        }

        public static LuminanceImage FromBitmap(Vexlor.Drawing.Bitmap bitmap)
        {
            if (bitmap == null)
                throw new ArgumentNullException(nameof(bitmap));
            CheckSize(bitmap.Width, bitmap.Height, "bitmap");
            ReadOnlySpan<int> argb = bitmap.Pixels;
            var luminance = GC.AllocateUninitializedArray<byte>(argb.Length);
            for (int i = 0; i < argb.Length; ++i)
            {
                int c = argb[i];
                luminance[i] = Grey((byte)(c >> 16), (byte)(c >> 8), (byte)c, (byte)(c >> 24));
            }
            return new LuminanceImage(bitmap.Width, bitmap.Height, luminance);
        }

        /// <summary>Rec. 601 luma over white paper.</summary>
        private static byte Grey(byte r, byte g, byte b, byte a)
        {
            int y = (r * 77 + g * 150 + b * 29) >> 8;
            return (byte)((y * a + 255 * (255 - a)) / 255);
        }
    }
}
