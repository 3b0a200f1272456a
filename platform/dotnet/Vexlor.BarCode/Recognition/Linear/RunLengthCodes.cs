using System;
using System.Collections.Generic;
using System.Linq;
using System.Text;

namespace Vexlor.BarCode.Recognition.Linear
{
    /// <summary>
    /// The linear symbologies whose characters are plain patterns of narrow and
    /// wide elements, read from the widths of the elements along a scan line
    /// (fractions of a pixel: <see cref="EdgeWidths"/>): Code 11, MSI and the 2 of 5
    /// family that is not interleaved (Standard, also called Industrial; IATA;
    /// Matrix; DataLogic), and the patches.
    /// Each character is told narrow from wide by its own widths: the pattern of
    /// the character's table whose wide elements are all clearly wider than its
    /// narrow ones. A module of 1.2 pixels drawn as runs of 1 and 2 pixels, ink that
    /// spreads, or a symbol seen at a slant (its modules narrower at one end) read
    /// alike, at any wide-to-narrow ratio from 2 to 3. The characters must then agree
    /// with each other on the narrow and the wide widths, and the start and stop
    /// patterns with them, or the stretch of bars is no symbol.
    /// </summary>
    internal static class RunLengthCodes
    {
        /// <summary>The symbologies read here: ZXing.Net has no decoder for them but MSI's, which measures in
        /// whole pixels and refuses symbols of fewer than three digits.</summary>
        public static readonly Symbology[] Symbologies =
        {
            Symbology.Standard2of5, Symbology.IATA2of5, Symbology.Matrix2of5, Symbology.DataLogic2of5, Symbology.Code11,
            Symbology.MSI, Symbology.PatchCode,
        };

        public static bool Reads(Symbology symbology) => Array.IndexOf(Symbologies, symbology) >= 0;

        /// <summary>How much wider than a character's widest narrow element its narrowest wide one must be.</summary>
        private const double CharacterSeparation = 1.3;

        /// <summary>The same, the first time the characters are told, on the widths as measured: only to know
        /// which elements are narrow, and so how far the ink spread (thin bars beside wide spaces are nearer
        /// alike then).</summary>
        private const double FirstSeparation = 1.0;

        /// <summary>The least ratio of the symbol's usual wide element to its usual narrow one (2 is the least
        /// a symbology here allows; blur and ink that spreads bring it a little nearer).</summary>
        private const double LeastWideRatio = 1.7;

        /// <summary>How far an element may lie from the symbol's usual narrow or wide width: narrow elements
        /// vary more, as blur and ink that spreads make narrow spaces wider and narrow bars narrower.</summary>
        private static readonly (double Least, double Most) NarrowSpread = (0.5, 1.75), WideSpread = (0.6, 1.6);

        /// <summary>How much wider than the widest narrow element of the symbol its narrowest wide one must be.</summary>
        private const double LeastSeparation = 1.2;

        // Element widths in modules, bar first; the wider of a start or stop pattern's wide elements
        // (Matrix 2 of 5's four-module bar) is only wide here: what tells it is where it stands.
        private static readonly string[] s_industrial = Widths(
            "1111313111", "3111111131", "1131111131", "3131111111", "1111311131", "3111311111", "1131311111",
            "1111113131", "3111113111", "1131113111");
        private static readonly string[] s_matrix = Widths(
            "113311", "311131", "131131", "331111", "113131", "313111", "133111", "111331", "311311", "131311");
        private static readonly string[] s_code11 = Widths(
            "111121", "211121", "121121", "221111", "112121", "212111", "122111", "111221", "211211", "211111", "112111");
        /// <summary>MSI: the digit's four bits, high first, each a bar and a space: narrow then wide for 0, wide then narrow for 1.</summary>
        private static readonly string[] s_msi = Enumerable.Range(0, 10)
            .Select(d => string.Concat(Enumerable.Range(0, 4).Select(bit => (d >> (3 - bit) & 1) == 1 ? "WN" : "NW")))
            .ToArray();
        private const string Digits = "0123456789";

