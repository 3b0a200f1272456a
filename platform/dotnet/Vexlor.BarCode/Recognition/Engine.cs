using System;
using System.Collections.Generic;
using System.Drawing;
using System.Linq;
using Vexlor.BarCode.Recognition.Execution;
using Vexlor.BarCode.Recognition.Linear;
using Vexlor.BarCode.Recognition.Pictures;
using Vexlor.BarCode.Recognition.Postal;
using Vexlor.BarCode.Recognition.Symbols;
using ZXing;

namespace Vexlor.BarCode.Recognition
{
    /// <summary>
    /// Finds and decodes the symbols of a picture: zxing-cpp for the matrix
    /// symbologies, ZXing.Net's row decoders for the linear ones, the plugged-in
    /// decoders and our four-state reader for the rest. Each pass sees the whole
    /// area once (no sub-areas searched again, no turned copies); passes differ
    /// by binarizer and inversion as the settings ask. Runs on the calling thread,
    /// so a customer decoder written in Python is called on the thread that holds
    /// the interpreter.
    /// </summary>
    internal static class Engine
    {
        /// <summary>The most pixels an area is enlarged to when nothing was found in it: enlarging
        /// helps modules of a pixel or two, which a large picture rarely holds.</summary>
        private const long EnlargeBudget = 1L << 20;

