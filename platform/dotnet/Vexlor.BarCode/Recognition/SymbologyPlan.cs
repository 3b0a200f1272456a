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
        // Built at first use, not by a type initializer (see Symbologies).
        private static System.Collections.Concurrent.ConcurrentDictionary<string, SymbologyPlan> s_plans;

        private readonly HashSet<Symbology> _wanted;

        private SymbologyPlan(HashSet<Symbology> wanted)
        {
            _wanted = wanted;
            Formats = Symbologies.All.Where(r => wanted.Contains(r.Key) && (r.ZXing != null || r.Worker != NativeReader.Format.None
                                                                             || RunLengthCodes.Reads(r.Key)))
                .Select(r => r.General).Distinct().ToList();
            foreach (Symbology general in Formats)
                NativeFormats |= Symbologies.WorkerOf(general);
            ManagedFormats = Formats.Where(f => Symbologies.WorkerOf(f) == NativeReader.Format.None).ToList();
            FourStateNames = FourStateReader.Names.Where(wanted.Contains).ToArray();
            Plugins = SymbolDecoders.All
                .Select(d => (d, (IReadOnlyCollection<Symbology>)d.Names.Where(wanted.Contains).ToArray()))
                .Where(p => p.Item2.Count > 0).ToList();
        }

        /// <summary>Plans made so far, by the names they read: a read asks for the same types again and again.</summary>
        private static System.Collections.Concurrent.ConcurrentDictionary<string, SymbologyPlan> Plans =>
            LazyInitializer.EnsureInitialized(ref s_plans, () => new System.Collections.Concurrent.ConcurrentDictionary<string, SymbologyPlan>());

        private const int MostPlansKept = 256;

        public static IEnumerable<string> ReadableNames => Symbologies.All.Select(r => r.Name);

        public static bool IsReadable(string name) => Symbologies.TryFind(name, out _);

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
            var wanted = new HashSet<Symbology>();
            foreach (string name in required.Concat(optional.Except(OnlyByName)))
            {
                if (Symbologies.TryFind(name, out Symbology symbology))
                    wanted.Add(symbology);
            }
            string key = string.Join(",", wanted.OrderBy(s => s));
            var plans = Plans;
            if (plans.TryGetValue(key, out SymbologyPlan known))
                return known;
            var plan = new SymbologyPlan(wanted);
            if (plans.Count < MostPlansKept)
                plans.TryAdd(key, plan);
            return plan;
        }

        /// <summary>Symbologies read only when named one by one, never as members of a set: a Pharmacode
        /// is any row of two to sixteen bars, a patch any four bars, two of them wide, between narrow
        /// spaces, which the bars of every other symbol (and the strokes of text) make up too.</summary>
        private static readonly string[] OnlyByName = { nameof(Symbology.Pharmacode), nameof(Symbology.PatchCode) };

        /// <summary>The general types to look for with the worker, ZXing.Net's decoders and the run-length codes.</summary>
        public IReadOnlyList<Symbology> Formats { get; }

        /// <summary>The formats that zxing-cpp looks for.</summary>
        public NativeReader.Format NativeFormats { get; }

        /// <summary>The general types that only ZXing.Net's decoders and the run-length codes read (MSI, OneCode ...).</summary>
        public IReadOnlyList<Symbology> ManagedFormats { get; }

        /// <summary>The height-modulated postal symbologies asked for.</summary>
        public IReadOnlyCollection<Symbology> FourStateNames { get; }

        public bool FourState => FourStateNames.Count > 0;

        /// <summary>Anything besides the four-state reader to run.</summary>
        public bool HasDecoders => Formats.Count > 0 || Plugins.Count > 0;

        /// <summary>The plugged-in decoders to run, each with the names asked of it.</summary>
        public IReadOnlyList<(ISymbolDecoder Decoder, IReadOnlyCollection<Symbology> Wanted)> Plugins { get; }

        public bool IsEmpty => !HasDecoders && !FourState;

        public bool Wants(Symbology symbology) => _wanted.Contains(symbology);

        /// <summary>Code 39 is decoded in full ASCII only when that type alone is asked for.</summary>
        public bool FullAscii => Wants(Symbology.Code39FullASCII) && !Wants(Symbology.Code39);

        /// <summary>The decode type of a decoded symbol: the most special type asked for whose form
        /// the data has, else the general one; null when the symbol is of no type asked for.
        /// The text becomes what that type reads as (the digits of a PZN or Code 32 number).
        /// <paramref name="height"/> is the symbol's height for its length (DataBar Truncated);
        /// <paramref name="compact"/> tells a compact PDF417 (asked only when that type is wanted).</summary>
        public Symbology? NameOf(Symbology general, ref string text, string symbologyIdentifier, bool sequence = false,
                             double height = 1.0, Func<bool> compact = null)
        {
            bool gs1 = IsGs1Identifier(symbologyIdentifier);
            string t = text;
            (Symbology Name, Func<bool> Holds)[] special = general switch
            {
                Symbology.QR => Matrix(Symbology.HIBCQRPAS, Symbology.HIBCQRLIC, Symbology.GS1QR, gs1, t),
                Symbology.DataMatrix => Matrix(Symbology.HIBCDataMatrixPAS, Symbology.HIBCDataMatrixLIC, Symbology.GS1DataMatrix, gs1, t),
                Symbology.Aztec => Matrix(Symbology.HIBCAztecPAS, Symbology.HIBCAztecLIC, Symbology.GS1Aztec, gs1, t),
                Symbology.Pdf417 => new (Symbology, Func<bool>)[]
                {
                    (Symbology.MacroPdf417, () => sequence),
                    (Symbology.CompactPdf417, () => compact?.Invoke() == true),
                },
                Symbology.Code128 => new (Symbology, Func<bool>)[]
                {
                    (Symbology.HIBCCode128PAS, () => Classification.IsHibcPas(t)),
                    (Symbology.HIBCCode128LIC, () => Classification.IsHibcLic(t)),
                    (Symbology.SSCC18, () => gs1 && Classification.IsSscc18(t)),
                    (Symbology.EAN14, () => gs1 && Classification.IsGtin14(t)),
                    (Symbology.SCC14, () => gs1 && Classification.IsGtin14(t)),
                    (Symbology.AustralianPosteParcel, () => gs1 && Classification.IsAustralianEParcel(t)),
                    (Symbology.GS1Code128, () => gs1),
                    (Symbology.SwissPostParcel, () => !gs1 && Classification.IsSwissPostParcel(t)),
                },
                Symbology.Code39 => new (Symbology, Func<bool>)[]
                {
                    (Symbology.HIBCCode39PAS, () => Classification.IsHibcPas(t)),
                    (Symbology.HIBCCode39LIC, () => Classification.IsHibcLic(t)),
                    (Symbology.Code32, () => Classification.Code32Digits(t) != null),
                    (Symbology.PZN, () => Classification.PznDigits(t) != null),
                    (Symbology.VIN, () => Classification.IsVin(t)),
                    (Symbology.Code39FullASCII, () => !Wants(Symbology.Code39)),
                },
                Symbology.EAN13 => new (Symbology, Func<bool>)[]
                {
                    (Symbology.ISMN, () => t.StartsWith("9790")),
                    (Symbology.ISBN, () => t.StartsWith("978") || t.StartsWith("979")),
                    (Symbology.ISSN, () => t.StartsWith("977")),
                },
                Symbology.Interleaved2of5 => new (Symbology, Func<bool>)[]
                {
                    (Symbology.ITF14, () => t.Length == 14 && Classification.Gs1CheckHolds(t)),
                    (Symbology.DeutschePostLeitcode, () => Classification.DeutschePostCheckHolds(t, 14)),
                    (Symbology.DeutschePostIdentcode, () => Classification.DeutschePostCheckHolds(t, 12)),
                    (Symbology.ItalianPost25, () => Classification.IsItalianPost25(t)),
                    (Symbology.OPC, () => Classification.IsOpc(t)),
                    (Symbology.ITF6, () => t.Length == 6 && Classification.Gs1CheckHolds(t)),
                },
                _ => Array.Empty<(Symbology, Func<bool>)>(),
            };
            foreach ((Symbology name, Func<bool> holds) in special)
            {
                if (Wants(name) && holds())
                {
                    text = name switch
                    {
                        Symbology.PZN => Classification.PznDigits(t),
                        Symbology.Code32 => Classification.Code32Digits(t),
                        _ => text,
                    };
                    return name;
                }
            }
            return Wants(general) ? general : null;
        }

        /// <summary>The symbology identifiers of GS1 data (FNC1 in first position).</summary>
        public static bool IsGs1Identifier(string identifier) => identifier is "]C1" or "]d2" or "]Q3" or "]z1" or "]e0";

        /// <summary>Types whose text is GS1 element strings.</summary>
        public static bool IsGs1Type(Symbology symbology) =>
            Symbologies.NameOf(symbology).StartsWith("GS1", StringComparison.Ordinal)
            || symbology is Symbology.EAN14 or Symbology.SCC14 or Symbology.SSCC18 or Symbology.AustralianPosteParcel;

        private static (Symbology, Func<bool>)[] Matrix(Symbology hibcPas, Symbology hibcLic, Symbology gs1Type, bool gs1,
                                                        string text) => new (Symbology, Func<bool>)[]
        {
            (hibcPas, () => Classification.IsHibcPas(text)),
            (hibcLic, () => Classification.IsHibcLic(text)),
            (gs1Type, () => gs1),
        };
    }
}
