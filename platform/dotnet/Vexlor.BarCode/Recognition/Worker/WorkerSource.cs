using System;
using System.Collections.Generic;
using System.Drawing;
using System.Linq;
using Vexlor.BarCode.Recognition.Linear;
using Vexlor.BarCode.Recognition.Pictures;
using Vexlor.BarCode.Recognition.Symbols;
using ZXing;

namespace Vexlor.BarCode.Recognition.Worker
{
    /// <summary>
    /// zxing-cpp in its worker process (<see cref="NativeReader"/>) as a source: every
    /// pass of a sample goes to the worker in one exchange, and what it found is
    /// placed in the picture and named by the plan.
    /// </summary>
    internal sealed class WorkerSource : ISymbolSource
    {
        public IReadOnlyCollection<Symbology> Reads { get; } =
            Enum.GetValues<Symbology>().Where(s => Symbologies.WorkerOf(s) != NativeReader.Format.None
                                                   && Symbologies.GeneralOf(s) == s).ToArray();

        public SourceSchedule Schedule => SourceSchedule.AllPasses;

        public IReadOnlyList<Detection> Read(SourceInput input, IReadOnlyCollection<Symbology> wanted)
        {
            NativeReader.Format formats = NativeReader.Format.None;
            foreach (Symbology symbology in wanted)
                formats |= Symbologies.WorkerOf(symbology);
            var passes = new List<NativeReader.Pass>();
            for (int i = 0; i < input.Passes.Count; ++i)
            {
                (bool local, bool inverted, bool always) = input.Passes[i];
                // Linear symbols are read along lines binarized alike in every pass: once per inversion.
                bool firstOfInversion = i == 0 || input.Passes[i - 1].Inverted != inverted;
                passes.Add(new NativeReader.Pass(firstOfInversion ? formats : formats & NativeReader.Matrix,
                                                 GlobalBinarizer: !local, inverted, OnlyIfNothing: !always));
            }
            List<NativeReader.Found> symbols = ReadNative(input.Sample, passes, input.Plan, input.Options);
            if (symbols == null)
                return null;
            return symbols.Select(symbol => Describe(input, symbol, passes[symbol.Pass].Inverted))
                .Where(d => d != null).ToList();
        }

        /// <summary>The worker's passes; null when it ended on the picture.</summary>
        private static List<NativeReader.Found> ReadNative(Sample sample, List<NativeReader.Pass> passes, SymbologyPlan plan,
                                                           EngineOptions options)
        {
            var native = new NativeReader.Options(
                TryHarder: !options.SinglePass, TryRotate: options.TryHarder || sample.SecondLook, TryDownscale: true,
                Code39Extended: plan.FullAscii, ValidateCode39: options.Checksum == Choice.On);
            int left = options.Budget.Remaining;
            int trim = PaperFrame(sample);
            try
            {
                List<NativeReader.Found> found = NativeReader.Read(
                    sample.Pixels, trim * sample.Width + trim, sample.Width - 2 * trim, sample.Height - 2 * trim,
                    sample.Width, sample.Margin, native, passes, left);
                foreach (NativeReader.Found symbol in found ?? Enumerable.Empty<NativeReader.Found>())
                {
                    for (int k = 0; k < symbol.Corners.Length; ++k)
                        symbol.Corners[k].Offset(trim, trim);
                }
                return found;
            }
            catch (TimeoutException)
            {
                // Out of time while the worker read: the budget says so in its own words.
                options.Budget.Check();
                throw;
            }
        }

        /// <summary>How much of the sample's margin the worker is spared, in whole blocks of 8 px (so that zxing-cpp's
        /// binarizer blocks fall on the picture as before): as much as the band just inside the margin is of the
        /// margin's paper alone, up to the margin. The ink keeps at least the margin's width of paper about it,
        /// and the worker, whose time grows with the pixels it is shown, is spared up to a quarter of them on a
        /// picture of 300 to 400 px. When inverting, the worker keeps the frame light as it would the margin: it is
        /// paper. Small pictures keep their margin: their reads cost little, and zxing-cpp reads some small
        /// symbols in perspective only with it.</summary>
        private const int LeastTrimmed = 256;

        private static int PaperFrame(Sample sample)
        {
            int m = sample.Margin, w = sample.Width, h = sample.Height;
            if (m == 0 || Math.Max(w, h) - 2 * m < LeastTrimmed)
                return 0;
            byte paper = sample.Pixels[0];
            ReadOnlySpan<byte> pixels = sample.Pixels;
            // The band's rows above and below, whole between the margins, inwards until one holds ink.
            int band = 0;
            while (band < m && pixels.Slice((m + band) * w + m, w - 2 * m).IndexOfAnyExcept(paper) < 0
                   && pixels.Slice((h - 1 - m - band) * w + m, w - 2 * m).IndexOfAnyExcept(paper) < 0)
                ++band;
            // Its sides, row by row between them: the paper before the first ink and after the last.
            for (int y = m + band; y < h - m - band && band >= 8; ++y)
            {
                int left = pixels.Slice(y * w + m, band).IndexOfAnyExcept(paper);
                if (left >= 0)
                    band = left;
                int right = pixels.Slice(y * w + w - m - band, band).LastIndexOfAnyExcept(paper);
                if (right >= 0)
                    band -= right + 1;
            }
            return band - band % 8;
        }

