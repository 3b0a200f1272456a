using System;
using System.IO;
using SkiaSharp;
using Vexlor.BarCode.Common;

namespace Vexlor.BarCode.Recognition.Pictures
{
    /// <summary>
    /// Reads the bytes of a picture from a file or a stream, bounded: the
    /// header is read and judged first (format, and the size it claims), so
    /// that neither an endless source nor a small file claiming a huge
    /// picture costs more than a refusal; no more than <see cref="MaxBytes"/>
    /// are ever taken. The bytes are gathered in native memory, where Skia
    /// reads them.
    /// </summary>
    internal static class PictureInput
    {
        /// <summary>The most bytes a picture may have (272 MiB): an uncompressed picture of the
        /// most pixels the reader takes, at 4 bytes a pixel, and 16 MiB for all it holds besides.</summary>
        public const long MaxBytes = LuminanceImage.MaxPixels * 4 + (16L << 20);

        private const int FirstRead = 64 << 10;
        private const int MostPerRead = 1 << 20;
        // Memory taken at once for a stream that tells its length; a longer one grows from there.
        private const long MostReserved = 16L << 20;

        public static PictureBytes ReadFile(string fileName)
        {
            using FileStream file = Files.OpenRead(fileName ?? throw new ArgumentNullException(nameof(fileName)));
            return Read(file, $"'{fileName}'");
        }

        public static PictureBytes Read(Stream stream, string source)
        {
            if (stream == null)
                throw new ArgumentNullException(nameof(stream));
            // A length told beforehand refuses at once; it is never trusted for more than that.
            long announced = Remaining(stream);
            if (announced > MaxBytes)
                throw TooLarge(source, $"{announced} bytes, at most {MaxBytes}");
            // Room for the bytes announced and one more, where the end is met by a read that
            // finds nothing: such a stream's bytes are never moved once read. Never room for more
            // than one byte past the limit, which tells a picture too large.
            var gathered = new PictureBytes(announced >= 0 ? Math.Min(announced + 1, MostReserved) : FirstRead, MaxBytes + 1);
            try
            {
                bool headerFits = false;
                long judgeAt = FirstRead;
                while (true)
                {
                    Span<byte> room = gathered.Room(headerFits ? MostPerRead : FirstRead);
                    int filled = Fill(stream, room);
                    gathered.Filled(filled);
                    long total = gathered.Length;
                    bool ended = filled < room.Length;
                    if (total > MaxBytes)
                        throw TooLarge(source, $"more than the {MaxBytes} bytes a picture may have");
                    // An incomplete header is judged again each time what was read has doubled. A picture
                    // read whole is judged as it is decoded, which checks the same before taking memory.
                    if (!headerFits && !ended && total >= judgeAt)
                    {
                        headerFits = JudgeHeader(gathered, source);
                        judgeAt = total * 2;
                    }
                    if (ended)
                        return gathered;
                }
            }
            catch
            {
                gathered.Dispose();
                throw;
            }
        }

        /// <summary>The bytes left in a memory stream whose array is exposed, decoded where they
        /// lie; the stream is then at its end, as if read.</summary>
        public static bool TryLend(Stream stream, string source, out ArraySegment<byte> held)
        {
            held = default;
            if (stream is not MemoryStream memory || !memory.TryGetBuffer(out ArraySegment<byte> whole))
                return false;
            int from = (int)Math.Min(memory.Position, whole.Count);
            if (whole.Count - from > MaxBytes)
                throw TooLarge(source, $"{whole.Count - from} bytes, at most {MaxBytes}");
            held = whole.Slice(from);
            memory.Position = memory.Length;
            return true;
        }

        /// <summary>True when the header is complete and fits; throws for a picture
        /// that cannot be read; false while it may still be incomplete.</summary>
        private static bool JudgeHeader(PictureBytes gathered, string source)
        {
            if (gathered.Length == 0)
                throw new ArgumentException($"the image {source} is empty");
            // A TIFF's directory may lie anywhere, often at its end: its size is judged when it
            // is decoded, before its pixels are allocated; the byte limit holds meanwhile.
            if (TiffPicture.IsTiff(gathered.Span))
                return true;
            using SKData head = SKData.Create(gathered.Address, checked((int)gathered.Length));
            using SKCodec codec = LuminanceImage.Codec(head, out SKCodecResult opened);
            if (codec == null)
            {
                // The rest of the file may complete a long header; what ended is judged when decoded.
                if (opened == SKCodecResult.IncompleteInput)
                    return false;
                throw LuminanceImage.Unreadable(source, opened);
            }
            LuminanceImage.CheckSize(codec.Info.Width, codec.Info.Height, source);
            return true;
        }

        /// <summary>Reads until the buffer is full or the stream ends.</summary>
        private static int Fill(Stream stream, Span<byte> buffer)
        {
            int filled = 0;
            while (filled < buffer.Length)
            {
                int read = stream.Read(buffer.Slice(filled));
                if (read <= 0)
                    break;
                filled += read;
            }
            return filled;
        }

        /// <summary>The bytes a seekable stream says it has left; -1 when it cannot tell
        /// (a pipe, a device such as /dev/zero).</summary>
        private static long Remaining(Stream stream)
        {
            if (!stream.CanSeek)
                return -1;
            try
            {
                return stream.Length - stream.Position;
            }
            catch (NotSupportedException)
            {
                return -1;
            }
        }

        private static Exception TooLarge(string source, string size) =>
            new ArgumentException($"the image {source} is too large to read: {size}");
    }
}
