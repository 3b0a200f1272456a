using System;
using Vexlor.BarCode.Zint;

namespace Vexlor.BarCode.Imaging
{
    /// <summary>How the rows of a symbol get their heights.</summary>
    internal enum RowHeights
    {
        /// <summary>Square modules: every row one module tall.</summary>
        Matrix,

        /// <summary>Bars: rows of a fixed height keep it (in modules), the
        /// others share the bar height.</summary>
        Bars,

        /// <summary>Four-state postal bars: ascender, tracker and descender rows,
        /// the tracker as tall as the short bar height.</summary>
        FourState,

        /// <summary>Postnet and Planet: tall and short bars, the short ones as
        /// tall as the short bar height.</summary>
        TwoHeights,
    }

    /// <summary>A mark drawn over the centre of a symbol.</summary>
    internal enum SymbolEmblem
    {
        None,

        /// <summary>The Swiss QR bill's cross: a black square with a white cross,
        /// in a white margin.</summary>
        SwissCross,
    }

    /// <summary>Where the human-readable text of an EAN or UPC symbol goes.</summary>
    internal enum EanText
    {
        None,

        /// <summary>Digits under their bars, the guards descending between them,
        /// the first (and for UPC the last) digit outside the guards.</summary>
        Split,

        /// <summary>An add-on: its digits above its bars.</summary>
        AddOn,
    }

    /// <summary>One digit or group of an EAN or UPC text, centred on a column
    /// (in modules from the symbol's left edge); small outside the guards of UPC.</summary>
    internal sealed record EanDigit(string Text, float Centre, bool Small);

    /// <summary>
    /// The modules of one encoded symbol, without its quiet zone, and what
    /// the picture needs to draw it: how tall its rows are, the shapes of a
    /// symbol not drawn in squares, the text it shows and where.
    /// </summary>
    internal sealed class EncodedSymbol
    {
        public EncodedSymbol(ZintSymbol drawn, RowHeights heights)
        {
            Drawn = drawn;
            Heights = heights;
        }

        /// <summary>zint's modules, row heights and shapes.</summary>
        public ZintSymbol Drawn { get; }
        public int Columns => Drawn.Columns;
        public int Rows => Drawn.Rows;
        public bool IsDark(int row, int column) => Drawn.IsDark(row, column);

        public RowHeights Heights { get; }

        /// <summary>Drawn at the bar height rather than in square modules.</summary>
        public bool IsLinear => Heights != RowHeights.Matrix;

        /// <summary>Every row this many modules tall, when set (PDF417's rows,
        /// DataBar Truncated's one row).</summary>
        public float RowModules { get; init; }

        /// <summary>Shows the human-readable code text rather than the
        /// two-dimensional display text.</summary>
        public bool ShowsCodeText { get; init; }

        /// <summary>Hexagons and circles (MaxiCode, DotCode) in place of square modules.</summary>
        public SymbolShapes Shapes => Drawn.Shapes;

        /// <summary>Modules of background kept before and after the symbol, and
        /// (matrix symbols) above and below it.</summary>
        public int QuietLeft { get; init; }
        public int QuietRight { get; init; }
        public int QuietVertical { get; init; }

        /// <summary>The larger side quiet zone, kept on every side of a matrix symbol.</summary>
        public int QuietZone => Math.Max(QuietLeft, QuietRight);

        /// <summary>The text printed with a linear symbol: the code text with
        /// the check characters it shows.</summary>
        public string HumanReadable { get; init; }

        /// <summary>The short bars of postal symbols, in pixels.</summary>
        public float ShortBarHeight { get; init; }

        /// <summary>ITF-14's bearer bars belong around it.</summary>
        public bool HasBearers { get; init; }

        /// <summary>The narrowest module in pixels it is drawn with, whatever the x-dimension.</summary>
        public int LeastModule { get; init; } = 1;

        /// <summary>Code 16K and Codablock-F: a one-module bar above, below and
        /// between the rows.</summary>
        public bool BindsRows { get; init; }

        /// <summary>EAN and UPC: how their digits are laid out, and the columns
        /// of the guard bars, which descend into the text.</summary>
        public EanText EanText { get; init; }
        public EanDigit[] EanDigits { get; init; }
        public bool[] GuardColumns { get; init; }

        /// <summary>A second symbol drawn to the right after a gap in pixels:
        /// an EAN or UPC add-on, or the second symbol of a coupon.</summary>
        public EncodedSymbol Next { get; init; }
        public float NextGap { get; init; }

        public SymbolEmblem Emblem { get; init; }

        /// <summary>A patch code drawn on a page of this format (PatchOnly: on its own),
        /// the page's text in its middle.</summary>
        public Generation.PatchFormat Page { get; init; }
        public string PageText { get; init; }
    }
}
