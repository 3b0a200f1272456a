using System;
using System.Collections.Generic;
using System.Linq;
using Vexlor.BarCode.Recognition.Primitives;
using static Vexlor.BarCode.Symbols.Code128Patterns;

namespace Vexlor.BarCode.Recognition.Symbols
{
    /// <summary>
    /// Reads Codablock-F: rows of Code 128 stacked between separator bars, each row
    /// Start A, a character that sets the row's code set (A, B or C), a row indicator
    /// (the first row's tells how many rows there are), the data columns and the row's
    /// own check character modulo 103. The last row's last two data columns are the
    /// symbol's check characters K1 and K2 modulo 86 over the data's bytes.
    /// </summary>
    internal sealed class CodablockFReader : OwnReader
    {
        public const Symbology CodablockF = Symbology.CodablockF;

        public override IReadOnlyCollection<Symbology> Reads { get; } = new[] { CodablockF };

        private const float Slack = 0.45f;

        protected override void Read(SymbolSearch search, List<SymbolRead> found) =>
            search.ScanRows<RowValues>(FindRows, (view, rows) => Assemble(view, rows, found), found, 32);

        private static void FindRows(ReadingRuns runs, RowSightings<RowValues> rows, int gap)
        {
            Span<int> counts = stackalloc int[6];
            Span<int> stop = stackalloc int[7];
            var values = new List<int>();
            for (int s = 0; s + 6 + 6 * 5 + 7 <= runs.Count; ++s)
            {
                if (!runs.IsDark(s))
                    continue;
                float module = runs.Sum(s, 6) / 11;
                // Start A, 2 1 1 4 1 2: its fourth element the widest by far.
                if (runs.Width(s + 3) < 2.5f * runs.Width(s + 1) || runs.Width(s + 3) < 2.5f * runs.Width(s + 2))
                    continue;
                if (s > 0 && runs.Width(s - 1) < 2 * module || !runs.Fits(s, 6, 11, counts, Slack)
                    || Code128Characters.Value(counts) != StartA)
                    continue;
                values.Clear();
                int at = s + 6, end = -1;
                while (at + 7 <= runs.Count && values.Count < 70)
                {
                    // The stop pattern, seven elements over 13 modules, ends the row.
                    if (Math.Abs(runs.Sum(at, 7) / 13 - module) <= module * 0.25f && runs.Fits(at, 7, 13, stop, Slack)
                        && stop.SequenceEqual(Code128Characters.Stop))
                    {
                        end = at + 7;
                        break;
                    }
                    if (Math.Abs(runs.Sum(at, 6) / 11 - module) > module * 0.25f || !runs.Fits(at, 6, 11, counts, Slack))
                        break;
                    int value = Code128Characters.Value(counts);
                    if (value < 0 || value > 102)
                        break;
                    values.Add(value);
                    at += 6;
                }
                // Set, indicator, at least one column, check; the check modulo 103.
                if (end < 0 || values.Count < 4)
                    continue;
                int sum = StartA;
                for (int i = 0; i < values.Count - 1; ++i)
                    sum += (i + 1) * values[i];
                if (sum % 103 != values[^1])
                    continue;
                rows.Add(new RowValues(0, values.ToArray()), runs.Forward, runs.Line, runs.FirstOnLine(s, end - s), end - s, module,
                         gap, 0);
                s = end - 1;
            }
        }

        private static Code128Characters.Set? SetOf(int value) => value switch
        {
            98 => Code128Characters.Set.A,
            100 => Code128Characters.Set.B,
            99 => Code128Characters.Set.C,
            _ => null,
        };

        /// <summary>
        /// The number (0..85) a row indicator or check character stands for. In code set C it is the
        /// value; in A and B the character's ASCII code, which leaves the digits out: 32-47 for 32-47,
        /// 58-95 for 48-85, and for 0-31 the control characters in A, 96-127 in B. -1 for none.
        /// </summary>
        private static int Number(int value, Code128Characters.Set set)
        {
            if (set == Code128Characters.Set.C)
                return value < 86 ? value : -1;
            if (set == Code128Characters.Set.A && value >= 64)
                return value - 64;
            int ascii = value + 32;
            return ascii switch
            {
                >= 32 and <= 47 => ascii,
                >= 58 and <= 95 => ascii - 10,
                >= 96 and <= 127 => ascii - 96,
                _ => -1,
            };
        }

