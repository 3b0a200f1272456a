using System;
using System.Collections.Generic;
using System.Linq;
using Vexlor.BarCode.Recognition.Primitives;

namespace Vexlor.BarCode.Recognition.Symbols
{
    /// <summary>
    /// Reads MicroPDF417: one to four columns of PDF417 codewords per row, framed by
    /// row address patterns (three bars and three spaces over ten modules) on the
    /// left, right and, from three columns on, in the middle, and a stop bar. Each
    /// row's codewords are of one cluster, the clusters going round 0, 3, 6 from row
    /// to row, which with the rows' spacing places every row read; the symbol's size
    /// fixes how many of its codewords are Reed-Solomon check codewords over GF(929).
    /// </summary>
    internal sealed class MicroPdf417Reader : OwnReader
    {
        public const Symbology MicroPdf417 = Symbology.MicroPdf417, Gs1MicroPdf417 = Symbology.GS1MicroPdf417;

        public override IReadOnlyCollection<Symbology> Reads { get; } = new[] { MicroPdf417, Gs1MicroPdf417 };

        private const float Slack = 0.45f;

        /// <summary>The symbol sizes: columns, rows, check codewords, and the cluster of the top row.</summary>
        internal static readonly (int Columns, int Rows, int Checks, int FirstCluster)[] Sizes =
        {
            (1, 11, 7, 0), (1, 14, 7, 3), (1, 17, 7, 6), (1, 20, 8, 0), (1, 24, 8, 6), (1, 28, 8, 0),
            (2, 8, 8, 0), (2, 11, 9, 0), (2, 14, 9, 3), (2, 17, 10, 6), (2, 20, 11, 0), (2, 23, 13, 6),
            (2, 26, 15, 6),
            (3, 6, 12, 0), (3, 8, 14, 0), (3, 10, 16, 6), (3, 12, 18, 0), (3, 15, 21, 0), (3, 20, 26, 0),
            (3, 26, 32, 0), (3, 32, 38, 6), (3, 38, 44, 6), (3, 44, 50, 0),
            (4, 4, 8, 3), (4, 6, 12, 0), (4, 8, 14, 0), (4, 10, 16, 6), (4, 12, 18, 0), (4, 15, 21, 0),
            (4, 20, 26, 0), (4, 26, 32, 0), (4, 32, 38, 6), (4, 38, 44, 6), (4, 44, 50, 0),
        };

        protected override void Read(SymbolSearch search, List<SymbolRead> found)
        {
            if (!Pdf417Codewords.Available)
                return;
            search.ScanRows<RowValues>((runs, rows, gap) => FindRows(runs, rows, gap, s_layouts),
                                       (view, rows) => Assemble(view, rows, search, Sizes,
                                                                (grid, size, codewords) => Report(view, grid, codewords, size.Checks, search, found)),
                                       found, 14);
        }

        /// <summary>MicroPDF417's row layouts, the widest first: the right part of a wide row reads as a narrower row too.</summary>
        private static readonly string[] s_layouts = { "RCCRCCRS", "RCRCCRS", "RCCRS", "RCRS" };

