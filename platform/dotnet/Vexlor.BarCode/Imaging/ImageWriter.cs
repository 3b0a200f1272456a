using System;
using System.Buffers.Binary;
using System.Drawing;
using System.IO;
using System.IO.Compression;
using Vexlor.BarCode.Generation;

namespace Vexlor.BarCode.Imaging
{
    /// <summary>Writes a bitmap as an image file.</summary>
    internal static class ImageWriter
    {
        public static BarCodeImageFormat FormatOf(string filename) =>
            Path.GetExtension(filename ?? string.Empty).ToLowerInvariant() switch
            {
                ".bmp" => BarCodeImageFormat.Bmp,
                ".gif" => BarCodeImageFormat.Gif,
                ".jpg" or ".jpeg" => BarCodeImageFormat.Jpeg,
                ".tif" or ".tiff" => BarCodeImageFormat.Tiff,
                ".emf" => BarCodeImageFormat.Emf,
                ".svg" => BarCodeImageFormat.Svg,
                ".pdf" => BarCodeImageFormat.Pdf,
                _ => BarCodeImageFormat.Png,
            };

        public static void Write(Vexlor.Drawing.Bitmap bitmap, BarCodeImageFormat format, Stream output)
        {
            switch (format)
            {
                case BarCodeImageFormat.Png:
                    WritePng(bitmap, output);
                    break;
                case BarCodeImageFormat.Bmp:
                    WriteBmp(bitmap, output);
                    break;
                default:
                    throw new NotSupportedException($"saving as {format} is not supported");
            }
            output.Flush();
        }

        private static void WritePng(Vexlor.Drawing.Bitmap bitmap, Stream output)
        {
            output.Write(new byte[] { 0x89, (byte)'P', (byte)'N', (byte)'G', 0x0D, 0x0A, 0x1A, 0x0A });
            var header = new byte[13];
            BinaryPrimitives.WriteInt32BigEndian(header.AsSpan(0), bitmap.Width);
            BinaryPrimitives.WriteInt32BigEndian(header.AsSpan(4), bitmap.Height);
            header[8] = 8;  // bits per channel
            header[9] = 6;  // RGBA
            WriteChunk(output, "IHDR", header);

            using var pixels = new MemoryStream();
            using (var deflate = new ZLibStream(pixels, CompressionLevel.Optimal, leaveOpen: true))
            {
                var row = new byte[1 + bitmap.Width * 4];  // filter byte 0, then RGBA
                for (int y = 0; y < bitmap.Height; ++y)
                {
                    for (int x = 0; x < bitmap.Width; ++x)
                    {
                        Color c = bitmap.GetPixel(x, y);
                        int at = 1 + x * 4;
                        row[at] = c.R;
                        row[at + 1] = c.G;
                        row[at + 2] = c.B;
                        row[at + 3] = c.A;
                    }
                    deflate.Write(row);
                }
            }
            WriteChunk(output, "IDAT", pixels.ToArray());
            WriteChunk(output, "IEND", Array.Empty<byte>());
        }

        private static void WriteChunk(Stream output, string type, byte[] data)
        {
            Span<byte> word = stackalloc byte[4];
            BinaryPrimitives.WriteInt32BigEndian(word, data.Length);
            output.Write(word);
            byte[] typeBytes = System.Text.Encoding.ASCII.GetBytes(type);
            output.Write(typeBytes);
            output.Write(data);
            uint crc = Crc32.Update(Crc32.Update(0xFFFFFFFFu, typeBytes), data) ^ 0xFFFFFFFFu;
            BinaryPrimitives.WriteUInt32BigEndian(word, crc);
            output.Write(word);
        }

        private static void WriteBmp(Vexlor.Drawing.Bitmap bitmap, Stream output)
        {
            int rowSize = bitmap.Width * 4;
            int imageSize = rowSize * bitmap.Height;
            var header = new byte[54];
            header[0] = (byte)'B';
            header[1] = (byte)'M';
            BinaryPrimitives.WriteInt32LittleEndian(header.AsSpan(2), 54 + imageSize);
            BinaryPrimitives.WriteInt32LittleEndian(header.AsSpan(10), 54);
            BinaryPrimitives.WriteInt32LittleEndian(header.AsSpan(14), 40);
            BinaryPrimitives.WriteInt32LittleEndian(header.AsSpan(18), bitmap.Width);
            BinaryPrimitives.WriteInt32LittleEndian(header.AsSpan(22), -bitmap.Height);  // top-down rows
            BinaryPrimitives.WriteInt16LittleEndian(header.AsSpan(26), 1);
            BinaryPrimitives.WriteInt16LittleEndian(header.AsSpan(28), 32);
            BinaryPrimitives.WriteInt32LittleEndian(header.AsSpan(34), imageSize);
            output.Write(header);
            var row = new byte[rowSize];
            for (int y = 0; y < bitmap.Height; ++y)
            {
                for (int x = 0; x < bitmap.Width; ++x)
                {
                    Color c = bitmap.GetPixel(x, y);
                    row[x * 4] = c.B;
                    row[x * 4 + 1] = c.G;
                    row[x * 4 + 2] = c.R;
                    row[x * 4 + 3] = c.A;
                }
                output.Write(row);
            }
        }

        private static class Crc32
        {
            private static readonly uint[] s_table = BuildTable();

            public static uint Update(uint crc, byte[] data)
            {
                foreach (byte b in data)
                    crc = s_table[(crc ^ b) & 0xFF] ^ (crc >> 8);
                return crc;
            }

            private static uint[] BuildTable()
            {
                var table = new uint[256];
                for (uint n = 0; n < 256; ++n)
                {
                    uint c = n;
                    for (int k = 0; k < 8; ++k)
                        c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
                    table[n] = c;
                }
                return table;
            }
        }
    }
}
