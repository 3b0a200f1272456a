using System;
using System.Collections.Concurrent;
using System.Collections.Generic;
using System.Drawing;
using System.Numerics;
using System.Runtime.Intrinsics;
using SkiaSharp;
using Vexlor.BarCode.Generation;
using Vexlor.Drawing;

namespace Vexlor.BarCode.Imaging
{
    /// <summary>A hexagon with vertical sides (MaxiCode), by its centre and its
    /// height from vertex to vertex, in output pixels.</summary>
    internal readonly record struct HexagonShape(float X, float Y, float Diameter);

    /// <summary>A disc (width 0) or a ring of the width along its outline, in
    /// the bar colour or, when <see cref="Background"/>, in the back colour.</summary>
    internal readonly record struct CircleShape(float X, float Y, float Diameter, float Width, bool Background);

    /// <summary>A dark rectangle of a symbol, in output pixels (the library's own type: lists of it are
    /// compiled ahead of time, those of the drawing library's Rectangle in every new process).</summary>
    internal readonly record struct BarShape(int X, int Y, int Width, int Height);

    /// <summary>
    /// One symbol in output pixels, its quiet zone included, with its top-left
    /// corner at the origin: the dark rectangles of its bars or modules, its
    /// shapes, and the digits of an EAN or UPC text, which belong to the
    /// symbol's own layout. The picture around it is the layout's.
    /// </summary>
    internal sealed class SymbolGeometry
    {
        public int Width { get; private set; }
        public int Height { get; private set; }
        public ShapeList<BarShape> Bars { get; } = new();
        public ShapeList<HexagonShape> Hexagons { get; } = new();
        public ShapeList<CircleShape> Circles { get; } = new();

        /// <summary>Drawn over the modules in turn, in the back colour (Back) or the bar colour; null for
        /// none (made only when needed: a list of tuples is compiled at its first use in each process).</summary>
        public ShapeList<(Rectangle Area, bool Back)> Overlays { get; private set; }

        /// <summary>EAN and UPC digits, their left end and baseline; null for none.</summary>
        public ShapeList<(string Text, float Left, float Baseline, SKTypeface Typeface, float Size)> Digits { get; private set; }

        /// <summary>Whether the symbol shows its code text itself (EAN and UPC).</summary>
        public bool OwnsText { get; private set; }

        public static SymbolGeometry Of(EncodedSymbol symbol, RenderSettings settings, int module, int barHeight)
        {
            var geometry = new SymbolGeometry();
            if (symbol.Page != PatchFormat.PatchOnly)
                geometry.AddPatchPage(symbol, settings);
            else if (symbol.Heights == RowHeights.Matrix)
                geometry.AddMatrix(symbol, settings, module);
            else
                geometry.AddBars(symbol, settings, module, barHeight);
            return geometry;
        }

        private void AddMatrix(EncodedSymbol symbol, RenderSettings settings, int module)
        {
            int left = symbol.QuietLeft * module, top = symbol.QuietVertical * module;
            if (symbol.Shapes is { } shapes)
            {
                foreach (var h in shapes.Hexagons)
                    Hexagons.Add(new HexagonShape(left + h.X * module, top + h.Y * module, h.Diameter * module));
                foreach (var c in shapes.Circles)
                    Circles.Add(new CircleShape(left + c.X * module, top + c.Y * module, c.Diameter * module, c.Width * module,
                                                c.Background != 0));
                Width = checked(left + (int)MathF.Ceiling(shapes.Width * module) + symbol.QuietRight * module);
                Height = checked(2 * top + (int)MathF.Ceiling(shapes.Height * module));
                return;
            }
            // A row is as tall as the aspect ratio asks, else as the symbology draws it. (A plain loop: the
            // runtime's Array.Fill and Sum over ints are compiled at their first use in each process.)
            int rowHeight = settings.AspectRatio > 0 ? ModuleShape.RowHeight(module, settings.AspectRatio)
                : symbol.RowModules > 0 ? Math.Max(1, (int)MathF.Round(symbol.RowModules * module)) : module;
            int[] rows = new int[symbol.Rows];
            for (int row = 0; row < rows.Length; ++row)
                rows[row] = rowHeight;
            AddRuns(symbol, left, top, module, rows, null, 0);
            if (symbol.Emblem == SymbolEmblem.SwissCross)
                AddSwissCross(left, top, symbol.Columns * module);
            Width = checked(left + symbol.Columns * module + symbol.QuietRight * module);
            Height = checked(2 * top + rowHeight * rows.Length);
        }