        /// <summary>The patches by their four bars (the spaces between are narrow), named as the generator takes them.</summary>
        private static readonly (string Pattern, string Name)[] s_patches =
        {
            ("WNNNNNW", "Patch I"), ("WNNNWNN", "Patch II"), ("WNWNNNN", "Patch III"),
            ("NNWNNNW", "Patch IV"), ("NNNNWNW", "Patch VI"), ("NNWNWNN", "Patch T"),
        };

        /// <summary>A symbology's start pattern, characters and stop pattern. Matrix 2 of 5's start and stop
        /// bar is four modules wide by one encoder, three by another: both are wide.</summary>
        private sealed record Layout(Symbology Symbology, string Start, string[] Table, string Characters, string Stop);

        private static readonly Layout[] s_layouts =
        {
            new(Symbology.Standard2of5, Widths("313111"), s_industrial, Digits, Widths("31113")),
            new(Symbology.IATA2of5, Widths("1111"), s_industrial, Digits, Widths("311")),
            new(Symbology.Matrix2of5, Widths("411111"), s_matrix, Digits, Widths("41111")),
            new(Symbology.DataLogic2of5, Widths("1111"), s_matrix, Digits, Widths("311")),
            new(Symbology.Code11, Widths("112211"), s_code11, "0123456789-", Widths("11221")),
            new(Symbology.MSI, Widths("21"), s_msi, Digits, Widths("121")),
        };

        private static string[] Widths(params string[] modules) => modules.Select(Widths).ToArray();

        private static string Widths(string modules) => new(modules.Select(m => m == '1' ? 'N' : 'W').ToArray());

        /// <summary>(symbology, text) of a symbol of the wanted symbologies whose elements (bar first,
        /// ending on a bar) are these widths; null for none. Code 11's and MSI's text is every character read:
        /// which of them are check characters <see cref="Code11Checks"/> and <see cref="MsiCheck"/> decide.</summary>
        public static (Symbology Symbology, string Text)? Decode(IReadOnlyList<double> widths, ICollection<Symbology> wanted)
        {
            if (widths.Count < 7 || widths.Count % 2 == 0 || widths.Any(w => !(w > 0)))
                return null;
            // A patch is read the way it runs: backwards, patches II and III would read as IV and VI.
            if (wanted.Contains(Symbology.PatchCode) && widths.Count == 7 && Patch(widths.ToArray()) is { } patch)
                return (Symbology.PatchCode, patch);
            double[] forward = widths.ToArray(), backward = forward.Reverse().ToArray();
            foreach (double[] read in new[] { forward, backward })
            {
                foreach (Layout layout in s_layouts)
                {
                    if (wanted.Contains(layout.Symbology) && Text(read, layout) is { } text)
                        return (layout.Symbology, text);
                }
            }
            return null;
        }

        /// <summary>The widths with ink that spreads (or shrinks) taken out: blur leaves narrow bars between
        /// spaces short of full ink, and the halfway grey makes them narrower and the spaces about them wider
        /// by as much, half the difference of the usual narrow bar and the usual narrow space.</summary>
        private static double[] WithoutSpread(double[] widths, Layout layout, int[] characters)
        {
            var bars = new List<double>();
            var spaces = new List<double>();
            string pattern = layout.Start + string.Concat(characters.Select(c => layout.Table[c])) + layout.Stop;
            for (int i = 0; i < widths.Length; ++i)
            {
                if (pattern[i] == 'N')
                    (i % 2 == 0 ? bars : spaces).Add(widths[i]);
            }
            double spread = bars.Count > 0 && spaces.Count > 0 ? (bars.Average() - spaces.Average()) / 2 : 0;
            var even = new double[widths.Length];
            for (int i = 0; i < widths.Length; ++i)
                even[i] = Math.Max(MinimumWidth, widths[i] + (i % 2 == 0 ? -spread : spread));
            return even;
        }

        /// <summary>The least width (pixels) an element keeps when the spread is taken out.</summary>
        private const double MinimumWidth = 0.1;

        private static string Patch(double[] widths)
        {
            var found = Best(widths, 0, s_patches.Select(p => p.Pattern).ToArray());
            return found == null ? null : s_patches[found.Value.Index].Name;
        }

