using System;
using System.Collections.Generic;
using System.Linq;
using System.Drawing;
using SkiaSharp;
using Vexlor.BarCode.Common;
using Vexlor.BarCode.Generation;
using Vexlor.Drawing;

namespace Vexlor.BarCode.Imaging
{
    /// <summary>Which text a line belongs to, for the settings of one of them (PDF's CMYK colours).</summary>
    internal enum TextRole
    {
        CodeText,
        CaptionAbove,
        CaptionBelow,
    }

    /// <summary>
    /// Where everything of one barcode picture goes, in output pixels: the
    /// dark rectangles, the human-readable text and the turn of the whole.
    /// Every output format draws from the same layout.
    /// </summary>
    internal sealed record BarcodeLayout
    {
        /// <summary>One line of text: its left end and baseline.</summary>
        public sealed record TextLine(string Text, float Left, float Baseline, SKTypeface Typeface, float Size, Color Color)
        {
            public bool Underline { get; init; }
            public bool Strikeout { get; init; }
            public TextRole Role { get; init; }
        }

        /// <summary>The frame around the picture: a stroke of the width along the outline.</summary>
        public sealed record FrameLine(RectangleF Outline, float Width, Color Color, BorderDashStyle DashStyle);

        private BarcodeLayout()
        {
        }

        /// <summary>Size before the turn.</summary>
        public int Width { get; private init; }
        public int Height { get; private init; }

        /// <summary>Size of the picture: the bounding box of the turned layout,
        /// or the size asked for when the picture is sized automatically.</summary>
        public int ImageWidth { get; private init; }
        public int ImageHeight { get; private init; }

        /// <summary>Degrees clockwise, in [0, 360).</summary>
        public float Angle { get; private init; }

        /// <summary>Where the turned layout sits in the picture, and how it is
        /// stretched (1 unless resampled to an asked size).</summary>
        public int OffsetX { get; private init; }
        public int OffsetY { get; private init; }
        public float ScaleX { get; private init; } = 1f;
        public float ScaleY { get; private init; } = 1f;

        /// <summary>Every pixel lies on the whole-pixel grid: a quarter turn, no stretch.</summary>
        public bool IsPixelAligned => Angle % 90f == 0f && ScaleX == 1f && ScaleY == 1f;

        public float Resolution { get; private init; }
        public bool AntiAlias { get; private init; }
        public Color BackColor { get; internal init; }
        public Color BarColor { get; internal init; }

        /// <summary>In the bar colour: the bars or modules, and bearer bars.</summary>
        public Rectangle[] Bars { get; private init; }

        /// <summary>The shapes of a symbol not drawn in squares: MaxiCode's
        /// hexagons and rings, DotCode's dots.</summary>
        public HexagonShape[] Hexagons { get; private init; } = ShapeList<HexagonShape>.None;
        public CircleShape[] Circles { get; private init; } = ShapeList<CircleShape>.None;

        private static readonly (Rectangle Area, bool Back)[] NoOverlays = new (Rectangle, bool)[0];

        /// <summary>Drawn over the bars in turn: a mark in the centre of a symbol.</summary>
        public (Rectangle Area, bool Back)[] Overlays { get; private init; } = NoOverlays;

        /// <summary>Everything lies in whole-pixel rectangles.</summary>
        public bool IsRectangular => Hexagons.Length == 0 && Circles.Length == 0;
        public IReadOnlyList<TextLine> Texts { get; internal init; }
        public FrameLine Border { get; internal init; }

        /// <summary>The options of the vector formats, as the generator has them.</summary>
        public ImageParameters Image { get; internal init; } = new ImageParameters();

        public bool IsOpaque => BackColor.A == 255 && BarColor.A == 255 && Texts.All(t => t.Color.A == 255)
                                && (Border is null || Border.Color.A == 255);

        /// <summary>A text measured, in one line or wrapped into several, waiting for its place.</summary>
        private sealed record Block(RenderSettings.Caption Caption, TextLines Lines, SKTypeface Typeface, float Size)
        {
            public int Outer => (int)MathF.Round(Caption.Padding.Top + Lines.Height + Caption.Padding.Bottom);
            public int Needs => (int)MathF.Ceiling(Caption.Padding.Left + Lines.Width + Caption.Padding.Right);
        }