        /// <summary>
        /// A patch code that fills a page: the page of the format at the
        /// resolution, the patch along each of its four edges (bars 0.08 inch
        /// narrow and 0.2 inch wide across a band an inch long, a quarter inch
        /// in from the edge, wherever the sheet is fed from), the patch's name
        /// and the page's text in its middle.
        /// </summary>
        private void AddPatchPage(EncodedSymbol symbol, RenderSettings settings)
        {
            float dpi = settings.Resolution;
            (float inchesWide, float inchesHigh) = symbol.Page switch
            {
                PatchFormat.A4 => (210f / 25.4f, 297f / 25.4f),
                PatchFormat.A4Landscape => (297f / 25.4f, 210f / 25.4f),
                PatchFormat.UsLetter => (8.5f, 11f),
                _ => (11f, 8.5f),
            };
            Width = checked((int)MathF.Round(inchesWide * dpi));
            Height = checked((int)MathF.Round(inchesHigh * dpi));
            int Px(float inches) => Math.Max(1, (int)MathF.Round(inches * dpi));
            int narrow = Px(0.08f), wide = Px(0.2f), band = Px(1f), margin = Px(0.25f);
            // The pattern's elements across the band: each module of the symbol is
            // 0.04 inch, two to a narrow element, five to a wide one.
            var runs = new List<(int Start, int Length)>();
            int at = 0;
            for (int column = 0; column < symbol.Columns;)
            {
                int run = column;
                while (run < symbol.Columns && symbol.IsDark(0, run) == symbol.IsDark(0, column))
                    ++run;
                int length = run - column >= 5 ? wide : narrow;
                if (symbol.IsDark(0, column))
                    runs.Add((at, length));
                at += length;
                column = run;
            }
            int pattern = at;
            foreach ((int start, int length) in runs)
            {
                int x = (Width - pattern) / 2 + start, y = (Height - pattern) / 2 + start;
                Bars.Add(new BarShape(x, margin, length, band));                      // top edge
                Bars.Add(new BarShape(x, Height - margin - band, length, band));      // bottom edge
                Bars.Add(new BarShape(margin, y, band, length));                      // left edge
                Bars.Add(new BarShape(Width - margin - band, y, band, length));       // right edge
            }
            OwnsText = true;
            if (settings.TextLocation == CodeLocation.None)
                return;
            Block font = Block.Of(settings.CodeText);
            float middle = Height / 2f;
            AddText(symbol.HumanReadable, Width / 2f, middle, font, false);
            if (!string.IsNullOrEmpty(symbol.PageText))
                AddText(symbol.PageText, Width / 2f, middle + 1.5f * font.Height, font, false);
        }

        /// <summary>
        /// The Swiss QR bill's cross in the centre of the code: 7 mm of a 46 mm
        /// code, a white margin around a black square, in it the white cross of
        /// the Swiss flag (arms 6 wide and 7 long, the cross 20 of the square's 32).
        /// </summary>
        private void AddSwissCross(int left, int top, int side)
        {
            int outer = (int)MathF.Round(side * 7f / 46f);
            outer += (side - outer) % 2;  // centred on whole pixels
            int margin = Math.Max(1, (int)MathF.Round(outer / 14f));
            int square = outer - 2 * margin;
            int span = (int)MathF.Round(square * 20f / 32f), arm = (int)MathF.Round(square * 6f / 32f);
            span += (square - span) % 2;
            arm += (span - arm) % 2;
            int x = left + (side - outer) / 2, y = top + (side - outer) / 2;
            Overlays ??= new();
            Overlays.Add((new Rectangle(x, y, outer, outer), true));
            Overlays.Add((new Rectangle(x + margin, y + margin, square, square), false));
            int c = x + outer / 2, m = y + outer / 2;
            Overlays.Add((new Rectangle(c - span / 2, m - arm / 2, span, arm), true));
            Overlays.Add((new Rectangle(c - arm / 2, m - span / 2, arm, span), true));
        }

