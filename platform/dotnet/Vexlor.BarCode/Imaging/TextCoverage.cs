using System;
using System.Collections.Concurrent;
using SkiaSharp;

namespace Vexlor.BarCode.Imaging
{
    /// <summary>
    /// The coverage of one line of text as Skia draws it, in an alpha mask
    /// around a pen position inside a pixel. Masks are kept by text, font,
    /// ink and that position: a label printed again, and an EAN digit standing
    /// where another stood, take the mask drawn before, with the same shades.
    /// </summary>
    internal sealed class TextCoverage
    {
        private const int MostKept = 1024;

        /// <summary>Larger masks are drawn each time rather than kept.</summary>
        private const long MostPixelsKept = 1 << 20;

        private readonly record struct Key(string Text, SKTypeface Typeface, float Size, int Rgb, float PenX, float PenY,
                                           bool AntiAlias, bool Underline, bool Strikeout);

        private static readonly ConcurrentDictionary<Key, TextCoverage> s_kept = new();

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
            if (s_kept.TryGetValue(key, out TextCoverage kept) && kept.Fits(text, pictureWidth, pictureHeight))
                return kept;
            TextCoverage drawn = Draw(key, text, pictureWidth, pictureHeight, out bool whole);
            if (!whole || (long)drawn.Width * drawn.Height > MostPixelsKept)
                return drawn;
            if (s_kept.Count >= MostKept)
                s_kept.Clear();
            s_kept[key] = drawn;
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
            var info = new SKImageInfo(width, height, SKColorType.Alpha8, SKAlphaType.Premul);
            using var mask = new SKBitmap(info);
            var inMask = text with { Left = key.PenX - left, Baseline = key.PenY - top };
            using (var canvas = new SKCanvas(mask))
            // Inked in the text's own colour, opaque: Skia shapes a glyph's
            // coverage by the ink's lightness, and the canvas drawing uses it.
            using (var paint = new SKPaint { Color = new SKColor(text.Color.R, text.Color.G, text.Color.B), IsAntialias = key.AntiAlias })
            {
                canvas.Clear(SKColors.Transparent);
                canvas.DrawText(key.Text, inMask.Left, inMask.Baseline, SKTextAlign.Left, font, paint);
                foreach (SKRect line in TextInk.Decorations(inMask, font))
                    canvas.DrawRect(line, paint);
            }
            var alpha = new byte[width * height];
            ReadOnlySpan<byte> pixels = mask.GetPixelSpan();
            for (int row = 0; row < height; ++row)
                pixels.Slice(row * mask.RowBytes, width).CopyTo(alpha.AsSpan(row * width));
            return new TextCoverage(alpha, width, height, left, top);
        }
    }
}
