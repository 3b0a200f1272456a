using System;

namespace Vexlor.BarCode.Generation
{
    // A property named with the symbology's prefix is the same setting as its
    // unprefixed partner, under the name older versions of the API used.

    /// <summary>A symbol's place in a structured-append sequence: its number,
    /// from 1, and the number of symbols; both 0 when the message is not split.
    /// Whether the number lies within the count is checked when generating.</summary>
    internal sealed class SymbolSequence
    {
        private readonly int _maxCount;
        private int _id;
        private int _count;

        public SymbolSequence(int maxCount) => _maxCount = maxCount;

        public int Id
        {
            get => _id;
            set => _id = Guard.InRange(value, 0, _maxCount, "barcode id");
        }

        public int Count
        {
            get => _count;
            set => _count = Guard.AutoOrInRange(value, 2, _maxCount, "barcodes count");
        }

        /// <summary>ArgumentException when the number does not lie within the count.</summary>
        public void CheckComplete(string symbology)
        {
            if (_count != 0 && (_id < 1 || _id > _count))
                throw new ArgumentException($"{symbology} symbol {_id} of {_count} is outside its structured-append sequence");
        }
    }

    public sealed class AztecParameters
    {
        private readonly SymbolSequence _sequence = new SymbolSequence(26);
        private string _fileId = string.Empty;
        private int _errorLevel = 23;
        private int _layersCount;
        private float _aspectRatio;

        public AztecEncodeMode EncodeMode { get; set; } = AztecEncodeMode.Auto;
        public AztecEncodeMode AztecEncodeMode { get => EncodeMode; set => EncodeMode = value; }

        public ECIEncodings ECIEncoding { get; set; } = ECIEncodings.Iso8859_1;

        internal SymbolSequence Sequence => _sequence;

        public int StructuredAppendBarcodeId { get => _sequence.Id; set => _sequence.Id = value; }
        public int StructuredAppendBarcodesCount { get => _sequence.Count; set => _sequence.Count = value; }

        public string StructuredAppendFileId
        {
            get => _fileId;
            set => _fileId = value ?? string.Empty;
        }

        /// <summary>The share of error correction, in percent.</summary>
        public int ErrorLevel
        {
            get => _errorLevel;
            set => _errorLevel = Guard.InRange(value, 5, 95, nameof(ErrorLevel));
        }

        public int AztecErrorLevel { get => ErrorLevel; set => ErrorLevel = value; }

        public AztecSymbolMode SymbolMode { get; set; } = AztecSymbolMode.Auto;
        public AztecSymbolMode AztecSymbolMode { get => SymbolMode; set => SymbolMode = value; }

        /// <summary>0 chooses the number of layers from the data.</summary>
        public int LayersCount
        {
            get => _layersCount;
            set => _layersCount = Guard.InRange(value, 0, 32, nameof(LayersCount));
        }

        public bool IsReaderInitialization { get; set; }

        public float AspectRatio
        {
            get => _aspectRatio;
            set => _aspectRatio = Guard.Ratio(value, nameof(AspectRatio));
        }
    }

    public sealed class DataMatrixParameters
    {
        private readonly SymbolSequence _sequence = new SymbolSequence(16);
        private int _fileId;
        private int _columns;
        private int _rows;
        private float _aspectRatio;

        public DataMatrixEccType EccType { get; set; } = DataMatrixEccType.Ecc200;
        public DataMatrixEccType DataMatrixEcc { get => EccType; set => EccType = value; }

        public DataMatrixVersion Version { get; set; } = DataMatrixVersion.Auto;
        public DataMatrixVersion DataMatrixVersion { get => Version; set => Version = value; }

        public DataMatrixEncodeMode EncodeMode { get; set; } = DataMatrixEncodeMode.Auto;
        public DataMatrixEncodeMode DataMatrixEncodeMode { get => EncodeMode; set => EncodeMode = value; }

        internal SymbolSequence Sequence => _sequence;

        public int StructuredAppendBarcodeId { get => _sequence.Id; set => _sequence.Id = value; }
        public int StructuredAppendBarcodesCount { get => _sequence.Count; set => _sequence.Count = value; }

        /// <summary>Two codewords of 1 to 254 each; 0 lets the generator choose.</summary>
        public int StructuredAppendFileId
        {
            get => _fileId;
            set => _fileId = Guard.InRange(value, 0, 254 * 254, nameof(StructuredAppendFileId));
        }

