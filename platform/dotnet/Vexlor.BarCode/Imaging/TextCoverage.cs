using System;
using SkiaSharp;

namespace Vexlor.BarCode.Imaging
{
    /// <summary>
    /// The coverage of one line of text as Skia draws it, in an alpha mask
    /// around a pen position inside a pixel. A line is laid out of its
    /// glyphs' coverages (see GlyphCoverage), so a new text costs no drawing
    /// once its letters have been met; a line Skia must draw whole (its
    /// underline, glyphs too large for images) and a line of a character or
    /// two are kept by text, font, ink and that position.
    /// </summary>
    internal sealed class TextCoverage
    {
        private const int MostKept = 1024;
        private const float LargestByGlyphs = 96f;
        private const int LongestKept = 2;

        /// <summary>Larger masks are drawn each time rather than kept.</summary>
        private const long MostPixelsKept = 1 << 20;

        private readonly record struct Key(string Text, SKTypeface Typeface, float Size, int Rgb, float PenX, float PenY,
                                           bool AntiAlias, bool Underline, bool Strikeout);

        private static readonly KeptDrawings<Key, TextCoverage> s_kept = new(MostKept);

        private TextCoverage(byte[] alpha, int width, int height, int left, int top)
        {
            Alpha = alpha;
            Width = width;
            Height = height;
            Left = left;
            Top = top;
        }

        /// <summary>Row by row, one byte a pixel.</summary>
        public byte[] Alpha { get; }
        public int Width { get; }
        public int Height { get; }

        /// <summary>Where the mask's corner lies from the pixel the pen stands in.</summary>
        public int Left { get; }
        public int Top { get; }

        /// <summary>The coverage of the line (its underline and strike-out included),
        /// smoothed or not, with its pen within the pixel (floor left, floor baseline),
        /// over the part of it that falls on a picture of the given size: a text far
        /// larger than the picture (a huge font under an EAN symbol) costs no more
        /// than the picture.</summary>
        public static TextCoverage Of(BarcodeLayout.TextLine text, bool antiAlias, int pictureWidth, int pictureHeight)
        {
            var key = new Key(text.Text, text.Typeface, text.Size, text.Color.R | text.Color.G << 8 | text.Color.B << 16,
                              text.Left - MathF.Floor(text.Left), text.Baseline - MathF.Floor(text.Baseline),
                              antiAlias, text.Underline, text.Strikeout);
            // Glyphs Skia would draw as outlines rather than images, and the
            // lines across, are drawn with the line. Those and the short lines
            // that recur (an EAN digit, where another stood) are kept whole.
            bool keep = text.Underline || text.Strikeout || text.Size > LargestByGlyphs || text.Text.Length <= LongestKept;
            if (keep && s_kept.TryGet(key, out TextCoverage kept) && kept.Fits(text, pictureWidth, pictureHeight))
                return kept;
            TextCoverage drawn = Draw(key, text, pictureWidth, pictureHeight, out bool whole);
            if (keep && whole && (long)drawn.Width * drawn.Height <= MostPixelsKept)
                s_kept.Keep(key, drawn);
            return drawn;
        }

        /// <summary>Whether the mask, placed for the text, lies wholly on the picture.</summary>
        private bool Fits(BarcodeLayout.TextLine text, int pictureWidth, int pictureHeight)
        {
            long x0 = (long)MathF.Floor(text.Left) + Left, y0 = (long)MathF.Floor(text.Baseline) + Top;
            return x0 >= 0 && y0 >= 0 && x0 + Width <= pictureWidth && y0 + Height <= pictureHeight;
        }