        /// <summary>The layout of a picture of at most <see cref="PictureLimits.MaxPixels"/>: a larger
        /// one is refused, naming the settings that size it, before memory is taken for its pixels.</summary>
        public static BarcodeLayout Build(EncodedSymbol symbol, RenderSettings settings)
        {
            int module = Math.Max(symbol.LeastModule, (int)MathF.Round(settings.XDimension));
            int barHeight = Math.Max(1, (int)MathF.Round(settings.BarHeight));
            bool sized = settings.ImageWidth > 0 || settings.ImageHeight > 0;
            if (sized && (long)MathF.Round(settings.ImageWidth) * (long)MathF.Round(settings.ImageHeight) > PictureLimits.MaxPixels)
                throw TooLarge($"{MathF.Round(settings.ImageWidth)}x{MathF.Round(settings.ImageHeight)} pixels asked for", settings);
            BarcodeLayout layout;
            try
            {
                if (!sized)
                    layout = Build(symbol, settings, module, barHeight);
                else if (settings.AutoSizeMode == AutoSizeMode.None)
                    layout = OnCanvas(Build(symbol, settings, module, barHeight), settings);
                else
                    layout = AutoSized(symbol, settings);
            }
            catch (OverflowException)
            {
                throw TooLarge($"over {int.MaxValue} pixels on a side", settings);
            }
            if ((long)layout.ImageWidth * layout.ImageHeight > PictureLimits.MaxPixels)
                throw TooLarge($"{layout.ImageWidth}x{layout.ImageHeight} pixels", settings);
            return layout;
        }

        private static ArgumentException TooLarge(string size, RenderSettings settings) =>
            new($"the picture would be {size}: at most {PictureLimits.MaxPixels} pixels (64 megapixels) are drawn; "
                + $"its size comes from the x-dimension ({settings.XDimension} px), the bar height ({settings.BarHeight} px), "
                + $"the resolution ({settings.Resolution} dpi), the image size ({settings.ImageWidth}x{settings.ImageHeight} px, "
                + $"auto-size {settings.AutoSizeMode}) and the texts and padding");

        /// <summary>
        /// Without automatic sizing, an asked side is the picture's side: the
        /// barcode keeps its own size, centred on the background. One that
        /// does not fit is refused rather than cut (a cut barcode cannot be
        /// read); the automatic modes fit it.
        /// </summary>
        private static BarcodeLayout OnCanvas(BarcodeLayout layout, RenderSettings settings)
        {
            int askedWidth = (int)MathF.Round(settings.ImageWidth), askedHeight = (int)MathF.Round(settings.ImageHeight);
            if ((askedWidth > 0 && layout.ImageWidth > askedWidth) || (askedHeight > 0 && layout.ImageHeight > askedHeight))
            {
                throw new ArgumentException(
                    $"the barcode needs {layout.ImageWidth}x{layout.ImageHeight} pixels, more than the "
                    + $"{Side(askedWidth)}x{Side(askedHeight)} asked for; use AutoSizeMode.Nearest or "
                    + "AutoSizeMode.Interpolation to fit it, or a smaller x-dimension");
            }
            return Centred(layout, askedWidth > 0 ? askedWidth : layout.ImageWidth, askedHeight > 0 ? askedHeight : layout.ImageHeight);
        }

        private static BarcodeLayout Centred(BarcodeLayout layout, int width, int height) => layout with
        {
            ImageWidth = width,
            ImageHeight = height,
            OffsetX = (width - layout.ImageWidth) / 2,
            OffsetY = (height - layout.ImageHeight) / 2,
        };

