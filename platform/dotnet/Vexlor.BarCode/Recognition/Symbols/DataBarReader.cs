using System;
using System.Collections.Generic;
using System.Drawing;
using System.Linq;
using Vexlor.BarCode.Recognition.Primitives;
using Vexlor.BarCode.Symbols;

namespace Vexlor.BarCode.Recognition.Symbols
{
    /// <summary>
    /// Reads DataBar 14 in its four layouts (omnidirectional, truncated, stacked,
    /// stacked omnidirectional) and DataBar Limited. A DataBar 14 symbol is two
    /// halves, each a guard, an outside character, a finder and an inside character,
    /// the right half drawn mirrored: side by side on one row, or the left half above
    /// the right one. Each half is found by its finder on any scan line, read outward
    /// from the finder both ways along the line, and the halves are paired by the
    /// check value that the two finders carry (modulo 79). A Limited symbol is one row
    /// of three characters between guards, the middle one its check (modulo 89).
    /// </summary>
    internal sealed class DataBarReader : OwnReader
    {
        public const Symbology Omni = Symbology.DatabarOmniDirectional, Truncated = Symbology.DatabarTruncated,
            Stacked = Symbology.DatabarStacked, StackedOmni = Symbology.DatabarStackedOmniDirectional,
            Limited = Symbology.DatabarLimited;

        public override IReadOnlyCollection<Symbology> Reads { get; } = new[] { Omni, Truncated, Stacked, StackedOmni, Limited };

        /// <summary>The finders of DataBar 14, element widths from the outside in.</summary>
        private static readonly int[][] s_finders =
        {
            new[] { 3, 8, 2, 1, 1 }, new[] { 3, 5, 5, 1, 1 }, new[] { 3, 3, 7, 1, 1 },
            new[] { 3, 1, 9, 1, 1 }, new[] { 2, 7, 4, 1, 1 }, new[] { 2, 5, 6, 1, 1 },
            new[] { 2, 3, 8, 1, 1 }, new[] { 1, 5, 7, 1, 1 }, new[] { 1, 3, 9, 1, 1 },
        };

        /// <summary>The check characters of DataBar Limited by value, element widths in reading order.</summary>
        private static readonly string[] s_limitedChecks =
        {
            "11111111113311", "11111111123211", "11111111133111", "11111112113211", "11111112123111",
            "11111113113111", "11111211113211", "11111211123111", "11111212113111", "11111311113111",
            "11121111113211", "11121111123111", "11121112113111", "11121211113111", "11131111113111",
            "12111111113211", "12111111123111", "12111112113111", "12111211113111", "12121111113111",
            "13111111113111", "11111111212311", "11111111222211", "11111111232111", "11111112212211",
            "11111112222111", "11111113212111", "11111211212211", "11111211222111", "11111212212111",
            "11111311212111", "11121111212211", "11121111222111", "11121112212111", "11121211212111",
            "11131111212111", "12111111212211", "12111111222111", "12111112212111", "12111211212111",
            "12121111212111", "13111111212111", "11111111311311", "11111111321211", "11111112311211",
            "11121111311211", "12111111311211", "11111121112311", "11111121122211", "11111121132111",
            "11111122112211", "11121121112211", "11121121122111", "11121122112111", "11121221112111",
            "11131121112111", "12111121112211", "12111121122111", "12121121112111", "11112111112311",
            "11112111122211", "11112111132111", "11112112112211", "11112112122111", "11112211112211",
            "12112111112211", "12112111122111", "12112112112111", "12112211112111", "12122111112111",
            "13112111112111", "11211111112311", "11211111122211", "11211111132111", "11211112112211",
            "11211112122111", "11211113112111", "11211211112211", "11211211122111", "11221111112211",
            "21111111122211", "21111111132111", "21111112112211", "21111112122111", "21111113112111",
            "21111211122111", "21111212112111", "21121111122111", "21111111221211",
        };

        private static readonly int[] s_weights79 = DataBarCharacters.Powers(3, 79, 32);
        private static readonly int[] s_weights89 = DataBarCharacters.Powers(3, 89, 28);

