using System;
using System.Collections.Generic;
using System.Linq;
using Vexlor.BarCode.Recognition.Primitives;

namespace Vexlor.BarCode.Recognition.Symbols
{
    /// <summary>
    /// Reads Code 16K: 2 to 16 rows, each a start pattern, a separator bar, five
    /// Code 128 characters drawn space first and a stop pattern; the start and stop
    /// patterns (eight of them, seven modules each) number the row. The first
    /// character gives the number of rows and the code set to start in, the last two
    /// are check characters modulo 107 over all the others.
    /// </summary>
    internal sealed class Code16KReader : OwnReader
    {
        public const Symbology Code16K = Symbology.Code16K;

        public override IReadOnlyCollection<Symbology> Reads { get; } = new[] { Code16K };

        private const float Slack = 0.45f;

        /// <summary>The start and stop patterns, element widths from the row's outside in.</summary>
        internal static readonly int[][] Guards =
        {
            new[] { 3, 2, 1, 1 }, new[] { 2, 2, 2, 1 }, new[] { 2, 1, 2, 2 }, new[] { 1, 4, 1, 1 },
            new[] { 1, 1, 3, 2 }, new[] { 1, 2, 3, 1 }, new[] { 1, 1, 1, 4 }, new[] { 3, 1, 1, 2 },
        };

        protected override void Read(SymbolSearch search, List<SymbolRead> found) =>
            search.ScanRows<RowValues>(FindRows, (view, rows) => Assemble(view, rows, found), found, 40);

        private static void FindRows(ReadingRuns runs, RowSightings<RowValues> rows, int gap)
        {
            Span<int> counts = stackalloc int[6];
            Span<int> guard = stackalloc int[4];
            var values = new int[5];
            // Start (4), separator bar (1), five characters (6 each), stop (4): 39 elements over 70 modules.
            for (int s = 0; s + 39 <= runs.Count; ++s)
            {
                if (!runs.IsDark(s))
                    continue;
                float module = runs.Sum(s, 39) / 70;
                if (Math.Abs(runs.Sum(s, 4) / 7 - module) > module * 0.25f || Math.Abs(runs.Width(s + 4) - module) > module * 0.6f
                    || s + 39 < runs.Count && runs.Width(s + 39) < module * 0.6f)
                    continue;
                if (!runs.Fits(s, 4, 7, guard, Slack))
                    continue;
                int start = DataBarCharacters.Pattern(guard, Guards);
                if (start < 0 || !runs.Fits(s + 35, 4, 7, guard, Slack))
                    continue;
                int stop = DataBarCharacters.Pattern(guard, Guards);
                int number = stop == start ? start : stop == (start + 4) % 8 ? start + 8 : -1;
                if (number < 0)
                    continue;
                bool good = true;
                for (int c = 0; c < 5 && good; ++c)
                {
                    int at = s + 5 + 6 * c;
                    good = Math.Abs(runs.Sum(at, 6) / 11 - module) <= module * 0.25f && runs.Fits(at, 6, 11, counts, Slack)
                           && (values[c] = Value(counts)) >= 0;
                }
                if (!good)
                    continue;
                rows.Add(new RowValues(number, (int[])values.Clone()), runs.Forward, runs.Line, runs.FirstOnLine(s, 39), 39,
                         module, gap, 0);
                s += 38;
            }
        }

        /// <summary>Code 16K's last character, 106 (a check character can be 106), in the
        /// place of Code 128's stop: bar and space widths 2 1 1 1 3 3.</summary>
        internal static readonly int[] Last = { 2, 1, 1, 1, 3, 3 };

        /// <summary>A character's value (0..106) from its six widths; -1 for none.</summary>
        internal static int Value(ReadOnlySpan<int> widths)
        {
            int value = Code128Characters.Value(widths);
            return value >= 0 ? value : widths.SequenceEqual(Last) ? 106 : -1;
        }

