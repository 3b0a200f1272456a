using System;
using System.Drawing;
using System.Linq;

namespace Vexlor.BarCode.BarCodeRecognition
{
    /// <summary>Where a barcode lies in the image.</summary>
    public sealed class BarCodeRegionParameters : IEquatable<BarCodeRegionParameters>
    {
        private readonly Point[] _points;

        /// <summary>A region of four corners, turned by the given angle in degrees.</summary>
        internal BarCodeRegionParameters(Quadrangle quadrangle, double angle)
            : this(quadrangle, angle, quadrangle.IsEmpty
                ? Array.Empty<Point>()
                : new[] { quadrangle.LeftTop, quadrangle.RightTop, quadrangle.RightBottom, quadrangle.LeftBottom })
        {
        }

        /// <summary>A region with the outline points the decoder reported.</summary>
        internal BarCodeRegionParameters(Quadrangle quadrangle, double angle, Point[] points)
        {
            _quadrangle = Copy(quadrangle);
            Angle = angle;
            _points = points?.ToArray() ?? Array.Empty<Point>();
        }

        private readonly Quadrangle _quadrangle;

        private static Quadrangle Copy(Quadrangle q) => new Quadrangle(q.LeftTop, q.RightTop, q.RightBottom, q.LeftBottom);

        /// <summary>The corners, a new quadrangle at each read: changing one leaves the result as read.</summary>
        public Quadrangle Quadrangle => Copy(_quadrangle);
        public double Angle { get; }
        /// <summary>The outline points, a new array at each read.</summary>
        public Point[] Points => _points.ToArray();
        public Rectangle Rectangle => _quadrangle.BoundingRectangle;

        public bool Equals(BarCodeRegionParameters other) =>
            other is not null && _quadrangle.Equals(other._quadrangle) && Angle.Equals(other.Angle);

        public override bool Equals(object obj) => Equals(obj as BarCodeRegionParameters);
        public override int GetHashCode() => HashCode.Combine(_quadrangle, Angle);
        public override string ToString() => $"{_quadrangle} at {Angle}°";
    }
}
