using System;
using System.Collections.Generic;
using System.Drawing;
using System.Linq;
using Vexlor.BarCode.Recognition.Execution;
using Vexlor.BarCode.Recognition.Pictures;

namespace Vexlor.BarCode.Recognition
{
    /// <summary>
    /// Plans the passes of a read and merges what the sources find: each area is
    /// sampled (again where ink is left unexplained, and enlarged where nothing was
    /// found), each sample shown to the sources of <see cref="SymbolSources"/> in the
    /// passes their schedules ask for; passes differ by binarizer and inversion as the
    /// settings ask. A sheet of labels is read a part at a time (<see cref="SheetAreas"/>).
    /// One symbol found twice is kept once, and <see cref="ReadingJudge"/> decides what
    /// stands (<see cref="JudgedByPlace"/>, a group of meeting readings at a time). Runs
    /// on the calling thread, so a customer decoder written in Python is called on the
    /// thread that holds the interpreter.
    /// </summary>
    internal static class Engine
    {
        /// <summary>The most pixels an area is enlarged to when nothing was found in it: enlarging
        /// helps modules of a pixel or two, which a large picture rarely holds. Also the largest area
        /// read whole again where its parts found nothing.</summary>
        private const long EnlargeBudget = 1L << 20;

        /// <summary>The most pixels our own readers are shown an area enlarged to where nothing was found
        /// with no module size given (a symbol of 1 px modules alone on its picture); with a size given, up to
        /// <see cref="EnlargeBudget"/>. On larger ones they cost more than they find.</summary>
        private const long OwnEnlargeBudget = 1L << 18;

        /// <summary>The most pixels an area searched whole is enlarged where nothing was found whatever its ink (see
        /// ReadEnlarged): a symbol of a few dozen modules alone on its picture, too blurred to tell its modules' size by.</summary>
        private const long AlwaysEnlarged = 1L << 14;

