namespace Vexlor.BarCode.Recognition
{
    /// <summary>
    /// What a symbol says besides its text, as its source reported it; <see cref="ResultBuilder"/>
    /// turns it into the result's extended parameters. Unset facts keep their defaults.
    /// </summary>
    internal sealed class SymbolDetails
    {
        /// <summary>The error correction level as the symbology names it ("L", "M", "Q", "H", "L1" ...); null unreported.</summary>
        public string ErrorLevel { get; set; }

        /// <summary>The symbol's version (QR 1-40, Micro QR 1-4, rMQR 1-32, Han Xin 1-84); 0 unreported.</summary>
        public int Version { get; set; }

        /// <summary>The symbol's place in a structured-append sequence; null for none.</summary>
        public StructuredAppend Sequence { get; set; }

        /// <summary>The symbol programs or initialises the reader.</summary>
        public bool ReaderInitialization { get; set; }

        /// <summary>The symbology identifier, "]Q1", "]C1", ...; null unreported.</summary>
        public string SymbologyIdentifier { get; set; }

        /// <summary>The code words of a linear symbol, start to stop (Code 128's code sets); null unreported.</summary>
        public byte[] Codewords { get; set; }

        /// <summary>The check characters a linear symbol carries apart from its data (Code 11); null for none.</summary>
        public string CheckCharacters { get; set; }

        /// <summary>MaxiCode's mode, 2-6; null unreported.</summary>
        public int? MaxiCodeMode { get; set; }

        /// <summary>The data is GS1 element strings (FNC1 in first position).</summary>
        public bool Gs1 { get; set; }

        /// <summary>A DataBar symbol announces a two-dimensional composite component.</summary>
        public bool CompositeLinked { get; set; }

        /// <summary>A MicroPDF417 symbol emulates Code 128.</summary>
        public bool Code128Emulation { get; set; }

        /// <summary>A MicroPDF417 symbol is linked to another symbol.</summary>
        public bool Linked { get; set; }

        /// <summary>The Macro PDF417 control block; null for none.</summary>
        public MacroPdf417Fields Macro { get; set; }

        /// <summary>Which 2D component of a GS1 composite symbol the reading is, or holds; null for none.</summary>
        public CompositeComponent? Component { get; set; }

        /// <summary>A GS1 composite symbol read whole: its components' types and texts; null for others.</summary>
        public CompositeParts Composite { get; set; }
    }

    /// <summary>A GS1 composite symbol's 2D component: CC-A and CC-B drawn as MicroPDF417-like rows, CC-C a PDF417.</summary>
    internal enum CompositeComponent { CcA, CcB, CcC }

    /// <summary>A GS1 composite symbol's components: the linear one's type (GS1-128 whatever special type
    /// its data has) and text, the 2D one's type (MicroPDF417 for CC-A and CC-B, PDF417 for CC-C) and text.</summary>
    internal sealed record CompositeParts(Symbology LinearType, string LinearText, Symbology TwoDType, string TwoDText);

    /// <summary>A symbol's place in a structured-append sequence: from 0, of how many, and the
    /// sequence's file id (QR parity, Aztec or Data Matrix file id; "" where the symbology has none).</summary>
    internal sealed record StructuredAppend(int Index, int Count, string FileId);
}