        private void AddBars(EncodedSymbol symbol, RenderSettings settings, int module, int barHeight)
        {
            (int bearer, bool sides) = symbol.HasBearers ? Bearers(settings, module) : (0, false);
            int[] rows = RowPixels(symbol, module, barHeight);
            int bind = symbol.BindsRows ? module : 0;
            int barsHeight = bind * (rows.Length + 1);
            foreach (int row in rows)
                barsHeight += row;

            // EAN and UPC: digits below (or above) the bars, the guards reaching
            // into them; an add-on's digits stand above its bars.
            Block digits = null;
            bool below = settings.TextLocation == CodeLocation.Below, shown = settings.TextLocation != CodeLocation.None;
            bool addOn = symbol.EanText == EanText.AddOn;
            if (symbol.EanText != EanText.None && shown)
            {
                OwnsText = true;
                digits = Block.Of(settings.CodeText);
            }
            int space = (int)MathF.Round(settings.CodeText.Padding.Top + settings.CodeText.Padding.Bottom);
            int textBand = digits is null ? 0 : digits.Height + space;
            int barsTop = bearer + (digits != null && (!below || addOn) ? textBand : 0);
            int descent = digits != null && below && !addOn && symbol.GuardColumns != null
                ? space + (int)MathF.Round(digits.Ascent / 2)
                : 0;

            int left = symbol.QuietLeft * module + (sides ? bearer : 0);
            // A symbol of two element widths draws its wide ones as the wide-to-narrow ratio asks.
            int[] edges = ModuleShape.ColumnEdges(symbol, module, settings.WideNarrowRatio, settings.WideNarrowRatio > 0);
            AddRuns(symbol, left, barsTop + bind, module, rows, symbol.GuardColumns, descent, bind, edges);
            if (symbol.BindsRows)
            {
                int y = barsTop;
                for (int r = 0; r <= rows.Length; ++r)
                {
                    Bars.Add(new BarShape(left, y, edges[symbol.Columns], bind));
                    if (r < rows.Length)
                        y += bind + rows[r];
                }
            }
            float baseline = digits is null ? 0
                : below && !addOn ? barsTop + barsHeight + space + digits.Ascent
                : bearer + digits.Ascent;
            if (digits != null)
            {
                foreach (EanDigit digit in symbol.EanDigits)
                    AddText(digit.Text, left + digit.Centre * module, baseline, digits, digit.Small);
            }

            int symbolRight = left + edges[symbol.Columns];
            Width = checked(symbolRight + (sides ? bearer : 0) + symbol.QuietRight * module);
            Height = checked(barsTop + barsHeight + (addOn ? 0 : Math.Max(descent, below ? textBand : 0)) + bearer);
            if (bearer > 0)
            {
                Bars.Add(new BarShape(0, 0, Width, bearer));
                Bars.Add(new BarShape(0, Height - bearer, Width, bearer));
                if (sides)
                {
                    Bars.Add(new BarShape(0, bearer, bearer, Height - 2 * bearer));
                    Bars.Add(new BarShape(Width - bearer, bearer, bearer, Height - 2 * bearer));
                }
            }

            if (symbol.Next is { } next)
            {
                // The gap replaces this symbol's right quiet zone. An add-on's
                // bars end where the guards end; a coupon's second symbol is as
                // tall as the first and shows its text the same way.
                int nextLeft = symbolRight + (int)MathF.Round(symbol.NextGap);
                int nextBars = next.EanText == EanText.AddOn && digits != null && below
                    ? barsHeight + descent - textBand
                    : barsHeight;
                SymbolGeometry second = Of(next, settings, module, Math.Max(module, nextBars));
                int top = next.EanText == EanText.AddOn ? 0 : barsTop;
                for (int i = 0; i < second.Bars.Count; ++i)
                {
                    BarShape bar = second.Bars[i];
                    Bars.Add(new BarShape(bar.X + nextLeft, bar.Y + top, bar.Width, bar.Height));
                }
                for (int i = 0; i < (second.Digits?.Count ?? 0); ++i)
                {
                    var d = second.Digits[i];
                    Digits ??= new();
                    Digits.Add((d.Text, d.Left + nextLeft, d.Baseline + top, d.Typeface, d.Size));
                }
                if (next.EanText == EanText.None && digits != null && !string.IsNullOrEmpty(next.HumanReadable))
                    AddText(next.HumanReadable, nextLeft + (next.QuietLeft + next.Columns / 2f) * module, baseline, digits, false);
                Width = checked(nextLeft + second.Width);
                Height = Math.Max(Height, top + second.Height);
            }
        }

