using System;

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
    }
}
