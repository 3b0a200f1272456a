using System;
using System.Collections.Generic;
using System.Linq;

namespace Vexlor.BarCode.BarCodeRecognition
{
    /// <summary>The predefined decode types: every symbology and the usual sets of them.</summary>
    public static class DecodeType
    {
        private static short s_next = -1;
        private static readonly List<SingleDecodeType> s_all = new List<SingleDecodeType>();

        private static SingleDecodeType Make(string name, DecodeClass decodeClass)
        {
            var type = new SingleDecodeType(s_next++, name, decodeClass);
            if (type.TypeIndex >= 0)
                s_all.Add(type);
            return type;
        }

        private static SingleDecodeType OneD(string name) => Make(name, DecodeClass.OneD);
        private static SingleDecodeType TwoD(string name) => Make(name, DecodeClass.TwoD);
        private static SingleDecodeType Postal(string name) => Make(name, DecodeClass.Postal);

        // The singles come first: the array and the sets below are made from them.
        public static readonly SingleDecodeType None = Make("None", DecodeClass.None);
        public static readonly SingleDecodeType Codabar = OneD("Codabar");
        public static readonly SingleDecodeType Code11 = OneD("Code11");
        public static readonly SingleDecodeType Code39 = OneD("Code39");
        public static readonly SingleDecodeType Code39FullASCII = OneD("Code39FullASCII");
        public static readonly SingleDecodeType Code93 = OneD("Code93");
        public static readonly SingleDecodeType Code128 = OneD("Code128");
        public static readonly SingleDecodeType GS1Code128 = OneD("GS1Code128");
        public static readonly SingleDecodeType EAN8 = OneD("EAN8");
        public static readonly SingleDecodeType EAN13 = OneD("EAN13");
        public static readonly SingleDecodeType EAN14 = OneD("EAN14");
        public static readonly SingleDecodeType SCC14 = OneD("SCC14");
        public static readonly SingleDecodeType SSCC18 = OneD("SSCC18");
        public static readonly SingleDecodeType UPCA = OneD("UPCA");
        public static readonly SingleDecodeType UPCE = OneD("UPCE");
        public static readonly SingleDecodeType ISBN = OneD("ISBN");
        public static readonly SingleDecodeType Standard2of5 = OneD("Standard2of5");
        public static readonly SingleDecodeType Interleaved2of5 = OneD("Interleaved2of5");
        public static readonly SingleDecodeType Matrix2of5 = OneD("Matrix2of5");
        public static readonly SingleDecodeType ItalianPost25 = OneD("ItalianPost25");
        public static readonly SingleDecodeType IATA2of5 = OneD("IATA2of5");
        public static readonly SingleDecodeType ITF14 = OneD("ITF14");
        public static readonly SingleDecodeType ITF6 = OneD("ITF6");
        public static readonly SingleDecodeType MSI = OneD("MSI");
        public static readonly SingleDecodeType VIN = OneD("VIN");
        public static readonly SingleDecodeType DeutschePostIdentcode = OneD("DeutschePostIdentcode");
        public static readonly SingleDecodeType DeutschePostLeitcode = OneD("DeutschePostLeitcode");
        public static readonly SingleDecodeType OPC = OneD("OPC");
        public static readonly SingleDecodeType PZN = OneD("PZN");
        public static readonly SingleDecodeType Pharmacode = OneD("Pharmacode");
        public static readonly SingleDecodeType DataMatrix = TwoD("DataMatrix");
        public static readonly SingleDecodeType GS1DataMatrix = TwoD("GS1DataMatrix");
        public static readonly SingleDecodeType QR = TwoD("QR");
        public static readonly SingleDecodeType Aztec = TwoD("Aztec");
        public static readonly SingleDecodeType GS1Aztec = TwoD("GS1Aztec");
        public static readonly SingleDecodeType Pdf417 = TwoD("Pdf417");
        public static readonly SingleDecodeType MacroPdf417 = TwoD("MacroPdf417");
        public static readonly SingleDecodeType MicroPdf417 = TwoD("MicroPdf417");
        public static readonly SingleDecodeType GS1MicroPdf417 = TwoD("GS1MicroPdf417");
        public static readonly SingleDecodeType CodablockF = TwoD("CodablockF");
        public static readonly SingleDecodeType AustraliaPost = Postal("AustraliaPost");
        public static readonly SingleDecodeType Postnet = Postal("Postnet");
        public static readonly SingleDecodeType Planet = Postal("Planet");
        public static readonly SingleDecodeType OneCode = Postal("OneCode");
        public static readonly SingleDecodeType RM4SCC = Postal("RM4SCC");
        public static readonly SingleDecodeType Mailmark = Postal("Mailmark");
        public static readonly SingleDecodeType DatabarOmniDirectional = OneD("DatabarOmniDirectional");
        public static readonly SingleDecodeType DatabarTruncated = OneD("DatabarTruncated");
        public static readonly SingleDecodeType DatabarLimited = OneD("DatabarLimited");
        public static readonly SingleDecodeType DatabarExpanded = OneD("DatabarExpanded");
        public static readonly SingleDecodeType DatabarStackedOmniDirectional = OneD("DatabarStackedOmniDirectional");
        public static readonly SingleDecodeType DatabarStacked = OneD("DatabarStacked");
        public static readonly SingleDecodeType DatabarExpandedStacked = OneD("DatabarExpandedStacked");
        public static readonly SingleDecodeType PatchCode = OneD("PatchCode");
        public static readonly SingleDecodeType ISSN = OneD("ISSN");
        public static readonly SingleDecodeType ISMN = OneD("ISMN");
        public static readonly SingleDecodeType Supplement = OneD("Supplement");
        public static readonly SingleDecodeType AustralianPosteParcel = OneD("AustralianPosteParcel");
        public static readonly SingleDecodeType SwissPostParcel = OneD("SwissPostParcel");
        public static readonly SingleDecodeType Code16K = TwoD("Code16K");
        public static readonly SingleDecodeType MicroQR = TwoD("MicroQR");
        public static readonly SingleDecodeType CompactPdf417 = TwoD("CompactPdf417");
        public static readonly SingleDecodeType GS1QR = TwoD("GS1QR");
        public static readonly SingleDecodeType MaxiCode = TwoD("MaxiCode");
        public static readonly SingleDecodeType MicrE13B = OneD("MicrE13B");
        public static readonly SingleDecodeType Code32 = OneD("Code32");
        public static readonly SingleDecodeType DataLogic2of5 = OneD("DataLogic2of5");
        public static readonly SingleDecodeType DotCode = TwoD("DotCode");
        public static readonly SingleDecodeType GS1DotCode = TwoD("GS1DotCode");
        public static readonly SingleDecodeType DutchKIX = Postal("DutchKIX");
        public static readonly SingleDecodeType HIBCCode39LIC = OneD("HIBCCode39LIC");
        public static readonly SingleDecodeType HIBCCode128LIC = OneD("HIBCCode128LIC");
        public static readonly SingleDecodeType HIBCAztecLIC = TwoD("HIBCAztecLIC");
        public static readonly SingleDecodeType HIBCDataMatrixLIC = TwoD("HIBCDataMatrixLIC");
        public static readonly SingleDecodeType HIBCQRLIC = TwoD("HIBCQRLIC");
        public static readonly SingleDecodeType HIBCCode39PAS = OneD("HIBCCode39PAS");
        public static readonly SingleDecodeType HIBCCode128PAS = OneD("HIBCCode128PAS");
        public static readonly SingleDecodeType HIBCAztecPAS = TwoD("HIBCAztecPAS");
        public static readonly SingleDecodeType HIBCDataMatrixPAS = TwoD("HIBCDataMatrixPAS");
        public static readonly SingleDecodeType HIBCQRPAS = TwoD("HIBCQRPAS");
        public static readonly SingleDecodeType HanXin = TwoD("HanXin");
        public static readonly SingleDecodeType GS1HanXin = TwoD("GS1HanXin");
        public static readonly SingleDecodeType GS1CompositeBar = TwoD("GS1CompositeBar");
        public static readonly SingleDecodeType RectMicroQR = TwoD("RectMicroQR");

