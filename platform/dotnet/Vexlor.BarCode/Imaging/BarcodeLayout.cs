using System;
using System.Collections.Generic;
using System.Linq;
using System.Drawing;
using SkiaSharp;
using Vexlor.BarCode.Generation;
using Vexlor.Drawing;

namespace Vexlor.BarCode.Imaging
{
    /// <summary>
    /// Where everything of one barcode picture goes, in output pixels: the
    /// dark rectangles, the human-readable text and the turn of the whole.
    /// Every output format draws from the same layout.
    /// </summary>
    internal sealed class BarcodeLayout
    {
        /// <summary>One line of text: its left end and baseline.</summary>
        public sealed record TextLine(string Text, float Left, float Baseline, SKTypeface Typeface, float Size, Color Color);

        /// <summary>The frame around the picture: a stroke of the width along the outline.</summary>
        public sealed record FrameLine(RectangleF Outline, float Width, Color Color, BorderDashStyle DashStyle);

        private BarcodeLayout()
        {
        }

        /// <summary>Size before the turn.</summary>
        public int Width { get; private init; }
        public int Height { get; private init; }

        /// <summary>Size of the picture: the bounding box of the turned layout.</summary>
        public int ImageWidth { get; private init; }
        public int ImageHeight { get; private init; }

        /// <summary>Degrees clockwise, in [0, 360).</summary>
        public float Angle { get; private init; }

        public float Resolution { get; private init; }
        public bool AntiAlias { get; private init; }
        public Color BackColor { get; private init; }
        public Color BarColor { get; private init; }

        /// <summary>In the bar colour: the bars or modules, and bearer bars.</summary>
        public IReadOnlyList<Rectangle> Bars { get; private init; }
        public IReadOnlyList<TextLine> Texts { get; private init; }
        public FrameLine Border { get; private init; }

        public bool IsOpaque => BackColor.A == 255 && BarColor.A == 255 && Texts.All(t => t.Color.A == 255)
                                && (Border is null || Border.Color.A == 255);

        /// <summary>A text measured, waiting for its place.</summary>
        private sealed record Block(RenderSettings.Caption Caption, string Text, SKTypeface Typeface, float Size,
                                    float Width, float Ascent, int Height)
        {
            public int Outer => (int)MathF.Round(Caption.Padding.Top + Height + Caption.Padding.Bottom);
            public int Needs => (int)MathF.Ceiling(Caption.Padding.Left + Width + Caption.Padding.Right);
        }

        public static BarcodeLayout Build(EncodedSymbol symbol, RenderSettings settings)
        {
            int module = Math.Max(1, (int)MathF.Round(settings.XDimension));
            int columns = symbol.Modules.Width, rows = symbol.Modules.Height;
            int quiet = symbol.QuietZone * module;
            int barHeight = symbol.IsLinear ? Math.Max(1, (int)MathF.Round(settings.BarHeight)) : rows * module;
            (int bearer, bool sides) = symbol.HasBearers ? Bearers(settings, module) : (0, false);
            int symbolWidth = checked(columns * module + 2 * quiet + (sides ? 2 * bearer : 0));
            int symbolHeight = checked(barHeight + (symbol.IsLinear ? 2 * bearer : 2 * quiet));

            string shown = symbol.IsLinear ? symbol.HumanReadable : settings.TwoDDisplayText;
            Block codeText = settings.TextLocation != CodeLocation.None && !string.IsNullOrEmpty(shown)
                ? Measure(settings.CodeText, shown)
                : null;
            Block[] above = { Measure(settings.CaptionAbove), settings.TextLocation == CodeLocation.Above ? codeText : null };
            Block[] below = { settings.TextLocation == CodeLocation.Below ? codeText : null, Measure(settings.CaptionBelow) };

            int border = settings.Border is null ? 0 : (int)MathF.Round(settings.Border.Width);
            int contentWidth = above.Concat(below).Where(b => b != null).Select(b => b.Needs).Append(symbolWidth).Max();
            int left = border + (int)MathF.Round(settings.Padding.Left);
            int y = border + (int)MathF.Round(settings.Padding.Top);
            var texts = new List<TextLine>();
            void Place(Block block)
            {
                if (block is null)
                    return;
                RenderSettings.Edges pad = block.Caption.Padding;
                float room = contentWidth - pad.Left - pad.Right;
                float textLeft = left + pad.Left + block.Caption.Alignment switch
                {
                    TextAlignment.Left => 0,
                    TextAlignment.Right => room - block.Width,
                    _ => (room - block.Width) / 2,
                };
                texts.Add(new TextLine(block.Text, textLeft, y + pad.Top + block.Ascent, block.Typeface, block.Size,
                                       block.Caption.Color));
                y += block.Outer;
            }

            foreach (Block block in above)
                Place(block);
            int symbolLeft = left + (contentWidth - symbolWidth) / 2;
            int symbolTop = y;
            y = checked(y + symbolHeight);
            foreach (Block block in below)
                Place(block);
            int width = checked(left + contentWidth + (int)MathF.Round(settings.Padding.Right) + border);
            int height = checked(y + (int)MathF.Round(settings.Padding.Bottom) + border);

            var bars = new List<Rectangle>();
            int x0 = symbolLeft + quiet + (sides ? bearer : 0);
            int y0 = symbolTop + (symbol.IsLinear ? bearer : quiet);
            for (int row = 0; row < rows; ++row)
            {
                int top = y0 + row * module;
                int tall = symbol.IsLinear ? barHeight : module;
                for (int column = 0; column < columns;)
                {
                    if (!symbol.Modules[column, row])
                    {
                        ++column;
                        continue;
                    }
                    int run = column;
                    while (run < columns && symbol.Modules[run, row])
                        ++run;
                    bars.Add(new Rectangle(x0 + column * module, top, (run - column) * module, tall));
                    column = run;
                }
            }
            if (bearer > 0)
            {
                bars.Add(new Rectangle(symbolLeft, symbolTop, symbolWidth, bearer));
                bars.Add(new Rectangle(symbolLeft, symbolTop + symbolHeight - bearer, symbolWidth, bearer));
                if (sides)
                {
                    bars.Add(new Rectangle(symbolLeft, symbolTop + bearer, bearer, barHeight));
                    bars.Add(new Rectangle(symbolLeft + symbolWidth - bearer, symbolTop + bearer, bearer, barHeight));
                }
            }

            float angle = settings.RotationAngle % 360f;
            if (angle < 0)
                angle += 360f;
            (int imageWidth, int imageHeight) = TurnedSize(width, height, angle);
            return new BarcodeLayout
            {
                Width = width,
                Height = height,
                ImageWidth = imageWidth,
                ImageHeight = imageHeight,
                Angle = angle,
                Resolution = settings.Resolution,
                AntiAlias = settings.AntiAlias,
                BackColor = settings.BackColor,
                BarColor = settings.BarColor,
                Bars = bars,
                Texts = texts,
                Border = border == 0 ? null : new FrameLine(
                    new RectangleF(border / 2f, border / 2f, width - border, height - border), border,
                    settings.Border.Color, settings.Border.DashStyle),
            };
        }

