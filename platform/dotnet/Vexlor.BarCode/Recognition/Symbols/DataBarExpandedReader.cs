using System;
using System.Collections.Generic;
using System.Drawing;
using System.Linq;
using Vexlor.BarCode.Recognition.Primitives;

namespace Vexlor.BarCode.Recognition.Symbols
{
    /// <summary>
    /// Reads DataBar Expanded, on one row or stacked in several. The symbol is a run of
    /// pairs, each a character, a finder and a character; the finders' kinds and sides
    /// (one of six patterns, drawn as read or mirrored) follow a fixed sequence for each
    /// number of pairs, and tell where each pair goes wherever it lies. The first
    /// character is the check: the sum of the others' weighted element widths modulo
    /// 211, plus 211 for each character beyond four. The others carry 12 bits each
    /// of GS1 element strings.
    /// </summary>
    internal sealed class DataBarExpandedReader : OwnReader
    {
        public const Symbology Expanded = Symbology.DatabarExpanded, ExpandedStacked = Symbology.DatabarExpandedStacked;

        public override IReadOnlyCollection<Symbology> Reads { get; } = new[] { Expanded, ExpandedStacked };

        /// <summary>The finders, element widths from the outside in.</summary>
        private static readonly int[][] s_finders =
        {
            new[] { 1, 8, 4, 1, 1 }, new[] { 3, 6, 4, 1, 1 }, new[] { 3, 4, 6, 1, 1 },
            new[] { 3, 2, 8, 1, 1 }, new[] { 2, 6, 5, 1, 1 }, new[] { 2, 2, 9, 1, 1 },
        };

        /// <summary>The finders of the pairs in order, by the number of pairs: kind (A..F) and side
        /// (1 drawn as read, 2 mirrored).</summary>
        private static readonly string[] s_sequences =
        {
            "", "", "A1A2", "A1B2B1", "A1C2B1D2", "A1E2B1D2C1", "A1E2B1D2D1F2", "A1E2B1D2E1F2F1",
            "A1A2B1B2C1C2D1D2", "A1A2B1B2C1C2D1E2E1", "A1A2B1B2C1C2D1E2F1F2", "A1A2B1B2C1D2D1E2E1F2F1",
        };

        private static readonly int[] s_weights = DataBarCharacters.Powers(3, 211, 24 * 8);

        private const float Slack = 0.45f;

        /// <summary>A pair: its finder's kind (0..5) and side (1, 2), the values of its characters
        /// (-1 for none on the right) and their shares of the check sum.</summary>
        private readonly record struct Pair(int Kind, int Side, int Left, int Right, int LeftShare, int RightShare);

        protected override void Read(SymbolSearch search, List<SymbolRead> found) =>
            search.ScanRows<Pair>(FindPairs, (view, rows) => Assemble(view, rows, search, found), found, 14);

        private static void FindPairs(ReadingRuns runs, RowSightings<Pair> pairs, int gap)
        {
            Span<int> finder = stackalloc int[5];
            Span<int> mirrored = stackalloc int[5];
            Span<int> left = stackalloc int[8];
            Span<int> right = stackalloc int[8];
            for (int f = 8; f + 5 <= runs.Count; ++f)
            {
                float finderWidth = runs.Sum(f, 5);
                bool firstDark = runs.IsDark(f);
                // The narrow end of the finder lies inward: at its end as read, or at its start when mirrored.
                float narrowEnd = firstDark ? runs.Width(f) + runs.Width(f + 1) : runs.Width(f + 3) + runs.Width(f + 4);
                if (narrowEnd > finderWidth * 0.2f || !runs.Fits(f, 5, 15, finder, Slack))
                    continue;
                for (int k = 0; k < 5; ++k)
                    mirrored[k] = finder[4 - k];
                int side = firstDark ? 2 : 1;
                int kind = DataBarCharacters.Pattern(side == 1 ? finder : mirrored, s_finders);
                if (kind < 0)
                    continue;
                float module = finderWidth / 15;
                if (Math.Abs(runs.Sum(f - 8, 8) / 17 - module) > module * 0.25f || !runs.Fits(f - 8, 8, 17, left, Slack))
                    continue;
                int leftValue = DataBarCharacters.Value(left, DataBarCharacters.Expanded, false, false);
                if (leftValue < 0)
                    continue;
                int rightValue = -1;
                if (f + 13 <= runs.Count && Math.Abs(runs.Sum(f + 5, 8) / 17 - module) <= module * 0.25f
                    && runs.Fits(f + 5, 8, 17, right, Slack))
                {
                    right.Reverse();
                    rightValue = DataBarCharacters.Value(right, DataBarCharacters.Expanded, false, false);
                }
                int row = 4 * kind + 2 * (side - 1) - 1;
                int leftShare = 0, rightShare = 0;
                for (int k = 0; k < 8; ++k)
                {
                    if (row >= 0)
                        leftShare += s_weights[8 * row + k] * left[k];
                    if (rightValue >= 0)
                        rightShare += s_weights[8 * (row + 1) + k] * right[k];
                }
                var pair = new Pair(kind, side, leftValue, rightValue, leftShare % 211, rightShare % 211);
                int count = rightValue >= 0 ? 21 : 13;
                pairs.Add(pair, runs.Forward, runs.Line, runs.FirstOnLine(f - 8, count), count, module, gap, 0);
            }
        }