        // The array and the sets are made anew at each read, so that a caller's change
        // to one (MultiDecodeType.Add) never reaches the catalogue.
        public static SingleDecodeType[] AllSupportedTypesArray => s_all.ToArray();

        public static MultiDecodeType Types1D => Of(DecodeClass.OneD);
        public static MultiDecodeType Types2D => Of(DecodeClass.TwoD);
        public static MultiDecodeType PostalTypes => Of(DecodeClass.Postal);
        public static MultiDecodeType MostCommonTypes => new MultiDecodeType(
            Code39, Code93, Code128, GS1Code128, Codabar, EAN8, EAN13, UPCA, UPCE, Interleaved2of5, ITF14,
            QR, DataMatrix, Pdf417, Aztec);
        public static MultiDecodeType AllSupportedTypes => new MultiDecodeType(s_all.ToArray());

        private static readonly (string Name, Func<MultiDecodeType> Make)[] s_sets =
        {
            ("Types1D", () => Types1D), ("Types2D", () => Types2D), ("PostalTypes", () => PostalTypes),
            ("MostCommonTypes", () => MostCommonTypes), ("AllSupportedTypes", () => AllSupportedTypes),
        };

        private static MultiDecodeType Of(DecodeClass decodeClass) =>
            new MultiDecodeType(s_all.Where(t => t.Class == decodeClass).ToArray());

