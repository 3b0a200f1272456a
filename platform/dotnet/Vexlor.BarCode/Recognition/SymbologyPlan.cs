using System;
using System.Collections.Generic;
using System.Linq;
using System.Threading;
using Vexlor.BarCode.Recognition.Linear;
using Vexlor.BarCode.Recognition.Postal;
using ZXing;

namespace Vexlor.BarCode.Recognition
{
    /// <summary>
    /// Which decoders a read runs for the decode types asked for, and which
    /// decode type names each decoded symbol. Names are DecodeType's .NET names.
    /// The types the plugged-in decoders read (the DataBar family among them)
    /// come from those decoders.
    /// </summary>
    internal sealed class SymbologyPlan
    {
        // The tables are built at their first use, not by a type initializer: one that failed (no
        // descriptor left to load the decoders' assembly with) would fail every later read of the
        // process; a table whose building failed is built again at the next read.
        private static (string Name, BarcodeFormat Format)[] s_readable;
        private static string[] s_readableNames;
        private static HashSet<string> s_readableSet;
        private static System.Collections.Concurrent.ConcurrentDictionary<string, SymbologyPlan> s_plans;

        private static (string Name, BarcodeFormat Format)[] Readable => LazyInitializer.EnsureInitialized(ref s_readable, ReadableTable);

        /// <summary>The decode types this engine reads, with the decoder format behind each.
        /// A general type comes before the special ones that share its format.</summary>
        private static (string Name, BarcodeFormat Format)[] ReadableTable() => new[]
        {
            ("QR", BarcodeFormat.QR_CODE),
            ("GS1QR", BarcodeFormat.QR_CODE),
            ("HIBCQRLIC", BarcodeFormat.QR_CODE),
            ("HIBCQRPAS", BarcodeFormat.QR_CODE),
            ("DataMatrix", BarcodeFormat.DATA_MATRIX),
            ("GS1DataMatrix", BarcodeFormat.DATA_MATRIX),
            ("HIBCDataMatrixLIC", BarcodeFormat.DATA_MATRIX),
            ("HIBCDataMatrixPAS", BarcodeFormat.DATA_MATRIX),
            ("Aztec", BarcodeFormat.AZTEC),
            ("GS1Aztec", BarcodeFormat.AZTEC),
            ("HIBCAztecLIC", BarcodeFormat.AZTEC),
            ("HIBCAztecPAS", BarcodeFormat.AZTEC),
            ("Pdf417", BarcodeFormat.PDF_417),
            ("MacroPdf417", BarcodeFormat.PDF_417),
            ("CompactPdf417", BarcodeFormat.PDF_417),
            ("MaxiCode", BarcodeFormat.MAXICODE),
            ("Code128", BarcodeFormat.CODE_128),
            ("GS1Code128", BarcodeFormat.CODE_128),
            ("HIBCCode128LIC", BarcodeFormat.CODE_128),
            ("HIBCCode128PAS", BarcodeFormat.CODE_128),
            ("EAN14", BarcodeFormat.CODE_128),
            ("SCC14", BarcodeFormat.CODE_128),
            ("SSCC18", BarcodeFormat.CODE_128),
            ("AustralianPosteParcel", BarcodeFormat.CODE_128),
            ("SwissPostParcel", BarcodeFormat.CODE_128),
            ("Code39", BarcodeFormat.CODE_39),
            ("Code39FullASCII", BarcodeFormat.CODE_39),
            ("HIBCCode39LIC", BarcodeFormat.CODE_39),
            ("HIBCCode39PAS", BarcodeFormat.CODE_39),
            ("VIN", BarcodeFormat.CODE_39),
            ("PZN", BarcodeFormat.CODE_39),
            ("Code32", BarcodeFormat.CODE_39),
            ("Code93", BarcodeFormat.CODE_93),
            ("Codabar", BarcodeFormat.CODABAR),
            ("EAN13", BarcodeFormat.EAN_13),
            ("ISBN", BarcodeFormat.EAN_13),
            ("ISSN", BarcodeFormat.EAN_13),
            ("ISMN", BarcodeFormat.EAN_13),
            ("EAN8", BarcodeFormat.EAN_8),
            ("UPCA", BarcodeFormat.UPC_A),
            ("UPCE", BarcodeFormat.UPC_E),
            ("Interleaved2of5", BarcodeFormat.ITF),
            ("ITF14", BarcodeFormat.ITF),
            ("ITF6", BarcodeFormat.ITF),
            ("DeutschePostIdentcode", BarcodeFormat.ITF),
            ("DeutschePostLeitcode", BarcodeFormat.ITF),
            ("ItalianPost25", BarcodeFormat.ITF),
            ("OPC", BarcodeFormat.ITF),
            ("MSI", BarcodeFormat.MSI),
            ("Standard2of5", RunLengthCodes.Standard2of5),
            ("IATA2of5", RunLengthCodes.Iata2of5),
            ("Matrix2of5", RunLengthCodes.Matrix2of5),
            ("DataLogic2of5", RunLengthCodes.DataLogic2of5),
            ("Code11", RunLengthCodes.Code11),
            ("PatchCode", RunLengthCodes.PatchCode),
            ("Pharmacode", BarcodeFormat.PHARMA_CODE),
            ("OneCode", BarcodeFormat.IMB),
        };

