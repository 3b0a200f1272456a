using System;
using Vexlor.BarCode.Generation;
using Vexlor.BarCode.Imaging;
using Vexlor.BarCode.Zint;

namespace Vexlor.BarCode.Symbols
{
    /// <summary>
    /// How one barcode is made: what libzint is asked for (or the symbol
    /// built here, for the symbologies zint does not have), and how the
    /// picture lays it out: row heights, quiet zones, the text it shows.
    /// </summary>
    internal sealed class SymbolPlan
    {
        public SymbolPlan(ZintRequest request) => Request = request;

        public SymbolPlan(ZintSymbol built) => Built = built;

        /// <summary>Exactly one of the two is set.</summary>
        public ZintRequest Request { get; }
        public ZintSymbol Built { get; }

        public RowHeights Heights { get; set; } = RowHeights.Bars;

        /// <summary>zint's sizes (option 2) to try in turn, the smallest first,
        /// when a kind of symbol is asked for but not its size.</summary>
        public (int From, int To)? Sizes { get; set; }

        /// <summary>The height of every row in modules, set here rather than by
        /// zint or the bar height (PDF417's rows, DataBar Truncated's one row).</summary>
        public float RowModules { get; set; }

        /// <summary>The human-readable code text (linear symbols) rather than the
        /// two-dimensional display text.</summary>
        public bool ShowsCodeText { get; set; } = true;

        public int QuietLeft { get; set; } = 10;
        public int QuietRight { get; set; } = 10;
        public int QuietVertical { get; set; }

        /// <summary>The text shown from the symbol zint drew; by default zint's
        /// own text, or the code text when zint composes none.</summary>
        public Func<ZintSymbol, string> Shown { get; set; }

        /// <summary>The narrowest module in pixels the symbol is drawn with, whatever the
        /// x-dimension: a fixed-size symbol (MaxiCode) reads from no smaller one.</summary>
        public int LeastModule { get; set; } = 1;

        /// <summary>Why the symbol zint drew does not hold the text (zint's own faults); null when it does.</summary>
        public Func<ZintSymbol, string> Misdrawn { get; set; }

        public bool Bearers { get; set; }
        public bool BindsRows { get; set; }
        public EanKind? Ean { get; set; }
        public float ShortBarHeight { get; set; }

        /// <summary>A patch code that fills a page of this format, with this text beside it.</summary>
        public PatchFormat Page { get; set; }
        public string PageText { get; set; }

        /// <summary>An add-on, or a coupon's second symbol, after a gap in pixels.</summary>
        public SymbolPlan Next { get; set; }
        public float NextGap { get; set; }

        public SymbolPlan Matrix(int quietZone)
        {
            Heights = RowHeights.Matrix;
            ShowsCodeText = false;
            QuietLeft = QuietRight = QuietVertical = quietZone;
            return this;
        }
    }

    /// <summary>What a plan is made from.</summary>
    internal sealed record PlanInput(BaseEncodeType Type, string Text, BarcodeParameters Bars, RenderSettings Settings)
    {
        public bool ChecksumYes => Bars.IsChecksumEnabled == EnableChecksum.Yes;
        public bool ChecksumNo => Bars.IsChecksumEnabled == EnableChecksum.No;

        /// <summary>The text with the check characters zint shows when asked to
        /// show them, else as given.</summary>
        public Func<ZintSymbol, string> ShownWithChecks(string given, Func<string, string> fromZint = null) =>
            symbol => Bars.ChecksumAlwaysShow ? (fromZint ?? (t => t))(symbol.Text) : given;
    }
}
