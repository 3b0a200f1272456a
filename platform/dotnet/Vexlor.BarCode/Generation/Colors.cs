using System;
using System.Drawing;
using System.Globalization;

namespace Vexlor.BarCode.Generation
{
    /// <summary>A process colour: cyan, magenta, yellow and key (black), each in percent.</summary>
    public sealed class CMYKColor : IEquatable<CMYKColor>
    {
        public readonly int C;
        public readonly int M;
        public readonly int Y;
        public readonly int K;

        public CMYKColor(int c, int m, int y, int k)
        {
            C = Guard.InRange(c, 0, 100, nameof(c));
            M = Guard.InRange(m, 0, 100, nameof(m));
            Y = Guard.InRange(y, 0, 100, nameof(y));
            K = Guard.InRange(k, 0, 100, nameof(k));
        }

        /// <summary>"c,m,y,k", as <see cref="Parse"/> reads it.</summary>
        public override string ToString() => string.Create(CultureInfo.InvariantCulture, $"{C},{M},{Y},{K}");

        public static CMYKColor Parse(string text)
        {
            string[] parts = (text ?? throw new ArgumentNullException(nameof(text))).Split(',');
            if (parts.Length != 4)
                throw new FormatException($"'{text}' is no CMYK colour");
            int Part(int i) => int.Parse(parts[i], NumberStyles.Integer, CultureInfo.InvariantCulture);
            return new CMYKColor(Part(0), Part(1), Part(2), Part(3));
        }

        public bool Equals(CMYKColor other) => other is not null && (C, M, Y, K) == (other.C, other.M, other.Y, other.K);
        public override bool Equals(object obj) => Equals(obj as CMYKColor);
        public override int GetHashCode() => HashCode.Combine(C, M, Y, K);
    }

    /// <summary>A colour by hue (degrees), saturation and lightness (percent) and alpha (0 to 1).</summary>
    public sealed class HslaColor
    {
        public readonly int H;
        public readonly int S;
        public readonly int L;
        private float _a;

        public HslaColor(int h, int s, int l, float a)
        {
            H = Guard.InRange(h, 0, 360, nameof(h));
            S = Guard.InRange(s, 0, 100, nameof(s));
            L = Guard.InRange(l, 0, 100, nameof(l));
            A = a;
        }

        public float A
        {
            get => _a;
            set => _a = value >= 0 && value <= 1 ? value
                : throw new ArgumentOutOfRangeException(nameof(value), value, "alpha must be from 0 to 1");
        }

        /// <summary>The RGB colour of the same hue, saturation, lightness and opacity.</summary>
        public static Color ConvertHslaToRgba(HslaColor hslaColor)
        {
            Guard.NotNull(hslaColor, nameof(hslaColor));
            double s = hslaColor.S / 100.0, l = hslaColor.L / 100.0;
            double chroma = (1 - Math.Abs(2 * l - 1)) * s;
            double sector = hslaColor.H % 360 / 60.0;
            double x = chroma * (1 - Math.Abs(sector % 2 - 1));
            (double r, double g, double b) = (int)sector switch
            {
                0 => (chroma, x, 0.0),
                1 => (x, chroma, 0.0),
                2 => (0.0, chroma, x),
                3 => (0.0, x, chroma),
                4 => (x, 0.0, chroma),
                _ => (chroma, 0.0, x),
            };
            double m = l - chroma / 2;
            int Channel(double value) => (int)Math.Round((value + m) * 255);
            return Color.FromArgb((int)Math.Round(hslaColor.A * 255), Channel(r), Channel(g), Channel(b));
        }

        public override string ToString() =>
            string.Create(CultureInfo.InvariantCulture, $"hsla({H}, {S}%, {L}%, {A})");
    }
}