        private static void Assemble(RowView view, RowSightings<RowValues> rows, List<SymbolRead> found)
        {
            var used = new HashSet<RowSighting<RowValues>>();
            foreach (RowSighting<RowValues> first in rows.All.Where(r => r.Key.Tag == 0).OrderByDescending(r => r.Lines)
                         .Take(RowSightings<RowValues>.MostStarts).ToList())
            {
                if (used.Contains(first))
                    continue;
                int count = first.Key.Values[0] / 7 + 2, mode = first.Key.Values[0] % 7;
                if (count > 16)
                    continue;
                // The other rows: as wide, in the same place, read the same way, below the first as read.
                var symbol = new List<RowSighting<RowValues>> { first };
                for (int number = 1; number < count; ++number)
                {
                    RowSighting<RowValues> row = rows.All
                        .Where(r => r.Key.Tag == number && r.Forward == first.Forward && !used.Contains(r)
                                    && Math.Abs(r.From - first.From) <= 3 * first.Module && Math.Abs(r.To - first.To) <= 3 * first.Module
                                    && (first.Forward ? r.Top > first.Top : r.Top < first.Top))
                        .OrderBy(r => Math.Abs(r.Top - first.Top)).ThenByDescending(r => r.Lines).FirstOrDefault();
                    if (row == null)
                        break;
                    symbol.Add(row);
                }
                if (symbol.Count != count)
                    continue;
                int[] codewords = symbol.SelectMany(r => r.Key.Values).ToArray();
                int n = codewords.Length - 2;
                if (!Checked(codewords))
                    continue;
                string text = Decode(codewords.AsSpan(1, n - 1), mode, out bool gs1);
                if (text == null)
                    continue;
                used.UnionWith(symbol);
                new SymbolRead
                {
                    Symbology = Code16K,
                    Text = text,
                    Bytes = System.Text.Encoding.Latin1.GetBytes(text),
                    Corners = RowSightings<RowValues>.Outline(view, symbol, first.Forward, aligned: true,
                                                              bars: 1.5f * first.Module),
                    Details = new SymbolDetails { Gs1 = gs1 },
                }.AddTo(found);
            }
        }

        /// <summary>Whether the last two codewords are the check characters of all the others.</summary>
        internal static bool Checked(ReadOnlySpan<int> codewords)
        {
            int n = codewords.Length - 2;
            (int check1, int check2) = CheckCharacters(codewords[..n]);
            return codewords[n] == check1 && codewords[n + 1] == check2;
        }

        /// <summary>The two check characters, modulo 107, of the codewords before them.</summary>
        internal static (int, int) CheckCharacters(ReadOnlySpan<int> codewords)
        {
            int n = codewords.Length;
            int check1 = 0, check2 = 0;
            for (int i = 0; i < n; ++i)
            {
                check1 += (i + 2) * codewords[i];
                check2 += (i + 1) * codewords[i];
            }
            check1 %= 107;
            return (check1, (check2 + (n + 1) * check1) % 107);
        }

        /// <summary>The data: Code 128 values in the sets the mode starts in (0 A, 1 B, 2 C, 3 B and
        /// 4 C after FNC1, 5 C after one character in B, 6 C after two); 103 pads.</summary>
        internal static string Decode(ReadOnlySpan<int> values, int mode, out bool gs1)
        {
            gs1 = mode is 3 or 4;
            var text = new Code128Characters.Text(mode switch
            {
                0 => Code128Characters.Set.A,
                1 or 3 or 5 or 6 => Code128Characters.Set.B,
                _ => Code128Characters.Set.C,
            });
            int inB = mode == 5 ? 1 : mode == 6 ? 2 : 0;
            bool shifted = false;
            foreach (int value in values)
            {
                if (value == 103)
                    continue;
                if (!text.Add(value, ref shifted))
                    return null;
                if (inB > 0 && --inB == 0)
                    text.Current = Code128Characters.Set.C;
            }
            return text.String;
        }
    }
}
