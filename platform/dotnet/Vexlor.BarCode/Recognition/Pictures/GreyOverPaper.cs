using System;
using System.Runtime.InteropServices;
using System.Runtime.Intrinsics;

namespace Vexlor.BarCode.Recognition.Pictures
{
    /// <summary>
    /// Colour pixels to grey levels: Rec. 601 luma laid over white paper by
    /// the pixel's alpha, in whole numbers, so that every path gives the same
    /// level for the same colour.
    /// </summary>
    internal static class GreyOverPaper
    {
        public static byte Grey(byte r, byte g, byte b, byte a)
        {
            int y = (r * 77 + g * 150 + b * 29) >> 8;
            return (byte)((y * a + 255 * (255 - a)) / 255);
        }

        /// <summary>Pixels of four bytes, blue, green, red and alpha (a little-endian ARGB word),
        /// to one grey level each.</summary>
        public static void FromBgra(ReadOnlySpan<byte> bgra, Span<byte> grey)
        {
            if (bgra.Length != grey.Length * 4)
                throw new ArgumentException("four bytes of colour a grey level are needed");
            ReadOnlySpan<uint> pixels = MemoryMarshal.Cast<byte, uint>(bgra);
            int done = Vector256.IsHardwareAccelerated ? FromBgraVectors(pixels, grey) : 0;
            for (int i = done; i < grey.Length; ++i)
            {
                uint c = pixels[i];
                grey[i] = Grey((byte)(c >> 16), (byte)(c >> 8), (byte)c, (byte)(c >> 24));
            }
        }

        /// <summary>32 pixels a step; returns how many pixels it turned.</summary>
        private static int FromBgraVectors(ReadOnlySpan<uint> pixels, Span<byte> grey)
        {
            const int Step = 32;
            int count = grey.Length - grey.Length % Step;
            for (int i = 0; i < count; i += Step)
            {
                Vector256<ushort> low = Vector256.Narrow(Level(pixels.Slice(i)), Level(pixels.Slice(i + 8)));
                Vector256<ushort> high = Vector256.Narrow(Level(pixels.Slice(i + 16)), Level(pixels.Slice(i + 24)));
                Vector256.Narrow(low, high).CopyTo(grey.Slice(i));
            }
            return count;
        }

        /// <summary>The grey levels of 8 pixels, each in a 32-bit lane.</summary>
        private static Vector256<uint> Level(ReadOnlySpan<uint> pixels)
        {
            Vector256<uint> c = Vector256.Create(pixels);
            Vector256<uint> mask = Vector256.Create(0xFFu);
            Vector256<uint> b = c & mask;
            Vector256<uint> g = (c >> 8) & mask;
            Vector256<uint> r = (c >> 16) & mask;
            Vector256<uint> a = c >> 24;
            Vector256<uint> y = (r * 77u + g * 150u + b * 29u) >> 8;
            Vector256<uint> over = y * a + (mask - a) * 255u;
            // over / 255, exact for every value up to 255 * 255.
            return (over + Vector256<uint>.One + (over >> 8)) >> 8;
        }
    }
}
