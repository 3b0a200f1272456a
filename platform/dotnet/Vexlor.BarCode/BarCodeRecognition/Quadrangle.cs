using System;
using System.Drawing;
using System.Linq;

namespace Vexlor.BarCode.BarCodeRecognition
{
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