        public const string AustraliaPostName = "AustraliaPost";

        private readonly HashSet<string> _names, _reported;

        private SymbologyPlan(HashSet<string> asked)
        {
            _reported = asked;
            // A composite symbol's components are read as the symbols they are, then joined.
            HashSet<string> names = Symbols.CompositeJoin.WithCompanions(asked);
            _names = names;
            Formats = Readable.Where(r => names.Contains(r.Name)).Select(r => r.Format).Distinct().ToList();
            foreach (BarcodeFormat format in Formats)
                NativeFormats |= NativeReader.Of(format);
            ManagedFormats = Formats.Where(f => NativeReader.Of(f) == NativeReader.Format.None).ToList();
            FourStateNames = FourStateReader.Names.Where(names.Contains).ToArray();
            Plugins = SymbolDecoders.All
                .Select(d => (d, (IReadOnlyCollection<string>)d.Names.Where(names.Contains).ToArray()))
                .Where(p => p.Item2.Count > 0).ToList();
        }

        public static bool IsLinear(BarcodeFormat format) => format is not (BarcodeFormat.QR_CODE
            or BarcodeFormat.DATA_MATRIX or BarcodeFormat.AZTEC or BarcodeFormat.PDF_417 or BarcodeFormat.MAXICODE);

        private static string[] ReadableNameList => LazyInitializer.EnsureInitialized(ref s_readableNames,
            () => Readable.Select(r => r.Name).Concat(FourStateReader.Names).Concat(SymbolDecoders.Names).ToArray());

        private static HashSet<string> ReadableSet =>
            LazyInitializer.EnsureInitialized(ref s_readableSet, () => new HashSet<string>(ReadableNameList));

        /// <summary>Plans made so far, by the names they read: a read asks for the same types again and again.</summary>
        private static System.Collections.Concurrent.ConcurrentDictionary<string, SymbologyPlan> Plans =>
            LazyInitializer.EnsureInitialized(ref s_plans, () => new System.Collections.Concurrent.ConcurrentDictionary<string, SymbologyPlan>());

        private const int MostPlansKept = 256;

        public static IEnumerable<string> ReadableNames => ReadableNameList;

        /// <summary>The symbology behind a decode type: the special types of one decoder format
        /// (GS1, HIBC, the logistics numbers of Code 128 ...) are one symbology; a type of its own
        /// is itself.</summary>
        public static string SymbologyOf(string name)
        {
            foreach ((string readable, BarcodeFormat format) in Readable)
            {
                if (readable == name)
                    return format.ToString();
            }
            return name;
        }

