using System;
using System.Collections.Generic;
using System.Drawing;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;
using SkiaSharp;

namespace Vexlor.BarCode.Imaging
{
    /// <summary>
    /// A picture's pixels, row by row: one grey byte per pixel when every
    /// colour of the layout is an opaque grey, else one RGBA word (R in the
    /// low byte, not premultiplied). A layout on the whole-pixel grid is
    /// drawn here directly (bars and frames are filled rectangles, text is
    /// Skia's coverage mask blended in); any other comes from Skia's canvas.
    /// </summary>
    internal sealed class PixelRaster
    {
        private PixelRaster(int width, int height, bool grey)
        {
            Width = width;
            Height = height;
            int count = checked(width * height);
            // Opaque greys paint over every pixel; colours with transparency
            // are blended over a clear start.
            if (grey)
                Grey = GC.AllocateUninitializedArray<byte>(count);
            else
                Rgba = new uint[count];
        }

        public int Width { get; }
        public int Height { get; }

        /// <summary>Exactly one of the two is set.</summary>
        public byte[] Grey { get; }
        public uint[] Rgba { get; }

        public static PixelRaster Draw(BarcodeLayout layout)
        {
            if (!layout.IsPixelAligned || !layout.IsRectangular
                || layout.Border is { DashStyle: not Generation.BorderDashStyle.Solid })
                return FromSkia(layout);
            bool grey = IsOpaqueGrey(layout.BackColor) && IsOpaqueGrey(layout.BarColor)
                        && (layout.Border is null || IsOpaqueGrey(layout.Border.Color));
            foreach (BarcodeLayout.TextLine text in layout.Texts)
                grey &= IsOpaqueGrey(text.Color);
            var straight = new PixelRaster(layout.Width, layout.Height, grey);
            straight.Fill(0, 0, layout.Width, layout.Height, layout.BackColor);
            straight.FillBars(layout.Bars, layout.BarColor);
            foreach ((Rectangle area, bool back) in layout.Overlays)
                straight.Fill(area.Left, area.Top, area.Right, area.Bottom, back ? layout.BackColor : layout.BarColor);
            foreach (BarcodeLayout.TextLine text in layout.Texts)
                straight.DrawText(text, layout.AntiAlias);
            if (layout.Border is BarcodeLayout.FrameLine frame)
            {
                int w = (int)frame.Width, right = layout.Width, bottom = layout.Height;
                straight.Fill(0, 0, right, w, frame.Color);
                straight.Fill(0, bottom - w, right, bottom, frame.Color);
                straight.Fill(0, w, w, bottom - w, frame.Color);
                straight.Fill(right - w, w, right, bottom - w, frame.Color);
            }
            return straight.Placed(layout);
        }

        /// <summary>
        /// The bars as they come, row by row: a run of them side by side, left
        /// to right, of one top and bottom (a linear symbol's bars, one module
        /// row of a matrix) has every pixel row alike, so its first row is
        /// drawn and copied down across the run's span.
        /// </summary>
        private void FillBars(Rectangle[] bars, Color color)
        {
            // A known colour's parts are looked up at each read: read once.
            byte grey = color.R;
            uint word = Word(color);
            bool opaque = color.A == 255;
            for (int i = 0; i < bars.Length;)
            {
                int top = bars[i].Top, bottom = bars[i].Bottom, j = i + 1;
                while (j < bars.Length && bars[j].Top == top && bars[j].Bottom == bottom && bars[j].Left >= bars[j - 1].Right)
                    ++j;
                int first = Math.Max(top, 0), last = Math.Min(bottom, Height);
                if (first < last)
                {
                    for (int k = i; k < j; ++k)
                    {
                        int from = Math.Max(bars[k].Left, 0), to = Math.Min(bars[k].Right, Width);
                        if (from >= to)
                            continue;
                        if (Grey != null)
                            ByteRuns.Fill(Grey.AsSpan(first * Width + from, to - from), grey);
                        else if (opaque)
                            Rgba.AsSpan(first * Width + from, to - from).Fill(word);
                        else
                            Fill(from, first, to, first + 1, color);
                    }
                    int left = Math.Clamp(bars[i].Left, 0, Width), span = Math.Clamp(bars[j - 1].Right, 0, Width) - left;
                    for (int y = first + 1; y < last && span > 0; ++y)
                    {
                        if (Grey != null)
                            Array.Copy(Grey, first * Width + left, Grey, y * Width + left, span);
                        else
                            Array.Copy(Rgba, first * Width + left, Rgba, y * Width + left, span);
                    }
                }
                i = j;
            }
        }

        private static bool IsOpaqueGrey(Color c) => c.A == 255 && c.R == c.G && c.G == c.B;

        private static uint Word(Color c) => (uint)(c.R | c.G << 8 | c.B << 16 | c.A << 24);

        /// <summary>Paints the colour over the rectangle, clipped to the picture.</summary>
        private void Fill(int left, int top, int right, int bottom, Color color)
        {
            left = Math.Max(left, 0);
            top = Math.Max(top, 0);
            right = Math.Min(right, Width);
            bottom = Math.Min(bottom, Height);
            if (left >= right || top >= bottom)
                return;
            for (int y = top; y < bottom; ++y)
            {
                int row = y * Width;
                if (Grey != null)
                {
                    ByteRuns.Fill(Grey.AsSpan(row + left, right - left), color.R);
                }
                else if (color.A == 255)
                {
                    uint word = Word(color);
                    for (int x = left; x < right; ++x)
                        Rgba[row + x] = word;
                }
                else
                {
                    for (int x = left; x < right; ++x)
                        Rgba[row + x] = Over(Rgba[row + x], color, 255);
                }
            }
        }

