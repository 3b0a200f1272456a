using System;
using System.Linq;
using Vexlor.BarCode.Generation;
using Vexlor.BarCode.Imaging;
using Vexlor.BarCode.Zint;

namespace Vexlor.BarCode.Symbols
{
    /// <summary>The plans of the postal symbologies: four-state bars, and the
    /// tall and short bars of Postnet and Planet. Postal symbols print no
    /// human-readable text of their own.</summary>
    internal static class PostalPlans
    {
        public static SymbolPlan FourState(PlanInput p, int zint, string text) =>
            new(new ZintRequest(zint).Text(text))
            {
                Heights = RowHeights.FourState,
                ShortBarHeight = p.Settings.PostalShortBarHeight,
                Shown = _ => string.Empty,
            };

        public static SymbolPlan TwoHeights(PlanInput p, int zint) =>
            new(new ZintRequest(zint).Text(LinearPlans.Digits(LinearPlans.Stripped(p.Text), zint == ZintIds.Postnet ? "Postnet" : "Planet")))
            {
                Heights = RowHeights.TwoHeights,
                ShortBarHeight = p.Settings.PostalShortBarHeight,
                Shown = _ => string.Empty,
            };

        public static SymbolPlan OneCode(PlanInput p) => FourState(p, ZintIds.OneCode, OneCodeText(p.Text));

        /// <summary>
        /// The tracking code (20 digits) and the routing code (none, 5, 9 or
        /// 11 digits) as zint takes them, a dash between: the reader gives the
        /// two back as one run of digits, which is taken as well.
        /// </summary>
        private static string OneCodeText(string text)
        {
            string kept = string.Concat(text.Where(c => c is not (' ' or '.')));
            string[] parts = kept.Split('-');
            bool digits = parts.Length <= 2 && parts.All(part => CheckDigits.AllDigits(part));
            if (digits && parts.Length == 1 && kept.Length is 25 or 29 or 31)
                return kept[..20] + "-" + kept[20..];
            if (!digits || parts[0].Length != 20 || parts.Length == 1 && kept.Length != 20
                || parts.Length == 2 && parts[1].Length is not (0 or 5 or 9 or 11))
            {
                throw new ArgumentException(
                    "a OneCode text is the tracking code (20 digits) and a routing code of none, 5, 9 or 11 digits, "
                    + "with or without a dash between");
            }
            return kept;
        }

        public static SymbolPlan Mailmark(PlanInput p) => FourState(p, ZintIds.Mailmark, p.Text);

        /// <summary>
        /// Australia Post: the delivery point identifier (8 digits) and any
        /// customer information, with or without the format control code in
        /// front as the reader gives it back (11, 45, 87 and 92 for 8 digits;
        /// 59 and 62 for customer barcodes 2 and 3). The customer information
        /// is written in the C table (up to 5 or 10 characters) or the N table
        /// (8 or 15 digits), as the encoding table asks.
        /// </summary>
        public static SymbolPlan AustraliaPost(PlanInput p)
        {
            string text = p.Text;
            int zint = ZintIds.AustraliaPost;
            string fcc = text.Length >= 10 ? text[..2] : null;
            int rest = text.Length - 2;
            bool withFcc = CheckDigits.AllDigits(text.AsSpan(0, Math.Min(10, text.Length))) && fcc switch
            {
                "11" or "45" or "87" or "92" => rest == 8,
                "59" => rest is 13 or 16,
                "62" => rest is 18 or 23,
                _ => false,
            };
            if (withFcc)
            {
                text = text[2..];
                zint = fcc switch { "45" => ZintIds.AustraliaReply, "87" => ZintIds.AustraliaRouting, "92" => ZintIds.AustraliaRedirect, _ => zint };
            }
            CustomerInformationInterpretingType table = p.Bars.AustralianPost.EncodingTable;
            bool nTable = text.Length is 16 or 23;
            if (table == CustomerInformationInterpretingType.Other)
                throw new NotSupportedException("Australia Post with customer information of bar states (Other) cannot be generated: zint 2.11 writes the C and N tables");
            if (text.Length > 8 && (table == CustomerInformationInterpretingType.NTable) != nTable)
            {
                throw new ArgumentException(table == CustomerInformationInterpretingType.NTable
                    ? "customer information in the N table is 8 or 15 digits"
                    : "customer information in the C table is 5 or 10 characters (pad it with spaces)");
            }
            SymbolPlan plan = FourState(p, zint, text);
            plan.ShortBarHeight = p.Settings.AustralianPostShortBarHeight;
            return plan;
        }
    }
}