        /// <summary>
        /// The picture at the size asked for. Nearest keeps whole-pixel
        /// modules, the largest that fit, and centres the barcode on the
        /// background (a linear barcode's bars grow to the height asked);
        /// Interpolation takes the same layout and resamples it to fill the
        /// size exactly. A side asked as 0 follows the barcode.
        /// </summary>
        private static BarcodeLayout AutoSized(EncodedSymbol symbol, RenderSettings settings)
        {
            float angle = Normalised(settings.RotationAngle);
            bool across = angle is 90f or 270f;
            int askedWidth = (int)MathF.Round(settings.ImageWidth), askedHeight = (int)MathF.Round(settings.ImageHeight);
            // The sides asked for, in the layout's own (unturned) direction.
            (int wantWidth, int wantHeight) = across ? (askedHeight, askedWidth) : (askedWidth, askedHeight);
            bool Fits(BarcodeLayout l) => (askedWidth <= 0 || l.ImageWidth <= askedWidth) && (askedHeight <= 0 || l.ImageHeight <= askedHeight);
            bool stretchBars = symbol.IsLinear && wantHeight > 0 && angle % 90f == 0f;
            int barHeight = stretchBars ? 1 : Math.Max(1, (int)MathF.Round(settings.BarHeight));

            // The module size is chosen only when an asked side depends on it;
            // otherwise (a linear barcode asked only for its height) it stays as set.
            bool moduleFits = wantWidth > 0 || (wantHeight > 0 && !stretchBars);
            int module = moduleFits ? 1 : Math.Max(symbol.LeastModule, (int)MathF.Round(settings.XDimension));
            BarcodeLayout smallest = Build(symbol, settings, module, barHeight);
            if (Fits(smallest))
            {
                if (moduleFits)
                {
                    int guess = Math.Min(wantWidth > 0 ? wantWidth / Math.Max(1, smallest.Width) : int.MaxValue,
                                         wantHeight > 0 && !stretchBars ? wantHeight / Math.Max(1, smallest.Height) : int.MaxValue);
                    module = Math.Clamp(guess, 1, 4096);
                    while (module > 1 && !Fits(Build(symbol, settings, module, barHeight)))
                        --module;
                    while (module < 4096 && Fits(Build(symbol, settings, module + 1, barHeight)))
                        ++module;
                }
            }
            else if (settings.AutoSizeMode == AutoSizeMode.Nearest)
            {
                throw new ArgumentException(
                    $"the barcode needs at least {smallest.ImageWidth}x{smallest.ImageHeight} pixels, "
                    + $"more than the {Side(askedWidth)}x{Side(askedHeight)} asked for; use AutoSizeMode.Interpolation to squeeze it");
            }
            BarcodeLayout layout = Build(symbol, settings, module, barHeight);
            if (stretchBars && layout.Height < wantHeight)
                layout = Build(symbol, settings, module, barHeight + wantHeight - layout.Height);
            int width = askedWidth > 0 ? askedWidth : layout.ImageWidth;
            int height = askedHeight > 0 ? askedHeight : layout.ImageHeight;
            if (settings.AutoSizeMode == AutoSizeMode.Interpolation)
            {
                return layout with
                {
                    ImageWidth = width,
                    ImageHeight = height,
                    ScaleX = (float)width / layout.ImageWidth,
                    ScaleY = (float)height / layout.ImageHeight,
                };
            }
            return Centred(layout, width, height);
        }

        private static string Side(int pixels) => pixels > 0 ? pixels.ToString() : "any";

