namespace Vexlor.BarCode.Recognition
{
    /// <summary>The fields of a Macro PDF417 control block; a field the block leaves out keeps its default.</summary>
    internal sealed class MacroPdf417Fields
    {
        public string FileId { get; set; } = "";

        /// <summary>The segment's place, from 0; -1 unknown.</summary>
        public int SegmentIndex { get; set; } = -1;

        /// <summary>How many segments the file has; -1 unknown.</summary>
        public int SegmentCount { get; set; } = -1;

        public string FileName { get; set; } = "";

        /// <summary>Bytes; -1 unknown.</summary>
        public long FileSize { get; set; } = -1;

        public string Sender { get; set; } = "";

        public string Addressee { get; set; } = "";

        /// <summary>-1 unknown.</summary>
        public int Checksum { get; set; } = -1;

        /// <summary>Seconds since 1970; 0 unknown.</summary>
        public long TimeStamp { get; set; }

        /// <summary>The last segment of its file.</summary>
        public bool Terminator { get; set; }
    }
}