        /// <summary>Adds the rows a line shows of the <paramref name="layouts"/> (segments: R a row address
        /// pattern, C a codeword, S the stop bar), tried in order at each bar; the layouts begin with the
        /// same two segments, which are checked once (not once for each layout: on a line of bars of one
        /// width, most of the fits this reader made were those two again).</summary>
        internal static void FindRows(ReadingRuns runs, RowSightings<RowValues> rows, int gap, IReadOnlyList<string> layouts)
        {
            Span<int> counts = stackalloc int[8];
            var codewords = new List<int>(4);
            static int Elements(char segment) => segment switch { 'R' => 6, 'C' => 8, _ => 1 };
            static int Modules(char segment) => segment switch { 'R' => 10, 'C' => 17, _ => 1 };
            char first = layouts[0][0], second = layouts[0][1];
            // Counted by hand: this runs for every scan line both ways.
            int shortest = int.MaxValue;
            foreach (string layout in layouts)
            {
                int elements = 0;
                foreach (char segment in layout)
                    elements += Elements(segment);
                shortest = Math.Min(shortest, elements);
            }
            // Whether the segment at runs[at ..] fits the module, its codeword (of the cluster, if one is set) added.
            bool Segment(char segment, int at, float module, Span<int> fitted, ref int cluster)
            {
                int elements = Elements(segment), modules = Modules(segment);
                float width = runs.Sum(at, elements);
                if (Math.Abs(width / modules - module) > module * 0.25f || !runs.Fits(at, elements, modules, fitted, Slack))
                    return false;
                if (segment != 'C')
                    return true;
                int value = Pdf417Codewords.Value(fitted, out int rowCluster);
                if (value < 0 || cluster >= 0 && rowCluster != cluster)
                    return false;
                cluster = rowCluster;
                codewords.Add(value);
                return true;
            }
            for (int start = 0; start + shortest <= runs.Count; ++start)
            {
                if (!runs.IsDark(start))
                    continue;
                float module = runs.Sum(start, Elements(first)) / Modules(first);
                // The second segment as wide for its modules as the first.
                if (Math.Abs(runs.Sum(start + Elements(first), Elements(second)) / Modules(second) - module) > module * 0.25f)
                    continue;
                int firstCluster = -1;
                codewords.Clear();
                // Both must fit: a codeword, which fails far more often, is fitted before a row address pattern
                // (which sets no cluster and adds no codeword, so the order changes nothing else).
                (char Segment, int At) one = (first, start), other = (second, start + Elements(first));
                if (first == 'R')
                    (one, other) = (other, one);
                if (!Segment(one.Segment, one.At, module, counts, ref firstCluster)
                    || !Segment(other.Segment, other.At, module, counts, ref firstCluster))
                    continue;
                int firstCodewords = codewords.Count;
                foreach (string layout in layouts)
                {
                    int at = start + Elements(first) + Elements(second), cluster = firstCluster;
                    bool good = true;
                    codewords.RemoveRange(firstCodewords, codewords.Count - firstCodewords);
                    foreach (char segment in layout.AsSpan(2))
                    {
                        if (at + Elements(segment) > runs.Count)
                        {
                            good = false;
                            break;
                        }
                        if (segment == 'S')
                        {
                            // The stop bar, and paper after it.
                            float width = runs.Sum(at, 1);
                            good = width > module * 0.5f && width < module * 1.8f
                                   && (at + 1 == runs.Count || runs.Width(at + 1) > module * 0.8f);
                            break;
                        }
                        if (!Segment(segment, at, module, counts, ref cluster))
                        {
                            good = false;
                            break;
                        }
                        at += Elements(segment);
                    }
                    if (!good)
                        continue;
                    int count = at + 1 - start;
                    rows.Add(new RowValues(cluster, codewords.ToArray()), runs.Forward, runs.Line,
                             runs.FirstOnLine(start, count), count, module, gap, 0);
                    start = at;
                    break;
                }
            }
        }

        /// <summary>A symbol's rows as read, in order from its top, and where each lies.</summary>
        internal sealed class Grid
        {
            public int Columns { get; init; }

            public bool Forward { get; init; }

            /// <summary>The rows by their place from the top as read; null where none was read.</summary>
            public List<RowSighting<RowValues>> Rows { get; init; }

            /// <summary>Grids of the same rows placed two ways share it: once one reads, the other is passed by.</summary>
            public int Seed { get; init; }
        }

