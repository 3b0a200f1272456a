namespace Vexlor.BarCode.Recognition
{
    /// <summary>Keys of <see cref="Detection.Details"/> that fill the extended parameters of a
    /// result, for any decoder: the engine's own and plugged-in ones.</summary>
    internal static class DetailKeys
    {
        /// <summary>string: the error correction level as the symbology names it ("L", "M", "Q", "H", "5", ...).</summary>
        public const string ErrorLevel = "ErrorLevel";

        /// <summary>int: the symbol's version (QR 1-40, Micro QR 1-4, rMQR 1-32, ...).</summary>
        public const string Version = "Version";

        /// <summary>int: position of the symbol in a structured-append sequence, from 0.</summary>
        public const string SequenceIndex = "SequenceIndex";

        /// <summary>int: how many symbols the structured-append sequence holds.</summary>
        public const string SequenceSize = "SequenceSize";

        /// <summary>string: the structured-append file identifier (QR parity, Aztec or Data Matrix file id).</summary>
        public const string SequenceId = "SequenceId";

        /// <summary>bool: the symbol programs or initialises the reader.</summary>
        public const string ReaderInitialization = "ReaderInitialization";

        /// <summary>string: the symbology identifier, "]Q1", "]C1", ...</summary>
        public const string SymbologyIdentifier = "SymbologyIdentifier";

        /// <summary>byte[]: the code words of a linear symbol, start to stop (Code 128's code sets).</summary>
        public const string Codewords = "Codewords";

        /// <summary>string: the check characters a linear symbol carries apart from its data (Code 11).</summary>
        public const string CheckCharacters = "CheckCharacters";

        /// <summary>int: MaxiCode mode 2-6.</summary>
        public const string MaxiCodeMode = "MaxiCodeMode";

        /// <summary>Rectangle: the box about the lines that read a linear symbol, before its region grew to
        /// the bars' ends (which may reach a symbol printed right above or below).</summary>
        public const string ReadSpan = "ReadSpan";

        /// <summary>int: how many scan lines read a linear symbol alike.</summary>
        public const string Lines = "Lines";

        /// <summary>bool: a linear symbol read from one row of a stacked symbol (rules part it from the
        /// rows about it): the stacked symbol, unread, not a symbol of its own.</summary>
        public const string StackedRow = "StackedRow";

        /// <summary>Symbology[]: the symbologies whose symbols within this one's bounds are its own rows
        /// (Code 128 for Codablock-F), which the read then leaves out.</summary>
        public const string Supersedes = "Supersedes";
    }
}
