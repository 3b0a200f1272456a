using System;
using System.Collections.Generic;
using System.Drawing;
using System.Numerics;
using Vexlor.BarCode.Recognition.Pictures;
using Vexlor.BarCode.Recognition.Primitives;
using ZXing;

namespace Vexlor.BarCode.Recognition
{
    /// <summary>
    /// The area of the picture the decoders see: resampled by the scale and framed
    /// by a margin of paper, so that a symbol touching the picture's edge still has
    /// the quiet zone its detector looks for. The margin is the area's lightest grey,
    /// not white: paper printed or lit dim (ink 0 on paper 60) framed in white reads
    /// as ink to a detector's thresholds. Inverting it leaves the margin light.
    /// A turned sample shows the area turned about its centre (<see cref="Turn"/>).
    /// Its pixels are lent by <see cref="PixelPool"/>: whoever makes a sample disposes of it once nothing
    /// reads it any more (the engine, when the sources it was shown are done), and its pixels go to the
    /// next sample made.
    /// </summary>
    internal sealed class Sample : IDisposable
    {
        private byte[] _pixels;
        private readonly GreySource _source;
        private LuminanceSource _transposed;

        /// <summary>The transposed copies made (one per inversion), given back with the pixels.</summary>
        private List<byte[]> _transposedPixels;

        private Sample(Rectangle area, double scale, int margin, int width, int height, byte[] pixels)
        {
            Area = area;
            Scale = scale;
            Margin = margin;
            Width = width;
            Height = height;
            _pixels = pixels;
            _source = new GreySource(pixels, width, height);
        }

        /// <summary>The part of the picture shown, in its coordinates.</summary>
        public Rectangle Area { get; }

        public double Scale { get; }

        public int Margin { get; }

        public int Width { get; }

        public int Height { get; }

        /// <summary>Grey levels, row by row, margin included.</summary>
        public byte[] Pixels => _pixels ?? throw Disposed();

        public LuminanceSource Source => _pixels != null ? _source : throw Disposed();

        public bool Inverted { get; private set; }

        /// <summary>A look again where nothing was found (a turned sample): the decoders try every direction
        /// they know.</summary>
        public bool SecondLook { get; private set; }

        /// <summary>Pixels, along the sample's rows, by which a turned sample's middle lies past the area's
        /// middle pixel.</summary>
        private double Shift { get; set; }

        /// <summary>Degrees, clockwise, by which what the picture shows is turned back in the sample: a
        /// symbol at angle a in the picture lies at a - Turn here.</summary>
        public double Turn { get; private set; }

        public static Sample Of(LuminanceImage image, Rectangle area, double scale)
        {
            if (scale <= 0 || double.IsNaN(scale))
                scale = 1.0;
            // Enlarged no further than a picture may be large.
            double most = Math.Sqrt(LuminanceImage.MaxPixels / ((double)area.Width * area.Height));
            scale = Math.Min(scale, Math.Max(1.0, most));
            int inner = Math.Max(1, (int)Math.Round(area.Width * scale));
            int innerHeight = Math.Max(1, (int)Math.Round(area.Height * scale));
            (int margin, int width, int height, byte[] pixels) = Framed(inner, innerHeight);
            byte paper;
            if (inner == area.Width && innerHeight == area.Height)
            {
                paper = CopyRows(image, area, pixels, margin * width + margin, width);
                scale = 1.0;
            }
            else
            {
                Resample(image, area, scale, inner, innerHeight, pixels, margin * width + margin, width);
                paper = Region.Lightest(image, area);
                scale = inner / (double)area.Width;
            }
            FillMargin(pixels, width, height, margin, paper);
            return new Sample(area, scale, margin, width, height, pixels);
        }

        /// <summary>The margin of paper about a picture of width x height, the sample's size with it, and its
        /// pixels, left for the caller to draw, the inside and then the margin in the area's paper (its lightest
        /// grey): a sixteenth of the picture's shorter side, within what a detector's quiet zone asks.</summary>
        private static (int Margin, int Width, int Height, byte[] Pixels) Framed(int width, int height)
        {
            int margin = Math.Clamp(Math.Min(width, height) / 16, 8, 64);
            int framedWidth = width + 2 * margin, framedHeight = height + 2 * margin;
            return (margin, framedWidth, framedHeight, PixelPool.Rent(checked(framedWidth * framedHeight)));
        }