        /// <summary>The characters between the layout's start and stop patterns, or null when the widths
        /// are not such a symbol. The characters are told once on the widths as measured, to know which
        /// elements are narrow, and again with the spread of the ink taken out.</summary>
        private static string Text(double[] widths, Layout layout)
        {
            if (Characters(widths, layout, FirstSeparation) is not { } measured)
                return null;
            double[] even = WithoutSpread(widths, layout, measured);
            if (Characters(even, layout, CharacterSeparation) is not { } characters)
                return null;
            var narrow = new List<double>();
            var wide = new List<double>();
            int size = layout.Table[0].Length;
            for (int c = 0; c < characters.Length; ++c)
            {
                string pattern = layout.Table[characters[c]];
                for (int i = 0; i < size; ++i)
                    (pattern[i] == 'N' ? narrow : wide).Add(even[layout.Start.Length + c * size + i]);
            }
            double usualNarrow = narrow.Average(), usualWide = wide.Average();
            if (usualWide < LeastWideRatio * usualNarrow)
                return null;
            // Characters of one symbol share its module: bars of anything else cut into characters do not, nor
            // do runs the binarized line has where its grey hardly crosses between ink and paper.
            if (narrow.Any(w => w < NarrowSpread.Least * usualNarrow || w > NarrowSpread.Most * usualNarrow)
                || wide.Any(w => w < WideSpread.Least * usualWide || w > WideSpread.Most * usualWide)
                || wide.Min() < LeastSeparation * narrow.Max())
                return null;
            // Halfway: a width drawn or measured to the nearest pixel is off by as much either way.
            double cut = (usualNarrow + usualWide) / 2;
            if (!Holds(even, 0, layout.Start, cut, usualNarrow, usualWide)
                || !Holds(even, even.Length - layout.Stop.Length, layout.Stop, cut, usualNarrow, usualWide))
                return null;
            return new string(characters.Select(c => layout.Characters[c]).ToArray());
        }

        /// <summary>The table entry each character between the start and stop patterns fits; null when one fits none.</summary>
        private static int[] Characters(double[] widths, Layout layout, double separation)
        {
            int size = layout.Table[0].Length, body = widths.Length - layout.Start.Length - layout.Stop.Length;
            if (body <= 0 || body % size != 0)
                return null;
            var characters = new int[body / size];
            for (int c = 0; c < characters.Length; ++c)
            {
                if (Best(widths, layout.Start.Length + c * size, layout.Table, separation) is not { } found)
                    return null;
                characters[c] = found.Index;
            }
            return characters;
        }

        /// <summary>The start or stop pattern against the symbol's own narrow and wide widths: its narrow
        /// elements below the cut between them, its wide ones above and at most twice the usual wide
        /// width (Matrix 2 of 5's four-module bar beside three-module wide elements).</summary>
        private static bool Holds(double[] widths, int at, string pattern, double cut, double usualNarrow, double usualWide)
        {
            for (int i = 0; i < pattern.Length; ++i)
            {
                double w = widths[at + i];
                bool fits = pattern[i] == 'N' ? w < cut && w >= NarrowSpread.Least * usualNarrow : w > cut && w <= 2 * usualWide;
                if (!fits)
                    return false;
            }
            return true;
        }

        /// <summary>The pattern of the table (index) that the widths from <paramref name="at"/> fit: every wide
        /// element clearly wider than every narrow one. Of the patterns (with different numbers of wide
        /// elements) that fit, the one whose narrow and wide elements lie furthest apart.</summary>
        private static (int Index, double Separation)? Best(double[] widths, int at, string[] table,
                                                           double least = CharacterSeparation)
        {
            (int Index, double Separation)? best = null;
            for (int p = 0; p < table.Length; ++p)
            {
                string pattern = table[p];
                double widestNarrow = 0, narrowestWide = double.MaxValue;
                for (int i = 0; i < pattern.Length; ++i)
                {
                    double w = widths[at + i];
                    if (pattern[i] == 'N')
                        widestNarrow = Math.Max(widestNarrow, w);
                    else
                        narrowestWide = Math.Min(narrowestWide, w);
                }
                double separation = narrowestWide / widestNarrow;
                if (separation >= least && (best == null || separation > best.Value.Separation))
                    best = (p, separation);
            }
            return best;
        }
    }
}