        /// <summary>Rounding beyond this, in modules, makes a reading too doubtful to keep.</summary>
        private const float Slack = 0.45f;

        /// <summary>A half of a DataBar 14 symbol: left or right, its finder's value, the values of
        /// its outside and inside characters and its share of the check sum.</summary>
        private readonly record struct Half(bool Left, int Finder, int Outside, int Inside, int CheckShare);

        /// <summary>A DataBar Limited symbol's value, linkage flag included.</summary>
        private readonly record struct LimitedRow(long Value);

        protected override void Read(SymbolSearch search, List<SymbolRead> found)
        {
            bool fourteen = search.Wants(Omni) || search.Wants(Truncated) || search.Wants(Stacked) || search.Wants(StackedOmni);
            bool limited = search.Wants(Limited);
            search.ScanRows(view => (Halves: new RowSightings<Half>(), Limited: new RowSightings<LimitedRow>(), Gap: 4 * view.Step),
                            (seen, runs) =>
                            {
                                if (fourteen)
                                    FindHalves(runs, seen.Halves, seen.Gap);
                                if (limited)
                                    FindLimited(runs, seen.Limited, seen.Gap);
                            },
                            seen => seen.Halves.All.Count + seen.Limited.All.Count,
                            seen => seen.Halves.Confirmed || seen.Limited.Confirmed,
                            (view, seen) =>
                            {
                                Pair(view, seen.Halves, search, found);
                                ReportLimited(view, seen.Limited, found);
                            },
                            found, 20);
        }

        // ---- DataBar 14 ---------------------------------------------------------------

        private static void FindHalves(ReadingRuns runs, RowSightings<Half> halves, int gap)
        {
            Span<int> finder = stackalloc int[5];
            Span<int> outside = stackalloc int[8];
            Span<int> inside = stackalloc int[8];
            Span<int> insideValueOrder = stackalloc int[8];
            // Guard (2), outside character (8), finder (5), inside character (8), in reading order.
            for (int f = 10; f + 13 <= runs.Count; ++f)
            {
                float finderWidth = runs.Sum(f, 5);
                // The finder's two last elements are single modules.
                if (runs.Width(f + 3) + runs.Width(f + 4) > finderWidth * 0.2f)
                    continue;
                if (!runs.Fits(f, 5, 15, finder, Slack))
                    continue;
                int finderValue = DataBarCharacters.Pattern(finder, s_finders);
                if (finderValue < 0)
                    continue;
                float module = finderWidth / 15;
                float outsideWidth = runs.Sum(f - 8, 8), insideWidth = runs.Sum(f + 5, 8);
                if (Math.Abs(outsideWidth / 16 - module) > module * 0.25f || Math.Abs(insideWidth / 15 - module) > module * 0.25f)
                    continue;
                if (!runs.Fits(f - 8, 8, 16, outside, Slack) || !runs.Fits(f + 5, 8, 15, inside, Slack))
                    continue;
                // The guard: a single module of each colour outside the outside character. The left half's
                // paper runs on into the quiet zone; the right half's bar is whole, as the dark around a
                // light-on-dark symbol is not: read backwards, that symbol's left half looks like a right one
                // but for this bar, and paired with its right half as a left one, passes the check one time in 79.
                bool left = !runs.IsDark(f);
                if (Math.Abs(runs.Width(f - 9) - module) > module * 0.6f
                    || !left && Math.Abs(runs.Width(f - 10) - module) > module * 0.6f)
                    continue;
                for (int k = 0; k < 8; ++k)
                    insideValueOrder[k] = inside[7 - k];
                int outsideValue = DataBarCharacters.Value(outside, DataBarCharacters.Outside, false, true);
                int insideValue = DataBarCharacters.Value(insideValueOrder, DataBarCharacters.Inside, true, false);
                if (outsideValue < 0 || insideValue < 0)
                    continue;
                // The left half's finder starts with paper, the right half's (read from the right) with ink.
                int weightsFrom = left ? 0 : 16, share = 0;
                for (int k = 0; k < 8; ++k)
                {
                    share += s_weights79[weightsFrom + k] * outside[k];
                    share += s_weights79[weightsFrom + 8 + k] * insideValueOrder[k];
                }
                var half = new Half(left, finderValue, outsideValue, insideValue, share % 79);
                // The row's ink: from the guard's bar (the outer guard element on the right half, the inner on
                // the left) to the inside character, and on a stacked row the guard beyond it.
                int first = runs.IsDark(f - 10) ? f - 10 : f - 9, last = f + 12;
                if (f + 14 <= runs.Count && runs.IsDark(f + 13) && runs.Width(f + 13) < 1.6f * module)
                    last = f + 13;
                else if (f + 15 <= runs.Count && runs.IsDark(f + 14) && runs.Width(f + 13) < 1.6f * module
                         && runs.Width(f + 14) < 1.6f * module)
                    last = f + 14;
                float middle = runs.Forward ? runs.Line.RunEnd(runs.Index(f + 12)) : runs.Line.RunStart(runs.Index(f + 12));
                halves.Add(half, runs.Forward, runs.Line, runs.FirstOnLine(first, last - first + 1), last - first + 1,
                           module, gap, middle);
            }
        }