        public static List<Detection> Read(LuminanceImage image, IReadOnlyList<Rectangle> areas, SymbologyPlan plan,
                                           EngineOptions options)
        {
            // An area without contrast holds no symbol: one look at it instead of every pass of every decoder.
            Rectangle[] searched = AreasOf(image, areas).Where(area => !Region.Blank(image, area)).ToArray();
            var perArea = new List<Detection>[searched.Length];
            for (int i = 0; i < perArea.Length; ++i)
                perArea[i] = new List<Detection>();
            if (plan.Runs(schedule => schedule != SourceSchedule.EachArea))
            {
                // A sheet of labels is read a label at a time (see SheetAreas), each part into a list of its own.
                var parts = searched.SelectMany((area, i) => SheetAreas.Of(image, area).Select(part => (i, part))).ToArray();
                var perPart = parts.Select(_ => new List<Detection>()).ToArray();
                // A part of a photo that is plainly blotches holds no symbol (see Blotch): read, then looked at again
                // turned and enlarged, each found nothing, and they took most of the time a photo of a small symbol
                // took. An area searched whole is read whatever it holds.
                bool blotchesHoldNone = !Blotch.MayHoldSymbols(plan);
                void Search(int i)
                {
                    SheetAreas.Part part = parts[i].part;
                    bool searchedWhole = part.Area == searched[parts[i].i];
                    if (searchedWhole || !blotchesHoldNone || !Blotch.Only(image, part.Area))
                        ReadArea(image, part.Area, part.Whole, plan, options, perPart[i], searchedWhole: searchedWhole);
                    if (!part.Otherwise.IsEmpty && !perPart[i].Any(ReadingJudge.MayStand) && !Stop(options))
                    {
                        perPart[i].Clear();
                        ReadArea(image, part.Otherwise, part.Otherwise, plan, options, perPart[i]);
                    }
                }
                // The decoders call nothing outside .NET and our native layer, so areas may be searched side by side.
                if (options.Parallelism > 1 && parts.Length > 1)
                {
                    try
                    {
                        var sideBySide = new System.Threading.Tasks.ParallelOptions
                        {
                            MaxDegreeOfParallelism = options.Parallelism,
                            TaskScheduler = ReadThreadScheduler.Instance,
                        };
                        System.Threading.Tasks.Parallel.For(0, parts.Length, sideBySide, Search);
                    }
                    catch (AggregateException e) when (e.InnerExceptions.Count > 0)
                    {
                        System.Runtime.ExceptionServices.ExceptionDispatchInfo.Capture(e.InnerExceptions[0]).Throw();
                    }
                }
                else
                {
                    for (int i = 0; i < parts.Length; ++i)
                        Search(i);
                }
                for (int i = 0; i < parts.Length; ++i)
                    perArea[parts[i].i].AddRange(perPart[i]);
                // An area of up to a megapixel read in parts where they found nothing is read whole: a linear
                // symbol of large modules (10 px) with digits under its bars is cut where its wide spaces are paper,
                // its pieces lying beside one another (see SheetAreas.MayBeOneRow); parts that lie otherwise (a
                // photo's blotches) found nothing more whole. (A larger one, a strip of noise, would cost twice
                // the time for nothing.) Its parts were each looked at again, turned, enlarged, with the other
                // binarizer and inverted: the whole is read again as it is only, in the passes asked for, for the
                // types that may be cut apart (see MayBeCutApart).
                for (int i = 0; i < searched.Length && !Stop(options); ++i)
                {
                    var own = parts.Where(p => p.i == i).Select(p => p.part).ToList();
                    if ((long)searched[i].Width * searched[i].Height > EnlargeBudget
                        || own.Any(p => p.Area == searched[i] || p.Otherwise == searched[i]) || perArea[i].Any(ReadingJudge.MayStand)
                        || !SheetAreas.MayBeOneRow(own.Select(p => p.Area).ToList()))
                        continue;
                    perArea[i].Clear();
                    ReadArea(image, searched[i], searched[i], plan.Only(MayBeCutApart), options, perArea[i], again: true);
                }
            }
            // Sources that may call a customer decoder written in Python: calling thread only.
            for (int i = 0; i < searched.Length && plan.Runs(schedule => schedule == SourceSchedule.EachArea); ++i)
            {
                if (Stop(options))
                    break;
                List<Detection> found = perArea[i];
                var input = new SourceInput(image, searched[i], null, Array.Empty<ReadPass>(), -1, plan, options,
                                            () => found.Select(d => (d.Bounds, d.Symbology)).ToArray());
                foreach (ISymbolSource source in SymbolSources.All.Where(s => s.Schedule == SourceSchedule.EachArea))
                    Run(source, input, plan.WantedOf(source, Array.Empty<ISymbolSource>()), new List<ISymbolSource>(), found);
            }
            // Each area asked for is read on its own: a symbol in two of them is reported for each. A composite's
            // components, read as the symbols they are, are joined before the judge weighs what stands.
            return perArea.Select(found => CompositeJoin.Join(found, plan.Reports)).SelectMany(JudgedByPlace.ThatStand).ToList();
        }

        /// <summary>The areas to search, each checked against the picture; the whole picture for none.</summary>
        private static IEnumerable<Rectangle> AreasOf(LuminanceImage image, IReadOnlyList<Rectangle> areas)
        {
            var whole = new Rectangle(0, 0, image.Width, image.Height);
            if (areas == null || areas.Count == 0)
                return new[] { whole };
            var checkedAreas = new List<Rectangle>();
            foreach (Rectangle area in areas)
            {
                if (area.Width <= 0 || area.Height <= 0)
                    throw new ArgumentException($"an area to read needs a positive size, not {area.Width}x{area.Height}");
                Rectangle inside = Rectangle.Intersect(area, whole);
                if (inside.Width <= 0 || inside.Height <= 0)
                    throw new ArgumentException($"the area {area} lies outside the {image.Width}x{image.Height} picture");
                checkedAreas.Add(inside);
            }
            return checkedAreas;
        }

        /// <summary>True when the read must end now: aborted, or out of time (which throws).</summary>
        internal static bool Stop(EngineOptions options)
        {
            options.Budget.Check();
            return options.Aborted();
        }

        /// <summary>Symbols found in an area from which it is read again without them, and how many times.</summary>
        private const int Crowded = 3, CrowdedRounds = 2;

        /// <summary>Areas no larger than this are looked at again where ink is left unexplained.</summary>
        private const long LeftoverBudget = 1L << 19;

