using System;
using Vexlor.BarCode.Recognition;

namespace Vexlor.BarCode.BarCodeRecognition
{
    /// <summary>The image-processing and quality trade-offs of a reader.</summary>
    public sealed class QualitySettings
    {
        private float _minimalXDimension;

        public XDimensionMode XDimension { get; set; } = XDimensionMode.Auto;

        /// <summary>Pixels: the narrowest module to expect with <see cref="XDimensionMode.UseMinimalXDimension"/>.</summary>
        public float MinimalXDimension
        {
            get => _minimalXDimension;
            set => _minimalXDimension = value >= 0 && float.IsFinite(value) ? value
                : throw new ArgumentOutOfRangeException(nameof(value), value, "the minimal x-dimension must be a finite number not below 0");
        }

        public BarcodeQualityMode BarcodeQuality { get; set; } = BarcodeQualityMode.Normal;
        public DeconvolutionMode Deconvolution { get; set; } = DeconvolutionMode.Normal;
        public InverseImageMode InverseImage { get; set; } = InverseImageMode.Auto;
        public ComplexBackgroundMode ComplexBackground { get; set; } = ComplexBackgroundMode.Auto;
        public bool AllowIncorrectBarcodes { get; set; }

        /// <summary>Fast: one pass, nothing inverted or rotated.</summary>
        public static QualitySettings HighPerformance => new()
        {
            BarcodeQuality = BarcodeQualityMode.Low, Deconvolution = DeconvolutionMode.Fast,
            InverseImage = InverseImageMode.Disabled, ComplexBackground = ComplexBackgroundMode.Disabled,
        };

        public static QualitySettings NormalQuality => new();

        public static QualitySettings HighQuality => new()
        {
            BarcodeQuality = BarcodeQualityMode.High, Deconvolution = DeconvolutionMode.Slow,
        };

        /// <summary>Every pass, inverted pictures and damaged symbols included.</summary>
        public static QualitySettings MaxQuality => new()
        {
            BarcodeQuality = BarcodeQualityMode.High, Deconvolution = DeconvolutionMode.Slow,
            InverseImage = InverseImageMode.Enabled, ComplexBackground = ComplexBackgroundMode.Enabled,
            AllowIncorrectBarcodes = true,
        };

        internal QualitySettings Copy() => (QualitySettings)MemberwiseClone();

        /// <summary>How much the picture is resampled so that modules of the expected size suit the decoders.</summary>
        internal double Scale => XDimension switch
        {
            XDimensionMode.Small => 2.0,
            XDimensionMode.Large => 0.5,
            XDimensionMode.UseMinimalXDimension when _minimalXDimension > 0 => Math.Clamp(2.0 / _minimalXDimension, 0.25, 4.0),
            _ => 1.0,
        };

        /// <summary>The scale an area is read again at when nothing was found: enlarged for modules of a pixel
        /// or two where no size was given; as it is where a preset's guess of the size was not the symbol's (a
        /// symbol of ordinary size reads under either preset). A minimal x-dimension is taken as given.</summary>
        internal double? ScaleWhenNothingFound => XDimension switch
        {
            XDimensionMode.Auto => 2.0,
            XDimensionMode.Small or XDimensionMode.Large => 1.0,
            _ => null,
        };

        internal static Choice ChoiceOf(InverseImageMode mode) =>
            mode switch { InverseImageMode.Disabled => Choice.Off, InverseImageMode.Enabled => Choice.On, _ => Choice.Auto };

        internal static Choice ChoiceOf(ComplexBackgroundMode mode) =>
            mode switch { ComplexBackgroundMode.Disabled => Choice.Off, ComplexBackgroundMode.Enabled => Choice.On, _ => Choice.Auto };

        public override string ToString() =>
            $"QualitySettings({BarcodeQuality}, {Deconvolution}, inverse {InverseImage}, background {ComplexBackground}, x-dimension {XDimension})";
    }

    /// <summary>How decoded data is checked and cleaned.</summary>
    public sealed class BarcodeSettings
    {
        public ChecksumValidation ChecksumValidation { get; set; } = ChecksumValidation.Default;

        /// <summary>Drops FNC characters (the GS separators of FNC1) from the code text.</summary>
        public bool StripFNC { get; set; }

        /// <summary>Kept for callers that set it: either way a text is in the character set its symbol
        /// states (an ECI, a QR Kanji segment's Shift JIS, Han Xin's GB 18030 modes), ISO 8859-1
        /// otherwise, the symbologies' default; a character set the symbol does not state is never guessed.</summary>
        public bool DetectEncoding { get; set; } = true;

        public AustraliaPostSettings AustraliaPost { get; } = new();

        public override string ToString() =>
            $"BarcodeSettings(checksum {ChecksumValidation}, StripFNC={StripFNC}, DetectEncoding={DetectEncoding})";
    }
}
