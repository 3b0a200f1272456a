namespace Vexlor.BarCode.Recognition.Symbols
{
    /// <summary>The names under which our readers report what a symbol says besides its text, beyond
    /// the engine's own <see cref="DetailKeys"/>.</summary>
    internal static class DetailNames
    {
        /// <summary>bool: a DataBar symbol announces a two-dimensional composite component.</summary>
        public const string CompositeLinked = "COMPOSITE_LINKED";

        /// <summary>bool: the data is GS1 element strings (FNC1 in first position).</summary>
        public const string Gs1 = "GS1";


        /// <summary>bool: MicroPDF417 emulating Code 128, or linked to another symbol.</summary>
        public const string Code128Emulation = "CODE128_EMULATION", Linked = "LINKED";

        /// <summary>The Macro PDF417 control block's fields beyond the segment's place and the file id
        /// (<see cref="DetailKeys.SequenceIndex"/>, <see cref="DetailKeys.SequenceSize"/>,
        /// <see cref="DetailKeys.SequenceId"/>).</summary>
        public const string MacroFileName = "MACRO_FILE_NAME", MacroTimeStamp = "MACRO_TIME_STAMP",
            MacroSender = "MACRO_SENDER", MacroAddressee = "MACRO_ADDRESSEE", MacroFileSize = "MACRO_FILE_SIZE",
            MacroChecksum = "MACRO_CHECKSUM", MacroTerminator = "MACRO_TERMINATOR";
    }
}
