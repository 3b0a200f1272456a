using System;
using System.Collections.Generic;
using System.Linq;

namespace Vexlor.BarCode.Generation
{
    /// <summary>The symbology of a barcode: its index, name and family.</summary>
    public class BaseEncodeType : IEquatable<BaseEncodeType>
    {
        protected BaseEncodeType(short typeIndex, string typeName, BarcodeClassifications classification)
        {
            TypeIndex = typeIndex;
            TypeName = typeName;
            Classification = classification;
        }

        public short TypeIndex { get; }
        public string TypeName { get; }
        public BarcodeClassifications Classification { get; }

        public static bool TryParse(string parsingType, out BaseEncodeType result)
        {
            result = EncodeTypes.Find(parsingType);
            return result != null;
        }

        public static bool TryParse(string parsingType, out SymbologyEncodeType result)
        {
            result = EncodeTypes.Find(parsingType);
            return result != null;
        }

        /// <summary>The encode type of a name; ArgumentException for a name of none.</summary>
        public static BaseEncodeType Parse(string stringEncodeType) =>
            EncodeTypes.Find(stringEncodeType)
            ?? throw new ArgumentException($"'{stringEncodeType}' names no encode type", nameof(stringEncodeType));

        public bool Equals(BaseEncodeType other) => other is not null && other.TypeIndex == TypeIndex;
        public override bool Equals(object obj) => Equals(obj as BaseEncodeType);
        public override int GetHashCode() => TypeIndex;
        public override string ToString() => TypeName;
    }

    /// <summary>One single symbology.</summary>
    public class SymbologyEncodeType : BaseEncodeType
    {
        internal SymbologyEncodeType(short typeIndex, string typeName, BarcodeClassifications classification)
            : base(typeIndex, typeName, classification)
        {
        }
    }

    /// <summary>The predefined encode types.</summary>
    public static class EncodeTypes
    {
        // Every predefined type in index order, None first, filled as the
        // fields below are initialized (so declared before them).
        private static readonly List<SymbologyEncodeType> s_all = new List<SymbologyEncodeType>();

        private static SymbologyEncodeType Make(string name, BarcodeClassifications classification)
        {
            var type = new SymbologyEncodeType((short)(s_all.Count - 1), name, classification);
            s_all.Add(type);
            return type;
        }

        private static SymbologyEncodeType OneD(string name) => Make(name, BarcodeClassifications.Type1d);
        private static SymbologyEncodeType TwoD(string name) => Make(name, BarcodeClassifications.Type2d);
        private static SymbologyEncodeType Postal(string name) => Make(name, BarcodeClassifications.Postal);
        private static SymbologyEncodeType Databar(string name) => Make(name, BarcodeClassifications.Databar);

