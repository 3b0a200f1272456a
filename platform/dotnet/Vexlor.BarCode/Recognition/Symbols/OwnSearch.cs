using System;
using System.Collections.Generic;
using System.Drawing;
using System.Linq;
using System.Numerics;
using System.Runtime.CompilerServices;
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
        /// <summary>The areas each read has shown the readers already: the engine shows an area again
        /// enlarged for the general decoders, which tells these readers nothing new.</summary>
        private static readonly ConditionalWeakTable<EngineOptions, HashSet<(Rectangle, bool)>> s_searched = new();

        private OwnSearch(SymbolSearch search) => Search = search;

        public SymbolSearch Search { get; }

        /// <summary>What the readers found in this pass, in the coordinates of the picture.</summary>
        public List<SymbolRead> Found { get; } = new();

        /// <summary>The search of the input's area; null where this read has shown the readers that area already.</summary>
        public static OwnSearch Of(SourceInput input)
        {
            Rectangle area = input.Area;
            HashSet<(Rectangle, bool)> searched = s_searched.GetValue(input.Options, _ => new HashSet<(Rectangle, bool)>());
            lock (searched)
            {
                if (!searched.Add((area, input.Inverted)))
                    return null;
            }
            IReadOnlyList<(Rectangle Bounds, Symbology Symbology)> found = input.Found;
            var covered = found.Where((f, i) => !MayBeRow(i, found)).Select(f => f.Bounds).ToList();
            SymbolSearch Search(List<Rectangle> painted, SymbolSearch unpainted)
            {
                bool copied = input.Inverted || painted.Count > 0;
                GreyImage picture = copied ? Copy(input, painted)
                    : new GreyImage(input.Image.Luminance, input.Image.Width, input.Image.Height, Affine.Identity);
                Rectangle within = copied ? new Rectangle(0, 0, area.Width, area.Height) : area;
                return new SymbolSearch(picture, within, input.Plan.Wants, input.Stop) { FoundBefore = found, Unpainted = unpainted };
            }
            // A composite's 2D component lies right above its linear component, within the quiet zone painted over.
            bool composite = input.Plan.Wants(Symbology.GS1CompositeBar) && found.Any(f => CompositeJoin.MayBeLinear(f.Symbology));
            SymbolSearch unpainted = composite && covered.Count > 0 ? Search(new List<Rectangle>(), null) : null;
            return new OwnSearch(Search(covered, unpainted));
        }

        /// <summary>A copy of the area: inverted for light symbols on dark ground, and with the symbols
        /// <paramref name="painted"/> over (and their quiet zones), so that the readers pass over them quickly.</summary>
        private static GreyImage Copy(SourceInput input, List<Rectangle> painted)
        {
            Rectangle area = input.Area;
            // Every byte is written next: no zeroing.
            byte[] pixels = GC.AllocateUninitializedArray<byte>(area.Width * area.Height);
            LuminanceImage image = input.Image;
            for (int y = 0; y < area.Height; ++y)
            {
                Span<byte> row = pixels.AsSpan(y * area.Width, area.Width);
                image.Luminance.AsSpan((area.Y + y) * image.Width + area.X, area.Width).CopyTo(row);
                if (input.Inverted)
                {
                    // 255 - v is v's bits turned over: a vector at a time.
                    int x = 0;
                    for (; x + Vector<byte>.Count <= row.Length; x += Vector<byte>.Count)
                        Vector.OnesComplement(new Vector<byte>(row.Slice(x))).CopyTo(row.Slice(x));
                    for (; x < row.Length; ++x)
                        row[x] = (byte)~row[x];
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
        private static bool MayBeRow(int index, IReadOnlyList<(Rectangle Bounds, Symbology Symbology)> found)
        {
            static bool Code128((Rectangle, Symbology Symbology) s) => s.Symbology is Symbology.Code128 or Symbology.GS1Code128;
            Rectangle b = found[index].Bounds;
            return Code128(found[index]) && found.Where((other, i) => i != index && Code128(other)).Any(other =>
                Math.Abs(other.Bounds.Left - b.Left) <= b.Width / 10 && Math.Abs(other.Bounds.Right - b.Right) <= b.Width / 10);
        }
    }
}
