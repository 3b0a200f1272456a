using System.Collections.Generic;
using ZXing;

namespace Vexlor.BarCode.Recognition
{
    /// <summary>The hints ZXing.Net's decoders read with, from the read's settings and plan.</summary>
    internal static class ZXingHints
    {
        public static Dictionary<DecodeHintType, object> For(List<BarcodeFormat> formats, SymbologyPlan plan,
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
            // MSI's check digit is judged apart (its reader is our run-length one).
            if (options.Checksum == Choice.On)
                hints[DecodeHintType.ASSUME_CODE_39_CHECK_DIGIT] = true;
            if (plan.FullAscii)
                hints[DecodeHintType.USE_CODE_39_EXTENDED_MODE] = true;
            return hints;
        }
    }
}
