using System;
using System.Numerics;
using System.Text;
using Vexlor.BarCode.Recognition.Primitives;

namespace Vexlor.BarCode.Recognition.Symbols
{
    /// <summary>
    /// The data of a composite symbol's 2D component: a bit stream (from CC-A's base-928
    /// codewords, or from the bytes CC-B and CC-C carry), read by one of three encodation
    /// methods: "0" general-purpose element strings; "10" a date (11) or (17) in 16 bits
    /// and a lot number (10); "11" an AI (90) field that starts with up to three digits
    /// and a capital letter, in few bits, then an AI (21) or (8004) named in two bits.
    /// </summary>
    internal static class CompositeData
    {
        private const char Separator = DataBarExpandedFields.Separator;

        /// <summary>The capitals an AI (90) field's letter is written with in four bits, after a number below 31.</summary>
        private const string CommonLetters = "BDHIJKLNPQRSTVWZ";

        /// <summary>CC-A's bits: every seven codewords (and the last few) a base-928 number of ten bits
        /// a codeword less one; null for codewords that hold no such number.</summary>
        public static bool[] FromBase928(ReadOnlySpan<int> codewords)
        {
            int groups = (codewords.Length + 6) / 7;
            var bits = new bool[10 * codewords.Length - groups];
            int written = 0;
            for (int at = 0; at < codewords.Length; at += 7)
            {
                int count = Math.Min(7, codewords.Length - at);
                BigInteger value = BigInteger.Zero;
                for (int i = 0; i < count; ++i)
                {
                    if (codewords[at + i] < 0 || codewords[at + i] >= 928)
                        return null;
                    value = value * 928 + codewords[at + i];
                }
                int width = 10 * count - 1;
                if (!(value >> width).IsZero)
                    return null;
                for (int b = width - 1; b >= 0; --b)
                    bits[written++] = !(value >> b & 1).IsZero;
            }
            return bits;
        }

        /// <summary>The bits of bytes, most significant first.</summary>
        public static bool[] FromBytes(byte[] bytes)
        {
            var bits = new bool[8 * bytes.Length];
            for (int i = 0; i < bits.Length; ++i)
                bits[i] = (bytes[i / 8] >> (7 - i % 8) & 1) != 0;
            return bits;
        }

        /// <summary>The element strings, FNC1 as the separator; null when the bits hold none.</summary>
        public static string Decode(bool[] bits)
        {
            if (bits == null || bits.Length < 8)
                return null;
            var reader = new BitReader(bits);
            var text = new StringBuilder();
            bool ok = reader.Read(1) == 0 ? DataBarExpandedFields.GeneralPurpose(text, reader)
                : reader.Read(1) == 0 ? DateAndLot(text, reader)
                : Ai90(text, reader);
            if (!ok)
                return null;
            string data = text.ToString().TrimEnd(Separator);
            return data.Length > 0 && data[0] != Separator ? data : null;
        }

        /// <summary>"11" and the lot number, or the date, its AI in a bit, and a lot number unless FNC1 follows.</summary>
        private static bool DateAndLot(StringBuilder text, BitReader bits)
        {
            if (bits.Peek(2) == 0b11)
            {
                bits.Skip(2);
                text.Append("10");
                return DataBarExpandedFields.GeneralPurpose(text, bits);
            }
            if (bits.Remaining < 17)
                return false;
            int date = bits.Read(16);
            int year = date / 384, month = date % 384 / 32 + 1, day = date % 32;
            if (month > 12)
                return false;
            text.Append(bits.Read(1) == 0 ? "11" : "17").Append($"{year:D2}{month:D2}{day:D2}");
            var rest = new StringBuilder();
            if (!DataBarExpandedFields.GeneralPurpose(rest, bits))
                return false;
            if (rest.Length > 0 && rest[0] == Separator)
                text.Append(rest, 1, rest.Length - 1);
            else if (rest.Length > 0)
                text.Append("10").Append(rest);
            return true;
        }

        /// <summary>The AI (90) method: how its field goes on (alphanumeric, capitals and digits, or digits),
        /// the AI that follows it, the number and letter it starts with, then its rest and the rest of the data.</summary>
        private static bool Ai90(StringBuilder text, BitReader bits)
        {
            // 0 alphanumeric, 10 digits, 11 capitals and digits.
            bool alphanumeric = bits.Read(1) == 0, capitals = !alphanumeric && bits.Read(1) == 1;
            string following = bits.Read(1) == 0 ? null : bits.Read(1) == 0 ? "21" : "8004";
            int number = bits.Read(5);
            char letter;
            if (number < 31)
            {
                letter = CommonLetters[bits.Read(4)];
            }
            else
            {
                number = bits.Read(10);
                int index = bits.Read(5);
                if (number > 999 || index > 25)
                    return false;
                letter = (char)('A' + index);
            }
            if (bits.Remaining <= 0)
                return false;
            text.Append("90");
            if (number > 0)
                text.Append(number);
            text.Append(letter);
            int start = text.Length;
            if (capitals && !Capitals(text, bits))
                return false;
            if (!DataBarExpandedFields.GeneralPurpose(text, bits, alphanumeric))
                return false;
            if (following != null)
            {
                // The AI's own digits are left out after the separator that ends the (90) field.
                int end = text.ToString().IndexOf(Separator, start);
                if (end < 0)
                    return false;
                text.Insert(end + 1, following);
            }
            return true;
        }

        /// <summary>The (90) field's capitals (five bits) and digits (six), to the FNC1 ("11111") that ends it.</summary>
        private static bool Capitals(StringBuilder text, BitReader bits)
        {
            while (bits.Remaining >= 5)
            {
                int five = bits.Peek(5);
                if (five < 26)
                {
                    bits.Skip(5);
                    text.Append((char)('A' + five));
                    continue;
                }
                if (five == 31)
                {
                    bits.Skip(5);
                    text.Append(Separator);
                    return true;
                }
                int digit = bits.Read(6) - 52;
                if (digit < 0 || digit > 9)
                    return false;
                text.Append((char)('0' + digit));
            }
            return true;
        }
    }
}
