using System;
using System.Collections.Generic;
using System.Drawing;
using System.Linq;

namespace Vexlor.BarCode.Recognition
{
    /// <summary>
    /// The one place that decides which of the readings found stand as results:
    /// every detection of every decoder passes here once the passes are done.
    /// A reading stands only where its own symbol explains it:
    /// <list type="bullet">
    /// <item>it has a text and a region (a reading nobody can place cannot be weighed against the others);</item>
    /// <item>a symbology without a check is as long as <see cref="MinimumLength"/> asks: a few bars of
    /// anything decode as one or two characters of one of them. A reading whose optional check digit holds
    /// (MSI's) needs one character of data before it;</item>
    /// <item>a reading without a check is not one character over and over: that is a comb, or the
    /// rows of a lattice of hexagons or dots, read along a line;</item>
    /// <item>a reading without a check (confidence below strong) never lies over one a check or error
    /// correction vouches for: it is that symbol's modules read along a line;</item>
    /// <item>rows that a stacked symbol read as its own leave (Codablock-F's Code 128 rows), and so do
    /// rows of a stacked symbol that was not read (rules part them from the rows about them);</item>
    /// <item>one symbol is one result: readings of one symbology over the same place are one symbol
    /// read twice, and the better stands; one that reads part of another's text leaves; if they
    /// disagree otherwise, none stands (unless they are linear symbols read along lines apart), but for
    /// one read along many times the lines the other was (EAN-13 and UPC-A are one family here).</item>
    /// </list>
    /// The engine's passes, which skip or paint over what was found, count only what <see cref="MayStand"/>,
    /// so that a reading refused here hides nothing from them.
    /// </summary>
    internal static class ReadingJudge
    {
        public static List<Detection> ThatStand(IEnumerable<Detection> found)
        {
            List<Detection> standing = found.Where(d => d != null && MayStand(d)).ToList();
            standing = WithoutSupersededRows(standing).Where(d => !d.StackedRow).ToList();
            var vouched = standing.Where(Vouched).ToList();
            standing = standing.Where(d => Vouched(d) || !vouched.Any(v => v.Bounds.IntersectsWith(d.Bounds))).ToList();
            return OnePerSymbol(standing);
        }

        /// <summary>The reading passes the rules that weigh it alone (text, region, length): only the
        /// readings found beside it can still take its place. The engine's passes count these as found.</summary>
        public static bool MayStand(Detection d) => !string.IsNullOrEmpty(d.Text) && Placed(d) && LongEnough(d);

        /// <summary>A check or error correction vouches for the reading: what it covers is explained.</summary>
        public static bool Vouched(Detection d) => d.Confidence >= 100;

        /// <summary>The fewest characters a reading of a symbology without a check needs (its text as the
        /// decoder gives it: Codabar with its start and stop characters); 1 for the others.</summary>
        public static int MinimumLength(Symbology symbology) => symbology switch
        {
            Symbology.Standard2of5 or Symbology.IATA2of5 or Symbology.Matrix2of5 or Symbology.DataLogic2of5 => 3,
            Symbology.Interleaved2of5 => 4,
            Symbology.Code11 or Symbology.MSI => 3,
            Symbology.Codabar => 5,
            Symbology.Pharmacode => 2,
            _ => 1,
        };

        /// <summary>Symbologies whose symbols carry no check of their own read with moderate confidence;
        /// with checks asked for, the decoders verify Code 39's and MSI's (no other of these).</summary>
        public static int ConfidenceOf(Symbology name, EngineOptions options)
        {
            bool verified = options.Checksum == Choice.On && name is Symbology.Code39 or Symbology.Code39FullASCII or Symbology.MSI;
            bool unchecked1D = name is Symbology.Code39 or Symbology.Code39FullASCII or Symbology.Codabar
                or Symbology.Interleaved2of5 or Symbology.MSI or Symbology.Standard2of5 or Symbology.IATA2of5
                or Symbology.Matrix2of5 or Symbology.DataLogic2of5 or Symbology.Pharmacode or Symbology.PatchCode
                or Symbology.Code11;
            return unchecked1D && !verified ? 80 : 100;
        }

        private static bool LongEnough(Detection d) =>
            (d.Text.Length >= MinimumLength(d.Symbology) || d.CheckDigitHolds && d.Text.Length >= 1)
            && (Vouched(d) || d.Text.Length < 2 || d.Text.AsSpan().IndexOfAnyExcept(d.Text[0]) >= 0);