        /// <summary>Reads an area, a piece of <paramref name="whole"/> (a strip's), whose size decides what is looked at again;
        /// where nothing was found, looked at again turned and enlarged. <paramref name="again"/>: read again where its
        /// parts found nothing, which were looked at again each: as it is only, in the passes the settings ask for.
        /// <paramref name="searchedWhole"/>: the area is all of an area searched, not a part of one.</summary>
        private static void ReadArea(LuminanceImage image, Rectangle area, Rectangle whole, SymbologyPlan plan, EngineOptions options,
                                     List<Detection> found, bool again = false, bool searchedWhole = true)
        {
            ReadSample(image, Sample.Of(image, area, options.Scale), plan, options, found, askedPassesOnly: again);
            // zxing-cpp finds some of many symbols shown at once: shown the area again without them, it finds more.
            for (int round = 0, before = 0; round < CrowdedRounds && !options.SinglePass && found.Count > before; ++round)
            {
                var shown = found.Where(ReadingJudge.MayStand).Select(d => d.Bounds).ToList();
                if (shown.Count < Crowded || Stop(options))
                    break;
                before = found.Count;
                ReadSample(image, Sample.Without(image, area, options.Scale, shown), plan, options, found);
            }
            // A symbol turned beyond what the detectors follow, or upright in noise: looked at again (see
            // LookAgain) where the upright passes found nothing; what that finds leaves ink for the next step.
            if (!again && !options.SinglePass && !found.Any(ReadingJudge.MayStand) && !Stop(options))
                LookAgain(image, area, plan, options, found);
            // A small symbol beside larger ones can escape a detector shown them all: shown alone, it is read.
            // A reading the judge will refuse whatever else is found (a digit or two of a symbology
            // without a check) explains no ink: it may be a few modules of a symbol not yet found.
            var explained = found.Where(ReadingJudge.MayStand).Select(d => d.Bounds).ToList();
            if (explained.Count > 0 && !options.SinglePass && (long)whole.Width * whole.Height <= LeftoverBudget)
            {
                var unread = new List<Rectangle>();
                foreach (Rectangle patch in LeftoverInk.Find(image, area, explained, 6))
                {
                    if (Stop(options))
                        return;
                    // Blotches left over are no symbol; as a piece of one, they are read joined to the rest.
                    if ((!Blotch.MayHoldSymbols(plan) && Blotch.Only(image, patch)) || !ReadPatch(image, patch, plan, options, found))
                        unread.Add(patch);
                }
                // The wide spaces of a linear symbol turned a quarter part it into patches that meet: read as one.
                foreach (Rectangle joined in LeftoverInk.Joined(unread))
                {
                    if (Stop(options))
                        return;
                    ReadPatch(image, joined, plan, options, found);
                }
            }
            if (!again)
                ReadEnlarged(image, area, whole, plan, options, found, searchedWhole);
        }

        /// <summary>Nothing found: looks again at the scale the settings keep for that (see EngineOptions): enlarged
        /// where no module size was given, for modules of a pixel or two; as it is where the size given was not
        /// the symbol's. <paramref name="searchedWhole"/>: the area is all of an area searched.</summary>
        private static void ReadEnlarged(LuminanceImage image, Rectangle area, Rectangle whole, SymbologyPlan plan,
                                         EngineOptions options, List<Detection> found, bool searchedWhole)
        {
            // Either way only a small area: on a large one, a second read of every pixel costs more than it finds.
            // Only in the passes the settings ask for: those tried because nothing was found (the other
            // binarizer, the inverted picture) found nothing more there, and each added the cost of the look
            // again to a search that finds nothing.
            if (!(options.ScaleWhenNothingFound is double again) || again == options.Scale || found.Any(ReadingJudge.MayStand)
                || options.SinglePass || whole.Width * again * whole.Height * again > EnlargeBudget)
                return;
            // Enlarged past the picture's pixels, only the types whose modules may be too few pixels to read as they
            // are: two-dimensional ones (a grid sampled a module at a time, rows a few modules tall). A row of bars
            // enlarged reads along a line as the same widths doubled: it found nothing more there, and its readers
            // took most of the look's time.
            SymbologyPlan wanted = again > 1.0 ? plan.Only(MayBeTooSmall) : plan;
            // And only where modules may be that small: a small area searched whole (cheap to enlarge), or one whose
            // ink is crossed finely both ways (see FineInk). Paper, photos' blotches and the bars of a linear symbol
            // too thin to read gained nothing enlarged, and paid a second read of every pixel; so did a small part
            // of a larger area (a blotch, a patch of leftover ink) whatever its ink, which is looked at finely only.
            bool small = searchedWhole && (long)area.Width * area.Height <= AlwaysEnlarged;
            if (!wanted.IsEmpty && (again <= 1.0 || small || FineInk.Holds(image, area))
                && !Stop(options))
                ReadSample(image, Sample.Of(image, area, again), wanted, options, found, ownEnlargedUpTo: OwnEnlargeBudget,
                           askedPassesOnly: true);
        }

