using System.Drawing;

namespace Vexlor.BarCode.Recognition.Primitives
{
    /// <summary>Maps points of one picture onto another: x' = A x + B y + C, y' = D x + E y + F.</summary>
    internal readonly struct Affine
    {
        public readonly double A, B, C, D, E, F;

        public Affine(double a, double b, double c, double d, double e, double f)
        {
            A = a; B = b; C = c; D = d; E = e; F = f;
        }

        public static Affine Identity => new(1, 0, 0, 0, 1, 0);

        public PointF Apply(double x, double y) => new((float)(A * x + B * y + C), (float)(D * x + E * y + F));

        public PointF Apply(PointF p) => Apply(p.X, p.Y);

        /// <summary>The map that applies <paramref name="inner"/>, then <paramref name="outer"/>.</summary>
        public static Affine Compose(Affine outer, Affine inner) => new(
            outer.A * inner.A + outer.B * inner.D, outer.A * inner.B + outer.B * inner.E,
            outer.A * inner.C + outer.B * inner.F + outer.C,
            outer.D * inner.A + outer.E * inner.D, outer.D * inner.B + outer.E * inner.E,
            outer.D * inner.C + outer.E * inner.F + outer.F);
    }
}