        /// <summary>Pairs left and right halves whose check agrees and that lie as one symbol.</summary>
        private static void Pair(RowView view, RowSightings<Half> halves, SymbolSearch search, List<SymbolRead> found)
        {
            var lefts = halves.All.Where(h => h.Key.Left).ToList();
            var rights = halves.All.Where(h => !h.Key.Left).ToList();
            var used = new HashSet<RowSighting<Half>>();
            foreach (RowSighting<Half> left in lefts.OrderByDescending(h => h.Lines))
            {
                foreach (RowSighting<Half> right in rights.OrderByDescending(h => h.Lines))
                {
                    if (used.Contains(left) || used.Contains(right) || left.Forward == right.Forward
                        || !ChecksAgree(left.Key, right.Key))
                        continue;
                    float module = (left.Module + right.Module) / 2;
                    if (Math.Abs(left.Module - right.Module) > module * 0.25f)
                        continue;
                    bool sameRow = left.Top <= right.Bottom + 2 && right.Top <= left.Bottom + 2;
                    Symbology? layout = sameRow ? LinearLayout(left, right, module) : StackedLayout(left, right, module);
                    if (layout == null || left.Lines + right.Lines < 3)
                        continue;
                    // Stacked halves lie one above the other, their ink as wide.
                    PointF[] corners = RowSightings<Half>.Outline(view, new[] { left, right }, left.Forward, aligned: !sameRow);
                    if (!sameRow)
                        layout = Math.Min(left.Height, right.Height) >= 20 * module ? StackedOmni : Stacked;
                    else if (left.Height < 24 * module)
                        layout = Truncated;
                    long value = 4537077L * (1597L * left.Key.Outside + left.Key.Inside)
                                 + 1597L * right.Key.Outside + right.Key.Inside;
                    bool linked = value >= 10_000_000_000_000L;
                    if (linked)
                        value -= 10_000_000_000_000L;
                    if (value >= 10_000_000_000_000L)
                        continue;
                    used.Add(left);
                    used.Add(right);
                    if (!search.Wants(layout.Value))
                        continue;
                    Result(layout.Value, value, linked, corners).AddTo(found);
                }
            }
        }

        private static bool ChecksAgree(Half left, Half right)
        {
            int carried = 9 * left.Finder + right.Finder;
            // The finder pairs 0-8 and 8-0 are never drawn; the check values skip them.
            if (carried == 8 || carried == 72)
                return false;
            int check = carried - (carried > 8 ? 1 : 0) - (carried > 72 ? 1 : 0);
            return (left.CheckShare + right.CheckShare) % 79 == check;
        }

        /// <summary>Side by side: read from opposite ends, the inside characters meet in the middle.</summary>
        private static Symbology? LinearLayout(RowSighting<Half> left, RowSighting<Half> right, float module) =>
            Math.Abs(left.Mark - right.Mark) <= 3 * module ? Omni : null;