        private static BarcodeLayout Build(EncodedSymbol symbol, RenderSettings settings, int module, int linearBarHeight)
        {
            SymbolGeometry geometry = SymbolGeometry.Of(symbol, settings, module, linearBarHeight);
            int symbolWidth = geometry.Width, symbolHeight = geometry.Height;

            string shown = symbol.ShowsCodeText ? symbol.HumanReadable : settings.TwoDDisplayText;
            Block codeText = settings.TextLocation != CodeLocation.None && !geometry.OwnsText && !string.IsNullOrEmpty(shown)
                ? Measure(settings.CodeText, symbolWidth, settings.CodeTextFontMode == FontMode.Auto, shown)
                : null;
            // Measured only when shown: a picture without text never loads the text engine.
            Block captionAbove = Measure(settings.CaptionAbove, symbolWidth, autoSize: false);
            Block captionBelow = Measure(settings.CaptionBelow, symbolWidth, autoSize: false);
            Block[] above = { captionAbove, settings.TextLocation == CodeLocation.Above ? codeText : null };
            Block[] below = { settings.TextLocation == CodeLocation.Below ? codeText : null, captionBelow };

            int border = settings.Border is null ? 0 : (int)MathF.Round(settings.Border.Width);
            int contentWidth = symbolWidth;
            foreach (Block[] side in new[] { above, below })
            {
                foreach (Block block in side)
                    contentWidth = Math.Max(contentWidth, block?.Needs ?? 0);
            }
            int left = border + (int)MathF.Round(settings.Padding.Left);
            int y = border + (int)MathF.Round(settings.Padding.Top);
            var texts = new List<TextLine>();
            void Place(Block block)
            {
                if (block is null)
                    return;
                RenderSettings.Edges pad = block.Caption.Padding;
                float room = contentWidth - pad.Left - pad.Right;
                for (int i = 0; i < block.Lines.Count; ++i)
                {
                    float lineWidth = block.Lines.Widths[i];
                    float textLeft = left + pad.Left + block.Caption.Alignment switch
                    {
                        TextAlignment.Left => 0,
                        TextAlignment.Right => room - lineWidth,
                        _ => (room - lineWidth) / 2,
                    };
                    texts.Add(new TextLine(block.Lines.Texts[i], textLeft, y + pad.Top + block.Lines.Baseline(i),
                                           block.Typeface, block.Size, block.Caption.Color)
                    {
                        Underline = block.Caption.FontStyle.HasFlag(FontStyle.Underline),
                        Strikeout = block.Caption.FontStyle.HasFlag(FontStyle.Strikeout),
                        Role = block == captionAbove ? TextRole.CaptionAbove
                            : block == captionBelow ? TextRole.CaptionBelow : TextRole.CodeText,
                    });
                }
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

            var bars = new Rectangle[geometry.Bars.Count];
            for (int i = 0; i < bars.Length; ++i)
            {
                BarShape bar = geometry.Bars[i];
                bars[i] = new Rectangle(symbolLeft + bar.X, symbolTop + bar.Y, bar.Width, bar.Height);
            }
            bars = BarInk.Apply(bars, settings.BarWidthReduction, settings.FilledBars, module);
            // The symbol's own digits (EAN and UPC) in the code text's font, colour and lines.
            FontStyle style = settings.CodeText.FontStyle;
            for (int i = 0; i < (geometry.Digits?.Count ?? 0); ++i)
            {
                var digit = geometry.Digits[i];
                texts.Add(new TextLine(digit.Text, symbolLeft + digit.Left, symbolTop + digit.Baseline, digit.Typeface,
                                       digit.Size, settings.CodeText.Color)
                {
                    Underline = style.HasFlag(FontStyle.Underline),
                    Strikeout = style.HasFlag(FontStyle.Strikeout),
                    Role = TextRole.CodeText,
                });
            }

            float angle = Normalised(settings.RotationAngle);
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
                Hexagons = geometry.Hexagons.ToArray(h => h with { X = h.X + symbolLeft, Y = h.Y + symbolTop }),
                Circles = geometry.Circles.ToArray(c => c with { X = c.X + symbolLeft, Y = c.Y + symbolTop }),
                Overlays = geometry.Overlays?.ToArray(o => (o.Area with { X = o.Area.X + symbolLeft, Y = o.Area.Y + symbolTop }, o.Back)) ?? NoOverlays,
                Texts = texts,
                Border = border == 0 ? null : new FrameLine(
                    new RectangleF(border / 2f, border / 2f, width - border, height - border), border,
                    settings.Border.Color, settings.Border.DashStyle),
            };
        }

        /// <summary>The text in its font, fitted to the barcode's width: made
        /// smaller when its size is automatic, wrapped unless it may not be.</summary>
        private static Block Measure(RenderSettings.Caption caption, int symbolWidth, bool autoSize, string text = null)
        {
            if (caption is null)
                return null;
            text ??= caption.Text;
            SKTypeface face = FontLibrary.Find(caption.FontFamily, caption.FontStyle.HasFlag(FontStyle.Bold),
                                               caption.FontStyle.HasFlag(FontStyle.Italic));
            float room = symbolWidth - caption.Padding.Left - caption.Padding.Right;
            float size = Math.Max(1f, caption.FontSize);
            if (autoSize)
                size = TextLines.SizeToFit(face, size, text, room);
            using var font = new SKFont(face, size);
            return new Block(caption, TextLines.Of(font, text, caption.NoWrap ? float.PositiveInfinity : room), face, size);
        }

        /// <summary>The placement as a matrix that maps layout points into the
        /// picture: the turn, the stretch, then the move to its place.</summary>
        public SKMatrix Turn()
        {
            SKMatrix turn = QuarterOrFreeTurn();
            if (ScaleX != 1f || ScaleY != 1f)
                turn = SKMatrix.CreateScale(ScaleX, ScaleY).PreConcat(turn);
            if (OffsetX != 0 || OffsetY != 0)
                turn = SKMatrix.CreateTranslation(OffsetX, OffsetY).PreConcat(turn);
            return turn;
        }

        /// <summary>Exact whole-pixel moves for quarter turns, about the centre
        /// of the turned bounding box otherwise.</summary>
        private SKMatrix QuarterOrFreeTurn()
        {
            (int turnedWidth, int turnedHeight) = TurnedSize(Width, Height, Angle);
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
                    SKMatrix back = SKMatrix.CreateTranslation(turnedWidth / 2f, turnedHeight / 2f);
                    return back.PreConcat(turn).PreConcat(toCentre);
            }
        }

        private static float Normalised(float degrees)
        {
            float angle = degrees % 360f;
            return angle < 0 ? angle + 360f : angle;
        }

        public static (int, int) TurnedSize(int width, int height, float angle)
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
