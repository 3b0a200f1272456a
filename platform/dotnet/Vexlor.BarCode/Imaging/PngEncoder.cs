using System;
using System.Buffers.Binary;
using System.IO;
using System.IO.Compression;

namespace Vexlor.BarCode.Imaging
{
    /// <summary>
    /// Writes a raster as PNG in the smallest pixel format that holds its
    /// colours exactly: one bit per pixel for two colours (grey for black and
    /// white, else a two-entry palette, with its transparency), eight-bit
    /// grey for opaque greys (anti-aliased text), else RGB or, with
    /// transparency, RGBA. The resolution goes into the pHYs chunk.
    /// </summary>
    internal static class PngEncoder
    {
        private static readonly byte[] s_signature = { 0x89, (byte)'P', (byte)'N', (byte)'G', 0x0D, 0x0A, 0x1A, 0x0A };
        private static readonly uint[] s_crcTable = CrcTable();

        private enum Kind
        {
            Bilevel,   // 1-bit grey: black and white
            TwoColour, // 1-bit palette
            Grey,      // 8-bit grey
            Rgb,
            Rgba,
        }

        public static byte[] Encode(PixelRaster raster, float resolution)
        {
            // For two colours, the palette entries, the first met first.
            var colours = new uint[2];
            Kind kind = raster.Grey != null ? GreyKind(raster.Grey, colours) : ColourKind(raster.Rgba, colours);
            using var output = new MemoryStream();
            output.Write(s_signature);

            Span<byte> header = stackalloc byte[13];
            BinaryPrimitives.WriteInt32BigEndian(header, raster.Width);
            BinaryPrimitives.WriteInt32BigEndian(header[4..], raster.Height);
            header[8] = (byte)(kind is Kind.Bilevel or Kind.TwoColour ? 1 : 8);
            header[9] = kind switch
            {
                Kind.Bilevel or Kind.Grey => 0,
                Kind.TwoColour => 3,
                Kind.Rgb => 2,
                _ => 6,
            };
            // header[10..12]: deflate, adaptive filtering, no interlace.
            Chunk(output, "IHDR", header);

            if (kind == Kind.TwoColour)
            {
                Span<byte> palette = stackalloc byte[3 * colours.Length];
                Span<byte> alpha = stackalloc byte[colours.Length];
                bool seeThrough = false;
                for (int i = 0; i < colours.Length; ++i)
                {
                    uint c = colours[i];
                    palette[3 * i] = (byte)c;
                    palette[3 * i + 1] = (byte)(c >> 8);
                    palette[3 * i + 2] = (byte)(c >> 16);
                    alpha[i] = (byte)(c >> 24);
                    seeThrough |= alpha[i] != 255;
                }
                Chunk(output, "PLTE", palette);
                if (seeThrough)
                    Chunk(output, "tRNS", alpha);
            }

            // Pixels per metre, the unit PNG knows.
            Span<byte> physical = stackalloc byte[9];
            uint perMetre = (uint)Math.Round(resolution / 0.0254);
            BinaryPrimitives.WriteUInt32BigEndian(physical, perMetre);
            BinaryPrimitives.WriteUInt32BigEndian(physical[4..], perMetre);
            physical[8] = 1;
            Chunk(output, "pHYs", physical);

            Chunk(output, "IDAT", Compressed(raster, kind, colours));
            Chunk(output, "IEND", ReadOnlySpan<byte>.Empty);
            return output.ToArray();
        }

        private static Kind GreyKind(byte[] grey, uint[] colours)
        {
            int first = grey[0], second = -1;
            foreach (byte level in grey)
            {
                if (level == first || level == second)
                    continue;
                if (second >= 0)
                    return Kind.Grey;
                second = level;
            }
            if (second < 0)
                second = first;  // one colour: both entries alike
            colours[0] = (uint)first * 0x010101u | 0xFF000000u;
            colours[1] = (uint)second * 0x010101u | 0xFF000000u;
            return first is 0 or 255 && second is 0 or 255 ? Kind.Bilevel : Kind.TwoColour;
        }

