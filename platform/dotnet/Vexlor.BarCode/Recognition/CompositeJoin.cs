using System;
using System.Collections.Generic;
using System.Drawing;
using System.Linq;
using Vexlor.BarCode.Recognition.Symbols;

namespace Vexlor.BarCode.Recognition
{
    /// <summary>
    /// Joins the two components of a GS1 composite symbol into one reading: a 2D
    /// component (CC-A or CC-B as <see cref="CompositeComponentReader"/> reads it, or
    /// CC-C, a PDF417 symbol whose bytes are a composite's bit stream) and the linear
    /// symbol right below it, across most of its width. A read for composites also
    /// reads the symbologies a component can be (<see cref="Companions"/>); those
    /// readings leave unless asked for themselves, and a linear component joined never
    /// stands alone. Each component's own checks vouch for its part.
    /// </summary>
    internal static class CompositeJoin
    {
        private const Symbology Name = Symbology.GS1CompositeBar, Pdf417 = Symbology.Pdf417, Code128 = Symbology.GS1Code128;

        /// <summary>The DataBar symbologies, whose symbols say whether a 2D component goes with them.</summary>
        private static readonly Symbology[] s_dataBar =
        {
            Symbology.DatabarOmniDirectional, Symbology.DatabarTruncated, Symbology.DatabarLimited, Symbology.DatabarExpanded,
            Symbology.DatabarStacked, Symbology.DatabarStackedOmniDirectional, Symbology.DatabarExpandedStacked,
        };

        /// <summary>The symbologies a composite's linear component can be.</summary>
        private static readonly Symbology[] s_linear =
            new[] { Symbology.EAN13, Symbology.EAN8, Symbology.UPCA, Symbology.UPCE, Code128 }.Concat(s_dataBar).ToArray();

        /// <summary>GS1-128 symbols read as the special types whose data they hold.</summary>
        private static readonly Symbology[] s_code128Kin =
            { Symbology.EAN14, Symbology.SCC14, Symbology.SSCC18, Symbology.AustralianPosteParcel };

        /// <summary>What a read for composites reads besides: the linear components, and CC-C's PDF417.</summary>
        public static IEnumerable<Symbology> Companions => s_linear.Append(Pdf417);

        /// <summary>The symbologies to read for those asked for.</summary>
        public static HashSet<Symbology> WithCompanions(HashSet<Symbology> asked) =>
            asked.Contains(Name) ? new HashSet<Symbology>(asked.Concat(Companions)) : asked;

        /// <summary>A symbol of this type may be a composite's linear component: a read for composites
        /// must see the rows above it, not paint them over with it.</summary>
        public static bool MayBeLinear(Symbology symbology) => s_linear.Contains(symbology) || s_code128Kin.Contains(symbology);

        /// <summary>The linear component's type: GS1-128 whatever special type its data has.</summary>
        private static Symbology LinearType(Detection d) => s_code128Kin.Contains(d.Symbology) ? Code128 : d.Symbology;

        /// <summary>The readings with each 2D component and the linear component below it joined, the
        /// readings of types not <paramref name="reported"/> (components alone among them) left out.</summary>
        public static List<Detection> Join(List<Detection> found, Func<Symbology, bool> reported)
        {
            if (!reported(Name))
                return found;
            var joined = new List<Detection>();
            var parts = new List<Detection>();
            foreach (Detection component in found)
            {
                if (parts.Contains(component) || TwoD(component) is not (CompositeComponent kind, string twoDText))
                    continue;
                Detection linear = found
                    .Where(d => !parts.Contains(d) && MayBeLinear(d.Symbology) && !string.IsNullOrEmpty(d.Text)
                                && (kind != CompositeComponent.CcC || LinearType(d) == Code128) && Linked(d))
                    .Select(d => (Linear: d, Gap: Gap(component, kind, d)))
                    .Where(p => p.Gap is not null)
                    .OrderBy(p => p.Gap.Value)
                    .Select(p => p.Linear)
                    .FirstOrDefault();
                if (linear == null)
                    continue;
                parts.Add(component);
                parts.Add(linear);
                joined.Add(Joined(component, kind, twoDText, linear));
            }
            // A component read again (other passes, other lines, or as another of its family) is the same symbol.
            bool Part(Detection d) => parts.Contains(d) || (MayBeLinear(d.Symbology) || d.Symbology == Pdf417)
                                      && parts.Any(p => ReadingJudge.SamePlace(p.Bounds, d.Bounds));
            return found.Where(d => !Part(d) && d.Symbology != Name && reported(d.Symbology)).Concat(joined).ToList();
        }

        /// <summary>The component's kind and GS1 text: our CC-A or CC-B reading, or a PDF417 reading whose
        /// bytes make a composite's bit stream (CC-C); null for any other reading.</summary>
        private static (CompositeComponent, string)? TwoD(Detection d)
        {
            if (d.Symbology == Name && d.Details.Component is CompositeComponent kind)
                return (kind, d.Text);
            if (d.Symbology != Pdf417 || string.IsNullOrEmpty(d.Text))
                return null;
            // The bytes as the decoder gave them, or (ZXing.Net gives the text's UTF-8) the text's ISO 8859-1.
            byte[] latin1 = d.Text.All(c => c <= '\u00ff') ? System.Text.Encoding.Latin1.GetBytes(d.Text) : null;
            foreach (byte[] bytes in new[] { d.Bytes, latin1 })
            {
                string elements = bytes is { Length: > 0 } ? CompositeData.Decode(CompositeData.FromBytes(bytes)) : null;
                if (elements != null && Gs1Text.Parenthesise(elements) is string text)
                    return (CompositeComponent.CcC, text);
            }
            return null;
        }