        /// <summary>True for a type whose modules may be too few pixels to read as they are: a two-dimensional one,
        /// but a composite, read through its linear component, which reads as it is.</summary>
        private static bool MayBeTooSmall(Symbology symbology) =>
            Symbologies.GeneralOf(symbology) is var general && Symbologies.IsTwoDimensional(general) && general != Symbology.GS1CompositeBar;

        /// <summary>True for a type that a part of an area may show cut apart, or whose reader may miss it in
        /// the part: a row of bars (or a composite over one), cut where its wide spaces cross it; and the worker's
        /// types, whose detectors have found in a whole photo a Data Matrix they missed in its part. Our own
        /// readers' two-dimensional symbols hold no paper across them, and read in their part as in the whole.</summary>
        private static bool MayBeCutApart(Symbology symbology) =>
            !MayBeTooSmall(symbology) || Symbologies.WorkerOf(Symbologies.GeneralOf(symbology)) != Worker.NativeReader.Format.None;

        /// <summary>Reads a patch of leftover ink on its own, looked at again and enlarged where that found nothing
        /// as an area alone would be (a turned symbol beside an upright one, or a small one beside a turned one:
        /// the area found something, so the area is not). True when something was found.</summary>
        private static bool ReadPatch(LuminanceImage image, Rectangle patch, SymbologyPlan plan, EngineOptions options,
                                      List<Detection> found)
        {
            int before = found.Count;
            bool Read() => found.Skip(before).Any(ReadingJudge.MayStand);
            ReadSample(image, Sample.Of(image, patch, options.Scale), plan, options, found);
            if (Read() || Stop(options) || LookAgain(image, patch, plan, options, found) || Stop(options))
                return Read();
            var alone = new List<Detection>();
            ReadEnlarged(image, patch, patch, plan, options, alone, searchedWhole: false);
            found.AddRange(alone.Where(d => !found.Any(f => Same(f, d))));
            return Read();
        }

        /// <summary>A symbol the upright passes missed in the area, looked at again (see <see cref="TurnedLook"/>):
        /// turned beyond what the detectors follow, turned back by the angle its edges show; or upright in noise,
        /// with its rows averaged along its bars. True when something was found.</summary>
        private static bool LookAgain(LuminanceImage image, Rectangle area, SymbologyPlan plan, EngineOptions options,
                                      List<Detection> found)
        {
            int before = found.Count;
            foreach (TurnedLook.Look look in TurnedLook.Looks(image, area, plan, options))
            {
                Sample sample = look.AlongBars ? Sample.AlongBars(image, area)
                                                : Sample.Turned(image, look.Window ?? area, look.Turn, look.Shift);
                ReadSample(image, sample, look.Plan, options, found);
                if (found.Skip(before).Any(ReadingJudge.MayStand))
                    return true;
                if (Stop(options))
                    break;
            }
            return false;
        }