        /// <summary>Copies the area's rows into the sample, rows a stride apart from the offset on, and gives
        /// their lightest grey: the margin's paper found in the same pass over the area.</summary>
        private static byte CopyRows(LuminanceImage image, Rectangle area, byte[] into, int offset, int stride)
        {
            int low = 255, high = 0;
            Vector<byte> least = Vector<byte>.AllBitsSet, most = Vector<byte>.Zero;
            GreyLevels.CopyRows(image.Luminance, image.Width, area, into.AsSpan(offset), stride,
                                ref least, ref most, ref low, ref high);
            return (byte)high;
        }

        /// <summary>The area turned back by <paramref name="turn"/> degrees (none: the area as it is) about its
        /// centre (moved by <paramref name="shift"/> pixels along the sample's rows), grown to hold all of it,
        /// with the area's ground (the mean of its border) where the area does not reach: lines and detectors
        /// that look along rows and columns meet a turned symbol as if it were upright.</summary>
        public static Sample Turned(LuminanceImage image, Rectangle area, double turn, double shift = 0)
        {
            double radians = turn * Math.PI / 180.0, cos = Math.Cos(radians), sin = Math.Sin(radians);
            int inner = Math.Max(1, (int)Math.Ceiling(Math.Abs(area.Width * cos) + Math.Abs(area.Height * sin)));
            int innerHeight = Math.Max(1, (int)Math.Ceiling(Math.Abs(area.Width * sin) + Math.Abs(area.Height * cos)));
            (int margin, int width, int height, byte[] pixels) = Framed(inner, innerHeight);
            FillMargin(pixels, width, height, margin, Region.Lightest(image, area));
            byte ground = Region.Ground(image, area);
            byte[] source = image.Luminance;
            // Sample pixel (x, y) shows the picture about its middle pixel turned, read between pixels: the
            // middle pixels meet, so that a quarter turn lands on whole pixels (modules of two pixels read
            // halfway between pixels are grey at both edges, and some decoders lose them).
            int cx = width / 2, cy = height / 2;
            double ax = area.X + area.Width / 2 + shift * cos, ay = area.Y + area.Height / 2 + shift * sin;
            for (int y = margin; y < height - margin; ++y)
            {
                int v = y - cy;
                int row = y * width;
                for (int x = margin; x < width - margin; ++x)
                {
                    int u = x - cx;
                    double px = ax + u * cos - v * sin, py = ay + u * sin + v * cos;
                    int x0 = (int)Math.Floor(px + 1e-9), y0 = (int)Math.Floor(py + 1e-9);
                    if (x0 < area.Left || y0 < area.Top || x0 + 1 >= area.Right || y0 + 1 >= area.Bottom)
                    {
                        pixels[row + x] = ground;
                        continue;
                    }
                    double fx = px - x0, fy = py - y0;
                    int i = y0 * image.Width + x0;
                    double top = source[i] + (source[i + 1] - source[i]) * fx;
                    double bottom = source[i + image.Width] + (source[i + image.Width + 1] - source[i + image.Width]) * fx;
                    pixels[row + x] = (byte)(top + (bottom - top) * fy + 0.5);
                }
            }
            return new Sample(area, 1.0, margin, width, height, pixels) { Turn = turn, Shift = shift, SecondLook = true };
        }

        /// <summary>The area as it is, each pixel the mean of it and those above and below it (1-2-1): upright
        /// bars keep their edges while a picture's noise falls by 40 %. A look again where nothing was found.</summary>
        public static Sample AlongBars(LuminanceImage image, Rectangle area)
        {
            Sample plain = Of(image, area, 1.0);
            byte[] pixels = plain.Pixels;
            byte[] source = image.Luminance;
            int stride = image.Width;
            for (int y = 0; y < area.Height; ++y)
            {
                int from = (area.Y + y) * stride + area.X;
                int above = y > 0 ? from - stride : from, below = y + 1 < area.Height ? from + stride : from;
                int to = (y + plain.Margin) * plain.Width + plain.Margin;
                for (int x = 0; x < area.Width; ++x)
                    pixels[to + x] = (byte)((source[above + x] + 2 * source[from + x] + source[below + x] + 2) / 4);
            }
            plain.SecondLook = true;
            return plain;
        }

        /// <summary>The area resampled by the scale (each pixel the nearest of the picture's) to width x height,
        /// written row by row into <paramref name="into"/> from <paramref name="offset"/> on, rows a stride apart.</summary>
        public static void Resample(LuminanceImage image, Rectangle area, double scale, int width, int height, byte[] into,
                                    int offset, int stride)
        {
            var columns = new int[width];
            for (int x = 0; x < width; ++x)
                columns[x] = area.X + Math.Min(area.Width - 1, (int)(x / scale));
            byte[] source = image.Luminance;
            for (int y = 0; y < height; ++y)
            {
                int from = (area.Y + Math.Min(area.Height - 1, (int)(y / scale))) * image.Width;
                int to = offset + y * stride;
                for (int x = 0; x < width; ++x)
                    into[to + x] = source[from + columns[x]];
            }
        }

