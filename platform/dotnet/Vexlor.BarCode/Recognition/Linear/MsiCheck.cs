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
            bool holds = read.Length >= 2 && Of(read[..^1]) == read[^1];
            return checksum switch
            {
                Choice.Off => (read, "", 80, false),
                Choice.On => holds ? (read[..^1], read[^1..], 100, true) : null,
                _ => (read, "", 80, holds),
            };
        }

        /// <summary>The check digit of the data: from the right, every other digit doubled (its digits
        /// summed), the others as they are; the digit that brings the sum to a multiple of ten.</summary>
        public static char Of(string data)
        {
            int sum = 0;
            for (int i = data.Length - 1, doubled = 1; i >= 0; --i, doubled ^= 1)
            {
                int digit = data[i] - '0';
                if (digit is < 0 or > 9)
                    return '\0';
                int value = doubled == 1 ? 2 * digit : digit;
                sum += value / 10 + value % 10;
            }
            return (char)('0' + (10 - sum % 10) % 10);
        }
    }
}
