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
        /// <summary>The block's fields; null where ZXing.Net does not read the symbol or it has no block.</summary>
        public static MacroPdf417Fields Read(Sample sample, IReadOnlyList<Point> corners)
        {
            int margin = 16;
            int left = Math.Max(0, corners.Min(p => p.X) - margin), top = Math.Max(0, corners.Min(p => p.Y) - margin);
            int right = Math.Min(sample.Width, corners.Max(p => p.X) + margin);
            int bottom = Math.Min(sample.Height, corners.Max(p => p.Y) + margin);
            if (right - left < 8 || bottom - top < 8)
                return null;
            try
            {
                LuminanceSource part = sample.Source.crop(left, top, right - left, bottom - top);
                Result result = new ZXing.PDF417.PDF417Reader().decode(new BinaryBitmap(new HybridBinarizer(part)));
                return FieldsOf(result);
            }
            catch (ReaderException)
            {
                // The sequence fields the library gave stand alone.
                return null;
            }
        }

        /// <summary>The block's fields of a ZXing.Net result; null for none.</summary>
        public static MacroPdf417Fields FieldsOf(Result result)
        {
            if (result?.ResultMetadata == null
                || !result.ResultMetadata.TryGetValue(ResultMetadataType.PDF417_EXTRA_METADATA, out object found)
                || found is not ZXing.PDF417.PDF417ResultMetadata macro)
                return null;
            return new MacroPdf417Fields
            {
                FileId = macro.FileId ?? "",
                SegmentIndex = macro.SegmentIndex,
                SegmentCount = macro.SegmentCount,
                FileName = macro.FileName ?? "",
                FileSize = macro.FileSize,
                Sender = macro.Sender ?? "",
                Addressee = macro.Addressee ?? "",
                Checksum = macro.Checksum,
                TimeStamp = macro.Timestamp,
                Terminator = macro.IsLastSegment,
            };
        }
    }
}
