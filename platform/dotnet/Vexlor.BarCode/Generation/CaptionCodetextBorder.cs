using System;
using System.Drawing;

namespace Vexlor.BarCode.Generation
{
    /// <summary>A caption drawn above or below the barcode.</summary>
    public sealed class CaptionParameters
    {
        private string _text = string.Empty;
        private readonly Padding _padding = new Padding(0);

        public string Text
        {
            get => _text;
            set => _text = value ?? string.Empty;
        }

        public FontUnit Font { get; } = new FontUnit(FontUnit.DefaultFamily, FontUnit.DefaultPoints);
        public bool Visible { get; set; }
        public Color TextColor { get; set; } = Color.Black;

        /// <summary>Takes the four distances of another padding.</summary>
        public Padding Padding
        {
            get => _padding;
            set => _padding.CopyFrom(value);
        }

        public TextAlignment Alignment { get; set; } = TextAlignment.Center;
        public bool NoWrap { get; set; }
    }

    /// <summary>The human-readable code text.</summary>
    public sealed class CodetextParameters
    {
        private string _twoDDisplayText = string.Empty;
        private readonly Unit _space = Unit.Length(2);

        /// <summary>The text shown under a two-dimensional symbol instead of its code text.</summary>
        public string TwoDDisplayText
        {
            get => _twoDDisplayText;
            set => _twoDDisplayText = value ?? string.Empty;
        }

        public FontMode FontMode { get; set; } = FontMode.Auto;
        public FontUnit Font { get; } = new FontUnit(FontUnit.DefaultFamily, FontUnit.DefaultPoints);

        /// <summary>The distance between the bars and the text.</summary>
        public Unit Space
        {
            get => _space;
            set => _space.CopyFrom(value);
        }

        public TextAlignment Alignment { get; set; } = TextAlignment.Center;
        public Color Color { get; set; } = Color.Black;
        public CodeLocation Location { get; set; } = CodeLocation.Below;
        public bool NoWrap { get; set; }
    }

    /// <summary>The border drawn around the image.</summary>
    public sealed class BorderParameters
    {
        private readonly Unit _width = Unit.Length(0);

        public bool Visible { get; set; }

        public Unit Width
        {
            get => _width;
            set => _width.CopyFrom(value);
        }

        public BorderDashStyle DashStyle { get; set; } = BorderDashStyle.Solid;
        public Color Color { get; set; } = Color.Black;
    }

    /// <summary>Four distances around a drawn element.</summary>
    public sealed class Padding
    {
        private readonly Unit _top, _bottom, _right, _left;

        public Padding() : this(0)
        {
        }

        internal Padding(float all)
        {
            _top = Unit.Length(all);
            _bottom = Unit.Length(all);
            _right = Unit.Length(all);
            _left = Unit.Length(all);
        }

        public Unit Top
        {
            get => _top;
            set => _top.CopyFrom(value);
        }

        public Unit Bottom
        {
            get => _bottom;
            set => _bottom.CopyFrom(value);
        }

        public Unit Right
        {
            get => _right;
            set => _right.CopyFrom(value);
        }

        public Unit Left
        {
            get => _left;
            set => _left.CopyFrom(value);
        }

        internal void CopyFrom(Padding other)
        {
            Guard.NotNull(other, nameof(Padding));
            Top = other.Top;
            Bottom = other.Bottom;
            Right = other.Right;
            Left = other.Left;
        }

        public override string ToString() => $"Padding({Top}, {Bottom}, {Right}, {Left})";
    }
}