        /// <summary>From each pair that holds the check character, the symbol's other pairs by their finders.</summary>
        private static void Assemble(RowView view, RowSightings<Pair> pairs, SymbolSearch search, List<SymbolRead> found)
        {
            foreach (RowSighting<Pair> first in pairs.All.Where(p => p.Key.Kind == 0 && p.Key.Side == 1 && p.Key.Right >= 0)
                         .OrderByDescending(p => p.Lines).Take(RowSightings<Pair>.MostStarts).ToList())
            {
                int characters = first.Key.Left / 211 + 4;
                if (characters > 22)
                    continue;
                int count = (characters + 1) / 2;
                string sequence = s_sequences[count];
                var chosen = new List<RowSighting<Pair>> { first };
                float reach = (count * 50 + 40) * first.Module;
                for (int k = 1; k < count && chosen.Count == k; ++k)
                {
                    int kind = sequence[2 * k] - 'A', side = sequence[2 * k + 1] - '0';
                    bool alone = k == count - 1 && characters % 2 == 1;
                    RowSighting<Pair> previous = chosen[^1];
                    var alike = pairs.All.Where(p => p.Key.Kind == kind && p.Key.Side == side && (p.Key.Right < 0) == alone)
                        .OrderByDescending(p => p.Lines).ToList();
                    // The next pair on the previous one's row follows it straight on; only where the row ends
                    // does the symbol go on in a row above or below. Another symbol's pair of the same kind
                    // further along the row is never this one's, and the module there, in perspective, may be
                    // far from the first pair's.
                    RowSighting<Pair> best = alike.FirstOrDefault(p => Follows(previous, p))
                        ?? alike.FirstOrDefault(p => !SameRow(p, previous) && Distance(p, first) <= reach
                                                     && Math.Abs(p.Module - first.Module) <= first.Module * 0.3f);
                    if (best != null)
                        chosen.Add(best);
                }
                if (chosen.Count != count || chosen.Sum(p => p.Lines) < count + 1)
                    continue;
                int sum = 0;
                var values = new List<int> { first.Key.Right };
                sum += first.Key.RightShare;
                foreach (RowSighting<Pair> pair in chosen.Skip(1))
                {
                    sum += pair.Key.LeftShare + pair.Key.RightShare;
                    values.Add(pair.Key.Left);
                    if (pair.Key.Right >= 0)
                        values.Add(pair.Key.Right);
                }
                if (sum % 211 != first.Key.Left % 211 || values.Count != characters - 1)
                    continue;
                string text = Text(values, out bool linked);
                if (text == null)
                    continue;
                PointF[] corners = RowSightings<Pair>.Outline(view, chosen, first.Forward, aligned: false,
                                                              guards: 3 * first.Module);
                bool oneRow = chosen.Max(p => p.Top) <= chosen.Min(p => p.Bottom);
                Symbology name = oneRow ? Expanded : ExpandedStacked;
                if (!search.Wants(name))
                    continue;
                new SymbolRead
                {
                    Symbology = name,
                    Text = text,
                    Bytes = System.Text.Encoding.ASCII.GetBytes(text),
                    Corners = corners,
                    Details = new SymbolDetails { CompositeLinked = linked },
                }.AddTo(found);
            }
        }

        /// <summary>Whether <paramref name="next"/> starts where <paramref name="pair"/> ends, read the same way
        /// on the same row, its modules about as wide.</summary>
        private static bool Follows(RowSighting<Pair> pair, RowSighting<Pair> next)
        {
            if (next.Forward != pair.Forward || !SameRow(pair, next) || Math.Abs(next.Module - pair.Module) > pair.Module * 0.3f)
                return false;
            float gap = pair.Forward ? next.From - pair.To : pair.From - next.To;
            return Math.Abs(gap) <= 3 * (pair.Module + next.Module) / 2 + 1;
        }

        private static bool SameRow(RowSighting<Pair> a, RowSighting<Pair> b) => a.Top <= b.Bottom && b.Top <= a.Bottom;

        private static float Distance(RowSighting<Pair> a, RowSighting<Pair> b)
        {
            float dx = (a.From + a.To - b.From - b.To) / 2, dy = (a.Top + a.Bottom - b.Top - b.Bottom) / 2f;
            return MathF.Sqrt(dx * dx + dy * dy);
        }

        /// <summary>The element strings the data characters carry, 12 bits each, parenthesised;
        /// null when the bits say nothing that can be read.</summary>
        private static string Text(List<int> values, out bool linked)
        {
            linked = (values[0] & 0x800) != 0;
            string data = DataBarExpandedFields.Decode(BitReader.FromValues(values, 12));
            return data == null ? null : Gs1Text.Parenthesise(data, DataBarExpandedFields.Separator);
        }
    }
}