        private static TextCoverage Draw(Key key, BarcodeLayout.TextLine text, int pictureWidth, int pictureHeight, out bool whole)
        {
            var atPen = text with { Left = key.PenX, Baseline = key.PenY };
            using SKFont font = TextInk.Font(atPen, key.AntiAlias);
            SKFontMetrics metrics = font.Metrics;
            float advance = font.MeasureText(key.Text, out SKRect bounds);
            float below = Math.Max(metrics.Bottom, (metrics.UnderlinePosition ?? 0) + (metrics.UnderlineThickness ?? 1));
            // The rows the font may touch, the columns its ink and lines may reach, a pixel more on each side.
            int top = (int)MathF.Floor(key.PenY + metrics.Top) - 1, bottom = (int)MathF.Ceiling(key.PenY + below) + 2;
            int left = (int)MathF.Floor(key.PenX + Math.Min(bounds.Left, 0)) - 2;
            int right = (int)MathF.Ceiling(key.PenX + Math.Max(bounds.Right, advance)) + 2;
            // Only the part on the picture is drawn (the pen's pixel stands at floor(Left), floor(Baseline)).
            long penX = (long)MathF.Floor(text.Left), penY = (long)MathF.Floor(text.Baseline);
            int fullLeft = left, fullTop = top, fullRight = right, fullBottom = bottom;
            left = (int)Math.Max(left, -penX);
            top = (int)Math.Max(top, -penY);
            right = (int)Math.Min(right, pictureWidth - penX);
            bottom = (int)Math.Min(bottom, pictureHeight - penY);
            whole = left == fullLeft && top == fullTop && right == fullRight && bottom == fullBottom;
            if (right <= left || bottom <= top)
                return new TextCoverage(Array.Empty<byte>(), 0, 0, 0, 0);
            int width = right - left, height = bottom - top;
            var inMask = text with { Left = key.PenX - left, Baseline = key.PenY - top };
            var ink = new SKColor(text.Color.R, text.Color.G, text.Color.B);
            byte[] alpha = key.Underline || key.Strikeout || key.Size > LargestByGlyphs
                ? DrawnWhole(inMask, font, ink, key.AntiAlias, width, height)
                : LaidOut(inMask, font, ink, key.AntiAlias, width, height);
            return new TextCoverage(alpha, width, height, left, top);
        }

        /// <summary>The line as Skia draws it in one call.</summary>
        private static byte[] DrawnWhole(BarcodeLayout.TextLine inMask, SKFont font, SKColor ink, bool antiAlias,
                                         int width, int height) =>
            Mask(width, height, ink, antiAlias, (canvas, paint) =>
            {
                canvas.DrawText(inMask.Text, inMask.Left, inMask.Baseline, SKTextAlign.Left, font, paint);
                foreach (SKRect line in TextInk.Decorations(inMask, font))
                    canvas.DrawRect(line, paint);
            });

        /// <summary>An alpha mask of the size as Skia draws on it, its rows one
        /// after the other. Inked in the text's own colour, opaque: Skia shapes
        /// a glyph's coverage by the ink's lightness.</summary>
        public static byte[] Mask(int width, int height, SKColor ink, bool antiAlias, Action<SKCanvas, SKPaint> draw)
        {
            var info = new SKImageInfo(width, height, SKColorType.Alpha8, SKAlphaType.Premul);
            using var mask = new SKBitmap(info);
            using (var canvas = new SKCanvas(mask))
            using (var paint = new SKPaint { Color = ink, IsAntialias = antiAlias })
            {
                canvas.Clear(SKColors.Transparent);
                draw(canvas, paint);
            }
            var alpha = new byte[width * height];
            ReadOnlySpan<byte> pixels = mask.GetPixelSpan();
            for (int row = 0; row < height; ++row)
                pixels.Slice(row * mask.RowBytes, width).CopyTo(alpha.AsSpan(row * width));
            return alpha;
        }

        /// <summary>The line laid out of its glyphs' kept coverages, where Skia
        /// puts them, each over those before it as Skia blends a glyph onto an
        /// alpha mask (an opaque ink, its coverage the weight).</summary>
        private static byte[] LaidOut(BarcodeLayout.TextLine inMask, SKFont font, SKColor ink, bool antiAlias,
                                      int width, int height)
        {
            var alpha = new byte[width * height];
            ushort[] glyphs = font.GetGlyphs(inMask.Text);
            SKPoint[] positions = font.GetGlyphPositions(glyphs, SKPoint.Empty);
            bool subpixel = font.Subpixel;
            for (int i = 0; i < glyphs.Length; ++i)
            {
                (int pixel, int quarter) = GlyphCoverage.Place(positions[i].X + inMask.Left, subpixel);
                GlyphCoverage glyph = GlyphCoverage.Of(font, inMask, ink, antiAlias, glyphs[i], quarter, inMask.Baseline, height);
                if (glyph.Alpha == null)
                    continue;
                int shift = pixel - glyph.Pen;
                int from = Math.Max(0, -shift), to = Math.Min(glyph.Width, width - shift);
                for (int row = glyph.Top; row < glyph.Bottom && from < to; ++row)
                {
                    CoverageBlend.OverMask(alpha.AsSpan(row * width + from + shift, to - from),
                                           glyph.Alpha.AsSpan(row * glyph.Width + from, to - from));
                }
            }
            return alpha;
        }
    }
}