        public static readonly SymbologyEncodeType None = Make("None", BarcodeClassifications.None);
        public static readonly SymbologyEncodeType Codabar = OneD("Codabar");
        public static readonly SymbologyEncodeType Code11 = OneD("Code11");
        public static readonly SymbologyEncodeType Code39 = OneD("Code39");
        public static readonly SymbologyEncodeType Code39FullASCII = OneD("Code39FullASCII");
        public static readonly SymbologyEncodeType Code93 = OneD("Code93");
        public static readonly SymbologyEncodeType Code128 = OneD("Code128");
        public static readonly SymbologyEncodeType GS1Code128 = OneD("GS1Code128");
        public static readonly SymbologyEncodeType EAN8 = OneD("EAN8");
        public static readonly SymbologyEncodeType EAN13 = OneD("EAN13");
        public static readonly SymbologyEncodeType EAN14 = OneD("EAN14");
        public static readonly SymbologyEncodeType SCC14 = OneD("SCC14");
        public static readonly SymbologyEncodeType SSCC18 = OneD("SSCC18");
        public static readonly SymbologyEncodeType UPCA = OneD("UPCA");
        public static readonly SymbologyEncodeType UPCE = OneD("UPCE");
        public static readonly SymbologyEncodeType ISBN = OneD("ISBN");
        public static readonly SymbologyEncodeType ISSN = OneD("ISSN");
        public static readonly SymbologyEncodeType ISMN = OneD("ISMN");
        public static readonly SymbologyEncodeType Standard2of5 = OneD("Standard2of5");
        public static readonly SymbologyEncodeType Interleaved2of5 = OneD("Interleaved2of5");
        public static readonly SymbologyEncodeType Matrix2of5 = OneD("Matrix2of5");
        public static readonly SymbologyEncodeType ItalianPost25 = OneD("ItalianPost25");
        public static readonly SymbologyEncodeType IATA2of5 = OneD("IATA2of5");
        public static readonly SymbologyEncodeType ITF14 = OneD("ITF14");
        public static readonly SymbologyEncodeType ITF6 = OneD("ITF6");
        public static readonly SymbologyEncodeType MSI = OneD("MSI");
        public static readonly SymbologyEncodeType VIN = OneD("VIN");
        public static readonly SymbologyEncodeType DeutschePostIdentcode = OneD("DeutschePostIdentcode");
        public static readonly SymbologyEncodeType DeutschePostLeitcode = OneD("DeutschePostLeitcode");
        public static readonly SymbologyEncodeType OPC = OneD("OPC");
        public static readonly SymbologyEncodeType PZN = OneD("PZN");
        public static readonly SymbologyEncodeType Code16K = TwoD("Code16K");
        public static readonly SymbologyEncodeType Pharmacode = OneD("Pharmacode");
        public static readonly SymbologyEncodeType DataMatrix = TwoD("DataMatrix");
        public static readonly SymbologyEncodeType QR = TwoD("QR");
        public static readonly SymbologyEncodeType Aztec = TwoD("Aztec");
        public static readonly SymbologyEncodeType GS1Aztec = TwoD("GS1Aztec");
        public static readonly SymbologyEncodeType Pdf417 = TwoD("Pdf417");
        public static readonly SymbologyEncodeType MacroPdf417 = TwoD("MacroPdf417");
        public static readonly SymbologyEncodeType GS1DataMatrix = TwoD("GS1DataMatrix");
        public static readonly SymbologyEncodeType MicroPdf417 = TwoD("MicroPdf417");
        public static readonly SymbologyEncodeType GS1MicroPdf417 = TwoD("GS1MicroPdf417");
        public static readonly SymbologyEncodeType GS1QR = TwoD("GS1QR");
        public static readonly SymbologyEncodeType MaxiCode = TwoD("MaxiCode");
        public static readonly SymbologyEncodeType DotCode = TwoD("DotCode");
        public static readonly SymbologyEncodeType HanXin = TwoD("HanXin");
        public static readonly SymbologyEncodeType GS1HanXin = TwoD("GS1HanXin");
        public static readonly SymbologyEncodeType MicroQR = TwoD("MicroQR");
        public static readonly SymbologyEncodeType RectMicroQR = TwoD("RectMicroQR");
        public static readonly SymbologyEncodeType AustraliaPost = Postal("AustraliaPost");
        public static readonly SymbologyEncodeType Postnet = Postal("Postnet");
        public static readonly SymbologyEncodeType Planet = Postal("Planet");
        public static readonly SymbologyEncodeType OneCode = Postal("OneCode");
        public static readonly SymbologyEncodeType RM4SCC = Postal("RM4SCC");
        public static readonly SymbologyEncodeType Mailmark = Postal("Mailmark");
        public static readonly SymbologyEncodeType DatabarOmniDirectional = Databar("DatabarOmniDirectional");
        public static readonly SymbologyEncodeType DatabarTruncated = Databar("DatabarTruncated");
        public static readonly SymbologyEncodeType DatabarLimited = Databar("DatabarLimited");
        public static readonly SymbologyEncodeType DatabarExpanded = Databar("DatabarExpanded");
        public static readonly SymbologyEncodeType DatabarExpandedStacked = Databar("DatabarExpandedStacked");
        public static readonly SymbologyEncodeType DatabarStacked = Databar("DatabarStacked");
        public static readonly SymbologyEncodeType DatabarStackedOmniDirectional = Databar("DatabarStackedOmniDirectional");
        public static readonly SymbologyEncodeType SingaporePost = Postal("SingaporePost");
        public static readonly SymbologyEncodeType AustralianPosteParcel = OneD("AustralianPosteParcel");
        public static readonly SymbologyEncodeType SwissPostParcel = OneD("SwissPostParcel");
        public static readonly SymbologyEncodeType PatchCode = OneD("PatchCode");
        public static readonly SymbologyEncodeType Code32 = OneD("Code32");
        public static readonly SymbologyEncodeType DataLogic2of5 = OneD("DataLogic2of5");
        public static readonly SymbologyEncodeType DutchKIX = Postal("DutchKIX");
        public static readonly SymbologyEncodeType UpcaGs1Code128Coupon = Make("UpcaGs1Code128Coupon", BarcodeClassifications.Coupon);
        public static readonly SymbologyEncodeType UpcaGs1DatabarCoupon = Make("UpcaGs1DatabarCoupon", BarcodeClassifications.Coupon);
        public static readonly SymbologyEncodeType CodablockF = TwoD("CodablockF");
        public static readonly SymbologyEncodeType GS1CodablockF = TwoD("GS1CodablockF");
        public static readonly SymbologyEncodeType GS1CompositeBar = TwoD("GS1CompositeBar");
        public static readonly SymbologyEncodeType HIBCCode39LIC = OneD("HIBCCode39LIC");
        public static readonly SymbologyEncodeType HIBCCode128LIC = OneD("HIBCCode128LIC");
        public static readonly SymbologyEncodeType HIBCAztecLIC = TwoD("HIBCAztecLIC");
        public static readonly SymbologyEncodeType HIBCDataMatrixLIC = TwoD("HIBCDataMatrixLIC");
        public static readonly SymbologyEncodeType HIBCQRLIC = TwoD("HIBCQRLIC");
        public static readonly SymbologyEncodeType HIBCCode39PAS = OneD("HIBCCode39PAS");
        public static readonly SymbologyEncodeType HIBCCode128PAS = OneD("HIBCCode128PAS");
        public static readonly SymbologyEncodeType HIBCAztecPAS = TwoD("HIBCAztecPAS");
        public static readonly SymbologyEncodeType HIBCDataMatrixPAS = TwoD("HIBCDataMatrixPAS");
        public static readonly SymbologyEncodeType HIBCQRPAS = TwoD("HIBCQRPAS");
        public static readonly SymbologyEncodeType GS1DotCode = TwoD("GS1DotCode");

        private static readonly Dictionary<string, SymbologyEncodeType> s_byName = ByName();

        private static Dictionary<string, SymbologyEncodeType> ByName()
        {
            var byName = new Dictionary<string, SymbologyEncodeType>(s_all.Count, StringComparer.OrdinalIgnoreCase);
            foreach (SymbologyEncodeType type in s_all)
                byName.Add(type.TypeName, type);
            return byName;
        }

        /// <summary>Every predefined encode type but None, in index order.</summary>
        public static BaseEncodeType[] AllEncodeTypes => s_all.Where(t => t != None).ToArray<BaseEncodeType>();

        public static string[] GetNames() => s_all.Select(t => t.TypeName).ToArray();

        public static bool Parse(string parsingType, out BaseEncodeType result)
        {
            result = Find(parsingType);
            return result != null;
        }

        public static bool TryParse(string parsingType, out BaseEncodeType result) => Parse(parsingType, out result);

        internal static SymbologyEncodeType Find(string name) =>
            name != null && s_byName.TryGetValue(name, out var found) ? found : null;
    }
}