        private static bool Placed(Detection d) => d.Bounds.Width > 0 && d.Bounds.Height > 0
            && d.Corners is { Length: 4 } corners && corners.Distinct().Count() > 1;

        /// <summary>A symbol made of another symbology's rows (Codablock-F of Code 128 rows) takes the place
        /// of those rows read as symbols of their own.</summary>
        private static List<Detection> WithoutSupersededRows(List<Detection> found)
        {
            var stacks = found.Where(d => d.Supersedes.Count > 0).ToList();
            if (stacks.Count == 0)
                return found;
            return found.Where(d => !stacks.Any(stack => stack != d
                && stack.Supersedes.Contains(d.Symbology)
                && Rectangle.Inflate(stack.Bounds, 2, 2).Contains(d.Bounds.X + d.Bounds.Width / 2, d.Bounds.Y + d.Bounds.Height / 2)))
                .ToList();
        }

        /// <summary>Of readings of one symbology that share most of a place and say the same, the first of
        /// the most confident stands (the decoders run from the most to the least trusted). One that says
        /// part of what another says is a part of the symbol (a line at a slant leaves a linear symbol
        /// through its top or bottom) and leaves. Where they say different things none stands: one symbol
        /// says one thing, so one of them is wrong, or they are the rows of a stacked symbol that was not
        /// read itself.</summary>
        private static List<Detection> OnePerSymbol(List<Detection> found)
        {
            static bool PartOf(string part, string whole) =>
                whole.StartsWith(part, StringComparison.Ordinal) || whole.EndsWith(part, StringComparison.Ordinal);
            var kept = new List<Detection>();
            foreach (Detection d in found.OrderByDescending(d => d.Confidence))
            {
                Symbology symbology = Symbologies.GeneralOf(d.Symbology);
                var same = found.Where(k => k != d && Symbologies.GeneralOf(k.Symbology) == symbology
                                            && SamePlace(k.Bounds, d.Bounds)).ToList();
                var kin = found.Where(k => k != d && Family(k) == Family(d) && SamePlace(k.Bounds, d.Bounds));
                bool partial = same.Any(k => k.Text.Length > d.Text.Length && PartOf(d.Text, k.Text));
                bool disagreed = kin.Any(k => !PartOf(k.Text, d.Text) && !PartOf(d.Text, k.Text) && ReadAlike(k, d)
                                              && !Outnumbers(d, k));
                if (!partial && !disagreed && !kept.Any(k => k.Text == d.Text && same.Contains(k)))
                    kept.Add(d);
            }
            // In the order found.
            return found.Where(kept.Contains).ToList();
        }

        /// <summary>The symbologies one symbol may be read as: EAN-13, UPC-A, EAN-8 and UPC-E share their
        /// characters, so a line at a slant can read one as another of the family.</summary>
        private static Symbology Family(Detection d) => Symbologies.GeneralOf(d.Symbology) switch
        {
            Symbology.UPCA or Symbology.EAN8 or Symbology.UPCE => Symbology.EAN13,
            var symbology => symbology,
        };

        /// <summary>Of two linear readings of one symbol that disagree, one read along many times the lines the
        /// other was stands: the other is a few lines misread (a mod-10 check passes one in ten).</summary>
        private static bool Outnumbers(Detection a, Detection b) =>
            a.Lines is int more && b.Lines is int fewer && more >= LinesToOutnumber * Math.Max(1, fewer);

        private const int LinesToOutnumber = 4;

        /// <summary>True unless both are linear readings whose lines lie apart: two symbols printed one
        /// above the other, whose regions grew into each other, not one symbol read two ways.</summary>
        private static bool ReadAlike(Detection a, Detection b) =>
            !(a.ReadSpan is Rectangle one && b.ReadSpan is Rectangle two) || Rectangle.Inflate(one, 2, 2).IntersectsWith(two);

        /// <summary>Two regions of which the overlap is half the smaller one or more.</summary>
        internal static bool SamePlace(Rectangle a, Rectangle b)
        {
            Rectangle overlap = Rectangle.Intersect(a, b);
            if (overlap.Width <= 0 || overlap.Height <= 0)
                return false;
            long smaller = Math.Min((long)a.Width * a.Height, (long)b.Width * b.Height);
            return 2L * overlap.Width * overlap.Height >= smaller;
        }
    }
}
