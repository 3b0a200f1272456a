using System;
using System.Collections.Generic;
using System.Drawing;
using System.Linq;
using Vexlor.BarCode.Recognition.Pictures;
using Vexlor.BarCode.Recognition.Primitives;

namespace Vexlor.BarCode.Recognition.Symbols
{
    /// <summary>
    /// What our own readers share in one pass, so that the picture is looked at once for
    /// all of them: the search (thresholds, upright views and scan lines made once) and
    /// what they found so far. A pass for light symbols on dark ground shows the readers
    /// the area inverted; symbols the read found already are painted over.
    /// </summary>
    internal sealed class OwnSearch
    {
        private OwnSearch(SymbolSearch search) => Search = search;

        public SymbolSearch Search { get; }

        /// <summary>What the readers found in this pass, in the coordinates of the picture.</summary>
        public List<SymbolRead> Found { get; } = new();

        /// <summary>The search of the input's area; null where this read has shown the readers that area already.</summary>
        public static OwnSearch Of(SourceInput input)
        {
            Rectangle area = input.Area;
            // The scale the settings ask for (a module size expected): modules of a pixel or two enlarged,
            // large ones made smaller, as the general decoders see them.
            double scale = input.Sample?.Scale ?? 1.0;
            if (!input.Options.Context.FirstOwnSearch(area, input.Inverted, scale))
                return null;
            IReadOnlyList<(Rectangle Bounds, Symbology Symbology)> found = input.Found;
            var covered = found.Where((f, i) => !MayBeRow(i, found)).Select(f => f.Bounds).ToList();
            SymbolSearch Search(List<Rectangle> painted, SymbolSearch unpainted)
            {
                bool copied = input.Inverted || painted.Count > 0 || scale != 1.0;
                GreyImage picture = copied ? Copy(input, painted, scale)
                    : new GreyImage(input.Image.Luminance, input.Image.Width, input.Image.Height, Affine.Identity);
                Rectangle within = copied ? new Rectangle(0, 0, picture.Width, picture.Height) : area;
                return new SymbolSearch(picture, within, input.Plan.Wants, input.Stop)
                {
                    FoundBefore = found,
                    Unpainted = unpainted,
                    // With nothing painted over, the picture searched is the area (the whole picture, at scale 1) or a
                    // copy of it: inverted or not, the same pixels at the same places.
                    EdgeDirection = painted.Count == 0 && (scale != 1.0 || area == new Rectangle(0, 0, input.Image.Width, input.Image.Height))
                        ? (p, r) => input.Options.Context.EdgeDirections.Across(area, scale, p, r) : Orientation.Across,
                };
            }
            // A composite's 2D component lies right above its linear component, within the quiet zone painted over.
            bool composite = input.Plan.Wants(Symbology.GS1CompositeBar) && found.Any(f => CompositeJoin.MayBeLinear(f.Symbology));
            SymbolSearch unpainted = composite && covered.Count > 0 ? Search(new List<Rectangle>(), null) : null;
            return new OwnSearch(Search(covered, unpainted));
        }

        /// <summary>A copy of the area, resampled by the scale: inverted for light symbols on dark ground, and
        /// with the symbols <paramref name="painted"/> over (and their quiet zones), so that the readers pass
        /// over them quickly.</summary>
        private static GreyImage Copy(SourceInput input, List<Rectangle> painted, double scale)
        {
            Rectangle area = input.Area;
            LuminanceImage image = input.Image;
            int width = Math.Max(1, (int)Math.Round(area.Width * scale)), height = Math.Max(1, (int)Math.Round(area.Height * scale));
            // Every byte is written next: no zeroing.
            byte[] pixels = GC.AllocateUninitializedArray<byte>(checked(width * height));
            if (scale == 1.0)
            {
                // Resampled at scale 1 is the area's rows as they are.
                for (int y = 0; y < height; ++y)
                    image.Luminance.AsSpan((area.Y + y) * image.Width + area.X, width).CopyTo(pixels.AsSpan(y * width, width));
            }
            else
            {
                Sample.Resample(image, area, scale, width, height, pixels, 0, width);
            }
            if (input.Inverted)
                GreyLevels.Invert(pixels);
            foreach (Rectangle symbol in painted)
            {
                int margin = Math.Max(4, Math.Min(symbol.Width, symbol.Height) / 10);
                var cover = Rectangle.Intersect(Rectangle.Inflate(symbol, margin, margin), area);
                if (cover.Width <= 0 || cover.Height <= 0)
                    continue;
                var scaled = Rectangle.Intersect(Rectangle.FromLTRB(
                    (int)Math.Floor((cover.Left - area.X) * scale), (int)Math.Floor((cover.Top - area.Y) * scale),
                    (int)Math.Ceiling((cover.Right - area.X) * scale), (int)Math.Ceiling((cover.Bottom - area.Y) * scale)),
                    new Rectangle(0, 0, width, height));
                for (int y = scaled.Top; y < scaled.Bottom; ++y)
                    Array.Fill(pixels, (byte)255, y * width + scaled.Left, scaled.Width);
            }
            return new GreyImage(pixels, width, height, new Affine(1 / scale, 0, area.X, 0, 1 / scale, area.Y));
        }

        /// <summary>Code 128 symbols one above another, as wide, may be the rows of a Codablock-F symbol:
        /// those stay for the readers to see.</summary>
        private static bool MayBeRow(int index, IReadOnlyList<(Rectangle Bounds, Symbology Symbology)> found)
        {
            static bool Code128((Rectangle, Symbology Symbology) s) => s.Symbology is Symbology.Code128 or Symbology.GS1Code128;
            Rectangle b = found[index].Bounds;
            return Code128(found[index]) && found.Where((other, i) => i != index && Code128(other)).Any(other =>
                Math.Abs(other.Bounds.Left - b.Left) <= b.Width / 10 && Math.Abs(other.Bounds.Right - b.Right) <= b.Width / 10);
        }
    }
}
