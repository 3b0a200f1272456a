using System;

namespace Vexlor.BarCode.Generation
{
    /// <summary>QR Code, Micro QR and rectangular Micro QR settings. The
    /// `Qr...` names other than QrEncodeType read the unprefixed settings.</summary>
    public sealed class QrParameters
    {
        private float _aspectRatio;
        private QrStructuredAppendParameters _structuredAppend = new QrStructuredAppendParameters();

        public ECIEncodings ECIEncoding { get; set; } = ECIEncodings.Iso8859_1;
        public ECIEncodings QrECIEncoding => ECIEncoding;
        public QREncodeMode EncodeMode { get; set; } = QREncodeMode.Auto;
        public QREncodeMode QrEncodeMode => EncodeMode;
        public QREncodeType QrEncodeType { get; set; } = QREncodeType.Auto;
        public QRErrorLevel ErrorLevel { get; set; } = QRErrorLevel.LevelL;
        public QRErrorLevel QrErrorLevel => ErrorLevel;
        public QRVersion Version { get; set; } = QRVersion.Auto;
        public QRVersion QrVersion => Version;
        public MicroQRVersion MicroQRVersion { get; set; } = MicroQRVersion.Auto;
        public RectMicroQRVersion RectMicroQrVersion { get; set; } = RectMicroQRVersion.Auto;

        public float AspectRatio
        {
            get => _aspectRatio;
            set => _aspectRatio = Guard.Ratio(value, nameof(AspectRatio));
        }

        public QrStructuredAppendParameters StructuredAppend
        {
            get => _structuredAppend;
            set => _structuredAppend = Guard.NotNull(value, nameof(StructuredAppend));
        }
    }

    /// <summary>The header that joins up to 16 QR symbols into one message;
    /// checked when a barcode is generated.</summary>
    public sealed class QrStructuredAppendParameters
    {
        /// <summary>The parity of the whole message's data.</summary>
        public byte ParityByte { get; set; }

        /// <summary>The symbol's position in the sequence, from 0.</summary>
        public int SequenceIndicator { get; set; }

        /// <summary>The number of symbols; 0 when the message is not split.</summary>
        public int TotalCount { get; set; }
    }
}