        private static Detection Describe(SourceInput input, NativeReader.Found symbol, bool inverted)
        {
            LuminanceImage image = input.Image;
            Sample sample = input.Sample;
            EngineOptions options = input.Options;
            Symbology format = Symbologies.OfWorker(symbol.Format);
            string identifier = symbol.SymbologyIdentifier;
            // GS1 data as it stands: its separators are in the bytes, not in the text.
            string text = SymbologyPlan.IsGs1Identifier(identifier) ? System.Text.Encoding.Latin1.GetString(symbol.Bytes)
                : symbol.EciText ? EciEncodings.Designated(symbol.Text)
                : symbol.Text.Length == 0 ? System.Text.Encoding.Latin1.GetString(symbol.Bytes) : symbol.Text;
            Point[] corners = symbol.Corners.Select(sample.ToImage).ToArray();
            // Measured in the sample: a turned sample's turn added.
            double angle = Region.Turn(Region.Angle(symbol.Corners[0], symbol.Corners[1]), sample.Turn);
            var details = new SymbolDetails
            {
                SymbologyIdentifier = identifier,
                ErrorLevel = symbol.EcLevel,
                ReaderInitialization = symbol.ReaderInit,
            };
            Rectangle bounds;
            Rectangle? span = null;
            double height = 1.0;
            bool quiet = true, stackedRow = false;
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
                span = Region.Span(corners);
                height = upright ? bounds.Width / (double)Math.Max(1, bounds.Height) : bounds.Height / (double)Math.Max(1, bounds.Width);
                stackedRow = format == Symbology.Code128 && Region.HasRule(image, bounds, upright, inverted);
                if (format == Symbology.Code128)
                    details.Codewords = Code128Codewords(sample, upright, line, inverted);
                corners = Region.Corners(bounds);
                if (Region.Angle(symbol.Corners[0], symbol.Corners[1]) is var along && along is > 45 and < 315)
                    corners = Region.Turned(corners, along);
            }
            else if (symbol.Corners.Length > 0 && Array.TrueForAll(symbol.Corners, c => c == symbol.Corners[0]))
            {
                // No outline given (MaxiCode's reader takes the whole area's ink for the symbol): that ink.
                bounds = Region.InkBox(image, sample.Area, inverted);
                corners = Region.Corners(bounds);
            }
            else if (format == Symbology.Pdf417 && !sample.Area.Contains(corners[1]) && !sample.Area.Contains(corners[2])
                     && sample.Area.Contains(corners[0]) && sample.Area.Contains(corners[3]))
            {
                // A compact PDF417's right side has no stop pattern, and the library places no corner
                // there: the rows are followed from its left edge to their last bar.
                corners = Region.RowsEnd(image, sample.Area, corners[0], corners[3], inverted);
                bounds = Region.Outline(corners, image);
                angle = Region.Angle(corners[0], corners[1]);
            }
            else
            {
                // The library gives the symbol's outline: its right and bottom edges lie past its last pixels.
                bounds = Region.Outline(corners, image);
                // A PDF417 outline may span some of the rows only (two passes, two spans of one symbol):
                // grown over the symbol's ink, both are the symbol.
                if (format == Symbology.Pdf417)
                    bounds = Region.Grow(image, Region.Corners(bounds), sample.Area, inverted, linear: false);
                double turn = Region.Angle(corners[0], corners[1]);
                if (turn % 90.0 == 0.0)
                    corners = Region.Turned(Region.Corners(bounds), turn);
            }
            Symbology? name = input.Plan.Classify(format, ref text, identifier, options, sequence: symbol.SequenceSize > 0,
                                       height: height, compact: () => CompactPdf417.Is(sample, symbol.Corners));
            if (name == null)
                return null;
            if (symbol.SequenceSize > 0 && symbol.SequenceIndex >= 0)
                details.Sequence = new StructuredAppend(symbol.SequenceIndex, symbol.SequenceSize, symbol.SequenceId ?? "");
            if (format == Symbology.MaxiCode && int.TryParse(symbol.EcLevel, out int mode))
                details.MaxiCodeMode = mode;
            if (format == Symbology.QR)
                details.Version = QrVersion.Of(sample, symbol.Corners);
            if (format == Symbology.Pdf417 && symbol.SequenceSize > 0)
                details.Macro = MacroPdf417.Read(sample, symbol.Corners);
            bool linear = (symbol.Format & NativeReader.Matrix) == 0;
            return new Detection
            {
                Symbology = name.Value,
                Text = text,
                Bytes = symbol.Bytes,
                Corners = corners,
                Bounds = bounds,
                Angle = angle,
                Confidence = !quiet ? 0 : linear ? ReadingJudge.ConfidenceOf(name.Value, options) : 100,
                ReadingQuality = Region.Contrast(image, bounds, inverted),
                Details = details,
                ReadSpan = span,
                Lines = linear ? symbol.LineCount : null,
                StackedRow = stackedRow,
            };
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
    }
}
