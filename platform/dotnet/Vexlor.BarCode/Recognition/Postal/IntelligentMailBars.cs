using System;
using System.Numerics;
using System.Text;

namespace Vexlor.BarCode.Recognition.Postal
{
    /// <summary>
    /// The USPS Intelligent Mail barcode (OneCode), after the USPS's public encoding: 65
    /// bars, each ascender and descender one bit of ten 13-bit characters; a character
    /// is a codeword's 5-of-13 or 2-of-13 pattern, inverted where a bit of the 11-bit
    /// frame check sequence (a CRC over the binary data) is set; the codewords, read in
    /// mixed radix, are the binary data, and that is the routing code and the tracking
    /// code. The text is the tracking code's 20 digits and the routing code's 0, 5, 9 or 11.
    /// </summary>
    internal static class IntelligentMailBars
    {
        public const int Bars = 65;

        /// <summary>For character i's bit j (13 i + j), the bar that carries it, counted from 1: bars 1 to 65
        /// are the descenders of the bars from the left, 66 to 130 their ascenders.</summary>
        private static readonly byte[] s_barOfBit =
        {
            67, 6, 78, 16, 86, 95, 34, 40, 45, 113, 117, 121, 62, 87, 18, 104, 41, 76, 57, 119, 115, 72, 97,
            2, 127, 26, 105, 35, 122, 52, 114, 7, 24, 82, 68, 63, 94, 44, 77, 112, 70, 100, 39, 30, 107,
            15, 125, 85, 10, 65, 54, 88, 20, 106, 46, 66, 8, 116, 29, 61, 99, 80, 90, 37, 123, 51, 25, 84,
            129, 56, 4, 109, 96, 28, 36, 47, 11, 71, 33, 102, 21, 9, 17, 49, 124, 79, 64, 91, 42, 69, 53,
            60, 14, 1, 27, 103, 126, 75, 89, 50, 120, 19, 32, 110, 92, 111, 130, 59, 31, 12, 81, 43, 55,
            5, 74, 22, 101, 128, 58, 118, 48, 108, 38, 98, 93, 23, 83, 13, 73, 3,
        };

        /// <summary>The codeword of each 13-bit pattern (-1 for none): the 1287 patterns of five bits set
        /// first, then the 78 of two.</summary>
        private static readonly short[] s_codewordOf = CodewordTable();

        /// <summary>The patterns of <paramref name="bits"/> bits set in the specification's order: a pattern
        /// and its mirror image (13 bits reversed) side by side from the front, those that are their own
        /// mirror image from the back.</summary>
        private static int[] Patterns(int bits, int count)
        {
            var table = new int[count];
            int front = 0, back = count - 1;
            for (int pattern = 0; pattern < 1 << 13; ++pattern)
            {
                if (BitOperations.PopCount((uint)pattern) != bits)
                    continue;
                int mirror = (int)(ReverseBits((uint)pattern) >> 19);
                if (mirror < pattern)
                    continue;
                if (mirror == pattern)
                {
                    table[back--] = pattern;
                }
                else
                {
                    table[front++] = pattern;
                    table[front++] = mirror;
                }
            }
            return table;
        }

        private static uint ReverseBits(uint v)
        {
            uint r = 0;
            for (int i = 0; i < 32; ++i, v >>= 1)
                r = (r << 1) | (v & 1);
            return r;
        }

        private static short[] CodewordTable()
        {
            var codewords = new short[1 << 13];
            Array.Fill(codewords, (short)-1);
            int[] five = Patterns(5, 1287), two = Patterns(2, 78);
            for (int i = 0; i < five.Length; ++i)
                codewords[five[i]] = (short)i;
            for (int i = 0; i < two.Length; ++i)
                codewords[two[i]] = (short)(five.Length + i);
            return codewords;
        }

        /// <summary>The text of the bars' states ('0' full, '1' ascender, '2' descender, '3' tracker),
        /// left to right; null when they are no Intelligent Mail barcode or its check sequence fails.</summary>
        public static string Decode(string states)
        {
            if (states.Length != Bars)
                return null;
            int frameCheck = 0;
            var codewords = new int[10];
            for (int i = 0; i < 10; ++i)
            {
                int character = 0;
                for (int j = 0; j < 13; ++j)
                {
                    int bar = s_barOfBit[13 * i + j] - 1;
                    char state = states[bar % Bars];
                    bool ink = bar < Bars ? state is '0' or '2' : state is '0' or '1';
                    if (ink)
                        character |= 1 << j;
                }
                // Eight or eleven bits set: the inverse of a codeword's pattern, for a set bit of the check.
                int set = BitOperations.PopCount((uint)character);
                if (set is 8 or 11)
                {
                    character ^= 0x1FFF;
                    frameCheck |= 1 << i;
                }
                codewords[i] = s_codewordOf[character];
                if (codewords[i] < 0)
                    return null;
            }
            // The last codeword is doubled, the first carries the check's eleventh bit as 659 more.
            if (codewords[9] % 2 != 0 || codewords[9] / 2 >= 636)
                return null;
            codewords[9] /= 2;
            if (codewords[0] >= 659)
            {
                codewords[0] -= 659;
                frameCheck |= 1 << 10;
            }
            if (codewords[0] >= 659)
                return null;
            UInt128 value = (uint)codewords[0];
            for (int i = 1; i < 9; ++i)
                value = value * 1365 + (uint)codewords[i];
            value = value * 636 + (uint)codewords[9];
            if (value >> 102 != 0 || FrameCheck(value) != frameCheck)
                return null;
            return Fields(value);
        }

        /// <summary>The CRC of the 102 bits of binary data, most significant first: generator 0xF35,
        /// all ones to start.</summary>
        private static int FrameCheck(UInt128 value)
        {
            int check = 0x7FF;
            for (int bit = 101; bit >= 0; --bit)
            {
                int data = (int)(value >> bit) & 1;
                bool feedback = ((check >> 10) & 1) != data;
                check = ((check << 1) ^ (feedback ? 0xF35 : 0)) & 0x7FF;
            }
            return check;
        }

        /// <summary>The tracking code (its second digit in radix 5) and the routing code, whose lengths
        /// take the ranges one after another; null for a value beyond the last range.</summary>
        private static string Fields(UInt128 value)
        {
            var tracking = new char[20];
            for (int i = 19; i >= 2; --i)
            {
                tracking[i] = (char)('0' + (int)(value % 10));
                value /= 10;
            }
            tracking[1] = (char)('0' + (int)(value % 5));
            value /= 5;
            tracking[0] = (char)('0' + (int)(value % 10));
            value /= 10;
            string routing;
            if (value == 0)
                routing = "";
            else if (value <= 100_000)
                routing = ((ulong)value - 1).ToString("D5");
            else if (value <= 1_000_100_000)
                routing = ((ulong)value - 100_001).ToString("D9");
            else if (value <= 101_000_100_000)
                routing = ((ulong)value - 1_000_100_001).ToString("D11");
            else
                return null;
            return new StringBuilder(31).Append(tracking).Append(routing).ToString();
        }
    }
}
