using System;
using System.Collections.Generic;
using System.Drawing;
using System.Linq;
using Vexlor.BarCode.Recognition.Primitives;

namespace Vexlor.BarCode.Recognition.Symbols
{
    /// <summary>
    /// Reads the 2D component of a GS1 composite symbol drawn as MicroPDF417-like rows:
    /// CC-B, a MicroPDF417 symbol of two to four columns whose data starts with codeword
    /// 920 and holds bytes; CC-A, rows of two to four columns framed by row address patterns
    /// (three columns: no left one), sizes and check codewords of its own, its data
    /// codewords a base-928 number. What it reports is the component alone, which
    /// <see cref="CompositeJoin"/> joins with the linear component below it.
    /// </summary>
    internal sealed class CompositeComponentReader : OwnReader
    {
        public override IReadOnlyCollection<Symbology> Reads { get; } = new[] { Symbology.GS1CompositeBar };

        /// <summary>CC-A's sizes: columns, rows, check codewords.</summary>
        private static readonly (int Columns, int Rows, int Checks)[] s_ccaSizes =
        {
            (2, 5, 4), (2, 6, 4), (2, 7, 5), (2, 8, 5), (2, 9, 6), (2, 10, 6), (2, 12, 7),
            (3, 4, 4), (3, 5, 5), (3, 6, 6), (3, 7, 7), (3, 8, 7),
            (4, 3, 4), (4, 4, 5), (4, 5, 6), (4, 6, 7), (4, 7, 8),
        };

        /// <summary>CC-A's sizes with each cluster the top row may be of (the check codewords tell the right one).</summary>
        private static readonly (int Columns, int Rows, int Checks, int FirstCluster)[] s_cca =
            s_ccaSizes.SelectMany(s => new[] { 0, 3, 6 }.Select(c => (s.Columns, s.Rows, s.Checks, c))).ToArray();

        /// <summary>The sizes of rows that start with a row address pattern: CC-B's (MicroPDF417's of two
        /// columns and more) and CC-A's of two and four columns.</summary>
        private static readonly (int Columns, int Rows, int Checks, int FirstCluster)[] s_framed =
            MicroPdf417Reader.Sizes.Where(s => s.Columns >= 2).Concat(s_cca.Where(s => s.Columns != 3)).ToArray();

        private static readonly (int Columns, int Rows, int Checks, int FirstCluster)[] s_open =
            s_cca.Where(s => s.Columns == 3).ToArray();

        private static readonly string[] s_framedLayouts = { "RCCRCCRS", "RCRCCRS", "RCCRS" };
        private static readonly string[] s_openLayouts = { "CRCCRS" };

        private const int CcbFirstCodeword = 920, ByteLatch = 901, ByteLatchSix = 924;

        protected override void Read(SymbolSearch search, List<SymbolRead> found)
        {
            if (!Pdf417Codewords.Available)
                return;
            // A 2D component lies on a linear component: only the ground about the linear symbols found
            // (before these readers ran, or by the DataBar readers just now) is searched.
            var linear = search.FoundBefore.Where(f => CompositeJoin.MayBeLinear(f.Symbology)).Select(f => (RectangleF)f.Bounds)
                .Concat(found.Where(f => CompositeJoin.MayBeLinear(f.Symbology)).Select(f => f.Bounds));
            SymbolSearch whole = search.Unpainted ?? search;
            foreach (Rectangle area in Neighbourhoods(whole, linear))
            {
                if (search.Stop())
                    return;
                int before = found.Count;
                // A neighbourhood that is the whole area is searched as the whole is: its edges' direction (the
                // whole picture's, found once for the read) and rows are the whole's, made once.
                Scan(area == whole.Area ? whole : new SymbolSearch(whole.Picture, area, search.Wants, search.Stop), found);
                // Light symbols on dark ground: the linear one was found in a pass that inverts the picture,
                // which these readers are shown only when nothing was found.
                if (found.Count == before && DarkGround(whole.Picture, area))
                    Scan(new SymbolSearch(Inverted(whole.Picture, area), new Rectangle(0, 0, area.Width, area.Height),
                                          search.Wants, search.Stop), found);
            }
        }

        /// <summary>Whether most of the area's edge is dark: the ground about a light symbol.</summary>
        private static bool DarkGround(GreyImage picture, Rectangle area)
        {
            long sum = 0, count = 0;
            for (int x = area.Left; x < area.Right; ++x, count += 2)
                sum += picture[x, area.Top] + picture[x, area.Bottom - 1];
            for (int y = area.Top; y < area.Bottom; ++y, count += 2)
                sum += picture[area.Left, y] + picture[area.Right - 1, y];
            return sum < 100 * count;
        }

        /// <summary>The area cut out of the picture with its grey levels turned over.</summary>
        private static GreyImage Inverted(GreyImage picture, Rectangle area)
        {
            var pixels = new byte[area.Width * area.Height];
            for (int y = 0; y < area.Height; ++y)
            {
                for (int x = 0; x < area.Width; ++x)
                    pixels[y * area.Width + x] = (byte)(255 - picture[area.X + x, area.Y + y]);
            }
            return new GreyImage(pixels, area.Width, area.Height,
                                 Affine.Compose(picture.ToSource, new Affine(1, 0, area.X, 0, 1, area.Y)));
        }

