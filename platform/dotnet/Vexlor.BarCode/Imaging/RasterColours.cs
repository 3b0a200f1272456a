using System;

namespace Vexlor.BarCode.Imaging
{
    /// <summary>The smallest pixel format that holds a raster's colours exactly.</summary>
    internal enum PixelKind
    {
        Bilevel,   // black and white only
        TwoColour, // any two colours, transparency included
        Grey,      // opaque greys
        Rgb,       // opaque colours
        Rgba,
    }

    /// <summary>
    /// What the raster writers need to know of a picture's colours: its
    /// pixel kind and, for two colours, the two (RGBA words, R in the low
    /// byte), the first met first. One pass over the pixels serves every
    /// format.
    /// </summary>
    internal readonly struct RasterColours
    {
        private RasterColours(PixelKind kind, uint first, uint second)
        {
            Kind = kind;
            First = first;
            Second = second;
        }

        public PixelKind Kind { get; }
        public uint First { get; }
        public uint Second { get; }

        /// <summary>Every colour is fully opaque.</summary>
        public bool IsOpaque => Kind is not (PixelKind.Rgba or PixelKind.TwoColour) || (First & Second) >> 24 == 255;

        public static RasterColours Of(PixelRaster raster) =>
            raster.Grey != null ? OfGrey(raster.Grey) : OfColour(raster.Rgba);

        /// <summary>Whether a two-colour pixel is the second colour (index 1).</summary>
        public bool IsSecond(uint rgba) => rgba != First;

        /// <summary>Two grey levels at most are found with two vector searches,
        /// which stop at the first third level.</summary>
        private static RasterColours OfGrey(byte[] grey)
        {
            byte first = grey[0];
            int at = grey.AsSpan().IndexOfAnyExcept(first);
            byte second = at < 0 ? first : grey[at];  // one colour: both entries alike
            if (at >= 0 && ByteRuns.IndexOfNeither(grey.AsSpan(at), first, second) >= 0)
                return new RasterColours(PixelKind.Grey, 0, 0);
            uint a = first * 0x010101u | 0xFF000000u, b = second * 0x010101u | 0xFF000000u;
            return new RasterColours(first is 0 or 255 && second is 0 or 255 ? PixelKind.Bilevel : PixelKind.TwoColour, a, b);
        }

        private static RasterColours OfColour(uint[] rgba)
        {
            uint first = rgba[0];
            int at = rgba.AsSpan().IndexOfAnyExcept(first);
            uint second = at < 0 ? first : rgba[at];
            if (at < 0 || rgba.AsSpan(at).IndexOfAnyExcept(first, second) < 0)
                return new RasterColours(PixelKind.TwoColour, first, second);
            bool opaque = true, grey = true;
            foreach (uint c in rgba)
            {
                opaque &= c >> 24 == 255;
                grey &= (byte)c == (byte)(c >> 8) && (byte)c == (byte)(c >> 16);
            }
            return new RasterColours(!opaque ? PixelKind.Rgba : grey ? PixelKind.Grey : PixelKind.Rgb, 0, 0);
        }
    }
}