        public static List<Detection> Read(LuminanceImage image, IReadOnlyList<Rectangle> areas, SymbologyPlan plan,
                                           EngineOptions options)
        {
            // An area without contrast holds no symbol: one look at it instead of every pass of every decoder.
            Rectangle[] searched = AreasOf(image, areas).Where(area => !Region.Blank(image, area)).ToArray();
            var perArea = new List<Detection>[searched.Length];
            for (int i = 0; i < perArea.Length; ++i)
                perArea[i] = new List<Detection>();
            if (plan.HasDecoders)
            {
                // A sheet of labels is read a label at a time (see SheetAreas), each part into a list of its own.
                var parts = searched.SelectMany((area, i) => SheetAreas.Of(image, area).Select(part => (i, part))).ToArray();
                var perPart = parts.Select(_ => new List<Detection>()).ToArray();
                void Search(int i) => ReadArea(image, parts[i].part.Area, parts[i].part.Whole, plan, options, perPart[i]);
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
            }
            // The four-state reader may call a customer decoder written in Python: calling thread only.
            for (int i = 0; i < searched.Length && plan.FourState; ++i)
            {
                if (Stop(options))
                    break;
                List<Detection> found = perArea[i];
                foreach (Detection d in FourStateReader.Read(image, searched[i], options, plan))
                {
                    if (!found.Any(f => Same(f, d)))
                        found.Add(d);
                }
            }
            // Each area asked for is read on its own: a symbol in two of them is reported for each.
            return perArea.SelectMany(JudgedByPlace.ThatStand).ToList();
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

        /// <summary>Reads an area, a piece of <paramref name="whole"/> (a strip's), whose size decides what is looked at again.</summary>
        private static void ReadArea(LuminanceImage image, Rectangle area, Rectangle whole, SymbologyPlan plan, EngineOptions options,
                                     List<Detection> found)
        {
            ReadSample(image, Sample.Of(image, area, options.Scale), plan, options, found);
            // zxing-cpp finds some of many symbols shown at once: shown the area again without them, it finds more.
            for (int round = 0, before = 0; round < CrowdedRounds && !options.SinglePass && found.Count > before; ++round)
            {
                var shown = found.Where(ReadingJudge.MayStand).Select(d => d.Bounds).ToList();
                if (shown.Count < Crowded || Stop(options))
                    break;
                before = found.Count;
                ReadSample(image, Sample.Without(image, area, options.Scale, shown), plan, options, found);
            }
            // A small symbol beside larger ones can escape a detector shown them all: shown alone, it is read.
            // A reading the judge will refuse whatever else is found (a digit or two of a symbology
            // without a check) explains no ink: it may be a few modules of a symbol not yet found.
            var explained = found.Where(ReadingJudge.MayStand).Select(d => d.Bounds).ToList();
            if (explained.Count > 0 && !options.SinglePass && (long)whole.Width * whole.Height <= LeftoverBudget)
            {
                foreach (Rectangle patch in LeftoverInk.Find(image, area, explained, 6))
                {
                    if (Stop(options))
                        return;
                    ReadSample(image, Sample.Of(image, patch, options.Scale), plan, options, found);
                }
            }
            // Modules of a pixel or two escape the detectors: with no size given, look again enlarged.
            double larger = options.Scale * 2;
            if (options.EnlargeWhenNothingFound && !found.Any(ReadingJudge.MayStand) && !options.SinglePass
                && whole.Width * larger * whole.Height * larger <= EnlargeBudget && !Stop(options))
                ReadSample(image, Sample.Of(image, area, larger), plan, options, found);
        }

        private static void ReadSample(LuminanceImage image, Sample sample, SymbologyPlan plan, EngineOptions options, List<Detection> found)
        {
            int before = found.Count;
            var passes = Passes(options).ToList();
            if (options.SinglePass)
                passes = passes.Take(1).ToList();
            // zxing-cpp's passes go to its worker in one exchange: the picture crosses once.
            bool workerFailed = false;
            if (plan.NativeFormats != NativeReader.Format.None && !Stop(options))
            {
                var native = new List<NativeReader.Pass>();
                for (int i = 0; i < passes.Count; ++i)
                {
                    (bool local, bool inverted, bool always) = passes[i];
                    // Linear symbols are read along lines binarized alike in every pass: once per inversion.
                    bool firstOfInversion = i == 0 || passes[i - 1].Item2 != inverted;
                    var formats = firstOfInversion ? plan.NativeFormats : plan.NativeFormats & NativeReader.Matrix;
                    native.Add(new NativeReader.Pass(formats, GlobalBinarizer: !local, inverted, OnlyIfNothing: !always));
                }
                List<NativeReader.Found> symbols = ReadNative(sample, native, plan, options);
                workerFailed = symbols == null;
                foreach (NativeReader.Found symbol in symbols ?? new List<NativeReader.Found>())
                    Add(found, DescribeNative(image, sample, symbol, plan, options, native[symbol.Pass].Inverted));
            }
            bool linesRead = false, pluginsDone = false;
            for (int i = 0; i < passes.Count; ++i)
            {
                (bool local, bool inverted, bool always) = passes[i];
                if (Stop(options))
                    return;
                if (!always && found.Skip(before).Any(ReadingJudge.MayStand))
                    continue;
                if (inverted != sample.Inverted)
                {
                    sample.Invert();
                    linesRead = pluginsDone = false;
                }
                var managed = new List<BarcodeFormat>(linesRead ? Array.Empty<BarcodeFormat>() : plan.ManagedFormats);
                // The worker ended on this picture: ZXing.Net reads its formats instead.
                if (workerFailed)
                {
                    managed.AddRange(plan.Formats.Where(f => NativeReader.Of(f) != NativeReader.Format.None
                                                             && (!linesRead || (NativeReader.Of(f) & NativeReader.Matrix) != 0)));
                }
                linesRead = true;
                if (managed.Count > 0)
                    ReadManaged(image, sample, managed, plan, options, local, found);
                if (!pluginsDone && plan.Plugins.Count > 0 && sample.Scale == 1.0)
                {
                    pluginsDone = true;
                    var foundSoFar = found.Where(d => ReadingJudge.MayStand(d) && d.Bounds.IntersectsWith(sample.Area)).Select(d => (d.Bounds, d.Symbology)).ToArray();
                    foreach ((ISymbolDecoder decoder, IReadOnlyCollection<string> wanted) in plan.Plugins)
                    {
                        var input = new DecoderInput(image, sample.Area, inverted, options, wanted, () => Stop(options),
                                                     foundSoFar);
                        foreach (Detection detection in decoder.Read(input))
                        {
                            if (detection != null && wanted.Contains(detection.Symbology))
                                Add(found, detection);
                        }
                    }
                }
            }
        }

        /// <summary>ZXing.Net's decoders: the row decoders along lines, OneCode's and the matrix
        /// decoders (these only when the worker failed) on the binarized sample.</summary>
        private static void ReadManaged(LuminanceImage image, Sample sample, List<BarcodeFormat> formats, SymbologyPlan plan,
                                        EngineOptions options, bool local, List<Detection> found)
        {
            // OneCode's decoder looks at the whole picture (its bars' heights), not along lines.
            var linear = formats.Where(f => f != BarcodeFormat.IMB && (NativeReader.Of(f) & NativeReader.Matrix) == 0).ToList();
            if (linear.Count > 0)
            {
                var scanner = new LinearScanner(ManagedHints(linear, plan, options), options.TryHarder, () => Stop(options));
                foreach (LinearScanner.Reading reading in scanner.Read(new CheckedSource(sample.Source, options.Budget),
                                                                       () => new CheckedSource(sample.Transposed(), options.Budget)))
                    Add(found, DescribeLinear(image, sample, reading, plan, options));
            }
            var matrix = formats.Except(linear).ToList();
            if (matrix.Count == 0)
                return;
            LuminanceSource source = new CheckedSource(sample.Source, options.Budget);
            ZXing.Binarizer binarizer = local ? new ZXing.Common.HybridBinarizer(source)
                                              : new ZXing.Common.GlobalHistogramBinarizer(source);
            var bitmap = new BinaryBitmap(binarizer);
            foreach (BarcodeFormat format in matrix)
            {
                Result result;
                try
                {
                    result = new MultiFormatReader().decode(bitmap, ManagedHints(new List<BarcodeFormat> { format }, plan, options));
                }
                catch (ReaderException)
                {
                    continue;
                }
                if (result == null)
                    continue;
                Add(found, DescribeWhole(image, sample, result, plan, options));
            }
        }

        /// <summary>A symbol a ZXing.Net decoder found in the whole sample.</summary>
        private static Detection DescribeWhole(LuminanceImage image, Sample sample, Result result, SymbologyPlan plan,
                                               EngineOptions options)
        {
            var details = new Dictionary<string, object>();
            foreach (var (key, value) in result.ResultMetadata ?? new Dictionary<ResultMetadataType, object>())
                details[key.ToString()] = value;
            string identifier = details.TryGetValue(nameof(ResultMetadataType.SYMBOLOGY_IDENTIFIER), out object id) ? id as string : null;
            if (details.TryGetValue(nameof(ResultMetadataType.ERROR_CORRECTION_LEVEL), out object level))
                details[DetailKeys.ErrorLevel] = level?.ToString() ?? "";
            string text = result.Text ?? "";
            string name = Classify(plan, result.BarcodeFormat, ref text, identifier, options);
            if (name == null)
                return null;
            Point[] points = Corners(result.ResultPoints).Select(p => sample.ToImage(p)).ToArray();
            Rectangle bounds = Region.Grow(image, points, sample.Area, sample.Inverted, linear: result.BarcodeFormat == BarcodeFormat.IMB);
            return new Detection
            {
                Symbology = name,
                Text = text,
                Bytes = System.Text.Encoding.UTF8.GetBytes(text),
                Corners = Region.Corners(bounds),
                Bounds = bounds,
                Angle = 0.0,
                Confidence = 100,
                ReadingQuality = Region.Contrast(image, bounds, sample.Inverted),
                Details = details,
            };
        }

        /// <summary>Four corners about the points a ZXing.Net matrix decoder reports.</summary>
        private static Point[] Corners(ResultPoint[] points)
        {
            var valid = (points ?? Array.Empty<ResultPoint>()).Where(p => p != null).ToArray();
            if (valid.Length == 0)
                return new Point[4];
            int left = (int)valid.Min(p => p.X), right = (int)valid.Max(p => p.X);
            int top = (int)valid.Min(p => p.Y), bottom = (int)valid.Max(p => p.Y);
            return new[] { new Point(left, top), new Point(right, top), new Point(right, bottom), new Point(left, bottom) };
        }

        private static void Add(List<Detection> found, Detection detection)
        {
            if (detection != null && !found.Any(d => Same(d, detection)))
                found.Add(detection);
        }

        /// <summary>zxing-cpp's passes; null when its worker ended on the picture.</summary>
        private static List<NativeReader.Found> ReadNative(Sample sample, List<NativeReader.Pass> passes, SymbologyPlan plan,
                                                           EngineOptions options)
        {
            var native = new NativeReader.Options(
                TryHarder: !options.SinglePass, TryRotate: options.TryHarder, TryDownscale: true,
                Code39Extended: plan.FullAscii, ValidateCode39: options.Checksum == Choice.On);
            int left = options.Budget.Remaining;
            try
            {
                return NativeReader.Read(sample.Pixels, 0, sample.Width, sample.Height, sample.Width, sample.Margin, native,
                                         passes, left);
            }
            catch (TimeoutException)
            {
                // Out of time while the worker read: the budget says so in its own words.
                options.Budget.Check();
                throw;
            }
        }

        /// <summary>(local binarizer, inverted, run even after an earlier pass found symbols).</summary>
        private static IEnumerable<(bool, bool, bool)> Passes(EngineOptions options)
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
                    yield return (binarizers[i], inverted, always);
                }
            }
        }

        private static Dictionary<DecodeHintType, object> ManagedHints(List<BarcodeFormat> formats, SymbologyPlan plan,
                                                                       EngineOptions options)
        {
            var hints = new Dictionary<DecodeHintType, object>
            {
                [DecodeHintType.POSSIBLE_FORMATS] = formats,
                // Codabar's start and stop characters go into the extended parameters.
                [DecodeHintType.RETURN_CODABAR_START_END] = true,
                // FNC1 comes through as a separator; StripFnc drops it afterwards.
                [DecodeHintType.ASSUME_GS1] = true,
            };
            if (options.TryHarder)
                hints[DecodeHintType.TRY_HARDER] = true;
            // Data without an ECI is ISO 8859-1 by every symbology's standard: never a guessed character set.
            hints[DecodeHintType.CHARACTER_SET] = "ISO-8859-1";
            if (options.Checksum == Choice.On)
            {
                hints[DecodeHintType.ASSUME_CODE_39_CHECK_DIGIT] = true;
                hints[DecodeHintType.ASSUME_MSI_CHECK_DIGIT] = true;
            }
            if (plan.FullAscii)
                hints[DecodeHintType.USE_CODE_39_EXTENDED_MODE] = true;
            return hints;
        }

        private static bool Same(Detection a, Detection b) =>
            a.Symbology == b.Symbology && a.Text == b.Text && a.Bounds.IntersectsWith(b.Bounds);

        private static Detection DescribeNative(LuminanceImage image, Sample sample, NativeReader.Found symbol,
                                                SymbologyPlan plan, EngineOptions options, bool inverted)
        {
            BarcodeFormat format = NativeReader.ToZXing(symbol.Format);
            string identifier = symbol.SymbologyIdentifier;
            // GS1 data as it stands: its separators are in the bytes, not in the text.
            string text = SymbologyPlan.IsGs1Identifier(identifier) ? Latin1(symbol.Bytes)
                : symbol.EciText ? EciEncodings.Designated(symbol.Text)
                : symbol.Text.Length == 0 ? Latin1(symbol.Bytes) : symbol.Text;
            Point[] corners = symbol.Corners.Select(sample.ToImage).ToArray();
            double angle = Angle(symbol.Corners[0], symbol.Corners[1]);
            var details = new Dictionary<string, object>
            {
                [DetailKeys.SymbologyIdentifier] = identifier,
                [DetailKeys.ErrorLevel] = symbol.EcLevel,
                [DetailKeys.ReaderInitialization] = symbol.ReaderInit,
            };
            Rectangle bounds;
            double height = 1.0;
            bool quiet = true;
            if ((symbol.Format & NativeReader.Matrix) == 0)
            {
                // A linear symbol: the lines it was read along, from its first bar to its last.
                Point a = symbol.Corners[0], b = symbol.Corners[1];
                bool upright = Math.Abs(b.X - a.X) < Math.Abs(b.Y - a.Y);
                int line = upright ? (symbol.Corners[0].X + symbol.Corners[3].X) / 2 : (symbol.Corners[0].Y + symbol.Corners[3].Y) / 2;
                float from = upright ? Math.Min(a.Y, b.Y) : Math.Min(a.X, b.X), to = upright ? Math.Max(a.Y, b.Y) : Math.Max(a.X, b.X);
                // Bars right beside the symbol: a line that crossed something else, read as a symbol.
                quiet = QuietZones.Hold(sample, upright, line, from, to, inverted, QuietZones.ModulesFor(format));
                if (!quiet && !options.AllowIncorrect)
                    return null;
                bounds = Region.Grow(image, corners, sample.Area, inverted, linear: true);
                details[DetailKeys.ReadSpan] = Span(corners);
                details[DetailKeys.Lines] = symbol.LineCount;
                height = upright ? bounds.Width / (double)Math.Max(1, bounds.Height) : bounds.Height / (double)Math.Max(1, bounds.Width);
                if (format == BarcodeFormat.CODE_128 && Region.HasRule(image, bounds, upright, inverted))
                    details[DetailKeys.StackedRow] = true;
                if (format == BarcodeFormat.CODE_128 && Code128Codewords(sample, upright, line, inverted) is { } codewords)
                    details[DetailKeys.Codewords] = codewords;
                corners = Region.Corners(bounds);
                if (Angle(symbol.Corners[0], symbol.Corners[1]) is var along && along is > 45 and < 315)
                    corners = Turned(corners, along);
            }
            else if (symbol.Corners.Distinct().Count() == 1)
            {
                // No outline given (MaxiCode's reader takes the whole area's ink for the symbol): that ink.
                bounds = Region.InkBox(image, sample.Area, inverted);
                corners = Region.Corners(bounds);
            }
            else if (format == BarcodeFormat.PDF_417 && !sample.Area.Contains(corners[1]) && !sample.Area.Contains(corners[2])
                     && sample.Area.Contains(corners[0]) && sample.Area.Contains(corners[3]))
            {
                // A compact PDF417's right side has no stop pattern, and the library places no corner
                // there: the rows are followed from its left edge to their last bar.
                corners = Region.RowsEnd(image, sample.Area, corners[0], corners[3], inverted);
                bounds = Outline(corners, image);
                angle = Angle(corners[0], corners[1]);
            }
            else
            {
                // The library gives the symbol's outline: its right and bottom edges lie past its last pixels.
                bounds = Outline(corners, image);
                // A PDF417 outline may span some of the rows only (two passes, two spans of one symbol):
                // grown over the symbol's ink, both are the symbol.
                if (format == BarcodeFormat.PDF_417)
                    bounds = Region.Grow(image, Region.Corners(bounds), sample.Area, inverted, linear: false);
                double turn = Angle(corners[0], corners[1]);
                if (turn % 90.0 == 0.0)
                    corners = Turned(Region.Corners(bounds), turn);
            }
            string name = Classify(plan, format, ref text, identifier, options, sequence: symbol.SequenceSize > 0, height: height,
                                   compact: () => CompactPdf417.Is(sample, symbol.Corners));
            if (name == null)
                return null;
            if (symbol.SequenceSize > 0 && symbol.SequenceIndex >= 0)
            {
                details[DetailKeys.SequenceSize] = symbol.SequenceSize;
                details[DetailKeys.SequenceIndex] = symbol.SequenceIndex;
                details[DetailKeys.SequenceId] = symbol.SequenceId ?? "";
            }
            if (format == BarcodeFormat.MAXICODE && int.TryParse(symbol.EcLevel, out int mode))
                details[DetailKeys.MaxiCodeMode] = mode;
            if (format == BarcodeFormat.QR_CODE)
                details[DetailKeys.Version] = QrVersion.Of(sample, symbol.Corners);
            if (format == BarcodeFormat.PDF_417 && symbol.SequenceSize > 0)
                MacroPdf417.Fill(sample, symbol.Corners, details);
            bool linear = (symbol.Format & NativeReader.Matrix) == 0;
            return new Detection
            {
                Symbology = name,
                Text = text,
                Bytes = symbol.Bytes,
                Corners = corners,
                Bounds = bounds,
                Angle = angle,
                Confidence = !quiet ? 0 : linear ? ConfidenceOf(name, options) : 100,
                ReadingQuality = Region.Contrast(image, bounds, inverted),
                Details = details,
            };
        }

        /// <summary>The box about the points a linear symbol was read between (the ends of its lines).</summary>
        private static Rectangle Span(IReadOnlyCollection<Point> points) => Rectangle.FromLTRB(
            points.Min(p => p.X), points.Min(p => p.Y), points.Max(p => p.X) + 1, points.Max(p => p.Y) + 1);

        /// <summary>The corners of an upright box listed from the corner a turned symbol starts at.</summary>
        private static Point[] Turned(Point[] box, double angle)
        {
            int quarter = (int)Math.Round(angle / 90.0) % 4;
            return Enumerable.Range(0, 4).Select(i => box[(i + 4 - quarter) % 4]).ToArray();
        }

        /// <summary>The code words of a Code 128 symbol along a line (ZXing.Net reports them, the
        /// library does not): what tells its code sets apart.</summary>
        private static byte[] Code128Codewords(Sample sample, bool upright, int line, bool inverted)
        {
            LuminanceSource source = upright ? sample.Transposed() : sample.Source;
            if (inverted != sample.Inverted)
                source = source.invert();
            if (line < 0 || line >= source.Height)
                return null;
            var binarizer = new ZXing.Common.GlobalHistogramBinarizer(source);
            ZXing.Common.BitArray row = binarizer.getBlackRow(line, null);
            var reader = new ZXing.OneD.Code128Reader();
            for (int pass = 0; pass < 2 && row != null; ++pass)
            {
                try
                {
                    if (reader.decodeRow(line, row, null) is { RawBytes: { } codes })
                        return codes;
                }
                catch (ReaderException)
                {
                }
                row = (ZXing.Common.BitArray)row.Clone();
                row.reverse();
            }
            return null;
        }

        private static string Latin1(byte[] bytes) => System.Text.Encoding.Latin1.GetString(bytes);

        /// <summary>The box within an outline, whose right and bottom edges lie past the last pixels.</summary>
        private static Rectangle Outline(IReadOnlyList<Point> corners, LuminanceImage image)
        {
            int left = Math.Clamp(corners.Min(p => p.X), 0, image.Width - 1);
            int top = Math.Clamp(corners.Min(p => p.Y), 0, image.Height - 1);
            int right = Math.Clamp(corners.Max(p => p.X), left + 1, image.Width);
            int bottom = Math.Clamp(corners.Max(p => p.Y), top + 1, image.Height);
            return Rectangle.FromLTRB(left, top, right, bottom);
        }

        /// <summary>Degrees, clockwise, of the line from one point to another.</summary>
        internal static double Angle(Point from, Point to)
        {
            if (from == to)
                return 0.0;
            double degrees = Math.Atan2(to.Y - from.Y, to.X - from.X) * 180.0 / Math.PI;
            return Math.Round(degrees < 0 ? degrees + 360.0 : degrees, 2) % 360.0;
        }

        private static Detection DescribeLinear(LuminanceImage image, Sample sample, LinearScanner.Reading reading,
                                                SymbologyPlan plan, EngineOptions options)
        {
            Result result = reading.Result;
            var details = new Dictionary<string, object>();
            if (result.ResultMetadata != null)
            {
                foreach (var (key, value) in result.ResultMetadata)
                    details[key.ToString()] = value;
            }
            details.TryGetValue(nameof(ResultMetadataType.SYMBOLOGY_IDENTIFIER), out object identifierValue);
            string identifier = identifierValue as string;
            string text = result.Text ?? string.Empty;
            // The symbology identifier is reported apart, never as text.
            if (text.StartsWith("]C1", StringComparison.Ordinal))
                text = text[3..];
            // A Code 128 check character of value 102 (FNC1's) comes through as a separator.
            byte[] codes = result.RawBytes;
            if (result.BarcodeFormat == BarcodeFormat.CODE_128 && codes is { Length: >= 2 } && codes[^2] == 102
                && text.EndsWith('\u001d'))
                text = text[..^1];
            // Bars right beside the symbol: a line that crossed something else, read as a symbol.
            bool quiet = QuietZones.Hold(sample, reading.Transposed, reading.Line, reading.LineLeft, reading.LineRight, false,
                                         QuietZones.ModulesFor(result.BarcodeFormat));
            if (!quiet && !options.AllowIncorrect)
                return null;
            // The scan lines' span, in the picture, grown to the bars' ends.
            var ends = new List<Point>();
            foreach (float along in new[] { reading.Left, reading.Right })
            {
                foreach (int line in new[] { reading.FirstLine, reading.LastLine })
                {
                    ends.Add(reading.Transposed ? sample.ToImage(new PointF(line, along)) : sample.ToImage(new PointF(along, line)));
                }
            }
            Rectangle bounds = Region.Grow(image, ends, sample.Area, sample.Inverted, linear: true);
            details[DetailKeys.ReadSpan] = Span(ends);
            double height = reading.Transposed ? bounds.Width / (double)Math.Max(1, bounds.Height)
                                               : bounds.Height / (double)Math.Max(1, bounds.Width);
            string name = Classify(plan, result.BarcodeFormat, ref text, identifier, options, height: height);
            if (name == null)
                return null;
            if (codes != null)
                details[DetailKeys.Codewords] = codes;
            if (result.BarcodeFormat == BarcodeFormat.CODE_128 && Region.HasRule(image, bounds, reading.Transposed, sample.Inverted))
                details[DetailKeys.StackedRow] = true;
            int confidence = ConfidenceOf(name, options);
            if (name == "Code11")
            {
                if (Code11Checks.Split(text, options.Checksum) is not { } split)
                    return null;
                (text, details[DetailKeys.CheckCharacters], confidence) = split;
            }
            return new Detection
            {
                Symbology = name,
                Text = text,
                Bytes = System.Text.Encoding.Latin1.GetBytes(text),
                Corners = Region.Corners(bounds),
                Bounds = bounds,
                Angle = reading.Transposed ? (reading.Reversed ? 270.0 : 90.0) : (reading.Reversed ? 180.0 : 0.0),
                Confidence = quiet ? confidence : 0,
                ReadingQuality = Region.Contrast(image, bounds, sample.Inverted),
                Details = details,
            };
        }

        /// <summary>The decode type of a symbol and its text as that type reads: GS1 data as
        /// "(AI)data", other data with or without its FNC1 separators as the settings ask.</summary>
        private static string Classify(SymbologyPlan plan, BarcodeFormat format, ref string text, string identifier,
                                       EngineOptions options, bool sequence = false, double height = 1.0,
                                       Func<bool> compact = null)
        {
            string parenthesised = SymbologyPlan.IsGs1Identifier(identifier) ? Gs1Text.Parenthesise(text) : null;
            string read = parenthesised ?? text;
            string name = plan.NameOf(format, ref read, identifier, sequence, height, compact);
            if (name == null)
                return null;
            // GS1 data read as a type of no GS1 meaning keeps its separators (unless stripped).
            text = parenthesised != null && !SymbologyPlan.IsGs1Type(name) ? text : read;
            if (options.StripFnc)
                text = text.Replace("\u001d", string.Empty);
            return name;
        }

        /// <summary>Symbologies whose symbols carry no check of their own read with moderate confidence;
        /// with checks asked for, the decoders verify Code 39's and MSI's (no other of these).</summary>
        internal static int ConfidenceOf(string name, EngineOptions options)
        {
            bool verified = options.Checksum == Choice.On && name is "Code39" or "Code39FullASCII" or "MSI";
            bool unchecked1D = name is "Code39" or "Code39FullASCII" or "Codabar" or "Interleaved2of5" or "MSI"
                or "Standard2of5" or "IATA2of5" or "Matrix2of5" or "DataLogic2of5" or "Pharmacode" or "PatchCode" or "Code11";
            return unchecked1D && !verified ? 80 : 100;
        }
    }
}
