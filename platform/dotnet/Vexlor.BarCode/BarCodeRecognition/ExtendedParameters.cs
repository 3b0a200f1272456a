using System;
using System.Linq;
using Vexlor.BarCode.Generation;

namespace Vexlor.BarCode.BarCodeRecognition
{
    /// <summary>What a read found about each symbology family beyond the text.</summary>
    /// <remarks>The reader fills the families its symbol belongs to; the others stay empty.</remarks>
    public sealed class BarCodeExtendedParameters
    {
        internal BarCodeExtendedParameters()
        {
        }

        public OneDExtendedParameters OneD { get; internal set; } = new OneDExtendedParameters();
        public Code128ExtendedParameters Code128 { get; internal set; } = new Code128ExtendedParameters();
        public QRExtendedParameters QR { get; internal set; } = new QRExtendedParameters();
        public Pdf417ExtendedParameters Pdf417 { get; internal set; } = new Pdf417ExtendedParameters();
        public DataBarExtendedParameters DataBar { get; internal set; } = new DataBarExtendedParameters();
        public MaxiCodeExtendedParameters MaxiCode { get; internal set; } = new MaxiCodeExtendedParameters();
        public DotCodeExtendedParameters DotCode { get; internal set; } = new DotCodeExtendedParameters();
        public DataMatrixExtendedParameters DataMatrix { get; internal set; } = new DataMatrixExtendedParameters();
        public AztecExtendedParameters Aztec { get; internal set; } = new AztecExtendedParameters();
        public GS1CompositeBarExtendedParameters GS1CompositeBar { get; internal set; } =
            new GS1CompositeBarExtendedParameters();
        public CodabarExtendedParameters Codabar { get; internal set; } = new CodabarExtendedParameters();

        /// <summary>A copy whose families change apart from this one's (the Codabar symbols are writable).</summary>
        internal BarCodeExtendedParameters Copy() => new BarCodeExtendedParameters
        {
            OneD = Copied(OneD), Code128 = Copied(Code128), QR = Copied(QR), Pdf417 = Copied(Pdf417),
            DataBar = Copied(DataBar), MaxiCode = Copied(MaxiCode), DotCode = Copied(DotCode),
            DataMatrix = Copied(DataMatrix), Aztec = Copied(Aztec), GS1CompositeBar = Copied(GS1CompositeBar),
            Codabar = Copied(Codabar),
        };

        private static T Copied<T>(T family) where T : BaseExtendedParameters => (T)family?.Copy();

        public override string ToString() => "BarCodeExtendedParameters";
    }

    /// <summary>The base of every family's parameters.</summary>
    public abstract class BaseExtendedParameters
    {
        private protected BaseExtendedParameters()
        {
        }

        /// <summary>True while the reader reported nothing for the family.</summary>
        public bool IsEmpty { get; internal set; } = true;

        /// <summary>Marks the parameters as found; the reader calls it when it fills them.</summary>
        internal void MarkFound() => IsEmpty = false;

        // Every family holds only values, strings and arrays it never changes in place.
        internal BaseExtendedParameters Copy() => (BaseExtendedParameters)MemberwiseClone();
    }

    public sealed class CodabarExtendedParameters : BaseExtendedParameters
    {
        internal CodabarExtendedParameters()
        {
        }

        public CodabarSymbol StartSymbol { get; set; } = CodabarSymbol.A;
        public CodabarSymbol CodabarStartSymbol { get => StartSymbol; set => StartSymbol = value; }
        public CodabarSymbol StopSymbol { get; set; } = CodabarSymbol.A;
        public CodabarSymbol CodabarStopSymbol { get => StopSymbol; set => StopSymbol = value; }

        public override string ToString() => $"Codabar start {StartSymbol}, stop {StopSymbol}";
    }

    public sealed class Code128ExtendedParameters : BaseExtendedParameters
    {
        private Code128DataPortion[] _portions = Array.Empty<Code128DataPortion>();

        internal Code128ExtendedParameters()
        {
        }

        /// <summary>The portions of the symbol by code set, a new array at each read.</summary>
        public Code128DataPortion[] Code128DataPortions
        {
            get => _portions.ToArray();
            internal set => _portions = value?.ToArray() ?? Array.Empty<Code128DataPortion>();
        }
    }

    /// <summary>A run of a Code 128 symbol encoded in one code set.</summary>
    public sealed class Code128DataPortion : IEquatable<Code128DataPortion>
    {
        internal Code128DataPortion(Code128SubType code128SubType, string data)
        {
            Code128SubType = code128SubType;
            Data = data;
        }

        public string Data { get; }
        public Code128SubType Code128SubType { get; }

        public bool Equals(Code128DataPortion other) =>
            other is not null && other.Data == Data && other.Code128SubType == Code128SubType;

        public override bool Equals(object obj) => Equals(obj as Code128DataPortion);
        public override int GetHashCode() => HashCode.Combine(Data, Code128SubType);
        public override string ToString() => $"{Code128SubType}: {Data}";
    }

    public sealed class AztecExtendedParameters : BaseExtendedParameters
    {
        internal AztecExtendedParameters()
        {
        }