        /// <summary>Gathers the rows that lie one under the other, as wide as each other, into grids.</summary>
        internal static List<Grid> Grids(RowSightings<RowValues> rows)
        {
            var grids = new List<Grid>();
            var left = rows.All.OrderByDescending(r => r.Lines).ToList();
            while (left.Count > 0)
            {
                RowSighting<RowValues> seed = left[0];
                float module = seed.Module;
                var members = left.Where(r => r.Forward == seed.Forward && r.Key.Values.Length == seed.Key.Values.Length
                                              && Math.Abs(r.From - seed.From) <= 3 * module
                                              && Math.Abs(r.To - seed.To) <= 3 * module).ToList();
                left.RemoveAll(members.Contains);
                // Top to bottom as read: a symbol read from right to left lies upside down.
                members = seed.Forward ? members.OrderBy(Middle).ToList() : members.OrderByDescending(Middle).ToList();
                // Neighbours in the cluster order give a first row pitch.
                var steps = new List<float>();
                for (int i = 1; i < members.Count; ++i)
                {
                    if (members[i].Key.Tag == (members[i - 1].Key.Tag + 3) % 9)
                        steps.Add(Math.Abs(Middle(members[i]) - Middle(members[i - 1])));
                }
                if (steps.Count == 0)
                    continue;
                steps.Sort();
                float pitch = steps[steps.Count / 2];
                if (pitch < 1)
                    continue;
                // Each row is placed from the one before it, as many rows on as the distance and the
                // clusters agree on, and the pitch refitted over all placed so far: a row seen on a line or
                // two of every third lies a pixel or more off its middle, and one neighbour's distance alone
                // could put the rows far down a tall symbol a place off.
                var placed = new List<RowSighting<RowValues>> { members[0] };
                float first = Middle(members[0]), previous = first;
                int firstCluster = members[0].Key.Tag, index = 0;
                for (int i = 1; i < members.Count; ++i)
                {
                    RowSighting<RowValues> member = members[i];
                    float distance = Math.Abs(Middle(member) - previous);
                    // Rows further on by this many are of the cluster the member is of: one in three.
                    int next = index + (int)Math.Round(distance / pitch), best = -1;
                    for (int candidate = next - 1; candidate <= next + 1; ++candidate)
                    {
                        if (candidate >= index && (firstCluster + 3 * candidate) % 9 == member.Key.Tag
                            && (best < 0 || Math.Abs(candidate - index - distance / pitch) < Math.Abs(best - index - distance / pitch)))
                            best = candidate;
                    }
                    if (best < 0 || best > 60 || Math.Abs(best - index - distance / pitch) > 0.5f)
                        continue;
                    // The same row again, misread on some lines: the one read on more lines stays.
                    if (best == index)
                    {
                        if (placed[index].Lines < member.Lines)
                            placed[index] = member;
                        continue;
                    }
                    index = best;
                    previous = Middle(member);
                    pitch = Math.Abs(previous - first) / index;
                    while (placed.Count < index)
                        placed.Add(null);
                    placed.Add(member);
                }
                grids.Add(new Grid { Columns = seed.Key.Values.Length, Forward = seed.Forward, Rows = placed, Seed = grids.Count });
                // Each row placed at the first pitch from the top row: where a noisy row's middle misleads
                // the chain above, this holds; the check codewords tell which is the symbol.
                List<RowSighting<RowValues>> atFirstPitch = PlacedAtFirstPitch(members, steps[steps.Count / 2]);
                if (!atFirstPitch.SequenceEqual(placed))
                    grids.Add(new Grid { Columns = seed.Key.Values.Length, Forward = seed.Forward, Rows = atFirstPitch,
                                         Seed = grids[^1].Seed });
            }
            return grids;
        }

        private static List<RowSighting<RowValues>> PlacedAtFirstPitch(List<RowSighting<RowValues>> members, float pitch)
        {
            var placed = new List<RowSighting<RowValues>>();
            float first = Middle(members[0]);
            int firstCluster = members[0].Key.Tag;
            foreach (RowSighting<RowValues> member in members)
            {
                int index = (int)Math.Round(Math.Abs(Middle(member) - first) / pitch);
                if ((firstCluster + 3 * index) % 9 != member.Key.Tag || index > 60)
                    continue;
                while (placed.Count <= index)
                    placed.Add(null);
                if (placed[index] == null || placed[index].Lines < member.Lines)
                    placed[index] = member;
            }
            return placed;
        }

        private static float Middle(RowSighting<RowValues> row) => (row.Top + row.Bottom) / 2f;

