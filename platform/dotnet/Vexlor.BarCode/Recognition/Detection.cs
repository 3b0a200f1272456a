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

        /// <summary>What the decoder said besides the text: error correction level,
        /// structured-append position, symbology identifier, Australia Post fields.</summary>
        public IReadOnlyDictionary<string, object> Details { get; init; } = new Dictionary<string, object>();
    }
}
