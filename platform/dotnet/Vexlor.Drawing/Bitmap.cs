using System;
using System.Drawing;

namespace Vexlor.Drawing
{
    /// <summary>
    /// A picture: a fixed-size grid of ARGB pixels, row by row, all
    /// transparent black when created.
    /// </summary>
    public sealed class Bitmap
    {
        private readonly int[] _pixels;

        public Bitmap(int width, int height) : this(width, height, null)
        {
        }

        /// <summary>Takes over a grid of ARGB pixels, row by row (a new transparent one for null).</summary>
        internal Bitmap(int width, int height, int[] argb)
        {
            if (width <= 0 || height <= 0)
                throw new ArgumentException($"a bitmap needs a positive size, not {width}x{height}");
            Width = width;
            Height = height;
            int count = checked(width * height);
            if (argb != null && argb.Length != count)
                throw new ArgumentException($"a {width}x{height} bitmap needs {count} pixels, not {argb.Length}");
            _pixels = argb ?? new int[count];
        }

        public int Width { get; }

        public int Height { get; }

        public Color GetPixel(int x, int y) => Color.FromArgb(_pixels[IndexOf(x, y)]);

        public void SetPixel(int x, int y, Color color) => _pixels[IndexOf(x, y)] = color.ToArgb();

        public override string ToString() => $"Bitmap {Width}x{Height}";

        /// <summary>The ARGB pixels, row by row, for the reader to scan without a copy.</summary>
        internal ReadOnlySpan<int> Pixels => _pixels;

        private int IndexOf(int x, int y)
        {
            if ((uint)x >= (uint)Width || (uint)y >= (uint)Height)
                throw new IndexOutOfRangeException($"pixel ({x}, {y}) lies outside the {Width}x{Height} bitmap");
            return y * Width + x;
        }
    }
}
