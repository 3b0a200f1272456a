using System;
using System.Drawing;
using System.Linq;
using System.Text;

namespace Vexlor.BarCode.BarCodeRecognition
{
    /// <summary>One recognised barcode: what it says, what it is and where it lies.</summary>
    public sealed class BarCodeResult : IEquatable<BarCodeResult>
    {
        /// <summary>A result as the reader found it.</summary>
        internal BarCodeResult(SingleDecodeType codeType, string codeText, byte[] codeBytes, double readingQuality,
                               BarCodeConfidence confidence, BarCodeRegionParameters region,
                               BarCodeExtendedParameters extended)
        {
            CodeType = codeType ?? throw new ArgumentNullException(nameof(codeType));
            CodeText = codeText;
            CodeBytes = codeBytes;
            ReadingQuality = readingQuality;
            Confidence = confidence;
            Region = region ?? new BarCodeRegionParameters(Quadrangle.Empty, 0);
            Extended = extended ?? new BarCodeExtendedParameters();
        }

        /// <summary>A copy of another result.</summary>
        public BarCodeResult(BarCodeResult result)
            : this(Required(result).CodeType, result.CodeText, result.CodeBytes?.ToArray(), result.ReadingQuality,
                   result.Confidence, result.Region, result.Extended?.Copy())
        {
        }

        private static BarCodeResult Required(BarCodeResult result) =>
            result ?? throw new ArgumentNullException(nameof(result));

        /// <summary>The raw bytes decoded in the named encoding; the code text for no name.</summary>
        public string GetCodeText(string encoding)
        {
            if (encoding == null || CodeBytes == null)
                return CodeText;
            return Encoding.GetEncoding(encoding).GetString(CodeBytes);
        }

        public bool Equals(BarCodeResult other) =>
            other is not null && CodeType.Equals(other.CodeType) && CodeText == other.CodeText
            && (CodeBytes ?? Array.Empty<byte>()).SequenceEqual(other.CodeBytes ?? Array.Empty<byte>())
            && Region.Equals(other.Region);

        public override bool Equals(object obj) => Equals(obj as BarCodeResult);
        public override int GetHashCode() => HashCode.Combine(CodeType, CodeText, Region);

        public object Clone() => new BarCodeResult(this);

        public double ReadingQuality { get; }
        public BarCodeConfidence Confidence { get; }
        public string CodeText { get; }
        public byte[] CodeBytes { get; }
        public SingleDecodeType CodeType { get; }
        public string CodeTypeName => CodeType.TypeName;
        public BarCodeRegionParameters Region { get; }
        public BarCodeExtendedParameters Extended { get; }

        public override string ToString() => $"{CodeTypeName}: {CodeText}";
    }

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

    /// <summary>Four corner points of a barcode, not necessarily a rectangle.</summary>
    public sealed class Quadrangle : IEquatable<Quadrangle>
    {
        public Quadrangle()
        {
        }

        public Quadrangle(Point leftTop, Point rightTop, Point rightBottom, Point leftBottom)
        {
            LeftTop = leftTop;
            RightTop = rightTop;
            RightBottom = rightBottom;
            LeftBottom = leftBottom;
        }

        /// <summary>A new empty quadrangle at each read.</summary>
        public static Quadrangle Empty => new Quadrangle();

        public Point LeftTop { get; set; }
        public Point RightTop { get; set; }
        public Point RightBottom { get; set; }
        public Point LeftBottom { get; set; }

        public bool IsEmpty => Corners.All(p => p.IsEmpty);

        public Rectangle BoundingRectangle
        {
            get
            {
                if (IsEmpty)
                    return Rectangle.Empty;
                var corners = Corners;
                int left = corners.Min(p => p.X), top = corners.Min(p => p.Y);
                // A span wider than an int holds raises rather than wrapping to a negative size.
                return new Rectangle(left, top, checked(corners.Max(p => p.X) - left),
                                     checked(corners.Max(p => p.Y) - top));
            }
        }

        private Point[] Corners => new[] { LeftTop, RightTop, RightBottom, LeftBottom };

        /// <summary>True for a point inside the quadrangle or on its edges.</summary>
        public bool Contains(Point pt) => Contains(pt.X, pt.Y);

        public bool Contains(int x, int y)
        {
            if (IsEmpty)
                return false;
            // Even-odd crossings of a ray to the right, with points on an edge counted in: right for
            // concave outlines and for corners that coincide or line up, which a same-side test is not.
            // 128-bit products, so that no coordinates overflow.
            var corners = Corners;
            bool inside = false;
            for (int i = 0, j = 3; i < 4; j = i++)
            {
                long ax = corners[j].X, ay = corners[j].Y, bx = corners[i].X, by = corners[i].Y;
                Int128 cross = (Int128)(bx - ax) * (y - ay) - (Int128)(by - ay) * (x - ax);
                if (cross == 0 && Math.Min(ax, bx) <= x && x <= Math.Max(ax, bx)
                    && Math.Min(ay, by) <= y && y <= Math.Max(ay, by))
                    return true;
                // The edge spans the ray's height and meets it right of the point.
                if ((ay > y) != (by > y) && (by > ay ? cross > 0 : cross < 0))
                    inside = !inside;
            }
            return inside;
        }

        public bool Contains(Quadrangle quad)
        {
            if (quad == null)
                throw new ArgumentNullException(nameof(quad));
            return !quad.IsEmpty && quad.Corners.All(Contains);
        }

        public bool Contains(Rectangle rect) =>
            !rect.IsEmpty && Contains(rect.Left, rect.Top) && Contains(rect.Right, rect.Top)
            && Contains(rect.Right, rect.Bottom) && Contains(rect.Left, rect.Bottom);

        public bool Equals(Quadrangle other) =>
            other is not null && LeftTop == other.LeftTop && RightTop == other.RightTop
            && RightBottom == other.RightBottom && LeftBottom == other.LeftBottom;

        public override bool Equals(object obj) => Equals(obj as Quadrangle);
        public override int GetHashCode() => HashCode.Combine(LeftTop, RightTop, RightBottom, LeftBottom);
        public override string ToString() => $"Quadrangle({LeftTop}, {RightTop}, {RightBottom}, {LeftBottom})";
    }
}
