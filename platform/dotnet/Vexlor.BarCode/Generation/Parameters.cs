using System;
using System.Drawing;

namespace Vexlor.BarCode.Generation
{
    /// <summary>The image-level settings of a generator.</summary>
    public sealed class BaseGenerationParameters
    {
        private float _resolution = 96f;
        private float _rotationAngle;

        /// <summary>Smoothed edges of turned or stretched bars and of text; off,
        /// every pixel is the bar, text or back colour.</summary>
        public bool UseAntiAlias { get; set; } = true;
        public Color BackColor { get; set; } = Color.White;

        public float Resolution
        {
            get => _resolution;
            set => _resolution = value > 0 && float.IsFinite(value) ? value
                : throw new ArgumentOutOfRangeException(nameof(value), "the resolution must be a positive finite number");
        }

        public float RotationAngle
        {
            get => _rotationAngle;
            set => _rotationAngle = float.IsFinite(value) ? value
                : throw new ArgumentOutOfRangeException(nameof(value), value, "the rotation angle must be a finite number of degrees");
        }

        public CaptionParameters CaptionAbove { get; } = new CaptionParameters();
        public CaptionParameters CaptionBelow { get; } = new CaptionParameters();
        public ImageParameters Image { get; } = new ImageParameters();
        public AutoSizeMode AutoSizeMode { get; set; } = AutoSizeMode.None;

        public Unit ImageHeight
        {
            get => _imageHeight;
            set => _imageHeight.CopyFrom(value);
        }

        public Unit ImageWidth
        {
            get => _imageWidth;
            set => _imageWidth.CopyFrom(value);
        }

        public BarcodeParameters Barcode { get; } = new BarcodeParameters();
        public BorderParameters Border { get; } = new BorderParameters();

        private readonly Unit _imageHeight = Unit.Length(0);
        private readonly Unit _imageWidth = Unit.Length(0);
    }

    /// <summary>The settings of the bars themselves, and one group per symbology family.</summary>
    public sealed class BarcodeParameters
    {
        private readonly Unit _xDimension = Unit.Positive(2, "the x-dimension");
        // About an inch: bars tall enough for a hand scanner's line to find.
        private readonly Unit _barHeight = Unit.Length(96);
        private readonly Unit _barWidthReduction = Unit.Length(0);
        private float _wideNarrowRatio = 3f;
        private GS1CompositeBarParameters _gs1CompositeBar = new GS1CompositeBarParameters();

        public Unit XDimension
        {
            get => _xDimension;
            set => _xDimension.CopyFrom(value);
        }

        public Unit BarHeight
        {
            get => _barHeight;
            set => _barHeight.CopyFrom(value);
        }

        public Color BarColor { get; set; } = Color.Black;
        public Padding Padding { get; } = new Padding();
        public bool ChecksumAlwaysShow { get; set; }
        public EnableChecksum IsChecksumEnabled { get; set; } = EnableChecksum.Default;
        public bool EnableEscape { get; set; }
        public bool ThrowExceptionWhenCodeTextIncorrect { get; set; } = true;

        public float WideNarrowRatio
        {
            get => _wideNarrowRatio;
            set => _wideNarrowRatio = value > 0 ? value
                : throw new ArgumentOutOfRangeException(nameof(value), "the wide to narrow ratio must be positive");
        }

        public CodetextParameters CodeTextParameters { get; } = new CodetextParameters();
        public bool FilledBars { get; set; } = true;

        public Unit BarWidthReduction
        {
            get => _barWidthReduction;
            set => _barWidthReduction.CopyFrom(value);
        }

        public PostalParameters Postal { get; } = new PostalParameters();
        public PatchCodeParameters PatchCode { get; } = new PatchCodeParameters();
        public AustralianPostParameters AustralianPost { get; } = new AustralianPostParameters();
        public DataBarParameters DataBar { get; } = new DataBarParameters();

        /// <summary>The only symbology group that can be replaced.</summary>
        public GS1CompositeBarParameters GS1CompositeBar
        {
            get => _gs1CompositeBar;
            set => _gs1CompositeBar = value ?? throw new ArgumentNullException(nameof(value));
        }

        public CodablockParameters Codablock { get; } = new CodablockParameters();
        public DataMatrixParameters DataMatrix { get; } = new DataMatrixParameters();
        public Code16KParameters Code16K { get; } = new Code16KParameters();
        public DotCodeParameters DotCode { get; } = new DotCodeParameters();
        public ITFParameters ITF { get; } = new ITFParameters();
        public Pdf417Parameters Pdf417 { get; } = new Pdf417Parameters();
        public QrParameters QR { get; } = new QrParameters();
        public SupplementParameters Supplement { get; } = new SupplementParameters();
        public MaxiCodeParameters MaxiCode { get; } = new MaxiCodeParameters();
        public AztecParameters Aztec { get; } = new AztecParameters();
        public Code128Parameters Code128 { get; } = new Code128Parameters();
        public CodabarParameters Codabar { get; } = new CodabarParameters();
        public CouponParameters Coupon { get; } = new CouponParameters();
        public HanXinParameters HanXin { get; } = new HanXinParameters();
    }
}