        /// <summary>The bearer bars of ITF-14: their thickness (the module's
        /// when unset), and whether they close the sides as a frame.</summary>
        private static (int, bool) Bearers(RenderSettings settings, int module)
        {
            if (settings.ItfBorderType == ITF14BorderType.None)
                return (0, false);
            int thickness = settings.ItfBorderThickness > 0 ? Math.Max(1, (int)MathF.Round(settings.ItfBorderThickness)) : module;
            return (thickness, settings.ItfBorderType is ITF14BorderType.Frame or ITF14BorderType.FrameOut);
        }

        private static Block Measure(RenderSettings.Caption caption, string text = null)
        {
            if (caption is null)
                return null;
            text ??= caption.Text;
            SKTypeface face = FontLibrary.Find(caption.FontFamily, caption.FontStyle.HasFlag(FontStyle.Bold),
                                               caption.FontStyle.HasFlag(FontStyle.Italic));
            float size = Math.Max(1f, caption.FontSize);
            using var font = new SKFont(face, size);
            float ascent = -font.Metrics.Ascent;
            return new Block(caption, text, face, size, font.MeasureText(text), ascent,
                             (int)MathF.Ceiling(ascent + font.Metrics.Descent));
        }

        /// <summary>The turn as a matrix that maps layout points into the picture:
        /// exact whole-pixel moves for quarter turns, about the centre otherwise.</summary>
        public SKMatrix Turn()
        {
            switch (Angle)
            {
                case 0f:
                    return SKMatrix.Identity;
                case 90f:
                    return new SKMatrix(0, -1, Height, 1, 0, 0, 0, 0, 1);
                case 180f:
                    return new SKMatrix(-1, 0, Width, 0, -1, Height, 0, 0, 1);
                case 270f:
                    return new SKMatrix(0, 1, 0, -1, 0, Width, 0, 0, 1);
                default:
                    SKMatrix toCentre = SKMatrix.CreateTranslation(-Width / 2f, -Height / 2f);
                    SKMatrix turn = SKMatrix.CreateRotationDegrees(Angle);
                    SKMatrix back = SKMatrix.CreateTranslation(ImageWidth / 2f, ImageHeight / 2f);
                    return back.PreConcat(turn).PreConcat(toCentre);
            }
        }

        private static (int, int) TurnedSize(int width, int height, float angle)
        {
            if (angle is 0f or 180f)
                return (width, height);
            if (angle is 90f or 270f)
                return (height, width);
            double radians = angle * Math.PI / 180.0;
            double cos = Math.Abs(Math.Cos(radians)), sin = Math.Abs(Math.Sin(radians));
            return ((int)Math.Ceiling(width * cos + height * sin - 1e-6), (int)Math.Ceiling(width * sin + height * cos - 1e-6));
        }
    }
}