        /// <summary>The row a row is by its indicator: the first row's tells the number of rows less
        /// two, the others' their place (1-based) plus 41.</summary>
        private static int Indicator(RowValues row) =>
            SetOf(row.Values[0]) is { } set ? Number(row.Values[1], set) : -1;

        private static void Assemble(RowView view, RowSightings<RowValues> rows, List<SymbolRead> found)
        {
            var used = new HashSet<RowSighting<RowValues>>();
            foreach (RowSighting<RowValues> first in rows.All.Where(r => Indicator(r.Key) is >= 0 and <= 42)
                         .OrderByDescending(r => r.Lines).Take(RowSightings<RowValues>.MostStarts).ToList())
            {
                if (used.Contains(first))
                    continue;
                int count = Indicator(first.Key) + 2;
                // The other rows, each by its indicator: as wide, read the same way, below the first as read.
                var symbol = new List<RowSighting<RowValues>> { first };
                for (int number = 2; number <= count; ++number)
                {
                    RowSighting<RowValues> row = rows.All
                        .Where(r => !used.Contains(r) && Indicator(r.Key) == number + 41 && r.Forward == first.Forward
                                    && r.Key.Values.Length == first.Key.Values.Length
                                    && Math.Abs(r.From - first.From) <= 3 * first.Module
                                    && Math.Abs(r.To - first.To) <= 3 * first.Module
                                    && (first.Forward ? r.Top > first.Top : r.Top < first.Top))
                        .OrderBy(r => Math.Abs(r.Top - first.Top)).ThenByDescending(r => r.Lines).FirstOrDefault();
                    if (row == null)
                        break;
                    symbol.Add(row);
                }
                if (symbol.Count != count)
                    continue;
                string text = Decode(symbol.Select(r => r.Key).ToList(), out bool gs1, out byte[] bytes);
                if (text == null)
                    continue;
                used.UnionWith(symbol);
                new SymbolRead
                {
                    Symbology = CodablockF,
                    // GS1 data as its code text is written: "(AI)data...".
                    Text = gs1 ? Gs1Text.Parenthesise(text) ?? text : text,
                    Bytes = bytes,
                    Corners = RowSightings<RowValues>.Outline(view, symbol, first.Forward, aligned: true,
                                                              bars: 1.5f * first.Module),
                    Details = new SymbolDetails { Gs1 = gs1 },
                    Supersedes = new[] { Symbology.Code128, Symbology.GS1Code128 },
                }.AddTo(found);
            }
        }

        /// <summary>The data of the rows, each read from the code set it names; null when the check
        /// characters K1 and K2 disagree with it.</summary>
        private static string Decode(List<RowValues> rows, out bool gs1, out byte[] bytes)
        {
            gs1 = false;
            bytes = null;
            var data = new List<byte>();
            int k1 = -1, k2 = -1;
            for (int r = 0; r < rows.Count; ++r)
            {
                int[] values = rows[r].Values;
                Code128Characters.Set? set = SetOf(values[0]);
                if (set == null)
                    return null;
                var text = new Code128Characters.Text(set.Value);
                bool shifted = false;
                // The columns: after the set and the indicator, before the row's check.
                int end = values.Length - 1;
                if (r == rows.Count - 1)
                    end -= 2;
                for (int i = 2; i < end; ++i)
                {
                    if (r == 0 && i == 2 && values[i] == Fnc1)
                    {
                        gs1 = true;
                        continue;
                    }
                    if (values[i] == Fnc1 && text.Bytes.Count == 0 && data.Count > 0)
                    {
                        // A separator first in its row: the row's own text has nothing to follow yet.
                        data.Add(0x1D);
                        continue;
                    }
                    if (!text.Add(values[i], ref shifted))
                        return null;
                }
                data.AddRange(text.Bytes);
                if (r == rows.Count - 1 && !shifted)
                {
                    k1 = Number(values[^3], text.Current);
                    k2 = Number(values[^2], text.Current);
                }
            }
            int sum1 = 0, sum2 = 0;
            for (int i = 0; i < data.Count; ++i)
            {
                sum1 += (i + 1) * data[i];
                sum2 += i * data[i];
            }
            if (sum1 % 86 != k1 || sum2 % 86 != k2)
                return null;
            bytes = data.ToArray();
            return System.Text.Encoding.Latin1.GetString(bytes);
        }
    }
}
