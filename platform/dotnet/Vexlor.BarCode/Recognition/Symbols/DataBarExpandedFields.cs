using System;
using System.Text;
using Vexlor.BarCode.Recognition.Primitives;
using Vexlor.BarCode.Symbols;

namespace Vexlor.BarCode.Recognition.Symbols
{
    /// <summary>
    /// The data of a DataBar Expanded symbol: a linkage flag, an encodation method
    /// that may compress the leading GTIN with a weight, price or date, then element
    /// strings in the general-purpose encodation: digits two to seven bits, letters
    /// five or six (alphanumeric) and the ISO 646 set five to eight, with latches
    /// between the three; FNC1 ends a variable-length field and returns to digits.
    /// </summary>
    internal static class DataBarExpandedFields
    {
        public const char Separator = '\u001d';

        private const string IsoPunctuation = "!\"%&'()*+,-./:;<=>?_ ";

        /// <summary>The element strings, FNC1 as the separator; null when the bits hold none.</summary>
        public static string Decode(BitReader bits)
        {
            var text = new StringBuilder();
            bits.Skip(1); // the linkage flag
            bool general;
            if (bits.Read(1) == 1)
            {
                // The symbol's length field, then (01), its first digit in four bits.
                bits.Skip(2);
                int first = bits.Read(4);
                if (first > 9)
                    return null;
                Gtin(text, first, bits);
                general = true;
            }
            else if (bits.Read(1) == 0)
            {
                bits.Skip(2);
                general = true;
            }
            else
            {
                general = Compressed(text, bits);
                if (text.Length == 0)
                    return null;
            }
            if (general && !GeneralPurpose(text, bits))
                return null;
            return text.Length > 0 ? text.ToString() : null;
        }

        /// <summary>The methods that start with 01: (01) with a GTIN starting 9 and a weight, price
        /// or date. Returns whether general-purpose data follows.</summary>
        private static bool Compressed(StringBuilder text, BitReader bits)
        {
            int method = bits.Read(2);
            if (method == 0b00)
            {
                // (01) and (3103): a weight in kilograms to three decimals.
                Gtin(text, 9, bits);
                text.Append("3103").Append(bits.Read(15).ToString("D6"));
                return false;
            }
            if (method == 0b01)
            {
                // (01) and (3202) or (3203): a weight in pounds.
                Gtin(text, 9, bits);
                int weight = bits.Read(15);
                text.Append(weight < 10000 ? "3202" : "3203").Append((weight < 10000 ? weight : weight - 10000).ToString("D6"));
                return false;
            }
            if (method == 0b10)
            {
                // (01) and (392x), or (393x) with the currency: the price follows as general-purpose data.
                bool currency = bits.Read(1) == 1;
                bits.Skip(2); // the symbol's length field
                Gtin(text, 9, bits);
                int decimals = bits.Read(2);
                text.Append(currency ? "393" : "392").Append(decimals);
                if (currency)
                {
                    int iso = bits.Read(10);
                    if (iso > 999)
                        return Fail(text);
                    text.Append(iso.ToString("D3"));
                }
                return true;
            }
            // (01), (310x) or (320x), and one of the dates (11), (13), (15), (17).
            int kind = bits.Read(3);
            Gtin(text, 9, bits);
            int weightField = bits.Read(20);
            if (weightField >= 1_000_000)
                return Fail(text);
            text.Append((kind & 1) == 0 ? "310" : "320").Append(weightField / 100000).Append((weightField % 100000).ToString("D6"));
            int date = bits.Read(16);
            if (date != 38400)
            {
                int year = date / 384, month = date % 384 / 32 + 1, day = date % 32;
                if (month > 12)
                    return Fail(text);
                text.Append("1").Append((char)('1' + 2 * (kind >> 1))).Append($"{year:D2}{month:D2}{day:D2}");
            }
            return false;
        }

        private static bool Fail(StringBuilder text)
        {
            text.Clear();
            return false;
        }

        /// <summary>(01) and a GTIN-14: its first digit given, the next twelve in groups of three
        /// in ten bits each, then its check digit.</summary>
        private static void Gtin(StringBuilder text, int first, BitReader bits)
        {
            var digits = new StringBuilder().Append(first);
            for (int group = 0; group < 4; ++group)
            {
                int value = bits.Read(10);
                digits.Append(Math.Min(value, 999).ToString("D3"));
            }
            string gtin = digits.ToString();
            text.Append("01").Append(gtin).Append(CheckDigits.Gs1(gtin));
        }

        private enum Mode { Numeric, Alphanumeric, Iso }

        /// <summary>General-purpose data to the end of the bits, from digits or (<paramref name="alphanumeric"/>)
        /// from the alphanumeric set; false for values no encodation has.</summary>
        internal static bool GeneralPurpose(StringBuilder text, BitReader bits, bool alphanumeric = false)
        {
            Mode mode = alphanumeric ? Mode.Alphanumeric : Mode.Numeric;
            while (true)
            {
                int left = bits.Remaining;
                if (mode == Mode.Numeric)
                {
                    if (left < 7)
                    {
                        // A last odd digit takes four bits, plus one; zeros are padding.
                        if (left >= 4)
                        {
                            int last = bits.Read(4);
                            if (last > 10)
                                return false;
                            if (last > 0)
                                text.Append((char)('0' + last - 1));
                        }
                        return true;
                    }
                    if (bits.Peek(4) == 0)
                    {
                        bits.Skip(4);
                        mode = Mode.Alphanumeric;
                        continue;
                    }
                    int pair = bits.Read(7) - 8;
                    if (pair < 0 || pair > 120)
                        return false;
                    Digit(text, pair / 11);
                    Digit(text, pair % 11);
                    continue;
                }
                if (left < 5)
                    return true;
                if (bits.Peek(3) == 0)
                {
                    bits.Skip(3);
                    mode = Mode.Numeric;
                    continue;
                }
                int five = bits.Peek(5);
                if (five == 0b00100)
                {
                    bits.Skip(5);
                    mode = mode == Mode.Alphanumeric ? Mode.Iso : Mode.Alphanumeric;
                    continue;
                }
                if (five >= 5 && five <= 15)
                {
                    bits.Skip(5);
                    if (five == 15)
                    {
                        text.Append(Separator);
                        mode = Mode.Numeric;
                    }
                    else
                    {
                        text.Append((char)('0' + five - 5));
                    }
                    continue;
                }
                if (mode == Mode.Alphanumeric)
                {
                    if (left < 6)
                        return true;
                    int six = bits.Read(6);
                    if (six >= 32 && six <= 57)
                        text.Append((char)('A' + six - 32));
                    else if (six >= 58 && six <= 62)
                        text.Append("*,-./"[six - 58]);
                    else
                        return false;
                    continue;
                }
                if (left >= 7 && bits.Peek(7) >= 64 && bits.Peek(7) <= 115)
                {
                    int seven = bits.Read(7);
                    text.Append(seven < 90 ? (char)('A' + seven - 64) : (char)('a' + seven - 90));
                    continue;
                }
                if (left < 8)
                    return true;
                int eight = bits.Read(8) - 232;
                if (eight < 0 || eight >= IsoPunctuation.Length)
                    return false;
                text.Append(IsoPunctuation[eight]);
            }
        }

        private static void Digit(StringBuilder text, int digit) =>
            text.Append(digit == 10 ? Separator : (char)('0' + digit));
    }
}
