using System;
using System.Collections.Generic;
using System.Linq;
using System.Threading;

namespace Vexlor.BarCode.Recognition
{
    /// <summary>
    /// Which sources a read runs for the decode types asked for (each general type
    /// to the first source of <see cref="SymbolSources"/> that reads it), and which
    /// decode type each decoded symbol is. Decode type names (DecodeType's) are
    /// taken here and turned into <see cref="Symbology"/> keys.
    /// </summary>
    internal sealed class SymbologyPlan
    {
        // Built at first use, not by a type initializer (see Symbologies).
        private static System.Collections.Concurrent.ConcurrentDictionary<string, SymbologyPlan> s_plans;

        private readonly HashSet<Symbology> _wanted, _reported;

        /// <summary>The general types asked for, in the table's order.</summary>
        private readonly List<Symbology> _generals;

        /// <summary>The general types each source reads first, by its place in the registry.</summary>
        private readonly List<Symbology>[] _assigned;

        private SymbologyPlan(HashSet<Symbology> asked)
        {
            _reported = asked;
            // A composite symbol's components are read as the symbols they are, then joined.
            HashSet<Symbology> wanted = CompositeJoin.WithCompanions(asked);
            _wanted = wanted;
            _generals = Symbologies.All.Where(r => wanted.Contains(r.Key)).Select(r => r.General).Distinct().ToList();
            IReadOnlyList<ISymbolSource> sources = SymbolSources.All;
            _assigned = sources.Select(_ => new List<Symbology>()).ToArray();
            foreach (Symbology general in _generals)
            {
                int first = Next(general, -1, NoneFailed);
                if (first < 0)
                    throw new InvalidOperationException($"no source reads {Symbologies.NameOf(general)}");
                _assigned[first].Add(general);
            }
        }

        private static readonly IReadOnlyCollection<ISymbolSource> NoneFailed = Array.Empty<ISymbolSource>();

        /// <summary>The place of the first source after <paramref name="after"/> that reads the type and has
        /// not failed; -1 for none.</summary>
        private static int Next(Symbology general, int after, IReadOnlyCollection<ISymbolSource> failed)
        {
            IReadOnlyList<ISymbolSource> sources = SymbolSources.All;
            for (int i = after + 1; i < sources.Count; ++i)
            {
                if (sources[i].Reads.Contains(general) && !failed.Contains(sources[i]))
                    return i;
            }
            return -1;
        }

        /// <summary>The general types a source reads in this read: those it reads first, then those of the
        /// sources that failed on the picture that it reads next.</summary>
        public IReadOnlyList<Symbology> WantedOf(ISymbolSource source, IReadOnlyCollection<ISymbolSource> failed)
        {
            IReadOnlyList<ISymbolSource> sources = SymbolSources.All;
            int place = IndexOf(sources, source);
            if (failed.Count == 0)
                return _assigned[place];
            var wanted = _assigned[place].ToList();
            for (int i = 0; i < place; ++i)
            {
                if (failed.Contains(sources[i]))
                    wanted.AddRange(_assigned[i].Where(general => Next(general, i, failed) == place));
            }
            return wanted;
        }

        private static int IndexOf(IReadOnlyList<ISymbolSource> sources, ISymbolSource source)
        {
            for (int i = 0; i < sources.Count; ++i)
            {
                if (sources[i] == source)
                    return i;
            }
            throw new ArgumentException("the source is not registered", nameof(source));
        }

        /// <summary>True when a source of a schedule that <paramref name="which"/> takes has types to read.</summary>
        public bool Runs(Func<SourceSchedule, bool> which) =>
            SymbolSources.All.Where((source, i) => which(source.Schedule) && _assigned[i].Count > 0).Any();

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
            string key = string.Join(",", wanted.Select(s => (int)s).OrderBy(s => s));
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
        private static readonly string[] OnlyByName =
            Enum.GetValues<Symbology>().Where(IsAnyFewBars).Select(s => s.ToString()).ToArray();

        /// <summary>A symbology whose symbol is any few bars (see <see cref="OnlyByName"/>).</summary>
        public static bool IsAnyFewBars(Symbology symbology) => symbology is Symbology.Pharmacode or Symbology.PatchCode;

        public bool IsEmpty => _generals.Count == 0;

        public bool Wants(Symbology symbology) => _wanted.Contains(symbology);

        /// <summary>The plan for those of the types asked for that <paramref name="which"/> takes, alone.</summary>
        public SymbologyPlan Only(Func<Symbology, bool> which) =>
            For(_wanted.Where(which).Select(Symbologies.NameOf), Array.Empty<string>());

        /// <summary>True when a general type asked for is one of these.</summary>
        public bool WantsAny(Func<Symbology, bool> which) => _generals.Any(which);

        /// <summary>Whether readings of the type are results: asked for, not only read for another's sake.</summary>
        public bool Reports(Symbology symbology) => _reported.Contains(symbology);

        /// <summary>Code 39 is decoded in full ASCII only when that type alone is asked for.</summary>
        public bool FullAscii => Wants(Symbology.Code39FullASCII) && !Wants(Symbology.Code39);

        /// <summary>The decode type of a symbol and its text as that type reads: GS1 data as
        /// "(AI)data", other data with or without its FNC1 separators as the settings ask.</summary>
        public Symbology? Classify(Symbology general, ref string text, string identifier, EngineOptions options,
                                   bool sequence = false, double height = 1.0, Func<bool> compact = null)
        {
            string parenthesised = IsGs1Identifier(identifier) ? Gs1Text.Parenthesise(text) : null;
            string read = parenthesised ?? text;
            Symbology? name = NameOf(general, ref read, identifier, sequence, height, compact);
            if (name == null)
                return null;
            // GS1 data read as a type of no GS1 meaning keeps its separators (unless stripped).
            text = parenthesised != null && !IsGs1Type(name.Value) ? text : read;
            if (options.StripFnc)
                text = text.Replace("\u001d", string.Empty);
            return name;
        }

        /// <summary>The decode type of a decoded symbol: the most special type asked for whose form
        /// the data has, else the general one; null when the symbol is of no type asked for.
        /// The text becomes what that type reads as (the digits of a PZN or Code 32 number).
        /// <paramref name="height"/> is the symbol's height for its length (DataBar Truncated);
        /// <paramref name="compact"/> tells a compact PDF417 (asked only when that type is wanted).</summary>
        private Symbology? NameOf(Symbology general, ref string text, string symbologyIdentifier, bool sequence = false,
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