        /// <summary>Reed-Solomon decodings tried at most for the grids of one view.</summary>
        private const int MostAttempts = 2000;

        /// <summary>A symbol size: columns, rows, check codewords, and the cluster of the top row.</summary>
        internal readonly record struct Size(int Columns, int Rows, int Checks, int FirstCluster);

        /// <summary>Places the grids' rows in each of the <paramref name="sizes"/> as wide, mends them by their
        /// check codewords and hands the mended codewords (check codewords last) to <paramref name="report"/>,
        /// which says whether they made a symbol: a grid that made one is done.</summary>
        internal static void Assemble(RowView view, RowSightings<RowValues> rows, SymbolSearch search,
                                      IEnumerable<(int Columns, int Rows, int Checks, int FirstCluster)> sizes,
                                      Func<Grid, Size, int[], bool> report)
        {
            int attempts = 0;
            var read = new HashSet<int>();
            foreach (Grid grid in Grids(rows))
            {
                if (read.Contains(grid.Seed))
                    continue;
                int seen = grid.Rows.Count;
                if (grid.Rows.Count(r => r != null) < 2)
                    continue;
                foreach (var size in sizes.Where(s => s.Columns == grid.Columns && s.Rows >= seen).OrderBy(s => s.Rows))
                {
                    // Rows missing above the first one read, as many as the size leaves room for.
                    for (int above = 0; above <= size.Rows - seen; ++above)
                    {
                        RowSighting<RowValues> top = grid.Rows[0];
                        if (top != null && (size.FirstCluster + 3 * above) % 9 != top.Key.Tag)
                            continue;
                        int[] codewords = new int[size.Rows * size.Columns];
                        var erasures = new List<int>();
                        for (int r = 0; r < size.Rows; ++r)
                        {
                            int at = r - above;
                            RowSighting<RowValues> row = at >= 0 && at < seen ? grid.Rows[at] : null;
                            for (int c = 0; c < size.Columns; ++c)
                            {
                                if (row == null)
                                    erasures.Add(r * size.Columns + c);
                                else
                                    codewords[r * size.Columns + c] = row.Key.Values[c];
                            }
                        }
                        // Two check codewords are kept back to vouch for what the others mend.
                        if (erasures.Count > size.Checks - 2)
                            continue;
                        if (++attempts > MostAttempts || attempts % 64 == 0 && search.Stop())
                            return;
                        if (!ReedSolomon.Decode(GaloisField.Pdf417, codewords, size.Checks, 1, erasures.ToArray(), out int errors))
                            continue;
                        if (2 * errors + erasures.Count > size.Checks - 2)
                            continue;
                        if (!report(grid, new Size(size.Columns, size.Rows, size.Checks, size.FirstCluster), codewords))
                            continue;
                        read.Add(grid.Seed);
                        goto nextGrid;
                    }
                }
            nextGrid:;
            }
        }

        /// <summary>Reports the symbol the mended codewords make; true once they were read (whether
        /// the symbol was of a type wanted or its data broke the encodation's rules).</summary>
        private static bool Report(RowView view, Grid grid, int[] codewords, int checks, SymbolSearch search, List<SymbolRead> found)
        {
            Pdf417Text.Message message = Pdf417Text.Decode(codewords[..^checks], micro: true);
            if (message == null)
                return true;
            Symbology name = message.Gs1 ? Gs1MicroPdf417 : MicroPdf417;
            if (!search.Wants(name))
            {
                if (name == Gs1MicroPdf417 && search.Wants(MicroPdf417))
                    name = MicroPdf417;
                else
                    return true;
            }
            var rows = grid.Rows.Where(r => r != null).ToList();
            string text = name == Gs1MicroPdf417 ? Gs1Text.Parenthesise(message.Text) ?? message.Text : message.Text;
            new SymbolRead
            {
                Symbology = name,
                Text = text,
                Bytes = message.Bytes,
                // The rows start and end together.
                Corners = RowSightings<RowValues>.Outline(view, rows, grid.Forward, aligned: true),
                Details = message.Details,
            }.AddTo(found);
            return true;
        }
    }
}
