using System;
using System.Collections.Generic;
using System.Drawing;
using System.Linq;
using Vexlor.BarCode.Recognition.Execution;
using Vexlor.BarCode.Recognition.Pictures;
using ZXing;

namespace Vexlor.BarCode.Recognition.Linear
{
    /// <summary>
    /// Linear symbols along the lines of a sample (<see cref="LinearScanner"/>): ZXing.Net's
    /// row decoders and the run-length codes (MSI among them), which share the lines. Reads the
    /// symbologies no other source does (MSI, Pharmacode, the run-length codes) and, where the worker
    /// failed on a picture, the worker's linear ones.
    /// </summary>
    internal sealed class LineSource : ISymbolSource
    {
        public IReadOnlyCollection<Symbology> Reads { get; } = Enum.GetValues<Symbology>()
            .Where(s => Symbologies.GeneralOf(s) == s && !Symbologies.IsMatrix(s)
                        && (Symbologies.ZXingOf(s) != null || RunLengthCodes.Reads(s)))
            .ToArray();

        public SourceSchedule Schedule => SourceSchedule.EachPass;

        public IReadOnlyList<Detection> Read(SourceInput input, IReadOnlyCollection<Symbology> wanted)
        {
            Sample sample = input.Sample;
            EngineOptions options = input.Options;
            var zxing = wanted.Where(f => !RunLengthCodes.Reads(f)).Select(f => Symbologies.ZXingOf(f).Value).ToList();
            var scanner = new LinearScanner(ZXingHints.For(zxing, input.Plan, options), wanted.Where(RunLengthCodes.Reads),
                                            options.TryHarder, input.Stop);
            return scanner.Read(new CheckedSource(sample.Source, options.Budget),
                                () => new CheckedSource(sample.Transposed(), options.Budget))
                .Select(reading => Describe(input, reading)).Where(d => d != null).ToList();
        }

        private static Detection Describe(SourceInput input, LinearScanner.Reading reading)
        {
            LuminanceImage image = input.Image;
            Sample sample = input.Sample;
            EngineOptions options = input.Options;
            string identifier = reading.SymbologyIdentifier;
            var details = new SymbolDetails { SymbologyIdentifier = identifier };
            string text = reading.Text;
            // The symbology identifier is reported apart, never as text.
            if (text.StartsWith("]C1", StringComparison.Ordinal))
                text = text[3..];
            // A Code 128 check character of value 102 (FNC1's) comes through as a separator.
            byte[] codes = reading.Codewords;
            if (reading.Symbology == Symbology.Code128 && codes is { Length: >= 2 } && codes[^2] == 102
                && text.EndsWith('\u001d'))
                text = text[..^1];
            // Bars right beside the symbol: a line that crossed something else, read as a symbol.
            bool quiet = QuietZones.Hold(sample, reading.Transposed, reading.Line, reading.LineLeft, reading.LineRight, false,
                                         QuietZones.ModulesFor(reading.Symbology));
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
            double height = reading.Transposed ? bounds.Width / (double)Math.Max(1, bounds.Height)
                                               : bounds.Height / (double)Math.Max(1, bounds.Width);
            Symbology? name = input.Plan.Classify(reading.Symbology, ref text, identifier, options, height: height);
            if (name == null)
                return null;
            details.Codewords = codes;
            int confidence = ReadingJudge.ConfidenceOf(name.Value, options);
            if (name == Symbology.Code11)
            {
                if (Code11Checks.Split(text, options.Checksum) is not { } split)
                    return null;
                (text, string checkCharacters, confidence) = split;
                details.CheckCharacters = checkCharacters;
            }
            bool checkHolds = false;
            if (name == Symbology.MSI)
            {
                if (MsiCheck.Split(text, options.Checksum) is not { } split)
                    return null;
                (text, string check, confidence, checkHolds) = split;
                details.CheckCharacters = check;
            }
            return new Detection
            {
                Symbology = name.Value,
                Text = text,
                Bytes = System.Text.Encoding.Latin1.GetBytes(text),
                Corners = Region.Corners(bounds),
                Bounds = bounds,
                Angle = Region.Turn(reading.Transposed ? (reading.Reversed ? 270.0 : 90.0) : (reading.Reversed ? 180.0 : 0.0),
                                    sample.Turn),
                Confidence = quiet ? confidence : 0,
                ReadingQuality = Region.Contrast(image, bounds, sample.Inverted),
                Details = details,
                CheckDigitHolds = checkHolds,
                ReadSpan = Region.Span(ends),
                StackedRow = reading.Symbology == Symbology.Code128
                             && Region.HasRule(image, bounds, reading.Transposed, sample.Inverted),
            };
        }
    }
}
