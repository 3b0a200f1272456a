using System.Collections.Generic;
using System.Drawing;

namespace Vexlor.BarCode.Recognition
{
    /// <summary>One symbol the engine found, in the coordinates of the whole picture.</summary>
    internal sealed class Detection
    {
        /// <summary>The decode type read (the special type where the symbol is one: GS1QR, ISBN ...).</summary>
        public Symbology Symbology { get; init; }

        public string Text { get; init; }

        public byte[] Bytes { get; init; }

        /// <summary>Corners clockwise from the symbol's top left as read.</summary>
        public Point[] Corners { get; init; }

        public Rectangle Bounds { get; init; }

        /// <summary>Degrees, clockwise, of the symbol's top edge.</summary>
        public double Angle { get; init; }

        /// <summary>0 none (an incorrect symbol let through), 80 moderate (no check), 100 strong.</summary>
        public int Confidence { get; init; }

        /// <summary>Percent: the contrast between bars and spaces in the region.</summary>
        public double ReadingQuality { get; init; }

        /// <summary>What the symbol says besides its text.</summary>
        public SymbolDetails Details { get; init; } = new();

        /// <summary>The last character of the text is the check digit of those before it, where the symbology's
        /// check digit is optional (MSI): the reading may then be shorter than one without a check.</summary>
        public bool CheckDigitHolds { get; init; }

        /// <summary>A linear symbol: the box about the lines that read it, before its region grew to the
        /// bars' ends (which may reach a symbol printed right above or below); null for others.</summary>
        public Rectangle? ReadSpan { get; init; }

        /// <summary>How many scan lines read a linear symbol alike; null where the source does not count them.</summary>
        public int? Lines { get; init; }

        /// <summary>A linear symbol read from one row of a stacked symbol (rules part it from the rows
        /// about it): the stacked symbol, unread, not a symbol of its own.</summary>
        public bool StackedRow { get; init; }

        /// <summary>The symbologies whose symbols within this one's bounds are its own rows (Code 128 for
        /// Codablock-F), which the read then leaves out.</summary>
        public IReadOnlyCollection<Symbology> Supersedes { get; init; } = System.Array.Empty<Symbology>();
    }
}
