using System;
using Vexlor.Drawing;

namespace Vexlor.BarCode.Generation
{
    /// <summary>A font: family, style and size.</summary>
    public sealed class FontUnit
    {
        internal const string DefaultFamily = "Sans Serif";

        /// <summary>Text a reader takes in at arm's length, as printed labels use.</summary>
        internal const float DefaultPoints = 10;

        private string _familyName;
        private readonly Unit _size = Unit.Length(0);

        internal FontUnit(string familyName, float points)
        {
            FamilyName = familyName;
            _size.Point = points;
        }

        public string FamilyName
        {
            get => _familyName;
            set => _familyName = string.IsNullOrWhiteSpace(value)
                ? throw new ArgumentException("a font family name is required", nameof(value))
                : value;
        }

        public FontStyle Style { get; set; } = FontStyle.Regular;

        /// <summary>The size, changed through the unit itself.</summary>
        public Unit Size => _size;

        public override string ToString() => $"{FamilyName}, {Size.Point}pt, {Style}";
    }

    /// <summary>The options of the vector image formats.</summary>
    public sealed class ImageParameters
    {
        private SvgParameters _svg = new SvgParameters();
        private PdfParameters _pdf = new PdfParameters();

        public SvgParameters Svg
        {
            get => _svg;
            set => _svg = Guard.NotNull(value, nameof(Svg));
        }

        public PdfParameters Pdf
        {
            get => _pdf;
            set => _pdf = Guard.NotNull(value, nameof(Pdf));
        }
    }

    public sealed class SvgParameters
    {
        public bool IsExplicitSizeInPixels { get; set; } = true;
        public bool IsTextDrawnInTextElement { get; set; } = true;
        public SvgColorMode SvgColorMode { get; set; } = SvgColorMode.Rgb;
    }

    /// <summary>PDF output: process colours in place of the RGB ones (null keeps the RGB colour).</summary>
    public sealed class PdfParameters
    {
        public CMYKColor CMYKBarColor { get; set; }
        public CMYKColor CMYKBackColor { get; set; }
        public CMYKColor CMYKCodetextColor { get; set; }
        public CMYKColor CMYKCaptionAboveColor { get; set; }
        public CMYKColor CMYKCaptionBelowColor { get; set; }
        public bool IsTextAsPath { get; set; }
    }
}
