using System;
using Vexlor.BarCode.Symbols;

namespace Vexlor.BarCode.Recognition.Linear
{
    /// <summary>
    /// MSI's modulo 10 check digit, which a symbol may or may not carry: nothing in the
    /// bars says which. The rule:
    /// <list type="bullet">
    /// <item>checksum validation Off: every digit is data, and no check is looked at;</item>
    /// <item>checksum validation On: the last digit must be the check of those before it, or the
    /// symbol is refused; it is reported apart, and the reading is strong;</item>
    /// <item>by default every digit is data (the last one may be), the reading moderate, and whether
    /// the last digit is the check of those before it is noted: a reading shorter than the least
    /// length of a symbology without a check stands only where it holds.</item>
    /// </list>
    /// </summary>
    internal static class MsiCheck
    {
        /// <summary>(text, check digit, confidence, whether a check digit holds) of the digits read; null when refused.</summary>
        public static (string Text, string Check, int Confidence, bool Holds)? Split(string read, Choice checksum)
        {
            // MSI's modulo 10 check digit is Luhn's; the run-length reader gives digits only.
            bool holds = read.Length >= 2 && CheckDigits.Luhn(read.AsSpan(0, read.Length - 1)) == read[^1];
            return checksum switch
            {
                Choice.Off => (read, "", 80, false),
                Choice.On => holds ? (read[..^1], read[^1..], 100, true) : null,
                _ => (read, "", 80, holds),
            };
        }
    }
}