        /// <summary>The text's coverage as Skia draws it (see TextCoverage),
        /// blended in its colour where it falls on the picture.</summary>
        private void DrawText(BarcodeLayout.TextLine text, bool antiAlias)
        {
            Color color = text.Color;
            int ink = color.R;  // a known colour's parts are looked up at each read
            TextCoverage mask = TextCoverage.Of(text, antiAlias, Width, Height);
            int x0 = (int)MathF.Floor(text.Left) + mask.Left, y0 = (int)MathF.Floor(text.Baseline) + mask.Top;
            int from = Math.Max(0, -x0), to = Math.Min(mask.Width, Width - x0);
            for (int r = Math.Max(0, -y0); r < mask.Height && y0 + r < Height && from < to; ++r)
            {
                ReadOnlySpan<byte> line = mask.Alpha.AsSpan(r * mask.Width + from, to - from);
                int row = (y0 + r) * Width + x0 + from;
                if (Grey != null)
                {
                    CoverageBlend.OverGrey(Grey.AsSpan(row, line.Length), line, (byte)ink);
                    continue;
                }
                for (int x = 0; x < line.Length; ++x)
                {
                    if (line[x] != 0)
                        Rgba[row + x] = Over(Rgba[row + x], color, line[x]);
                }
            }
        }

        /// <summary>Source-over of the colour at the coverage onto a pixel, unpremultiplied.</summary>
        private static uint Over(uint under, Color color, int coverage)
        {
            float sa = color.A * coverage / (255f * 255f);
            float da = (under >> 24) / 255f;
            float outA = sa + da * (1 - sa);
            if (outA <= 0)
                return 0;
            float Channel(int src, uint dst) => (src * sa + dst * da * (1 - sa)) / outA;
            uint r = (uint)MathF.Round(Channel(color.R, under & 0xFF));
            uint g = (uint)MathF.Round(Channel(color.G, (under >> 8) & 0xFF));
            uint b = (uint)MathF.Round(Channel(color.B, (under >> 16) & 0xFF));
            uint alpha = (uint)MathF.Round(outA * 255);
            return r | g << 8 | b << 16 | alpha << 24;
        }

        /// <summary>The straight picture turned by its quarter turn and moved
        /// to its place on the background of the whole picture.</summary>
        private PixelRaster Placed(BarcodeLayout layout)
        {
            if (layout.Angle == 0f && layout.ImageWidth == Width && layout.ImageHeight == Height
                && layout.OffsetX == 0 && layout.OffsetY == 0)
            {
                return this;
            }
            var placed = new PixelRaster(layout.ImageWidth, layout.ImageHeight, Grey != null);
            placed.Fill(0, 0, placed.Width, placed.Height, layout.BackColor);
            for (int y = 0; y < Height; ++y)
            {
                for (int x = 0; x < Width; ++x)
                {
                    // Clockwise: 90 sends (x, y) to (H-1-y, x), 180 to (W-1-x, H-1-y), 270 to (y, W-1-x).
                    (int tx, int ty) = layout.Angle switch
                    {
                        90f => (Height - 1 - y, x),
                        180f => (Width - 1 - x, Height - 1 - y),
                        270f => (y, Width - 1 - x),
                        _ => (x, y),
                    };
                    tx += layout.OffsetX;
                    ty += layout.OffsetY;
                    if ((uint)tx >= (uint)placed.Width || (uint)ty >= (uint)placed.Height)
                        continue;
                    if (Grey != null)
                        placed.Grey[ty * placed.Width + tx] = Grey[y * Width + x];
                    else
                        placed.Rgba[ty * placed.Width + tx] = Rgba[y * Width + x];
                }
            }
            return placed;
        }

        /// <summary>One pixel as an RGBA word (R in the low byte), whichever form the raster holds.</summary>
        public uint RgbaAt(int index) => Grey != null ? Grey[index] * 0x010101u | 0xFF000000u : Rgba[index];

        /// <summary>The pixels as ARGB words, for our bitmap.</summary>
        public int[] ToArgb()
        {
            var argb = new int[checked(Width * Height)];
            for (int i = 0; i < argb.Length; ++i)
            {
                uint p = RgbaAt(i);
                // RGBA (R low) to ARGB (B low): swap the red and blue bytes.
                argb[i] = (int)((p & 0xFF00FF00u) | (p & 0xFF) << 16 | (p >> 16) & 0xFF);
            }
            return argb;
        }

        /// <summary>Skia's drawing of any layout, read back unpremultiplied.</summary>
        private static PixelRaster FromSkia(BarcodeLayout layout)
        {
            using SKBitmap drawn = SkiaPainter.Raster(layout);
            var raster = new PixelRaster(drawn.Width, drawn.Height, grey: false);
            var info = new SKImageInfo(drawn.Width, drawn.Height, SKColorType.Rgba8888, SKAlphaType.Unpremul);
            GCHandle pin = GCHandle.Alloc(raster.Rgba, GCHandleType.Pinned);
            try
            {
                if (!drawn.PeekPixels().ReadPixels(info, pin.AddrOfPinnedObject(), info.RowBytes))
                    throw new InvalidOperationException("the picture's pixels cannot be read");
            }
            finally
            {
                pin.Free();
            }
            if (!BitConverter.IsLittleEndian)
            {
                for (int i = 0; i < raster.Rgba.Length; ++i)
                    raster.Rgba[i] = System.Buffers.Binary.BinaryPrimitives.ReverseEndianness(raster.Rgba[i]);
            }
            return raster;
        }
    }
}
