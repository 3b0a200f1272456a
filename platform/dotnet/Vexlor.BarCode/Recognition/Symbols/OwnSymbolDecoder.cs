using System;
using System.Collections.Generic;
using System.Drawing;
using System.Linq;
using System.Runtime.CompilerServices;
using Vexlor.BarCode.Recognition.Pictures;
using Vexlor.BarCode.Recognition.Primitives;

namespace Vexlor.BarCode.Recognition.Symbols
{
    /// <summary>
    /// Our own symbol readers, plugged into the engine as one decoder so that a pass's
    /// picture is looked at once for all of them: thresholds, upright views and scan
    /// lines are made once and shared. A pass for light symbols on dark ground hands
    /// the readers the area inverted; symbols the read found already are painted over.
    /// </summary>
    internal sealed class OwnSymbolDecoder : ISymbolDecoder
    {
        public IReadOnlyList<string> Names { get; } = SymbolReaders.Names.ToArray();

        /// <summary>The areas each read has shown the readers already: the engine shows an area again
        /// enlarged for the general decoders, which tells these readers nothing new.</summary>
        private static readonly ConditionalWeakTable<EngineOptions, HashSet<(Rectangle, bool)>> s_searched = new();

        public IEnumerable<Detection> Read(DecoderInput input)
        {
            Rectangle area = input.Area;
            HashSet<(Rectangle, bool)> searched = s_searched.GetValue(input.Options, _ => new HashSet<(Rectangle, bool)>());
            lock (searched)
            {
                if (!searched.Add((area, input.Inverted)))
                    return Array.Empty<Detection>();
            }
            var covered = input.Found.Where((f, i) => !MayBeRow(i, input.Found)).Select(f => f.Bounds).ToList();
            SymbolSearch Search(List<Rectangle> painted) => input.Inverted || painted.Count > 0
                ? new SymbolSearch(Copy(input, painted), new Rectangle(0, 0, area.Width, area.Height), input.Wanted.Contains, input.Stop)
                : new SymbolSearch(new GreyImage(input.Image.Luminance, input.Image.Width, input.Image.Height, Affine.Identity),
                                   area, input.Wanted.Contains, input.Stop);
            SymbolSearch search = Search(covered);
            search.FoundBefore = input.Found;
            // A composite's 2D component lies right above its linear component, within the quiet zone painted over.
            if (input.Wanted.Contains(CompositeJoin.Name) && input.Found.Any(f => CompositeJoin.MayBeLinear(f.Symbology)))
                search.Unpainted = Search(new List<Rectangle>());
            return SymbolReaders.Read(search).Select(read => Describe(input.Image, read, input.Inverted)).ToList();
        }

        /// <summary>A copy of the area: inverted for light symbols on dark ground, and with the symbols
        /// <paramref name="painted"/> over (and their quiet zones), so that the readers pass over them quickly.</summary>
        private static GreyImage Copy(DecoderInput input, List<Rectangle> painted)
        {
            Rectangle area = input.Area;
            var pixels = new byte[area.Width * area.Height];
            LuminanceImage image = input.Image;
            for (int y = 0; y < area.Height; ++y)
            {
                if (input.Inverted)
                {
                    for (int x = 0; x < area.Width; ++x)
                        pixels[y * area.Width + x] = input[area.X + x, area.Y + y];
                }
                else
                {
                    Array.Copy(image.Luminance, (area.Y + y) * image.Width + area.X, pixels, y * area.Width, area.Width);
                }
            }
            foreach (Rectangle symbol in painted)
            {
                int margin = Math.Max(4, Math.Min(symbol.Width, symbol.Height) / 10);
                var cover = Rectangle.Intersect(Rectangle.Inflate(symbol, margin, margin), area);
                for (int y = cover.Top; y < cover.Bottom; ++y)
                    Array.Fill(pixels, (byte)255, (y - area.Y) * area.Width + cover.Left - area.X, cover.Width);
            }
            return new GreyImage(pixels, area.Width, area.Height, new Affine(1, 0, area.X, 0, 1, area.Y));
        }

        /// <summary>Code 128 symbols one above another, as wide, may be the rows of a Codablock-F symbol:
        /// those stay for the readers to see.</summary>
        private static bool MayBeRow(int index, IReadOnlyList<(Rectangle Bounds, string Symbology)> found)
        {
            static bool Code128((Rectangle, string Symbology) s) => s.Symbology is "Code128" or "GS1Code128";
            Rectangle b = found[index].Bounds;
            return Code128(found[index]) && found.Where((other, i) => i != index && Code128(other)).Any(other =>
                Math.Abs(other.Bounds.Left - b.Left) <= b.Width / 10 && Math.Abs(other.Bounds.Right - b.Right) <= b.Width / 10);
        }

        private static Detection Describe(LuminanceImage image, SymbolRead read, bool inverted)
        {
            Point[] corners = read.Corners.Select(p => new Point(
                Math.Clamp((int)Math.Round(p.X), 0, image.Width - 1),
                Math.Clamp((int)Math.Round(p.Y), 0, image.Height - 1))).ToArray();
            Rectangle bounds = Rectangle.FromLTRB(corners.Min(p => p.X), corners.Min(p => p.Y),
                                                  corners.Max(p => p.X) + 1, corners.Max(p => p.Y) + 1);
            double degrees = Math.Atan2(read.Corners[1].Y - read.Corners[0].Y, read.Corners[1].X - read.Corners[0].X)
                             * 180.0 / Math.PI;
            return new Detection
            {
                Symbology = read.Symbology,
                Text = read.Text,
                Bytes = read.Bytes,
                Corners = corners,
                Bounds = bounds,
                Angle = Math.Round(degrees < 0 ? degrees + 360.0 : degrees, 2),
                Confidence = 100,
                ReadingQuality = Region.Contrast(image, bounds, inverted),
                Details = read.Details,
            };
        }
    }
}