        private void AddText(string text, float centre, float baseline, Block font, bool small)
        {
            float size = small ? font.Size * 0.8f : font.Size;
            Digits ??= new();
            Digits.Add((text, centre - TextWidth(font.Typeface, size, text) / 2, baseline, font.Typeface, size));
        }

        /// <summary>Text widths and font heights, kept: the same digits come back barcode after barcode.</summary>
        private static readonly ConcurrentDictionary<(SKTypeface, float, string), float> s_widths = new();
        private static readonly ConcurrentDictionary<(SKTypeface, float), (float Ascent, float Descent)> s_heights = new();

        private static float TextWidth(SKTypeface face, float size, string text)
        {
            if (s_widths.TryGetValue((face, size, text), out float width))
                return width;
            using var font = new SKFont(face, size);
            width = font.MeasureText(text);
            if (s_widths.Count > 4096)
                s_widths.Clear();
            return s_widths[(face, size, text)] = width;
        }

        /// <summary>The height of each row in pixels, by the symbol's rule.</summary>
        private static int[] RowPixels(EncodedSymbol symbol, int module, int barHeight)
        {
            float[] heights = symbol.Drawn.RowHeights;
            int rows = symbol.Rows;
            var pixels = new int[rows];
            int shortBar = Math.Clamp((int)MathF.Round(symbol.ShortBarHeight), 1, barHeight);
            switch (symbol.Heights)
            {
                case RowHeights.FourState when rows == 3:
                    int ascender = (barHeight - shortBar) / 2;
                    pixels[0] = ascender;
                    pixels[1] = shortBar;
                    pixels[2] = barHeight - shortBar - ascender;
                    return pixels;
                case RowHeights.TwoHeights when rows == 2:
                    pixels[0] = barHeight - shortBar;
                    pixels[1] = shortBar;
                    return pixels;
            }
            if (rows == 1)
            {
                pixels[0] = symbol.RowModules > 0 ? Math.Max(1, (int)MathF.Round(symbol.RowModules * module)) : barHeight;
                return pixels;
            }
            // Rows of a fixed height (separators, stacked rows of a set height)
            // keep it; the others share what is left of the bar height.
            int fixedTotal = 0, shared = 0;
            for (int r = 0; r < rows; ++r)
            {
                if (heights[r] > 0)
                    fixedTotal += pixels[r] = Math.Max(1, (int)MathF.Round(heights[r] * module));
                else
                    ++shared;
            }
            if (shared > 0)
            {
                int left = Math.Max(barHeight - fixedTotal, shared * module), done = 0;
                for (int r = 0, n = 0; r < rows; ++r)
                {
                    if (heights[r] > 0)
                        continue;
                    int share = (int)((long)left * ++n / shared) - done;
                    pixels[r] = share;
                    done += share;
                }
            }
            return pixels;
        }