        /// <summary>One above the other, the left half on top as read: the left row ends where the right
        /// row's outer guard is, and starts where its inside character is.</summary>
        private static Symbology? StackedLayout(RowSighting<Half> left, RowSighting<Half> right, float module)
        {
            if (left.Forward != left.Bottom < right.Top)
                return null;
            float between = left.Forward ? right.Top - left.Bottom : left.Top - right.Bottom;
            // Rows of up to 34 modules each and a separator of up to three between them.
            if (between > 40 * module + 8)
                return null;
            float leftOuter = left.Forward ? left.From : left.To, rightOuter = right.Forward ? right.From : right.To;
            return Math.Abs(left.Mark - rightOuter) <= 4 * module && Math.Abs(right.Mark - leftOuter) <= 4 * module
                ? Stacked : null;
        }

        private static SymbolRead Result(Symbology symbology, long value, bool linked, PointF[] corners)
        {
            string digits = value.ToString("D13");
            string text = digits + CheckDigits.Gs1(digits);
            return new SymbolRead
            {
                Symbology = symbology,
                Text = text,
                Bytes = System.Text.Encoding.ASCII.GetBytes(text),
                Corners = corners,
                Details = new SymbolDetails { CompositeLinked = linked },
            };
        }

        // ---- DataBar Limited --------------------------------------------------------

        private static void FindLimited(ReadingRuns runs, RowSightings<LimitedRow> rows, int gap)
        {
            Span<int> leftChar = stackalloc int[14];
            Span<int> check = stackalloc int[14];
            Span<int> rightChar = stackalloc int[14];
            // Paper and a bar of guard, three characters of 14 elements, paper and a bar of guard.
            for (int g = 0; g + 46 <= runs.Count; ++g)
            {
                if (runs.IsDark(g))
                    continue;
                float module = runs.Sum(g + 1, 45) / 73;
                // The characters: 26, 18 and 26 modules.
                if (Math.Abs(runs.Sum(g + 16, 14) / 18 - module) > module * 0.2f
                    || Math.Abs(runs.Width(g + 1) - module) > module * 0.6f || Math.Abs(runs.Width(g + 44) - module) > module * 0.6f
                    || Math.Abs(runs.Width(g + 45) - module) > module * 0.6f || runs.Width(g) < module * 0.6f)
                    continue;
                if (!runs.Fits(g + 2, 14, 26, leftChar, Slack) || !runs.Fits(g + 16, 14, 18, check, Slack)
                    || !runs.Fits(g + 30, 14, 26, rightChar, Slack))
                    continue;
                int left = DataBarCharacters.Value(leftChar, DataBarCharacters.Limited, false, true);
                int right = DataBarCharacters.Value(rightChar, DataBarCharacters.Limited, false, true);
                if (left < 0 || right < 0)
                    continue;
                int sum = 0;
                for (int k = 0; k < 14; ++k)
                    sum += s_weights89[k] * leftChar[k] + s_weights89[14 + k] * rightChar[k];
                if (!Matches(s_limitedChecks[sum % 89], check))
                    continue;
                float start = runs.Forward ? runs.Line.RunEnd(runs.Index(g)) : runs.Line.RunStart(runs.Index(g));
                rows.Add(new LimitedRow(2013571L * left + right), runs.Forward, runs.Line, runs.FirstOnLine(g + 1, 45), 45,
                         module, gap, start);
            }
        }

        private static bool Matches(string widths, ReadOnlySpan<int> counts)
        {
            for (int i = 0; i < counts.Length; ++i)
            {
                if (widths[i] - '0' != counts[i])
                    return false;
            }
            return true;
        }

        private static void ReportLimited(RowView view, RowSightings<LimitedRow> rows, List<SymbolRead> found)
        {
            foreach (RowSighting<LimitedRow> row in rows.All)
            {
                long value = row.Key.Value;
                bool linked = value >= 2015133531096L;
                if (linked)
                    value -= 2015133531096L;
                // One read line is too little for a check of one in 89 to vouch for it.
                if (value >= 2_000_000_000_000L || row.Lines < 2)
                    continue;
                Result(Limited, value, linked, RowSightings<LimitedRow>.Outline(view, new[] { row }, row.Forward, aligned: false))
                    .AddTo(found);
            }
        }
    }
}
