using System;
using System.Collections.Generic;
using System.Linq;
using System.Text;

namespace Vexlor.BarCode.Recognition.Linear
{
    /// <summary>
    /// The linear symbologies whose characters are plain patterns of narrow and
    /// wide elements, read from the runs of a scan line: Code 11 and the 2 of 5
    /// family that is not interleaved (Standard, also called Industrial; IATA;
    /// Matrix; DataLogic). Elements are told narrow, wide or extra wide against
    /// the narrowest run of the symbol, so any wide-to-narrow ratio from 2 to 3 reads.
    /// </summary>
    internal static class RunLengthCodes
    {
        /// <summary>The symbologies read here (ZXing.Net has no decoder for them).</summary>
        public static readonly Symbology[] Symbologies =
        {
            Symbology.Standard2of5, Symbology.IATA2of5, Symbology.Matrix2of5, Symbology.DataLogic2of5, Symbology.Code11,
            Symbology.PatchCode,
        };

        public static bool Reads(Symbology symbology) => Array.IndexOf(Symbologies, symbology) >= 0;

        // Element widths, bar first: N narrow, W wide, X extra wide.
        private static readonly string[] s_industrial = Widths(
            "1111313111", "3111111131", "1131111131", "3131111111", "1111311131", "3111311111", "1131311111",
            "1111113131", "3111113111", "1131113111");
        private static readonly string[] s_matrix = Widths(
            "113311", "311131", "131131", "331111", "113131", "313111", "133111", "111331", "311311", "131311");
        private static readonly string[] s_code11 = Widths(
            "111121", "211121", "121121", "221111", "112121", "212111", "122111", "111221", "211211", "211111", "112111");
        private const string Code11Characters = "0123456789-";

        /// <summary>The patches by their four bars (the spaces between are narrow), named as the generator takes them.</summary>
        private static readonly Dictionary<string, string> s_patches = new()
        {
            ["WNNNNNW"] = "Patch I", ["WNNNWNN"] = "Patch II", ["WNWNNNN"] = "Patch III",
            ["NNWNNNW"] = "Patch IV", ["NNNNWNW"] = "Patch VI", ["NNWNWNN"] = "Patch T",
        };

        private static string[] Widths(params string[] modules) => modules.Select(Widths).ToArray();

        private static string Widths(string modules) =>
            new string(modules.Select(m => m switch { '1' => 'N', '4' => 'X', _ => 'W' }).ToArray());

        /// <summary>(symbology, text) of a symbol of the wanted symbologies whose elements (bar first,
        /// ending on a bar) are these runs; null for none.</summary>
        public static (Symbology Symbology, string Text)? Decode(IReadOnlyList<int> runs, ICollection<Symbology> wanted)
        {
            if (runs.Count < 7 || runs.Count % 2 == 0)
                return null;
            string elements = Classify(runs);
            if (elements == null)
                return null;
            // A patch is read the way it runs: backwards, patches II and III would read as IV and VI.
            if (wanted.Contains(Symbology.PatchCode) && s_patches.TryGetValue(elements, out string patch))
                return (Symbology.PatchCode, patch);
            foreach (string read in new[] { elements, new string(elements.Reverse().ToArray()) })
            {
                if (wanted.Contains(Symbology.Standard2of5) && Digits(read, Widths("313111"), Widths("31113"), s_industrial) is { } standard)
                    return (Symbology.Standard2of5, standard);
                if (wanted.Contains(Symbology.IATA2of5) && Digits(read, Widths("1111"), Widths("311"), s_industrial) is { } iata)
                    return (Symbology.IATA2of5, iata);
                if (wanted.Contains(Symbology.Matrix2of5) && Digits(read, Widths("411111"), Widths("41111"), s_matrix) is { } matrix)
                    return (Symbology.Matrix2of5, matrix);
                if (wanted.Contains(Symbology.DataLogic2of5) && Digits(read, Widths("1111"), Widths("311"), s_matrix) is { } logic)
                    return (Symbology.DataLogic2of5, logic);
                if (wanted.Contains(Symbology.Code11) && Code11Text(read) is { } code11)
                    return (Symbology.Code11, code11);
            }
            return null;
        }

        /// <summary>N, W or X per run against the narrowest; null when the runs are not of those widths.</summary>
        private static string Classify(IReadOnlyList<int> runs)
        {
            int[] sorted = runs.OrderBy(r => r).ToArray();
            double narrow = sorted[Math.Min(sorted.Length - 1, sorted.Length / 5)];
            narrow = Math.Max(1.0, narrow);
            var elements = new StringBuilder(runs.Count);
            foreach (int run in runs)
            {
                double ratio = run / narrow;
                if (ratio < 0.5 || ratio > 5.5)
                    return null;
                elements.Append(ratio < 1.5 ? 'N' : ratio < 3.5 ? 'W' : 'X');
            }
            return elements.ToString();
        }

        /// <summary>The digits between a start and a stop pattern, each digit one table entry.</summary>
        private static string Digits(string elements, string start, string stop, string[] table)
        {
            int size = table[0].Length;
            if (!elements.StartsWith(start, StringComparison.Ordinal) || !elements.EndsWith(stop, StringComparison.Ordinal))
                return null;
            int length = elements.Length - start.Length - stop.Length;
            if (length <= 0 || length % size != 0)
                return null;
            var digits = new StringBuilder();
            for (int at = start.Length; at < start.Length + length; at += size)
            {
                int digit = Array.IndexOf(table, elements.Substring(at, size));
                if (digit < 0)
                    return null;
                digits.Append((char)('0' + digit));
            }
            return digits.ToString();
        }

        /// <summary>Code 11 between its start and stop characters, every character as read: which of
        /// them are check characters <see cref="Code11Checks"/> decides.</summary>
        private static string Code11Text(string elements)
        {
            string start = Widths("112211"), stop = Widths("11221");
            if (!elements.StartsWith(start, StringComparison.Ordinal) || !elements.EndsWith(stop, StringComparison.Ordinal))
                return null;
            int length = elements.Length - start.Length - stop.Length;
            if (length <= 0 || length % 6 != 0)
                return null;
            var text = new StringBuilder();
            for (int at = start.Length; at < start.Length + length; at += 6)
            {
                int value = Array.IndexOf(s_code11, elements.Substring(at, 6));
                if (value < 0)
                    return null;
                text.Append(Code11Characters[value]);
            }
            return text.ToString();
        }
    }
}
