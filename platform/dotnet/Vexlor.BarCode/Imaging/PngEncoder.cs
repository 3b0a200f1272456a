using System;
using System.Buffers.Binary;
using System.IO;
using System.Runtime.InteropServices;
using System.Runtime.Intrinsics;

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
        private static readonly byte[] s_reversed = Reversed();
        private static readonly byte[] s_signature = { 0x89, (byte)'P', (byte)'N', (byte)'G', 0x0D, 0x0A, 0x1A, 0x0A };

        public static byte[] Encode(PixelRaster raster, float resolution)
        {
            RasterColours colours = RasterColours.Of(raster);
            PixelKind kind = colours.Kind;
            ReadOnlySpan<byte> compressed = Compressed(raster, colours);
            bool palette = kind == PixelKind.TwoColour;
            bool seeThrough = palette && (colours.First >> 24 != 255 || colours.Second >> 24 != 255);
            // The file's exact size: the signature, each chunk's twelve bytes
            // around its data (IHDR 13, PLTE 6, tRNS 2, pHYs 9, IDAT, IEND 0).
            var file = new byte[8 + 12 + 13 + (palette ? 12 + 6 : 0) + (seeThrough ? 12 + 2 : 0) + 12 + 9
                                + 12 + compressed.Length + 12];
            using var output = new MemoryStream(file);
            output.Write(s_signature);

            Span<byte> header = stackalloc byte[13];
            BinaryPrimitives.WriteInt32BigEndian(header, raster.Width);
            BinaryPrimitives.WriteInt32BigEndian(header[4..], raster.Height);
            header[8] = (byte)(kind is PixelKind.Bilevel or PixelKind.TwoColour ? 1 : 8);
            header[9] = kind switch
            {
                PixelKind.Bilevel or PixelKind.Grey => 0,
                PixelKind.TwoColour => 3,
                PixelKind.Rgb => 2,
                _ => 6,
            };
            // header[10..12]: deflate, adaptive filtering, no interlace.
            Chunk(output, "IHDR", header);

            if (palette)
            {
                Span<byte> entries = stackalloc byte[6];
                Span<byte> alpha = stackalloc byte[2];
                for (int i = 0; i < 2; ++i)
                {
                    uint c = i == 0 ? colours.First : colours.Second;
                    entries[3 * i] = (byte)c;
                    entries[3 * i + 1] = (byte)(c >> 8);
                    entries[3 * i + 2] = (byte)(c >> 16);
                    alpha[i] = (byte)(c >> 24);
                }
                Chunk(output, "PLTE", entries);
                if (seeThrough)
                    Chunk(output, "tRNS", alpha);
            }

            // Pixels per metre, the unit PNG knows.
            Span<byte> physical = stackalloc byte[9];
            uint perMetre = ImageWriter.PixelsPerMetre(resolution);
            BinaryPrimitives.WriteUInt32BigEndian(physical, perMetre);
            BinaryPrimitives.WriteUInt32BigEndian(physical[4..], perMetre);
            physical[8] = 1;
            Chunk(output, "pHYs", physical);

            Chunk(output, "IDAT", compressed);
            Chunk(output, "IEND", ReadOnlySpan<byte>.Empty);
            return file;
        }

        /// <summary>The scanlines, each behind the Up filter, deflated. A row that
        /// repeats the one above filters to zeros, and is neither converted nor
        /// filtered again: its line is the last zero line.</summary>
        private static ReadOnlySpan<byte> Compressed(PixelRaster raster, RasterColours colours)
        {
            int width = raster.Width;
            PixelKind kind = colours.Kind;
            int bytesPerRow = kind switch
            {
                PixelKind.Bilevel or PixelKind.TwoColour => (width + 7) / 8,
                PixelKind.Grey => width,
                PixelKind.Rgb => 3 * width,
                _ => 4 * width,
            };
            byte[] previous = new byte[bytesPerRow], current = new byte[bytesPerRow], line = new byte[bytesPerRow + 1];
            line[0] = 2;  // Up
            var zlib = new ZlibRows(raster.Height * 4 + 64);
            bool zeros = false;
            for (int y = 0; y < raster.Height; ++y)
            {
                int row = y * width;
                if (y > 0 && SameRow(raster, row, width))
                {
                    if (!zeros)
                        line.AsSpan(1).Clear();
                    zeros = true;
                    zlib.Row(line);
                    continue;
                }
                zeros = false;
                Convert(raster, colours, row, width, current);
                Subtract(current, previous, line.AsSpan(1));
                zlib.Row(line);
                (previous, current) = (current, previous);
            }
            return zlib.Finish();
        }

        /// <summary>The Up filter: each byte less the byte above it.</summary>
        private static void Subtract(ReadOnlySpan<byte> current, ReadOnlySpan<byte> previous, Span<byte> line)
        {
            // 16 bytes at a time: ahead-of-time code may hold that, not a vector of the machine's own width.
            int i = 0;
            ref byte now = ref MemoryMarshal.GetReference(current), above = ref MemoryMarshal.GetReference(previous);
            for (; i <= current.Length - Vector128<byte>.Count; i += Vector128<byte>.Count)
                (Vector128.LoadUnsafe(ref now, (nuint)i) - Vector128.LoadUnsafe(ref above, (nuint)i))
                    .StoreUnsafe(ref MemoryMarshal.GetReference(line), (nuint)i);
            for (; i < current.Length; ++i)
                line[i] = (byte)(current[i] - previous[i]);
        }

        /// <summary>Whether the row starting at the index repeats the row above it.</summary>
        private static bool SameRow(PixelRaster raster, int row, int width) =>
            raster.Grey != null
                ? raster.Grey.AsSpan(row, width).SequenceEqual(raster.Grey.AsSpan(row - width, width))
                : raster.Rgba.AsSpan(row, width).SequenceEqual(raster.Rgba.AsSpan(row - width, width));

        /// <summary>One row's pixels in the PNG's pixel format.</summary>
        private static void Convert(PixelRaster raster, RasterColours colours, int row, int width, byte[] current)
        {
            switch (colours.Kind)
            {
                case PixelKind.Bilevel or PixelKind.TwoColour when raster.Grey != null:
                    // Grey: 1 is white; palette: 1 is the second grey met.
                    byte zero = colours.Kind == PixelKind.Bilevel ? (byte)0 : (byte)colours.First;
                    ReadOnlySpan<byte> grey = raster.Grey.AsSpan(row, width);
                    int done = PackedBits(grey, zero, current);
                    for (int x = done; x < width; x += 8)
                    {
                        int bits = 0, end = Math.Min(8, width - x);
                        for (int b = 0; b < end; ++b)
                            bits |= (grey[x + b] != zero ? 1 : 0) << (7 - b);
                        current[x >> 3] = (byte)bits;
                    }
                    break;
                case PixelKind.Bilevel or PixelKind.TwoColour:
                    // Grey: 1 is white; palette: 1 is the second colour met.
                    bool bilevel = colours.Kind == PixelKind.Bilevel;
                    for (int x = 0; x < width; x += 8)
                    {
                        int bits = 0, end = Math.Min(8, width - x);
                        for (int b = 0; b < end; ++b)
                        {
                            uint pixel = raster.RgbaAt(row + x + b);
                            bits |= ((bilevel ? (byte)pixel != 0 : colours.IsSecond(pixel)) ? 1 : 0) << (7 - b);
                        }
                        current[x >> 3] = (byte)bits;
                    }
                    break;
                case PixelKind.Grey:
                    if (raster.Grey != null)
                    {
                        raster.Grey.AsSpan(row, width).CopyTo(current);
                    }
                    else
                    {
                        for (int x = 0; x < width; ++x)
                            current[x] = (byte)raster.Rgba[row + x];
                    }
                    break;
                case PixelKind.Rgb:
                    for (int x = 0; x < width; ++x)
                    {
                        uint p = raster.Rgba[row + x];
                        current[3 * x] = (byte)p;
                        current[3 * x + 1] = (byte)(p >> 8);
                        current[3 * x + 2] = (byte)(p >> 16);
                    }
                    break;
                default:
                    for (int x = 0; x < width; ++x)
                        BinaryPrimitives.WriteUInt32LittleEndian(current.AsSpan(4 * x), raster.Rgba[row + x]);
                    break;
            }
        }

        /// <summary>Sixteen grey pixels at a time as two bytes of bits, 1 for a
        /// pixel other than the zero level, the leftmost in the high bit; the
        /// pixels done (a multiple of 16).</summary>
        private static int PackedBits(ReadOnlySpan<byte> grey, byte zero, byte[] current)
        {
            if (!Vector128.IsHardwareAccelerated)
                return 0;
            var zeros = Vector128.Create(zero);
            int x = 0;
            for (; x + 16 <= grey.Length; x += 16)
            {
                uint others = ~Vector128.Equals(Vector128.Create(grey.Slice(x, 16)), zeros).ExtractMostSignificantBits();
                current[x >> 3] = s_reversed[others & 0xFF];
                current[(x >> 3) + 1] = s_reversed[(others >> 8) & 0xFF];
            }
            return x;
        }

        private static byte[] Reversed()
        {
            var reversed = new byte[256];
            for (int b = 0; b < 256; ++b)
                reversed[b] = (byte)((((ulong)b * 0x0202020202UL) & 0x010884422010UL) % 1023);
            return reversed;
        }

        private static void Chunk(Stream output, string type, ReadOnlySpan<byte> data)
        {
            Span<byte> head = stackalloc byte[8];
            BinaryPrimitives.WriteInt32BigEndian(head, data.Length);
            for (int i = 0; i < 4; ++i)
                head[4 + i] = (byte)type[i];
            output.Write(head);
            output.Write(data);
            uint crc = Crc32.Append(0xFFFFFFFFu, head[4..]);
            crc = Crc32.Append(crc, data) ^ 0xFFFFFFFFu;
            Span<byte> tail = stackalloc byte[4];
            BinaryPrimitives.WriteUInt32BigEndian(tail, crc);
            output.Write(tail);
        }
    }
}