        /// <summary>The area as <see cref="Of"/> gives it, with paper over the boxes (symbols found).</summary>
        public static Sample Without(LuminanceImage image, Rectangle area, double scale, IEnumerable<Rectangle> boxes)
        {
            Sample sample = Of(image, area, scale);
            var inner = new Rectangle(sample.Margin, sample.Margin, sample.Width - 2 * sample.Margin, sample.Height - 2 * sample.Margin);
            foreach (Rectangle box in boxes)
            {
                var covered = Rectangle.FromLTRB(
                    (int)Math.Floor((box.Left - area.X) * sample.Scale) + sample.Margin - 1,
                    (int)Math.Floor((box.Top - area.Y) * sample.Scale) + sample.Margin - 1,
                    (int)Math.Ceiling((box.Right - area.X) * sample.Scale) + sample.Margin + 1,
                    (int)Math.Ceiling((box.Bottom - area.Y) * sample.Scale) + sample.Margin + 1);
                covered.Intersect(inner);
                for (int y = covered.Top; y < covered.Bottom; ++y)
                    sample.Pixels.AsSpan(y * sample.Width + covered.Left, covered.Width).Fill(sample.Paper);
            }
            return sample;
        }

        /// <summary>The grey of the margin: the paper of the sample as it stands.</summary>
        public byte Paper => Pixels[0];

        /// <summary>Turns light for dark within the margin, or back; the margin takes the lightest grey
        /// of the sample as it now stands (the worker does the same, see worker.cpp).</summary>
        public void Invert()
        {
            byte lightest = 0;
            for (int y = Margin; y < Height - Margin; ++y)
                lightest = Math.Max(lightest, GreyLevels.Invert(Pixels.AsSpan(y * Width + Margin, Width - 2 * Margin)));
            FillMargin(Pixels, Width, Height, Margin, lightest);
            Inverted = !Inverted;
            _transposed = null;
        }

        private static void FillMargin(byte[] pixels, int width, int height, int margin, byte paper)
        {
            pixels.AsSpan(0, margin * width).Fill(paper);
            pixels.AsSpan((height - margin) * width, margin * width).Fill(paper);
            for (int y = margin; y < height - margin; ++y)
            {
                pixels.AsSpan(y * width, margin).Fill(paper);
                pixels.AsSpan((y + 1) * width - margin, margin).Fill(paper);
            }
        }

        /// <summary>The sample with rows for columns, made on first use: lines across upright bars.</summary>
        public LuminanceSource Transposed()
        {
            if (_transposed == null)
            {
                byte[] pixels = Pixels;
                byte[] turned = PixelPool.Rent(pixels.Length);
                (_transposedPixels ??= new List<byte[]>()).Add(turned);
                for (int y = 0; y < Height; ++y)
                {
                    int row = y * Width;
                    for (int x = 0; x < Width; ++x)
                        turned[x * Height + y] = pixels[row + x];
                }
                _transposed = new GreySource(turned, Height, Width);
            }
            return _transposed;
        }

        /// <summary>Gives the pixels back to the pool: nothing may read the sample (nor its sources) after.</summary>
        public void Dispose()
        {
            byte[] pixels = System.Threading.Interlocked.Exchange(ref _pixels, null);
            if (pixels == null)
                return;
            PixelPool.Return(pixels);
            foreach (byte[] turned in _transposedPixels ?? new List<byte[]>())
                PixelPool.Return(turned);
            _transposedPixels = null;
            _transposed = null;
        }

        private static ObjectDisposedException Disposed() =>
            new(nameof(Sample), "the sample's pixels were given back once it was read");

        public Point ToImage(Point p) => ToImage(new PointF(p.X, p.Y));

        public Point ToImage(PointF p)
        {
            if (Turn == 0)
                return new((int)Math.Round(Area.X + (p.X - Margin) / Scale), (int)Math.Round(Area.Y + (p.Y - Margin) / Scale));
            double radians = Turn * Math.PI / 180.0, cos = Math.Cos(radians), sin = Math.Sin(radians);
            double u = p.X - Width / 2 + Shift, v = p.Y - Height / 2;
            return new((int)Math.Round(Area.X + Area.Width / 2 + u * cos - v * sin),
                       (int)Math.Round(Area.Y + Area.Height / 2 + u * sin + v * cos));
        }
    }
}