        public static bool TryParse(string parsingType, out SingleDecodeType result) =>
            BaseDecodeType.TryParse(parsingType, out result);

        public static bool TryParse(string parsingType, out MultiDecodeType result) =>
            BaseDecodeType.TryParse(parsingType, out result);

        /// <summary>The first predefined set, one-dimensional, two-dimensional and postal before the mixed
        /// ones, that holds every given symbology; None for none given.</summary>
        public static BaseDecodeType ScanSets(params BaseDecodeType[] barcodeTypes)
        {
            var singles = (barcodeTypes ?? Array.Empty<BaseDecodeType>())
                .Where(t => t != null).SelectMany(t => t.Singles).Distinct().ToArray();
            if (singles.Length == 0)
                return None;
            return s_sets.Select(s => s.Make()).First(set => set.ContainsAll(singles));
        }

        /// <summary>The names of every supported symbology, in catalogue order.</summary>
        public static string[] GetNames() => s_all.Select(t => t.TypeName).ToArray();

        /// <summary>The single symbology of a name; ArgumentException for a name of none.</summary>
        public static bool Parse(string parsingType, out SingleDecodeType result)
        {
            result = SingleDecodeType.Parse(parsingType);
            return true;
        }

        public static bool Is1D(BaseDecodeType symbology) => IsAll(symbology, DecodeClass.OneD);
        public static bool IsPostal(BaseDecodeType symbology) => IsAll(symbology, DecodeClass.Postal);
        public static bool Is2D(BaseDecodeType symbology) => IsAll(symbology, DecodeClass.TwoD);

        private static bool IsAll(BaseDecodeType symbology, DecodeClass decodeClass)
        {
            if (symbology == null)
                throw new ArgumentNullException(nameof(symbology));
            var singles = symbology.Singles;
            return singles.Count > 0 && singles.All(s => s.Class == decodeClass);
        }

        // Names compare without regard to case, '-' or '_' ("code-128", "CODE_128", "Code128").
        private static string Key(string name) =>
            new string(name.Where(c => c != '_' && c != '-' && c != ' ').ToArray()).ToUpperInvariant();

        internal static SingleDecodeType FindSingle(string name)
        {
            string key = Key(name);
            if (key == Key(None.TypeName))
                return None;
            return s_all.FirstOrDefault(t => Key(t.TypeName) == key);
        }

        /// <summary>A predefined set by name, or a set of single names separated by ',' or '|'.</summary>
        internal static MultiDecodeType FindSet(string name)
        {
            string key = Key(name);
            foreach (var (setName, make) in s_sets)
                if (Key(setName) == key)
                    return make();
            var parts = name.Split(new[] { ',', '|' }, StringSplitOptions.RemoveEmptyEntries | StringSplitOptions.TrimEntries);
            if (parts.Length == 0)
                return null;
            var singles = parts.Select(FindSingle).ToArray();
            return singles.Any(s => s == null) ? null : new MultiDecodeType(singles);
        }
    }
}