        /// <summary>A DataBar symbol says whether a 2D component goes with it; the others do not.</summary>
        private static bool Linked(Detection d) => !s_dataBar.Contains(d.Symbology) || d.Details.CompositeLinked;

        /// <summary>How far below the component the linear symbol starts, along the component's own
        /// axes; null unless it lies right below it, across most of the narrower one's width. Where
        /// the rows meet, a region grown over bars may take in the other component's (a PDF417's
        /// grows down over the linear symbol, a linear symbol's up over CC-C's rows): the lines
        /// a linear symbol was read along tell where it lies.</summary>
        private static float? Gap(Detection component, CompositeComponent kind, Detection linear)
        {
            (PointF origin, PointF across, PointF down, float width, float height) = Frame(component);
            var u = linear.Corners.Select(p => Dot(p, origin, across)).ToArray();
            var v = linear.Corners.Select(p => Dot(p, origin, down)).ToArray();
            float overlap = Math.Min(width, u.Max()) - Math.Max(0, u.Min());
            if (overlap < 0.7f * Math.Min(width, u.Max() - u.Min()))
                return null;
            float tolerance = Math.Max(8, 0.15f * width);
            float top = v.Min(), readTop = top, readBottom = v.Max();
            if (linear.ReadSpan is Rectangle lines)
            {
                var read = Region.Corners(lines).Select(p => Dot(p, origin, down)).ToArray();
                (readTop, readBottom) = (read.Min(), read.Max());
            }
            // CC-C's PDF417 region has grown over the linear symbol, and its turn may be told half round
            // (as the linear symbol's is): the lines the linear symbol was read along lie beside or in it.
            if (kind == CompositeComponent.CcC)
                return readBottom >= -tolerance && readTop <= height + tolerance ? 0 : null;
            // The middle of the lines read lies below the component, the symbol's top near its bottom (a
            // linear symbol's region is upright: at a slant its top corner reaches higher than its bars).
            if (top > height + tolerance || (readTop + readBottom) / 2 <= height || v.Max() <= height)
                return null;
            return Math.Max(0, top - height);
        }

        private static Detection Joined(Detection component, CompositeComponent kind, string twoDText, Detection linear)
        {
            (PointF origin, PointF across, PointF down, _, _) = Frame(component);
            var points = component.Corners.Concat(linear.Corners).ToArray();
            float uMin = points.Min(p => Dot(p, origin, across)), uMax = points.Max(p => Dot(p, origin, across));
            float vMin = points.Min(p => Dot(p, origin, down)), vMax = points.Max(p => Dot(p, origin, down));
            Point At(float u, float v) => Point.Round(new PointF(origin.X + u * across.X + v * down.X,
                                                                 origin.Y + u * across.Y + v * down.Y));
            Point[] corners = { At(uMin, vMin), At(uMax, vMin), At(uMax, vMax), At(uMin, vMax) };
            return new Detection
            {
                Symbology = Name,
                Text = linear.Text + "|" + twoDText,
                Bytes = System.Text.Encoding.Latin1.GetBytes(linear.Text + "|" + twoDText),
                Corners = corners,
                Bounds = Rectangle.Union(component.Bounds, linear.Bounds),
                Angle = component.Angle,
                Confidence = Math.Min(component.Confidence, linear.Confidence),
                ReadingQuality = Math.Min(component.ReadingQuality, linear.ReadingQuality),
                Details = new SymbolDetails
                {
                    Component = kind,
                    Composite = new CompositeParts(LinearType(linear), linear.Text,
                                                   kind == CompositeComponent.CcC ? Pdf417 : Symbology.MicroPdf417, twoDText),
                },
            };
        }

        /// <summary>The component's top left corner, its unit axes across and down its rows, its width and height.</summary>
        private static (PointF, PointF, PointF, float, float) Frame(Detection component)
        {
            Point[] c = component.Corners;
            PointF origin = c[0];
            float width = Distance(c[0], c[1]), height = Distance(c[0], c[3]);
            var across = new PointF((c[1].X - c[0].X) / Math.Max(1, width), (c[1].Y - c[0].Y) / Math.Max(1, width));
            var down = new PointF((c[3].X - c[0].X) / Math.Max(1, height), (c[3].Y - c[0].Y) / Math.Max(1, height));
            return (origin, across, down, width, height);
        }

        private static float Distance(Point a, Point b) => MathF.Sqrt((a.X - b.X) * (a.X - b.X) + (a.Y - b.Y) * (a.Y - b.Y));

        private static float Dot(Point p, PointF origin, PointF axis) => (p.X - origin.X) * axis.X + (p.Y - origin.Y) * axis.Y;
    }
}