        public int StructuredAppendBarcodesCount { get; internal set; }
        public int StructuredAppendBarcodeId { get; internal set; }
        public string StructuredAppendFileId { get; internal set; } = "";
        public bool IsReaderInitialization { get; internal set; }
    }

    public sealed class DataBarExtendedParameters : BaseExtendedParameters
    {
        internal DataBarExtendedParameters()
        {
        }

        public bool Is2DCompositeComponent { get; internal set; }
    }

    public sealed class DataMatrixExtendedParameters : BaseExtendedParameters
    {
        internal DataMatrixExtendedParameters()
        {
        }

        public int StructuredAppendBarcodesCount { get; internal set; }
        public int StructuredAppendBarcodeId { get; internal set; }
        public int StructuredAppendFileId { get; internal set; }
        public bool IsReaderProgramming { get; internal set; }
    }

    public sealed class DotCodeExtendedParameters : BaseExtendedParameters
    {
        internal DotCodeExtendedParameters()
        {
        }

        public int StructuredAppendModeBarcodesCount { get; internal set; }
        public int DotCodeStructuredAppendModeBarcodesCount => StructuredAppendModeBarcodesCount;
        public int StructuredAppendModeBarcodeId { get; internal set; }
        public int DotCodeStructuredAppendModeBarcodeId => StructuredAppendModeBarcodeId;
        public bool IsReaderInitialization { get; internal set; }
        public bool DotCodeIsReaderInitialization => IsReaderInitialization;
    }

    public sealed class GS1CompositeBarExtendedParameters : BaseExtendedParameters
    {
        internal GS1CompositeBarExtendedParameters()
        {
        }

        public SingleDecodeType OneDType { get; internal set; } = DecodeType.None;
        public string OneDCodeText { get; internal set; } = "";
        public SingleDecodeType TwoDType { get; internal set; } = DecodeType.None;
        public string TwoDCodeText { get; internal set; } = "";
    }

    public sealed class MaxiCodeExtendedParameters : BaseExtendedParameters
    {
        internal MaxiCodeExtendedParameters()
        {
        }

        public MaxiCodeMode Mode { get; internal set; } = MaxiCodeMode.Mode4;
        public MaxiCodeMode MaxiCodeMode => Mode;
        public int StructuredAppendModeBarcodeId { get; internal set; }
        public int MaxiCodeStructuredAppendModeBarcodeId => StructuredAppendModeBarcodeId;
        public int StructuredAppendModeBarcodesCount { get; internal set; }
        public int MaxiCodeStructuredAppendModeBarcodesCount => StructuredAppendModeBarcodesCount;
    }

    public sealed class OneDExtendedParameters : BaseExtendedParameters
    {
        internal OneDExtendedParameters()
        {
        }

        /// <summary>The data characters without check digit.</summary>
        public string Value { get; internal set; } = "";
        /// <summary>The check digits as read; empty for a symbology without.</summary>
        public string CheckSum { get; internal set; } = "";
    }

    public sealed class Pdf417ExtendedParameters : BaseExtendedParameters
    {
        internal Pdf417ExtendedParameters()
        {
        }

        public string MacroPdf417FileID { get; internal set; } = "";
        public int MacroPdf417SegmentID { get; internal set; } = -1;
        public int MacroPdf417SegmentsCount { get; internal set; } = -1;
        public string MacroPdf417FileName { get; internal set; } = "";
        public int MacroPdf417FileSize { get; internal set; } = -1;
        public string MacroPdf417Sender { get; internal set; } = "";
        public string MacroPdf417Addressee { get; internal set; } = "";
        public DateTime MacroPdf417TimeStamp { get; internal set; } = DateTime.MinValue;
        public int MacroPdf417Checksum { get; internal set; } = -1;
        public bool MacroPdf417Terminator { get; internal set; }
        public bool IsReaderInitialization { get; internal set; }
        public bool IsLinked { get; internal set; }
        public bool IsCode128Emulation { get; internal set; }
    }

    public sealed class QRExtendedParameters : BaseExtendedParameters
    {
        internal QRExtendedParameters()
        {
        }

        public int StructuredAppendModeBarCodesQuantity { get; internal set; } = -1;
        public int QRStructuredAppendModeBarCodesQuantity => StructuredAppendModeBarCodesQuantity;
        public int StructuredAppendModeBarCodeIndex { get; internal set; } = -1;
        public int QRStructuredAppendModeBarCodeIndex => StructuredAppendModeBarCodeIndex;
        public int StructuredAppendModeParityData { get; internal set; } = -1;
        public int QRStructuredAppendModeParityData => StructuredAppendModeParityData;
        public QRVersion Version { get; internal set; } = QRVersion.Auto;
        public QRVersion QRVersion => Version;
        public MicroQRVersion MicroQRVersion { get; internal set; } = MicroQRVersion.Auto;
        public RectMicroQRVersion RectMicroQRVersion { get; internal set; } = RectMicroQRVersion.Auto;
        public QRErrorLevel ErrorLevel { get; internal set; } = QRErrorLevel.LevelL;
        public QRErrorLevel QRErrorLevel => ErrorLevel;
    }
}
