using System;
using System.Globalization;

namespace Vexlor.BarCode.Generation
{
    /// <summary>A length, readable and writable in several units; kept in pixels
    /// at a resolution in dots per inch.</summary>
    public sealed class Unit
    {
        private const float MillimetersPerInch = 25.4f;
        private const float PointsPerInch = 72f;
        private const float DocumentUnitsPerInch = 300f;

        public Unit(float pixels, float resolution = 96f)
        {
            if (!(resolution > 0))
                throw new ArgumentOutOfRangeException(nameof(resolution), "the resolution must be positive");
            Resolution = resolution;
            Pixels = pixels;
        }

        /// <summary>A length that cannot be negative: a size, width, height or distance.</summary>
        internal static Unit Length(float pixels) => new Unit(pixels) { _isLength = true };

        /// <summary>A length that must be more than nothing: a module's width.</summary>
        internal static Unit Positive(float pixels, string name) => new Unit(pixels) { _isLength = true, _positiveName = name };

        private bool _isLength;
        private string _positiveName;
        private float _pixels;

        public float Pixels
        {
            get => _pixels;
            set => _pixels = _isLength && !(value >= 0)
                ? throw new ArgumentOutOfRangeException(nameof(value), value, "a length cannot be negative")
                : _positiveName != null && value == 0
                ? throw new ArgumentOutOfRangeException(nameof(value), value, $"{_positiveName} must be more than 0")
                : value;
        }

        public float Resolution { get; }

        public float Inches
        {
            get => Pixels / Resolution;
            set => Pixels = value * Resolution;
        }

        public float Millimeters
        {
            get => Inches * MillimetersPerInch;
            set => Inches = value / MillimetersPerInch;
        }

        public float Point
        {
            get => Inches * PointsPerInch;
            set => Inches = value / PointsPerInch;
        }

        public float Document
        {
            get => Inches * DocumentUnitsPerInch;
            set => Inches = value / DocumentUnitsPerInch;
        }

        /// <summary>Takes the length of another unit (values, not identity, are shared).</summary>
        internal void CopyFrom(Unit other)
        {
            if (other is null)
                throw new ArgumentNullException(nameof(other), "a length is required");
            Inches = other.Inches;
        }

        public override bool Equals(object obj) => obj is Unit other && other.Pixels == Pixels && other.Resolution == Resolution;
        public override int GetHashCode() => HashCode.Combine(Pixels, Resolution);
        public override string ToString() => Pixels.ToString("R", CultureInfo.InvariantCulture) + "px";
    }
}
