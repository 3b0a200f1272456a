namespace Vexlor.BarCode.Symbols
{
    /// <summary>libzint's numbers of the symbologies this library asks it for.</summary>
    internal static class ZintIds
    {
        public const int Code11 = 1, C25Matrix = 2, C25Interleaved = 3, C25Iata = 4, C25DataLogic = 6, C25Industrial = 7;
        public const int Code39 = 8, Code39Extended = 9, Ean = 13, EanChecked = 14, Gs1_128 = 16, Codabar = 18;
        public const int Code128 = 20, DeutschePostLeitcode = 21, DeutschePostIdentcode = 22, Code16K = 23, Code93 = 25;
        public const int DataBarOmni = 29, DataBarLimited = 30, DataBarExpanded = 31, UpcA = 34, UpcAChecked = 35;
        public const int UpcE = 37, UpcEChecked = 38, Postnet = 40, Msi = 47, Pharmacode = 51, Pzn = 52, Pdf417 = 55;
        public const int Pdf417Compact = 56, MaxiCode = 57, QrCode = 58, Code128B = 60, AustraliaPost = 63;
        public const int AustraliaReply = 66, AustraliaRouting = 67, AustraliaRedirect = 68, Isbn = 69, Rm4scc = 70;
        public const int DataMatrix = 71, Ean14 = 72, Vin = 73, CodablockF = 74, Nve18 = 75, DataBarStacked = 79;
        public const int DataBarStackedOmni = 80, DataBarExpandedStacked = 81, Planet = 82, MicroPdf417 = 84;
        public const int OneCode = 85, Itf14 = 89, Kix = 90, Aztec = 92, MicroQr = 97, DotCode = 115, HanXin = 116;
        public const int Mailmark = 121, AztecRune = 128, Code32 = 129, EanComposite = 130, Gs1_128Composite = 131;
        public const int DataBarOmniComposite = 132, DataBarLimitedComposite = 133, DataBarExpandedComposite = 134;
        public const int UpcAComposite = 135, UpcEComposite = 136, DataBarStackedComposite = 137;
        public const int DataBarStackedOmniComposite = 138, DataBarExpandedStackedComposite = 139, RectMicroQr = 145;

        /// <summary>Whether zint writes ECI designators in the symbology.</summary>
        public static bool TakesEci(int symbology) => symbology is Aztec or DataMatrix or DotCode or HanXin or MaxiCode
            or MicroPdf417 or Pdf417 or Pdf417Compact or QrCode or RectMicroQr;
    }
}