        public static bool IsReadable(string name) => ReadableSet.Contains(name);

        /// <summary>The plan for the decode types asked for. <paramref name="required"/> are
        /// types named one by one: any of them the engine cannot read is refused, by name.
        /// <paramref name="optional"/> come from predefined sets, which are read as far as
        /// the engine reads their members.</summary>
        public static SymbologyPlan For(IEnumerable<string> required, IEnumerable<string> optional)
        {
            var refused = required.Where(n => n != "None" && !IsReadable(n)).Distinct().ToList();
            if (refused.Count > 0)
            {
                throw new NotSupportedException(
                    $"reading {string.Join(", ", refused)} is not supported: this library reads only "
                    + string.Join(", ", ReadableNames));
            }
            var names = new HashSet<string>(required.Concat(optional.Except(OnlyByName)).Where(IsReadable));
            string key = string.Join(",", names.OrderBy(n => n, StringComparer.Ordinal));
            var plans = Plans;
            if (plans.TryGetValue(key, out SymbologyPlan known))
                return known;
            var plan = new SymbologyPlan(names);
            if (plans.Count < MostPlansKept)
                plans.TryAdd(key, plan);
            return plan;
        }

        /// <summary>Symbologies read only when named one by one, never as members of a set: a Pharmacode
        /// is any row of two to sixteen bars, a patch any four bars, two of them wide, between narrow
        /// spaces, which the bars of every other symbol (and the strokes of text) make up too.</summary>
        private static readonly string[] OnlyByName = { "Pharmacode", "PatchCode" };

        /// <summary>The decoder formats to look for.</summary>
        public IReadOnlyList<BarcodeFormat> Formats { get; }

        /// <summary>The formats that zxing-cpp looks for.</summary>
        public NativeReader.Format NativeFormats { get; }

        /// <summary>The formats that only ZXing.Net's decoders read (DataBar, MSI, OneCode).</summary>
        public IReadOnlyList<BarcodeFormat> ManagedFormats { get; }

        /// <summary>The height-modulated postal symbologies asked for.</summary>
        public IReadOnlyCollection<string> FourStateNames { get; }

        public bool FourState => FourStateNames.Count > 0;

        /// <summary>Anything besides the four-state reader to run.</summary>
        public bool HasDecoders => Formats.Count > 0 || Plugins.Count > 0;

        /// <summary>The plugged-in decoders to run, each with the names asked of it.</summary>
        public IReadOnlyList<(ISymbolDecoder Decoder, IReadOnlyCollection<string> Wanted)> Plugins { get; }

        public bool IsEmpty => !HasDecoders && !FourState;

        public bool Wants(string name) => _names.Contains(name);

        /// <summary>Whether readings of the type are results: asked for, not only read for another's sake.</summary>
        public bool Reports(string name) => _reported.Contains(name);

        /// <summary>Code 39 is decoded in full ASCII only when that type alone is asked for.</summary>
        public bool FullAscii => Wants("Code39FullASCII") && !Wants("Code39");

