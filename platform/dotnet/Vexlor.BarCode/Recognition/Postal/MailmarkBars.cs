using System;
using System.Collections.Generic;
using System.Linq;
using System.Text;
using Vexlor.BarCode.Recognition.Primitives;

namespace Vexlor.BarCode.Recognition.Postal
{
    /// <summary>
    /// The 4-state Mailmark, barcode C (66 bars) and L (78 bars), after Royal
    /// Mail's public encoding: every three bars are an extender group of six
    /// bits, the groups in a fixed shuffle are data and check symbols (three of
    /// six bits set), the symbols are numbers under a Reed-Solomon code over
    /// GF(32), and the data numbers, read in mixed radix, are the fields. The
    /// text is the fields as <c>MailmarkCodetext</c> composes them: format,
    /// version, class, supply chain (2 or 6 digits), item, destination plus DPS.
    /// </summary>
    internal static class MailmarkBars
    {
        /// <summary>The symbols of the numbers: 32 for the odd (and check) ones, 30 for the even.</summary>
        private static readonly int[] s_odd =
        {
            0x01, 0x02, 0x04, 0x07, 0x08, 0x0B, 0x0D, 0x0E, 0x10, 0x13, 0x15, 0x16, 0x19, 0x1A, 0x1C, 0x1F,
            0x20, 0x23, 0x25, 0x26, 0x29, 0x2A, 0x2C, 0x2F, 0x31, 0x32, 0x34, 0x37, 0x38, 0x3B, 0x3D, 0x3E,
        };
        private static readonly int[] s_even =
        {
            0x03, 0x05, 0x06, 0x09, 0x0A, 0x0C, 0x0F, 0x11, 0x12, 0x14, 0x17, 0x18, 0x1B, 0x1D, 0x1E,
            0x21, 0x22, 0x24, 0x27, 0x28, 0x2B, 0x2D, 0x2E, 0x30, 0x33, 0x35, 0x36, 0x39, 0x3A, 0x3C,
        };

        /// <summary>The layout of one barcode: the extender group of each symbol, the last data number
        /// in radix 30, the data numbers, and the supply chain's digits.</summary>
        private sealed record Layout(int[] Groups, int LastEven, int DataCount, int ChainDigits)
        {
            public int ChainRange => ChainDigits == 2 ? 100 : 1_000_000;
        }

        private static readonly Layout s_barcodeC = new(
            new[] { 3, 5, 7, 11, 13, 14, 16, 17, 19, 0, 1, 2, 4, 6, 8, 9, 10, 12, 15, 18, 20, 21 }, 8, 16, 2);
        private static readonly Layout s_barcodeL = new(
            new[] { 2, 5, 7, 8, 13, 14, 15, 16, 21, 22, 23, 0, 1, 3, 4, 6, 9, 10, 11, 12, 17, 18, 19, 20, 24, 25 }, 10, 19, 6);

        private static readonly GaloisField s_field = GaloisField.Binary(32, 0x25);

        /// <summary>The destination's post code formats (A letter, L the letters of the inward code,
        /// N digit, S space) in the order of their ranges; value 0 is the international designation.</summary>
        private static readonly string[] s_postCodes =
            { "ANANLLNLS", "AANNLLNLS", "AANNNLLNL", "AANANLLNL", "ANNLLNLSS", "ANNNLLNLS" };
        private const string International = "XY11     ";

        private static string CharactersOf(char kind) => kind switch
        {
            'A' => "ABCDEFGHIJKLMNOPQRSTUVWXYZ",
            'L' => "ABDEFGHJLNPQRSTUWXYZ",
            'N' => "0123456789",
            _ => " ",
        };

        private const string Classes = "0123456789ABCDE";

        /// <summary>The text of the bars' states ('0' full, '1' ascender, '2' descender, '3' tracker),
        /// errors the check numbers can mend mended; null when they are no Mailmark or the check fails.</summary>
        public static string Decode(string states)
        {
            Layout layout = states.Length switch { 66 => s_barcodeC, 78 => s_barcodeL, _ => null };
            if (layout == null)
                return null;
            int count = layout.Groups.Length, data = layout.DataCount;
            var numbers = new int[count];
            var erasures = new List<int>();
            for (int k = 0; k < count; ++k)
            {
                int group = layout.Groups[k];
                int symbol = Extender(states.AsSpan(3 * group, 3), odd: group % 2 == 1);
                numbers[k] = Array.IndexOf(k <= layout.LastEven ? s_even : s_odd, symbol);
                if (numbers[k] < 0)
                {
                    // Not a symbol of its kind: a known error, whose place the check numbers need not find.
                    erasures.Add(k);
                    numbers[k] = 0;
                }
            }
            if (!ReedSolomon.Decode(s_field, numbers, count - data, 1, erasures.ToArray(), out _) || ReedSolomon.Uniform(numbers))
                return null;
            if (numbers.Take(layout.LastEven + 1).Any(n => n >= s_even.Length))
                return null;
            UInt128 value = 0;
            for (int k = 0; k < data; ++k)
                value = value * (k <= layout.LastEven ? 30u : 32u) + (uint)numbers[k];
            return Fields(value, layout);
        }

        /// <summary>A group's six bits from its three bars: each bar carries bits 5-j and 2-j, an even
        /// group's upper bit as an ascender, an odd group's as a descender.</summary>
        private static int Extender(ReadOnlySpan<char> bars, bool odd)
        {
            int value = 0;
            for (int j = 0; j < 3; ++j)
            {
                int high = 1 << (5 - j), low = 1 << (2 - j);
                (int ascender, int descender) = odd ? (low, high) : (high, low);
                value |= bars[j] switch { '0' => high | low, '1' => ascender, '2' => descender, _ => 0 };
            }
            return value;
        }

        /// <summary>The fields of the consolidated value, least significant first: version, format,
        /// class, supply chain, item and destination; null when one is out of its range.</summary>
        private static string Fields(UInt128 value, Layout layout)
        {
            int Next(uint radix)
            {
                int part = (int)(value % radix);
                value /= radix;
                return part;
            }
            int version = Next(4), format = Next(5), mailClass = Next(15);
            int chain = Next((uint)layout.ChainRange), item = Next(100_000_000);
            if (value > ulong.MaxValue || PostCode((ulong)value) is not { } destination)
                return null;
            return new StringBuilder()
                .Append((char)('0' + format)).Append((char)('1' + version)).Append(Classes[mailClass])
                .Append(chain.ToString().PadLeft(layout.ChainDigits, '0')).Append(item.ToString("D8"))
                .Append(destination).ToString();
        }

        /// <summary>The destination post code plus DPS of its value: each format's codes follow the
        /// previous format's, read in the mixed radix of their characters.</summary>
        private static string PostCode(ulong value)
        {
            if (value == 0)
                return International;
            ulong start = 1;
            foreach (string format in s_postCodes)
            {
                ulong size = format.Aggregate(1ul, (n, kind) => n * (ulong)CharactersOf(kind).Length);
                if (value - start < size)
                {
                    ulong rest = value - start;
                    var code = new char[format.Length];
                    for (int i = format.Length - 1; i >= 0; --i)
                    {
                        string characters = CharactersOf(format[i]);
                        code[i] = characters[(int)(rest % (ulong)characters.Length)];
                        rest /= (ulong)characters.Length;
                    }
                    return new string(code);
                }
                start += size;
            }
            return null;
        }
    }
}
