using System;
using System.Collections.Generic;
using Vexlor.BarCode.Generation;
using E = Vexlor.BarCode.Generation.EncodeTypes;

namespace Vexlor.BarCode.Symbols
{
    /// <summary>Every encode type's plan: zint's symbology with the settings
    /// of the type's family, or the symbol built on top of zint.</summary>
    internal static class SymbolPlans
    {
        private static readonly Dictionary<BaseEncodeType, Func<PlanInput, SymbolPlan>> s_plans = new()
        {
            [E.Codabar] = LinearPlans.Codabar,
            [E.Code11] = LinearPlans.Code11,
            [E.Code39] = p => LinearPlans.Code39(p, fullAscii: false),
            [E.Code39FullASCII] = p => LinearPlans.Code39(p, fullAscii: true),
            [E.Code93] = LinearPlans.Code93,
            [E.Code128] = p => LinearPlans.Code128(p, p.Text),
            [E.GS1Code128] = LinearPlans.Gs1Code128,
            [E.EAN8] = EanPlans.Ean8,
            [E.EAN13] = EanPlans.Ean13,
            [E.EAN14] = p => LinearPlans.Gs1Number(p, ZintIds.Ean14, 14, "(01)", "EAN-14"),
            [E.SCC14] = p => LinearPlans.Gs1Number(p, ZintIds.Ean14, 14, "(01)", "SCC-14"),
            [E.SSCC18] = p => LinearPlans.Gs1Number(p, ZintIds.Nve18, 18, "(00)", "SSCC-18"),
            [E.UPCA] = EanPlans.UpcA,
            [E.UPCE] = EanPlans.UpcE,
            [E.ISBN] = EanPlans.Isbn,
            [E.ISSN] = EanPlans.Issn,
            [E.ISMN] = EanPlans.Ismn,
            [E.Standard2of5] = p => LinearPlans.TwoOfFive(p, ZintIds.C25Industrial),
            [E.Interleaved2of5] = p => LinearPlans.TwoOfFive(p, ZintIds.C25Interleaved),
            [E.Matrix2of5] = p => LinearPlans.TwoOfFive(p, ZintIds.C25Matrix),
            [E.IATA2of5] = p => LinearPlans.TwoOfFive(p, ZintIds.C25Iata),
            [E.DataLogic2of5] = p => LinearPlans.TwoOfFive(p, ZintIds.C25DataLogic),
            [E.ItalianPost25] = p => LinearPlans.ItfWithCheck(p, 11, t => CheckDigits.Luhn(t), "Italian Post 2 of 5"),
            [E.ITF14] = LinearPlans.Itf14,
            [E.ITF6] = p => LinearPlans.ItfWithCheck(p, 5, t => CheckDigits.Gs1(t), "ITF-6"),
            [E.OPC] = p => LinearPlans.ItfWithCheck(p, 9, t => CheckDigits.Opc(t), "OPC"),
            [E.MSI] = LinearPlans.Msi,
            [E.VIN] = p => LinearPlans.Plain(p, ZintIds.Vin),
            [E.DeutschePostIdentcode] = p => LinearPlans.DeutschePost(p, ZintIds.DeutschePostIdentcode),
            [E.DeutschePostLeitcode] = p => LinearPlans.DeutschePost(p, ZintIds.DeutschePostLeitcode),
            [E.PZN] = LinearPlans.Pzn,
            [E.Code32] = LinearPlans.Code32,
            [E.Pharmacode] = LinearPlans.Pharmacode,
            [E.AustralianPosteParcel] = LinearPlans.AustralianPosteParcel,
            [E.SwissPostParcel] = LinearPlans.SwissPostParcel,
            [E.PatchCode] = PatchCode.Plan,
            [E.UpcaGs1Code128Coupon] = p => EanPlans.Coupon(p, ZintIds.Gs1_128),
            [E.UpcaGs1DatabarCoupon] = p => EanPlans.Coupon(p, ZintIds.DataBarExpanded),

            [E.DatabarOmniDirectional] = p => DataBarPlans.Omni(p, ZintIds.DataBarOmni),
            [E.DatabarTruncated] = DataBarPlans.Truncated,
            [E.DatabarLimited] = p => DataBarPlans.Omni(p, ZintIds.DataBarLimited),
            [E.DatabarStacked] = p => DataBarPlans.Omni(p, ZintIds.DataBarStacked),
            [E.DatabarStackedOmniDirectional] = p => DataBarPlans.Omni(p, ZintIds.DataBarStackedOmni),
            [E.DatabarExpanded] = p => DataBarPlans.Expanded(p, ZintIds.DataBarExpanded),
            [E.DatabarExpandedStacked] = p => DataBarPlans.Expanded(p, ZintIds.DataBarExpandedStacked),
            [E.GS1CompositeBar] = MatrixPlans.Composite,

            [E.AustraliaPost] = PostalPlans.AustraliaPost,
            [E.Postnet] = p => PostalPlans.TwoHeights(p, ZintIds.Postnet),
            [E.Planet] = p => PostalPlans.TwoHeights(p, ZintIds.Planet),
            [E.OneCode] = PostalPlans.OneCode,
            [E.RM4SCC] = p => PostalPlans.FourState(p, ZintIds.Rm4scc, p.Text),
            [E.SingaporePost] = p => PostalPlans.FourState(p, ZintIds.Rm4scc, p.Text),
            [E.Mailmark] = PostalPlans.Mailmark,
            [E.DutchKIX] = p => PostalPlans.FourState(p, ZintIds.Kix, p.Text),

            [E.QR] = p => MatrixPlans.Qr(p, gs1: false),
            [E.GS1QR] = p => MatrixPlans.Qr(p, gs1: true),
            [E.MicroQR] = p => MatrixPlans.Qr(p, gs1: false),
            [E.RectMicroQR] = p => MatrixPlans.Qr(p, gs1: false),
            [E.DataMatrix] = p => MatrixPlans.DataMatrix(p, gs1: false),
            [E.GS1DataMatrix] = p => MatrixPlans.DataMatrix(p, gs1: true),
            [E.Aztec] = p => MatrixPlans.Aztec(p, gs1: false),
            [E.GS1Aztec] = p => MatrixPlans.Aztec(p, gs1: true),
            [E.Pdf417] = p => MatrixPlans.Pdf417(p, macro: false),
            [E.MacroPdf417] = p => MatrixPlans.Pdf417(p, macro: true),
            [E.MicroPdf417] = MatrixPlans.MicroPdf417,
            [E.GS1MicroPdf417] = MatrixPlans.Gs1MicroPdf417,
            [E.MaxiCode] = MatrixPlans.MaxiCode,
            [E.DotCode] = p => MatrixPlans.DotCode(p, gs1: false),
            [E.GS1DotCode] = p => MatrixPlans.DotCode(p, gs1: true),
            [E.HanXin] = MatrixPlans.HanXin,
            [E.Code16K] = MatrixPlans.Code16K,
            [E.CodablockF] = MatrixPlans.CodablockF,
            [E.GS1CodablockF] = Gs1CodablockF.Plan,

            // HIBC: the flag, data and check character, in the plain symbology with its settings.
            [E.HIBCCode39LIC] = p => LinearPlans.Code39(HibcData.Sealed(p, pas: false), fullAscii: false),
            [E.HIBCCode39PAS] = p => LinearPlans.Code39(HibcData.Sealed(p, pas: true), fullAscii: false),
            [E.HIBCCode128LIC] = p => LinearPlans.Code128(p, HibcData.Sealed(p.Text, pas: false)),
            [E.HIBCCode128PAS] = p => LinearPlans.Code128(p, HibcData.Sealed(p.Text, pas: true)),
            [E.HIBCDataMatrixLIC] = p => MatrixPlans.DataMatrix(HibcData.Sealed(p, pas: false), gs1: false),
            [E.HIBCDataMatrixPAS] = p => MatrixPlans.DataMatrix(HibcData.Sealed(p, pas: true), gs1: false),
            [E.HIBCQRLIC] = p => MatrixPlans.Qr(HibcData.Sealed(p, pas: false), gs1: false),
            [E.HIBCQRPAS] = p => MatrixPlans.Qr(HibcData.Sealed(p, pas: true), gs1: false),
            [E.HIBCAztecLIC] = p => MatrixPlans.Aztec(HibcData.Sealed(p, pas: false), gs1: false),
            [E.HIBCAztecPAS] = p => MatrixPlans.Aztec(HibcData.Sealed(p, pas: true), gs1: false),
        };

        /// <summary>Why the types that cannot be drawn cannot.</summary>
        private static readonly Dictionary<BaseEncodeType, string> s_refused = new()
        {
            [E.GS1HanXin] = "zint 2.11 writes Han Xin Code without GS1 data, and the library has no codeword access to add it",
        };

        public static bool CanDraw(BaseEncodeType type) => s_plans.ContainsKey(type);

        public static SymbolPlan For(PlanInput input)
        {
            if (s_plans.TryGetValue(input.Type, out Func<PlanInput, SymbolPlan> plan))
                return plan(input);
            throw new NotSupportedException(
                $"the {input.Type.TypeName} symbology cannot be generated: "
                + (s_refused.TryGetValue(input.Type, out string why) ? why : "it is no symbology this library knows"));
        }
    }
}
