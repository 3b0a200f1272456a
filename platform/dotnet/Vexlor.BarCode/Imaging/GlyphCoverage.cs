using System;
using SkiaSharp;

namespace Vexlor.BarCode.Imaging
{
    /// <summary>
    /// The coverage of one glyph as Skia draws it into a line's mask, kept by
    /// glyph, font, ink, baseline and the quarter pixel Skia puts the glyph
    /// at. Skia keeps a glyph's image by the same quarters and lays it on the
    /// mask at whole pixels, so a line laid out of these is the line Skia
    /// draws, however new its text.
    /// </summary>
    internal sealed class GlyphCoverage
    {
        private const int MostKept = 8192;

        private readonly record struct Key(SKTypeface Typeface, float Size, int Rgb, bool AntiAlias, float Baseline,
                                           int Height, ushort Glyph, int Quarter);

        private static readonly KeptDrawings<Key, GlyphCoverage> s_kept = new(MostKept);

        private GlyphCoverage(byte[] alpha, int width, int pen, int top, int bottom)
        {
            Alpha = alpha;
            Width = width;
            Pen = pen;
            Top = top;
            Bottom = bottom;
        }

        /// <summary>Row by row, one byte a pixel, as many rows as the line's mask; null when the glyph inks nothing.</summary>
        public byte[] Alpha { get; }
        public int Width { get; }

        /// <summary>The column the glyph's whole-pixel position falls on.</summary>
        public int Pen { get; }

        /// <summary>The first row the glyph inks and the row after its last.</summary>
        public int Top { get; }
        public int Bottom { get; }

        /// <summary>Where Skia puts a glyph whose origin lands at the x: the
        /// whole pixel and, with subpixel positions, the quarter within it
        /// (half a step added, as Skia rounds).</summary>
        public static (int Pixel, int Quarter) Place(float x, bool subpixel)
        {
            float rounded = x + (subpixel ? 0.125f : 0.5f);
            int pixel = (int)MathF.Floor(rounded);
            return (pixel, subpixel ? (int)(((long)(rounded * 65536f) >> 14) & 3) : 0);
        }

        /// <summary>The glyph drawn in the font (the line's typeface and size, its
        /// edging as the line's) and the text's ink, with its baseline at the y
        /// of a mask of the height. The typeface and size come from the line:
        /// the font's own are native calls and a look-up of the wrapper.</summary>
        public static GlyphCoverage Of(SKFont font, BarcodeLayout.TextLine line, SKColor ink, bool antiAlias, ushort glyph,
                                       int quarter, float baseline, int height)
        {
            var key = new Key(line.Typeface, line.Size, ink.Red | ink.Green << 8 | ink.Blue << 16, antiAlias, baseline,
                              height, glyph, quarter);
            return s_kept.Get(key, Draw, font);
        }

        private static GlyphCoverage Draw(Key key, SKFont font)
        {
            var ink = new SKColor((byte)key.Rgb, (byte)(key.Rgb >> 8), (byte)(key.Rgb >> 16));
            ushort[] glyphs = { key.Glyph };
            Span<float> advance = stackalloc float[1];
            Span<SKRect> bounds = stackalloc SKRect[1];
            font.GetGlyphWidths(glyphs, advance, bounds, null);
            // Two pixels more on each side than the outline: smoothing reaches one.
            int pen = Math.Max(0, -(int)MathF.Floor(bounds[0].Left)) + 2;
            // Whole blocks of sixteen (bare on the right), which the line's blend takes a step each.
            int width = (pen + Math.Max(0, (int)MathF.Ceiling(bounds[0].Right)) + 3 + 15) & ~15;
            byte[] alpha = TextCoverage.Mask(width, key.Height, ink, key.AntiAlias, (canvas, paint) =>
            {
                using var builder = new SKTextBlobBuilder();
                builder.AddRun(glyphs, font, SKPoint.Empty);
                using SKTextBlob blob = builder.Build();
                if (blob != null)
                    canvas.DrawText(blob, pen + key.Quarter / 4f, key.Baseline, paint);
            });
            int first = alpha.AsSpan().IndexOfAnyExcept((byte)0), last = alpha.AsSpan().LastIndexOfAnyExcept((byte)0);
            if (first < 0)
                return new GlyphCoverage(null, width, pen, 0, 0);
            return new GlyphCoverage(alpha, width, pen, first / width, last / width + 1);
        }
    }
}