        /// <summary>The runs of dark modules of every row, each a rectangle as tall as
        /// its row; in guard columns the bars reach <paramref name="descent"/> lower.</summary>
        private void AddRuns(EncodedSymbol symbol, int left, int top, int module, int[] rows, bool[] guards, int descent,
                             int between = 0, int[] edges = null)
        {
            int columns = symbol.Columns, y = top;
            for (int row = 0; row < rows.Length; ++row)
            {
                if (guards == null && edges == null)
                {
                    AddRowRuns(symbol.Drawn.Modules.AsSpan(row * columns, columns), left, y, module, rows[row]);
                    y += rows[row] + between;
                    continue;
                }
                for (int column = 0; column < columns;)
                {
                    if (!symbol.IsDark(row, column))
                    {
                        ++column;
                        continue;
                    }
                    int run = column;
                    bool guard = guards != null && guards[column];
                    while (run < columns && symbol.IsDark(row, run) && (guards == null || guards[run] == guard))
                        ++run;
                    int extra = guard && row == rows.Length - 1 ? descent : 0;
                    int x = edges?[column] ?? column * module, end = edges?[run] ?? run * module;
                    Bars.Add(new BarShape(left + x, y, end - x, rows[row] + extra));
                    column = run;
                }
                y += rows[row] + between;
            }
        }

        /// <summary>A row's runs of dark modules as bars. The row is read as bits,
        /// 64 modules a word, and its runs found at the word's changes from
        /// light to dark and back: a module-by-module test mispredicts on a
        /// matrix's random modules.</summary>
        private void AddRowRuns(ReadOnlySpan<byte> modules, int left, int y, int module, int height)
        {
            Bars.EnsureCapacity(Bars.Count + (modules.Length + 1) / 2);  // the most runs a row holds
            int start = -1;  // where the open run starts, -1 when none is
            for (int at = 0; at < modules.Length; at += 64)
            {
                ulong dark = DarkBits(modules[at..]);
                ulong changes = dark ^ (dark << 1 | (start >= 0 ? 1UL : 0UL));
                for (; changes != 0; changes &= changes - 1)
                {
                    int column = at + BitOperations.TrailingZeroCount(changes);
                    if (start < 0)
                    {
                        start = column;
                        continue;
                    }
                    Bars.Add(new BarShape(left + start * module, y, (column - start) * module, height));
                    start = -1;
                }
            }
            if (start >= 0)
                Bars.Add(new BarShape(left + start * module, y, (modules.Length - start) * module, height));
        }

        /// <summary>Bit i set for a dark module i of the first 64 (none past the end).</summary>
        private static ulong DarkBits(ReadOnlySpan<byte> modules)
        {
            Span<byte> padded = stackalloc byte[64];
            scoped ReadOnlySpan<byte> word = modules;
            if (modules.Length < 64)
            {
                padded.Clear();
                modules.CopyTo(padded);
                word = padded;
            }
            ulong bits = 0;
            for (int i = 0; i < 64; i += 16)
            {
                ulong light = Vector128.Equals(Vector128.Create(word.Slice(i, 16)), Vector128<byte>.Zero).ExtractMostSignificantBits();
                bits |= (~light & 0xFFFF) << i;
            }
            return bits;
        }

        /// <summary>The bearer bars of ITF-14: their thickness (when unset five
        /// modules, about the 4.8 mm GS1 asks of a symbol of 1 mm modules, and
        /// zint's own), and whether they close the sides as a frame.</summary>
        private static (int, bool) Bearers(RenderSettings settings, int module)
        {
            if (settings.ItfBorderType == ITF14BorderType.None)
                return (0, false);
            int thickness = settings.ItfBorderThickness > 0 ? Math.Max(1, (int)MathF.Round(settings.ItfBorderThickness)) : 5 * module;
            return (thickness, settings.ItfBorderType is ITF14BorderType.Frame or ITF14BorderType.FrameOut);
        }

        /// <summary>The code text's font, measured by its digits.</summary>
        private sealed record Block(SKTypeface Typeface, float Size, float Ascent, int Height)
        {
            public static Block Of(RenderSettings.Caption caption)
            {
                SKTypeface face = FontLibrary.Find(caption.FontFamily, caption.FontStyle.HasFlag(FontStyle.Bold),
                                                   caption.FontStyle.HasFlag(FontStyle.Italic));
                float size = Math.Max(1f, caption.FontSize);
                (float ascent, float descent) = s_heights.GetOrAdd((face, size), key =>
                {
                    using var font = new SKFont(key.Item1, key.Item2);
                    return (-font.Metrics.Ascent, font.Metrics.Descent);
                });
                return new Block(face, size, ascent, (int)MathF.Ceiling(ascent + descent));
            }
        }
    }
}
