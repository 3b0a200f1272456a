namespace Vexlor.BarCode.Recognition.Linear
{
    /// <summary>
    /// Which characters of a Code 11 symbol are data and which are its check
    /// characters. Nothing in the bars says whether a symbol carries checks: a
    /// symbol drawn without them whose last character happens to equal the check
    /// of the characters before it looks exactly like one drawn with a check.
    /// The rule, so that no data is ever silently lost:
    /// <list type="bullet">
    /// <item>checksum validation Off: every character is data;</item>
    /// <item>otherwise the last two are taken for the checks C and K when both hold, else the last
    /// one for C when it holds and the data before it has at most ten characters (beyond ten, the
    /// symbology puts K after C, so a lone C there is no layout an encoder draws). C and K first:
    /// over nine characters or fewer their weights are the same, so K always equals the C of the data
    /// and C, and a symbol with both would else read with its C as data;</item>
    /// <item>checksum validation On: a symbol with neither layout is refused, and one with a layout
    /// that holds is strong (the caller says the symbols carry checks);</item>
    /// <item>by default a symbol with neither layout is all data, and the confidence is moderate
    /// either way: the characters taken for checks may have been data.</item>
    /// </list>
    /// The characters taken for checks are reported apart (the extended parameters' check sum), never
    /// dropped.
    /// </summary>
    internal static class Code11Checks
    {
        private const string Characters = "0123456789-";

        /// <summary>(data, check characters, confidence) of the characters read; null when refused.</summary>
        public static (string Data, string Checks, int Confidence)? Split(string read, Choice checksum)
        {
            if (checksum == Choice.Off)
                return (read, "", 80);
            int checks = 0;
            if (read.Length >= 3 && Check(read[..^2], 10) == read[^2] && Check(read[..^1], 9) == read[^1])
                checks = 2;
            else if (read.Length >= 2 && read.Length - 1 <= 10 && Check(read[..^1], 10) == read[^1])
                checks = 1;
            if (checksum == Choice.On)
                return checks == 0 ? null : (read[..^checks], read[^checks..], 100);
            return (read[..^checks], read[^checks..], 80);
        }

        /// <summary>Code 11's check character: weights 1 to <paramref name="most"/> from the right, modulo 11.</summary>
        private static char Check(string data, int most)
        {
            int sum = 0;
            for (int i = data.Length - 1, weight = 1; i >= 0; --i, weight = weight == most ? 1 : weight + 1)
            {
                int value = Characters.IndexOf(data[i]);
                if (value < 0)
                    return '\0';
                sum += value * weight;
            }
            return Characters[sum % 11];
        }
    }
}
