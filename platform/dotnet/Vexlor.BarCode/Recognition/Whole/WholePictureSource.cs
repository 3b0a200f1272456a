using System;
using System.Collections.Generic;
using System.Drawing;
using System.Linq;
using Vexlor.BarCode.Recognition.Execution;
using Vexlor.BarCode.Recognition.Pictures;
using ZXing;

namespace Vexlor.BarCode.Recognition.Whole
{
    /// <summary>
    /// ZXing.Net's matrix decoders, which look at a whole binarized sample, not along lines,
    /// where the worker failed on a picture.
    /// </summary>
    internal sealed class WholePictureSource : ISymbolSource
    {
        public IReadOnlyCollection<Symbology> Reads { get; } = Enum.GetValues<Symbology>()
            .Where(s => Symbologies.GeneralOf(s) == s && Symbologies.ZXingOf(s) != null
                        && Symbologies.IsMatrix(s))
            .ToArray();

        public SourceSchedule Schedule => SourceSchedule.EachPass;

        public IReadOnlyList<Detection> Read(SourceInput input, IReadOnlyCollection<Symbology> wanted)
        {
            Sample sample = input.Sample;
            EngineOptions options = input.Options;
            var found = new List<Detection>();
            LuminanceSource source = new CheckedSource(sample.Source, options.Budget);
            ZXing.Binarizer binarizer = input.Pass.LocalBinarizer ? new ZXing.Common.HybridBinarizer(source)
                                              : new ZXing.Common.GlobalHistogramBinarizer(source);
            var bitmap = new BinaryBitmap(binarizer);
            foreach (Symbology symbology in wanted)
            {
                Result result;
                try
                {
                    var format = new List<BarcodeFormat> { Symbologies.ZXingOf(symbology).Value };
                    result = new MultiFormatReader().decode(bitmap, ZXingHints.For(format, input.Plan, options));
                }
                catch (ReaderException)
                {
                    continue;
                }
                if (result == null)
                    continue;
                if (Describe(input, result) is { } detection)
                    found.Add(detection);
            }
            return found;
        }

        /// <summary>A symbol a ZXing.Net decoder found in the whole sample.</summary>
        private static Detection Describe(SourceInput input, Result result)
        {
            LuminanceImage image = input.Image;
            Sample sample = input.Sample;
            IDictionary<ResultMetadataType, object> metadata = result.ResultMetadata ?? new Dictionary<ResultMetadataType, object>();
            string identifier = metadata.TryGetValue(ResultMetadataType.SYMBOLOGY_IDENTIFIER, out object id) ? id as string : null;
            var details = new SymbolDetails
            {
                SymbologyIdentifier = identifier,
                ErrorLevel = metadata.TryGetValue(ResultMetadataType.ERROR_CORRECTION_LEVEL, out object level)
                    ? level?.ToString() ?? "" : null,
                Macro = Worker.MacroPdf417.FieldsOf(result),
            };
            string text = result.Text ?? "";
            Symbology? name = input.Plan.Classify(Symbologies.OfZXing(result.BarcodeFormat), ref text, identifier, input.Options);
            if (name == null)
                return null;
            Point[] points = Corners(result.ResultPoints).Select(p => sample.ToImage(p)).ToArray();
            Rectangle bounds = Region.Grow(image, points, sample.Area, sample.Inverted, linear: false);
            return new Detection
            {
                Symbology = name.Value,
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
    }
}