        public bool IsReaderProgramming { get; set; }
        public MacroCharacter MacroCharacters { get; set; } = MacroCharacter.None;

        public int Columns
        {
            get => _columns;
            set => _columns = Guard.AutoOrInRange(value, 8, 144, nameof(Columns));
        }

        public int Rows
        {
            get => _rows;
            set => _rows = Guard.AutoOrInRange(value, 8, 144, nameof(Rows));
        }

        public float AspectRatio
        {
            get => _aspectRatio;
            set => _aspectRatio = Guard.Ratio(value, nameof(AspectRatio));
        }

        public ECIEncodings ECIEncoding { get; set; } = ECIEncodings.Iso8859_1;
    }

    public sealed class DotCodeParameters
    {
        private readonly SymbolSequence _sequence = new SymbolSequence(35);
        private float _aspectRatio;
        private int _rows;
        private int _columns;

        public float AspectRatio
        {
            get => _aspectRatio;
            set => _aspectRatio = Guard.Ratio(value, nameof(AspectRatio));
        }

        public DotCodeEncodeMode EncodeMode { get; set; } = DotCodeEncodeMode.Auto;
        public DotCodeEncodeMode DotCodeEncodeMode { get => EncodeMode; set => EncodeMode = value; }

        public bool IsReaderInitialization { get; set; }

        internal SymbolSequence Sequence => _sequence;

        public int StructuredAppendModeBarcodeId { get => _sequence.Id; set => _sequence.Id = value; }
        public int DotCodeStructuredAppendModeBarcodeId { get => _sequence.Id; set => _sequence.Id = value; }
        public int StructuredAppendModeBarcodesCount { get => _sequence.Count; set => _sequence.Count = value; }
        public int DotCodeStructuredAppendModeBarcodesCount { get => _sequence.Count; set => _sequence.Count = value; }

        public ECIEncodings ECIEncoding { get; set; } = ECIEncodings.Iso8859_1;

        public int Rows
        {
            get => _rows;
            set => _rows = Guard.AutoOrInRange(value, 5, 200, nameof(Rows));
        }

        public int Columns
        {
            get => _columns;
            set => _columns = Guard.AutoOrInRange(value, 5, 200, nameof(Columns));
        }
    }

    public sealed class HanXinParameters
    {
        public HanXinVersion Version { get; set; } = HanXinVersion.Auto;
        public HanXinVersion HanXinVersion => Version;
        public HanXinErrorLevel ErrorLevel { get; set; } = HanXinErrorLevel.L1;
        public HanXinErrorLevel HanXinErrorLevel => ErrorLevel;
        public HanXinEncodeMode EncodeMode { get; set; } = HanXinEncodeMode.Auto;
        public HanXinEncodeMode HanXinEncodeMode => EncodeMode;
        public ECIEncodings ECIEncoding { get; set; } = ECIEncodings.Iso8859_1;
        public ECIEncodings HanXinECIEncoding => ECIEncoding;
    }

    public sealed class MaxiCodeParameters
    {
        private readonly SymbolSequence _sequence = new SymbolSequence(8);
        private float _aspectRatio;

        public MaxiCodeMode Mode { get; set; } = MaxiCodeMode.Mode4;
        public MaxiCodeMode MaxiCodeMode { get => Mode; set => Mode = value; }

        public MaxiCodeEncodeMode EncodeMode { get; set; } = MaxiCodeEncodeMode.Auto;
        public MaxiCodeEncodeMode MaxiCodeEncodeMode { get => EncodeMode; set => EncodeMode = value; }

        public ECIEncodings ECIEncoding { get; set; } = ECIEncodings.Iso8859_1;

        internal SymbolSequence Sequence => _sequence;

        public int StructuredAppendModeBarcodeId { get => _sequence.Id; set => _sequence.Id = value; }
        public int MaxiCodeStructuredAppendModeBarcodeId { get => _sequence.Id; set => _sequence.Id = value; }
        public int StructuredAppendModeBarcodesCount { get => _sequence.Count; set => _sequence.Count = value; }
        public int MaxiCodeStructuredAppendModeBarcodesCount { get => _sequence.Count; set => _sequence.Count = value; }

        public float AspectRatio
        {
            get => _aspectRatio;
            set => _aspectRatio = Guard.Ratio(value, nameof(AspectRatio));
        }
    }
}
