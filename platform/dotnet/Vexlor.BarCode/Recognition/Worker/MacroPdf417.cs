using System;
using System.Collections.Generic;
using System.Drawing;
using System.Linq;
using ZXing;
using ZXing.Common;

namespace Vexlor.BarCode.Recognition.Worker
{
    /// <summary>The Macro PDF417 control block (file name, sender, time stamp, ...), which
    /// zxing-cpp does not report: ZXing.Net's decoder reads it from the symbol's part of the sample.</summary>
    internal static class MacroPdf417
    {
        public static void Fill(Sample sample, IReadOnlyList<Point> corners, Dictionary<string, object> details)
        {
            int margin = 16;
            int left = Math.Max(0, corners.Min(p => p.X) - margin), top = Math.Max(0, corners.Min(p => p.Y) - margin);
            int right = Math.Min(sample.Width, corners.Max(p => p.X) + margin);
            int bottom = Math.Min(sample.Height, corners.Max(p => p.Y) + margin);
            if (right - left < 8 || bottom - top < 8)
                return;
            try
            {
                LuminanceSource part = sample.Source.crop(left, top, right - left, bottom - top);
                Result result = new ZXing.PDF417.PDF417Reader().decode(new BinaryBitmap(new HybridBinarizer(part)));
                if (result?.ResultMetadata != null
                    && result.ResultMetadata.TryGetValue(ResultMetadataType.PDF417_EXTRA_METADATA, out object macro))
                    details[ResultMetadataType.PDF417_EXTRA_METADATA.ToString()] = macro;
            }
            catch (ReaderException)
            {
                // The sequence fields the library gave stand alone.
            }
        }
    }
}
