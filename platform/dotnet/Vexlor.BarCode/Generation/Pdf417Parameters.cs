using System;

namespace Vexlor.BarCode.Generation
{
    /// <summary>
    /// PDF417 and Macro PDF417 settings. Most settings have a second name from
    /// older versions of the API (`Pdf417...` beside the plain name,
    /// `Pdf417Macro...` beside `MacroPdf417...`); both names reach one value.
    /// </summary>
    public sealed class Pdf417Parameters
    {
        private int _columns;
        private int _rows;
        private float _aspectRatio;
        private int _fileId;
        private int _segmentId;
        private int _segmentsCount;
        private string _fileName = string.Empty;
        private string _sender = string.Empty;
        private string _addressee = string.Empty;
        private int _fileSize;
        private int _checksum;

        public Pdf417CompactionMode Pdf417CompactionMode { get; set; } = Pdf417CompactionMode.Auto;
        public Pdf417EncodeMode EncodeMode { get; set; } = Pdf417EncodeMode.Auto;
        public Pdf417EncodeMode Pdf417EncodeMode { get => EncodeMode; set => EncodeMode = value; }

        public Pdf417ErrorLevel ErrorLevel { get; set; } = Pdf417ErrorLevel.Level2;
        public Pdf417ErrorLevel Pdf417ErrorLevel { get => ErrorLevel; set => ErrorLevel = value; }

        /// <summary>Leaves out the right row indicators and stop patterns (compact PDF417).</summary>
        public bool Truncate { get; set; }
        public bool Pdf417Truncate { get => Truncate; set => Truncate = value; }

        /// <summary>Data columns; 0 chooses them from the aspect ratio.</summary>
        public int Columns
        {
            get => _columns;
            set => _columns = Guard.AutoOrInRange(value, 1, 30, nameof(Columns));
        }

        public int Rows
        {
            get => _rows;
            set => _rows = Guard.AutoOrInRange(value, 3, 90, nameof(Rows));
        }

        public float AspectRatio
        {
            get => _aspectRatio;
            set => _aspectRatio = Guard.Ratio(value, nameof(AspectRatio));
        }

        public int MacroPdf417FileID
        {
            get => _fileId;
            set => _fileId = Guard.AtLeast(value, 0, nameof(MacroPdf417FileID));
        }

        public int Pdf417MacroFileID { get => MacroPdf417FileID; set => MacroPdf417FileID = value; }

        /// <summary>The symbol's index within the file, from 0.</summary>
        public int MacroPdf417SegmentID
        {
            get => _segmentId;
            set => _segmentId = Guard.InRange(value, 0, 99998, nameof(MacroPdf417SegmentID));
        }

        public int Pdf417MacroSegmentID { get => MacroPdf417SegmentID; set => MacroPdf417SegmentID = value; }

        /// <summary>The number of symbols of the file; 0 leaves the optional field out.</summary>
        public int MacroPdf417SegmentsCount
        {
            get => _segmentsCount;
            set => _segmentsCount = Guard.InRange(value, 0, 99999, nameof(MacroPdf417SegmentsCount));
        }

        public int Pdf417MacroSegmentsCount
        {
            get => MacroPdf417SegmentsCount;
            set => MacroPdf417SegmentsCount = value;
        }

        public string MacroPdf417FileName
        {
            get => _fileName;
            set => _fileName = value ?? string.Empty;
        }

        public string Pdf417MacroFileName { get => MacroPdf417FileName; set => MacroPdf417FileName = value; }

        /// <summary>When the file was sent; the default value leaves the optional field out.</summary>
        public DateTime MacroPdf417TimeStamp { get; set; }
        public DateTime Pdf417MacroTimeStamp { get => MacroPdf417TimeStamp; set => MacroPdf417TimeStamp = value; }

        public string MacroPdf417Sender
        {
            get => _sender;
            set => _sender = value ?? string.Empty;
        }

        public string Pdf417MacroSender { get => MacroPdf417Sender; set => MacroPdf417Sender = value; }

        public string MacroPdf417Addressee
        {
            get => _addressee;
            set => _addressee = value ?? string.Empty;
        }

        public string Pdf417MacroAddressee { get => MacroPdf417Addressee; set => MacroPdf417Addressee = value; }

        /// <summary>The file's size in bytes; 0 leaves the optional field out.</summary>
        public int MacroPdf417FileSize
        {
            get => _fileSize;
            set => _fileSize = Guard.AtLeast(value, 0, nameof(MacroPdf417FileSize));
        }

        public int Pdf417MacroFileSize { get => MacroPdf417FileSize; set => MacroPdf417FileSize = value; }

        /// <summary>The file's 16-bit CRC; 0 leaves the optional field out.</summary>
        public int MacroPdf417Checksum
        {
            get => _checksum;
            set => _checksum = Guard.InRange(value, 0, ushort.MaxValue, nameof(MacroPdf417Checksum));
        }

        public int Pdf417MacroChecksum { get => MacroPdf417Checksum; set => MacroPdf417Checksum = value; }

        public ECIEncodings ECIEncoding { get; set; } = ECIEncodings.Iso8859_1;
        public ECIEncodings Pdf417ECIEncoding { get => ECIEncoding; set => ECIEncoding = value; }

        /// <summary>The encoding of the macro control block's texts.</summary>
        public ECIEncodings MacroPdf417ECIEncoding { get; set; } = ECIEncodings.Iso8859_1;

        public ECIEncodings Pdf417MacroECIEncoding
        {
            get => MacroPdf417ECIEncoding;
            set => MacroPdf417ECIEncoding = value;
        }

        public Pdf417MacroTerminator MacroPdf417Terminator { get; set; } = Pdf417MacroTerminator.Auto;

        public Pdf417MacroTerminator Pdf417MacroTerminator
        {
            get => MacroPdf417Terminator;
            set => MacroPdf417Terminator = value;
        }

        public bool IsReaderInitialization { get; set; }
        public MacroCharacter MacroCharacters { get; set; } = MacroCharacter.None;
        public bool IsLinked { get; set; }
        public bool IsCode128Emulation { get; set; }
    }
}