        /// <summary>The areas of the search's picture about the linear symbols, by as much as each is long
        /// (its 2D component lies above it whichever way it is turned), those that overlap made one.</summary>
        private static List<Rectangle> Neighbourhoods(SymbolSearch search, IEnumerable<RectangleF> linear)
        {
            Affine toSource = search.Picture.ToSource;
            var areas = new List<Rectangle>();
            foreach (RectangleF bounds in linear)
            {
                // The picture is the source moved (and scaled): back into its own coordinates.
                var inPicture = RectangleF.FromLTRB((float)((bounds.Left - toSource.C) / toSource.A),
                                                    (float)((bounds.Top - toSource.F) / toSource.E),
                                                    (float)((bounds.Right - toSource.C) / toSource.A),
                                                    (float)((bounds.Bottom - toSource.F) / toSource.E));
                int reach = (int)Math.Ceiling(Math.Max(inPicture.Width, inPicture.Height));
                var area = Rectangle.Intersect(Rectangle.Inflate(Rectangle.Round(inPicture), reach, reach), search.Area);
                if (toSource.B != 0 || toSource.D != 0)
                    area = search.Area;
                if (area.Width <= 0 || area.Height <= 0)
                    continue;
                for (int i = areas.Count - 1; i >= 0; --i)
                {
                    if (!areas[i].IntersectsWith(area))
                        continue;
                    area = Rectangle.Union(area, areas[i]);
                    areas.RemoveAt(i);
                }
                areas.Add(area);
            }
            return areas;
        }

        private static void Scan(SymbolSearch search, List<SymbolRead> found)
        {
            search.ScanRows(
                view => (Framed: new RowSightings<RowValues>(), Open: new RowSightings<RowValues>(), Gap: 4 * view.Step),
                (seen, runs) =>
                {
                    MicroPdf417Reader.FindRows(runs, seen.Framed, seen.Gap, s_framedLayouts);
                    MicroPdf417Reader.FindRows(runs, seen.Open, seen.Gap, s_openLayouts);
                },
                seen => seen.Framed.All.Count + seen.Open.All.Count,
                seen => seen.Framed.Confirmed || seen.Open.Confirmed,
                (view, seen) =>
                {
                    MicroPdf417Reader.Assemble(view, seen.Framed, search, s_framed,
                                               (grid, size, codewords) => Report(view, grid, size, codewords, found));
                    MicroPdf417Reader.Assemble(view, seen.Open, search, s_open,
                                               (grid, size, codewords) => Report(view, grid, size, codewords, found));
                },
                found, 14);
        }

        private static bool Report(RowView view, MicroPdf417Reader.Grid grid, MicroPdf417Reader.Size size, int[] codewords,
                                   List<SymbolRead> found)
        {
            int[] data = codewords[..^size.Checks];
            // CC-B has MicroPDF417's sizes, CC-A its own (whose first codeword may be any below 928).
            bool ccb = MicroPdf417Reader.Sizes.Contains((size.Columns, size.Rows, size.Checks, size.FirstCluster));
            bool[] bits = ccb ? CcbBits(data) : CcaBits(data, size, codewords);
            string elements = CompositeData.Decode(bits);
            string text = elements == null ? null : Gs1Text.Parenthesise(elements);
            if (text == null)
                return false;
            var rows = grid.Rows.Where(r => r != null).ToList();
            new SymbolRead
            {
                Symbology = Symbology.GS1CompositeBar,
                Text = text,
                Bytes = System.Text.Encoding.ASCII.GetBytes(elements),
                Corners = RowSightings<RowValues>.Outline(view, rows, grid.Forward, aligned: true),
                Details = new SymbolDetails { Component = ccb ? CompositeComponent.CcB : CompositeComponent.CcA },
            }.AddTo(found);
            return true;
        }

        /// <summary>CC-B's bits: the bytes after codeword 920, in byte compaction.</summary>
        private static bool[] CcbBits(int[] data)
        {
            if (data.Length < 3 || data[0] != CcbFirstCodeword || data[1] is not (ByteLatch or ByteLatchSix))
                return null;
            Pdf417Text.Message message = Pdf417Text.Decode(data[1..], micro: false);
            return message?.Bytes is { Length: > 0 } bytes ? CompositeData.FromBytes(bytes) : null;
        }

        /// <summary>CC-A's bits, unless the codewords are a MicroPDF417 symbol's of the same size: its
        /// check codewords are more, CC-A's the first of them, so it passes CC-A's check too.</summary>
        private static bool[] CcaBits(int[] data, MicroPdf417Reader.Size size, int[] codewords)
        {
            foreach (var micro in MicroPdf417Reader.Sizes.Where(s => s.Columns == size.Columns && s.Rows == size.Rows
                                                                     && s.Checks > size.Checks))
            {
                if (ReedSolomon.Decode(GaloisField.Pdf417, (int[])codewords.Clone(), micro.Checks, 1,
                                       ReadOnlySpan<int>.Empty, out int errors) && errors == 0)
                    return null;
            }
            return CompositeData.FromBase928(data);
        }
    }
}