        /// <summary>The decode type of a decoded symbol: the most special type asked for whose form
        /// the data has, else the general one; null when the symbol is of no type asked for.
        /// The text becomes what that type reads as (the digits of a PZN or Code 32 number).
        /// <paramref name="height"/> is the symbol's height for its length (DataBar Truncated);
        /// <paramref name="compact"/> tells a compact PDF417 (asked only when that type is wanted).</summary>
        public string NameOf(BarcodeFormat format, ref string text, string symbologyIdentifier, bool sequence = false,
                             double height = 1.0, Func<bool> compact = null)
        {
            bool gs1 = IsGs1Identifier(symbologyIdentifier);
            string t = text;
            (string Name, Func<bool> Holds)[] special = format switch
            {
                BarcodeFormat.QR_CODE => Matrix("QR", gs1, t),
                BarcodeFormat.DATA_MATRIX => Matrix("DataMatrix", gs1, t),
                BarcodeFormat.AZTEC => Matrix("Aztec", gs1, t),
                BarcodeFormat.PDF_417 => new (string, Func<bool>)[]
                {
                    ("MacroPdf417", () => sequence),
                    ("CompactPdf417", () => compact?.Invoke() == true),
                },
                BarcodeFormat.CODE_128 => new (string, Func<bool>)[]
                {
                    ("HIBCCode128PAS", () => Classification.IsHibcPas(t)),
                    ("HIBCCode128LIC", () => Classification.IsHibcLic(t)),
                    ("SSCC18", () => gs1 && Classification.IsSscc18(t)),
                    ("EAN14", () => gs1 && Classification.IsGtin14(t)),
                    ("SCC14", () => gs1 && Classification.IsGtin14(t)),
                    ("AustralianPosteParcel", () => gs1 && Classification.IsAustralianEParcel(t)),
                    ("GS1Code128", () => gs1),
                    ("SwissPostParcel", () => !gs1 && Classification.IsSwissPostParcel(t)),
                },
                BarcodeFormat.CODE_39 => new (string, Func<bool>)[]
                {
                    ("HIBCCode39PAS", () => Classification.IsHibcPas(t)),
                    ("HIBCCode39LIC", () => Classification.IsHibcLic(t)),
                    ("Code32", () => Classification.Code32Digits(t) != null),
                    ("PZN", () => Classification.PznDigits(t) != null),
                    ("VIN", () => Classification.IsVin(t)),
                    ("Code39FullASCII", () => !Wants("Code39")),
                },
                BarcodeFormat.EAN_13 => new (string, Func<bool>)[]
                {
                    ("ISMN", () => t.StartsWith("9790")),
                    ("ISBN", () => t.StartsWith("978") || t.StartsWith("979")),
                    ("ISSN", () => t.StartsWith("977")),
                },
                BarcodeFormat.ITF => new (string, Func<bool>)[]
                {
                    ("ITF14", () => t.Length == 14 && Classification.Gs1CheckHolds(t)),
                    ("DeutschePostLeitcode", () => Classification.DeutschePostCheckHolds(t, 14)),
                    ("DeutschePostIdentcode", () => Classification.DeutschePostCheckHolds(t, 12)),
                    ("ItalianPost25", () => Classification.IsItalianPost25(t)),
                    ("OPC", () => Classification.IsOpc(t)),
                    ("ITF6", () => t.Length == 6 && Classification.Gs1CheckHolds(t)),
                },
                _ => Array.Empty<(string, Func<bool>)>(),
            };
            foreach ((string name, Func<bool> holds) in special)
            {
                if (Wants(name) && holds())
                {
                    text = name switch
                    {
                        "PZN" => Classification.PznDigits(t),
                        "Code32" => Classification.Code32Digits(t),
                        _ => text,
                    };
                    return name;
                }
            }
            string general = Readable.First(r => r.Format == format).Name;
            return Wants(general) ? general : null;
        }

        /// <summary>The symbology identifiers of GS1 data (FNC1 in first position).</summary>
        public static bool IsGs1Identifier(string identifier) => identifier is "]C1" or "]d2" or "]Q3" or "]z1" or "]e0";

        /// <summary>Types whose text is GS1 element strings.</summary>
        public static bool IsGs1Type(string name) =>
            name.StartsWith("GS1", StringComparison.Ordinal) || name is "EAN14" or "SCC14" or "SSCC18" or "AustralianPosteParcel";

        private static (string, Func<bool>)[] Matrix(string general, bool gs1, string text) => new (string, Func<bool>)[]
        {
            ($"HIBC{general}PAS", () => Classification.IsHibcPas(text)),
            ($"HIBC{general}LIC", () => Classification.IsHibcLic(text)),
            ($"GS1{general}", () => gs1),
        };
    }
}