        private static Kind ColourKind(uint[] rgba, uint[] colours)
        {
            bool opaque = true, grey = true, two = true, haveSecond = false;
            uint first = rgba[0], second = first;
            foreach (uint c in rgba)
            {
                if (c != first && (!haveSecond || c != second))
                {
                    two &= !haveSecond;  // a third colour
                    second = c;
                    haveSecond = true;
                }
                opaque &= c >> 24 == 255;
                grey &= (byte)c == (byte)(c >> 8) && (byte)c == (byte)(c >> 16);
            }
            if (two)
            {
                colours[0] = first;
                colours[1] = second;
                return Kind.TwoColour;
            }
            return !opaque ? Kind.Rgba : grey ? Kind.Grey : Kind.Rgb;
        }

        /// <summary>The scanlines, each behind its filter byte, deflated. Rows
        /// that repeat the one above (every row of a linear barcode, every
        /// module's rows of a matrix) filter to zeros with Up.</summary>
        private static byte[] Compressed(PixelRaster raster, Kind kind, uint[] colours)
        {
            int width = raster.Width;
            int bytesPerRow = kind switch
            {
                Kind.Bilevel or Kind.TwoColour => (width + 7) / 8,
                Kind.Grey => width,
                Kind.Rgb => 3 * width,
                _ => 4 * width,
            };
            byte[] previous = new byte[bytesPerRow], current = new byte[bytesPerRow], line = new byte[bytesPerRow + 1];
            using var deflated = new MemoryStream();
            using (var zlib = new ZLibStream(deflated, CompressionLevel.Fastest, leaveOpen: true))
            {
                for (int y = 0; y < raster.Height; ++y)
                {
                    Array.Clear(current);
                    int row = y * width;
                    for (int x = 0; x < width; ++x)
                    {
                        switch (kind)
                        {
                            case Kind.Bilevel:  // 1 is white
                                if (raster.Grey[row + x] != 0)
                                    current[x >> 3] |= (byte)(0x80 >> (x & 7));
                                break;
                            case Kind.TwoColour:  // index 1 is the second colour met
                                uint c = raster.Grey != null ? raster.Grey[row + x] | 0xFF000000u : raster.Rgba[row + x];
                                bool second = raster.Grey != null ? (byte)colours[0] != (byte)c : colours[0] != c;
                                if (second)
                                    current[x >> 3] |= (byte)(0x80 >> (x & 7));
                                break;
                            case Kind.Grey:
                                current[x] = raster.Grey != null ? raster.Grey[row + x] : (byte)raster.Rgba[row + x];
                                break;
                            case Kind.Rgb:
                                uint p = raster.Rgba[row + x];
                                current[3 * x] = (byte)p;
                                current[3 * x + 1] = (byte)(p >> 8);
                                current[3 * x + 2] = (byte)(p >> 16);
                                break;
                            default:
                                BinaryPrimitives.WriteUInt32LittleEndian(current.AsSpan(4 * x), raster.Rgba[row + x]);
                                break;
                        }
                    }
                    line[0] = 2;  // Up
                    for (int i = 0; i < bytesPerRow; ++i)
                        line[i + 1] = (byte)(current[i] - previous[i]);
                    zlib.Write(line);
                    (previous, current) = (current, previous);
                }
            }
            return deflated.ToArray();
        }

        private static void Chunk(Stream output, string type, ReadOnlySpan<byte> data)
        {
            Span<byte> head = stackalloc byte[8];
            BinaryPrimitives.WriteInt32BigEndian(head, data.Length);
            for (int i = 0; i < 4; ++i)
                head[4 + i] = (byte)type[i];
            output.Write(head);
            output.Write(data);
            uint crc = Crc(0xFFFFFFFFu, head[4..]);
            crc = Crc(crc, data) ^ 0xFFFFFFFFu;
            Span<byte> tail = stackalloc byte[4];
            BinaryPrimitives.WriteUInt32BigEndian(tail, crc);
            output.Write(tail);
        }

        private static uint Crc(uint crc, ReadOnlySpan<byte> data)
        {
            foreach (byte b in data)
                crc = s_crcTable[(crc ^ b) & 0xFF] ^ (crc >> 8);
            return crc;
        }

        private static uint[] CrcTable()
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
