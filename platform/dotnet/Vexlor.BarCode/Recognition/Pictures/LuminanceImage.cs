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

        /// <summary>Decodes an image file held in memory that stays put for the call (PNG, JPEG,
        /// BMP, GIF, WEBP and the other formats Skia reads, and TIFF through libtiff). Refuses
        /// empty, unknown and truncated data.</summary>
        public static unsafe LuminanceImage Decode(ReadOnlySpan<byte> file, string source)
        {
            if (file.IsEmpty)
                throw new ArgumentException($"the image {source} is empty");
            if (TiffPicture.IsTiff(file))
                return FromTiff(file, source);
            fixed (byte* bytes = file)
            {
                // Skia reads the bytes where they lie: over a managed stream it would call back into
                // .NET, and an exception thrown there (a header pointing gigabytes ahead) could not be caught.
                using SKData data = SKData.Create((IntPtr)bytes, file.Length);
                using SKCodec codec = Codec(data, out SKCodecResult opened) ?? throw Unreadable(source, opened);
                if (codec.EncodedFormat == SKEncodedImageFormat.Jpeg && !JpegEnds(file))
                    CheckDecoded(SKCodecResult.IncompleteInput, source);
                return Decode(codec, source);
            }
        }

        /// <summary>True when a JPEG's last scan is followed by its end marker. A progressive JPEG cut
        /// short decodes "successfully" from the scans it holds, the rest of the picture coarse or
        /// grey; its scans' coded bytes hold no marker but restarts (a 0xFF in them is followed by 0),
        /// so the end marker after the last scan's start tells a whole file.</summary>
        private static bool JpegEnds(ReadOnlySpan<byte> file)
        {
            ReadOnlySpan<byte> startOfScan = stackalloc byte[] { 0xFF, 0xDA }, endOfImage = stackalloc byte[] { 0xFF, 0xD9 };
            return file.LastIndexOf(endOfImage) > file.LastIndexOf(startOfScan);
        }

        /// <summary>A codec of the data, read where it lies; null, and why in <paramref name="opened"/>, where
        /// none can be made. Made over a memory stream of the data, as Skia makes one of the data itself,
        /// the stream telling why: a second codec only to name the reason is never made.</summary>
        public static SKCodec Codec(SKData data, out SKCodecResult opened) =>
            SKCodec.Create(new SKMemoryStream(data), out opened);

        private static unsafe LuminanceImage Decode(SKCodec codec, string source)
        {
            // A grey picture decodes straight to grey levels; any other to colour, laid over
            // white paper here.
            bool opaque = codec.Info.AlphaType == SKAlphaType.Opaque && codec.Info.ColorType == SKColorType.Gray8;
            SKImageInfo info = new SKImageInfo(codec.Info.Width, codec.Info.Height,
                                               opaque ? SKColorType.Gray8 : SKColorType.Bgra8888,
                                               opaque ? SKAlphaType.Opaque : SKAlphaType.Unpremul);
            if (info.Width <= 0 || info.Height <= 0)
                throw new ArgumentException($"the image {source} has no pixels");
            CheckSize(info.Width, info.Height, source);
            // Not zeroed first: the decoder writes every pixel, or the picture is refused.
            var luminance = GC.AllocateUninitializedArray<byte>(info.Width * info.Height);
            if (opaque)
            {
                fixed (byte* target = luminance)
                    CheckDecoded(codec.GetPixels(info, (IntPtr)target), source);
                return new LuminanceImage(info.Width, info.Height, luminance);
            }
            if (codec.ScanlineOrder == SKCodecScanlineOrder.TopDown && codec.StartScanlineDecode(info) == SKCodecResult.Success)
                ColourRowsToGrey(codec, info, luminance, source);
            else
                ColourToGrey(codec, info, luminance, source);
            return new LuminanceImage(info.Width, info.Height, luminance);
        }

        /// <summary>The most bytes of colour decoded at once, a few rows of a picture at a time: they stay
        /// in the cache until they are grey, and a large picture takes no memory of 4 bytes a pixel.</summary>
        private const int ColourBlockBytes = 256 << 10;

        private static unsafe void ColourRowsToGrey(SKCodec codec, SKImageInfo info, byte[] luminance, string source)
        {
            int rowBytes = info.RowBytes;
            int rows = Math.Clamp(ColourBlockBytes / rowBytes, 1, info.Height);
            byte* bgra = (byte*)NativeMemory.Alloc((nuint)rows * (nuint)rowBytes);
            try
            {
                for (int y = 0; y < info.Height; y += rows)
                {
                    int count = Math.Min(rows, info.Height - y);
                    // Rows a truncated file lacks are filled in by the decoder, not counted.
                    if (codec.GetScanlines((IntPtr)bgra, count, rowBytes) != count)
                        CheckDecoded(SKCodecResult.IncompleteInput, source);
                    GreyOverPaper.FromBgra(new ReadOnlySpan<byte>(bgra, count * rowBytes),
                                           luminance.AsSpan(y * info.Width, count * info.Width));
                }
            }
            finally
            {
                NativeMemory.Free(bgra);
            }
        }

        /// <summary>For the formats decoded only whole (GIF, WEBP, a bottom-up BMP): the decoded colours
        /// live in native memory, freed as soon as they are grey, so that a picture of 64 megapixels
        /// leaves no 256 MB of garbage behind for the collector to meet during the read.</summary>
        private static unsafe void ColourToGrey(SKCodec codec, SKImageInfo info, byte[] luminance, string source)
        {
            byte* bgra = (byte*)NativeMemory.Alloc(checked((nuint)info.BytesSize64));
            try
            {
                CheckDecoded(codec.GetPixels(info, (IntPtr)bgra), source);
                GreyOverPaper.FromBgra(new ReadOnlySpan<byte>(bgra, checked((int)info.BytesSize64)), luminance);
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
                luminance[i] = GreyOverPaper.Grey((byte)c, (byte)(c >> 8), (byte)(c >> 16), (byte)(c >> 24));
            }
            return new LuminanceImage(width, height, luminance);
        }

        public static LuminanceImage FromFile(string fileName)
        {
            SpareDescriptors.CheckBeforeFirstRead();
            using PictureBytes file = PictureInput.ReadFile(fileName);
            return Decode(file.Span, $"'{fileName}'");
        }

        /// <summary>Reads the stream to its end now: a stream lent for one call is never kept.</summary>
        public static LuminanceImage FromStream(Stream stream)
        {
            SpareDescriptors.CheckBeforeFirstRead();
            if (PictureInput.TryLend(stream, "stream", out ArraySegment<byte> held))
                return Decode(held, "stream");
            using PictureBytes file = PictureInput.Read(stream, "stream");
            return Decode(file.Span, "stream");
        }

        public static LuminanceImage FromBitmap(Vexlor.Drawing.Bitmap bitmap)
        {
            if (bitmap == null)
                throw new ArgumentNullException(nameof(bitmap));
            CheckSize(bitmap.Width, bitmap.Height, "bitmap");
            ReadOnlySpan<int> argb = bitmap.Pixels;
            var luminance = GC.AllocateUninitializedArray<byte>(argb.Length);
            // An ARGB word lies in memory as blue, green, red and alpha.
            GreyOverPaper.FromBgra(MemoryMarshal.AsBytes(argb), luminance);
            return new LuminanceImage(bitmap.Width, bitmap.Height, luminance);
        }
    }
}