        /// <summary>Shows the sample to the sources in their passes; our own readers (<see cref="SourceSchedule.EachInversion"/>)
        /// a resampled one only up to <paramref name="ownEnlargedUpTo"/> pixels: on a larger one their time grows
        /// past bounds (a 1500 px picture of noise enlarged twice took them minutes), and they read its area as it
        /// is where nothing was found. Enlarged where nothing was found with no size given, only a small area.
        /// <paramref name="askedPassesOnly"/>: none of the passes tried only because nothing was found.
        /// Takes the sample: its pixels go back to <see cref="PixelPool"/> when this ends.</summary>
        private static void ReadSample(LuminanceImage image, Sample sample, SymbologyPlan plan, EngineOptions options, List<Detection> found,
                                       long ownEnlargedUpTo = EnlargeBudget, bool askedPassesOnly = false)
        {
            // The sample is the read's to give back: made for this call, read by nothing once it ends.
            using Sample owned = sample;
            bool ownReaders = sample.Scale == 1.0 || (long)sample.Width * sample.Height <= ownEnlargedUpTo;
            int before = found.Count;
            var passes = Passes(options).ToList();
            if (askedPassesOnly)
                passes = passes.Where(pass => pass.Always).ToList();
            if (options.SinglePass)
                passes = passes.Take(1).ToList();
            var failed = new List<ISymbolSource>();
            IReadOnlyList<(Rectangle, Symbology)> FoundSoFar() => found
                .Where(d => ReadingJudge.MayStand(d) && d.Bounds.IntersectsWith(sample.Area)).Select(d => (d.Bounds, d.Symbology))
                .ToArray();
            var whole = new SourceInput(image, sample.Area, sample, passes, 0, plan, options, FoundSoFar);
            foreach (ISymbolSource source in SymbolSources.All.Where(s => s.Schedule == SourceSchedule.AllPasses))
            {
                if (!Stop(options))
                    Run(source, whole, plan.WantedOf(source, failed), failed, found);
            }
            // Lines are binarized alike in every pass: what is read along them, once per inversion.
            bool inversionRead = false;
            for (int i = 0; i < passes.Count; ++i)
            {
                if (Stop(options))
                    return;
                if (!passes[i].Always && found.Skip(before).Any(ReadingJudge.MayStand))
                    continue;
                if (passes[i].Inverted != sample.Inverted)
                {
                    sample.Invert();
                    inversionRead = false;
                }
                var input = new SourceInput(image, sample.Area, sample, passes, i, plan, options, FoundSoFar);
                foreach (ISymbolSource source in SymbolSources.All)
                {
                    IReadOnlyList<Symbology> wanted = source.Schedule switch
                    {
                        SourceSchedule.EachPass => plan.WantedOf(source, failed)
                            .Where(s => !inversionRead || Symbologies.IsMatrix(s)).ToList(),
                        // Our own readers follow slants themselves: never shown a turned look.
                        SourceSchedule.EachInversion when !inversionRead && ownReaders && !sample.SecondLook
                            => plan.WantedOf(source, failed),
                        _ => Array.Empty<Symbology>(),
                    };
                    Run(source, input, wanted, failed, found);
                }
                inversionRead = true;
            }
        }

        /// <summary>Runs a source for the types wanted of it, if any, and adds what it found; a source that
        /// failed on the picture is noted, for the next that reads its types to read them.</summary>
        private static void Run(ISymbolSource source, SourceInput input, IReadOnlyList<Symbology> wanted,
                                List<ISymbolSource> failed, List<Detection> found)
        {
            if (wanted.Count == 0)
                return;
            IReadOnlyList<Detection> detections = source.Read(input, wanted);
            if (detections == null)
            {
                failed.Add(source);
                return;
            }
            foreach (Detection detection in detections)
            {
                if (detection != null && wanted.Contains(Symbologies.GeneralOf(detection.Symbology)))
                    Add(found, detection);
            }
        }

        private static void Add(List<Detection> found, Detection detection)
        {
            if (!found.Any(d => Same(d, detection)))
                found.Add(detection);
        }

        /// <summary>The passes over a sample, as the settings ask.</summary>
        private static IEnumerable<ReadPass> Passes(EngineOptions options)
        {
            bool[] binarizers = options.ComplexBackground switch
            {
                Choice.On => new[] { true },
                Choice.Off => new[] { false },
                _ => new[] { true, false },
            };
            foreach (bool inverted in new[] { false, true })
            {
                if (inverted && options.Inverse == Choice.Off)
                    break;
                for (int i = 0; i < binarizers.Length; ++i)
                {
                    // Looked for only because nothing was found: the inverted picture with one binarizer.
                    if (inverted && options.Inverse == Choice.Auto && i > 0)
                        break;
                    bool always = i == 0 && (!inverted || options.Inverse == Choice.On);
                    yield return new ReadPass(binarizers[i], inverted, always);
                }
            }
        }

        private static bool Same(Detection a, Detection b) =>
            a.Symbology == b.Symbology && a.Text == b.Text && a.Bounds.IntersectsWith(b.Bounds);
    }
}
