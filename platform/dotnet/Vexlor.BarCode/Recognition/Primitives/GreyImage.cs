using System;
using System.Drawing;

namespace Vexlor.BarCode.Recognition.Primitives
{
    /// <summary>
    /// A grey picture (0 black, 255 white), row by row, and where its pixels lie in
    /// the picture the reader was given: a symbol's corners found in an upright copy
    /// are reported where they lie in that picture.
    /// </summary>
    internal sealed class GreyImage
    {
        public GreyImage(byte[] pixels, int width, int height, Affine toSource)
        {
            if (width <= 0 || height <= 0 || pixels.Length < (long)width * height)
                throw new ArgumentException("a grey picture needs width x height pixels");
            Pixels = pixels;
            Width = width;
            Height = height;
            ToSource = toSource;
        }

        public byte[] Pixels { get; }

        public int Width { get; }

        public int Height { get; }

        /// <summary>From this picture's coordinates to those of the picture the reader was given.</summary>
        public Affine ToSource { get; }

        public byte this[int x, int y] => Pixels[y * Width + x];

        /// <summary>Bilinear grey at a point (pixel centres at half coordinates); paper outside.</summary>
        public float Sample(double x, double y)
        {
            x -= 0.5;
            y -= 0.5;
            int x0 = (int)Math.Floor(x), y0 = (int)Math.Floor(y);
            float fx = (float)(x - x0), fy = (float)(y - y0);
            if (x0 >= 0 && y0 >= 0 && x0 + 1 < Width && y0 + 1 < Height)
            {
                int i = y0 * Width + x0;
                float top = Pixels[i] + (Pixels[i + 1] - Pixels[i]) * fx;
                float bottom = Pixels[i + Width] + (Pixels[i + Width + 1] - Pixels[i + Width]) * fx;
                return top + (bottom - top) * fy;
            }
            float At(int px, int py) => px < 0 || py < 0 || px >= Width || py >= Height ? 255f : Pixels[py * Width + px];
            float t = At(x0, y0) + (At(x0 + 1, y0) - At(x0, y0)) * fx;
            float b = At(x0, y0 + 1) + (At(x0 + 1, y0 + 1) - At(x0, y0 + 1)) * fx;
            return t + (b - t) * fy;
        }

        /// <summary>Row <paramref name="v"/> of a view onto the picture (<paramref name="view"/> maps its points to
        /// the picture's), each pixel sampled about its middle as <see cref="Sample"/> samples it and rounded;
        /// paper where it falls outside <paramref name="within"/>. The same greys as a call of Sample a pixel, at a
        /// fraction of the cost: a turned view of a large picture reads a row of a thousand pixels a line.</summary>
        public void SampleRow(in Affine view, Rectangle within, int v, Span<byte> row)
        {
            double sv = v + 0.5, bv = view.B * sv, ev = view.E * sv;
            byte[] p = Pixels;
            int width = Width;
            uint innerWidth = (uint)(Width - 1), innerHeight = (uint)(Height - 1);
            int fromX = within.Left, fromY = within.Top, toX = within.Right, toY = within.Bottom;
            for (int u = 0; u < row.Length; ++u)
            {
                double su = u + 0.5;
                double x = view.A * su + bv + view.C, y = view.D * su + ev + view.F;
                if (!(x >= fromX && y >= fromY && x < toX && y < toY))
                {
                    row[u] = 255;
                    continue;
                }
                double sx = x - 0.5, sy = y - 0.5;
                // Floor and clamp by hand: this code is compiled ahead of time, where the library's calls stay calls.
                int x0 = (int)sx, y0 = (int)sy;
                if (x0 > sx)
                    --x0;
                if (y0 > sy)
                    --y0;
                float grey;
                if ((uint)x0 < innerWidth && (uint)y0 < innerHeight)
                {
                    float fx = (float)(sx - x0), fy = (float)(sy - y0);
                    int i = y0 * width + x0;
                    float top = p[i] + (p[i + 1] - p[i]) * fx;
                    float bottom = p[i + width] + (p[i + width + 1] - p[i + width]) * fx;
                    grey = top + (bottom - top) * fy;
                }
                else
                {
                    grey = Sample(x, y);
                }
                int rounded = (int)(grey + 0.5f);
                row[u] = rounded <= 0 ? (byte)0 : rounded >= 255 ? (byte)255 : (byte)rounded;
            }
        }
    }
}
