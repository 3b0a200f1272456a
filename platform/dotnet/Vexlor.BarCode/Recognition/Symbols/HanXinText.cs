using System;
using System.Collections.Generic;
using System.Text;
using Vexlor.BarCode.Recognition.Primitives;

namespace Vexlor.BarCode.Recognition.Symbols
{
    /// <summary>
    /// Han Xin Code's data bits: segments, each a mode indicator of four bits and its
    /// characters up to the mode's own terminator: digits three in ten bits, text in two
    /// sub-modes of six bits, bytes after a count of thirteen bits, the two common
    /// Chinese regions of GB 2312 in twelve bits, GB 18030's two-byte characters in
    /// fifteen bits and its four-byte ones in twenty-one; ECI designators as the QR
    /// family writes them. The data ends with a zero indicator, or where the bits do.
    /// </summary>
    internal static class HanXinText
    {
        private const int Numeric = 1, Text = 2, Binary = 3, RegionOne = 4, RegionTwo = 5, TwoByte = 6, FourByte = 7, Eci = 8;

        private static readonly Encoding s_gb18030 = EciEncodings.For(32);

        /// <summary>What the data codewords say; null when they break the modes' rules.</summary>
        public static SymbolMessage Decode(byte[] codewords)
        {
            var bits = BitReader.FromValues(Array.ConvertAll(codewords, c => (int)c), 8);
            var message = new SymbolMessage();
            var bytes = new List<byte>();
            while (bits.Remaining >= 4)
            {
                int mode = bits.Read(4);
                if (mode == 0)
                    break;
                bool chinese = mode is RegionOne or RegionTwo or TwoByte or FourByte;
                bool read = mode switch
                {
                    Numeric => Digits(bits, bytes),
                    Text => Characters(bits, bytes),
                    Binary => Bytes(bits, bytes),
                    RegionOne or RegionTwo => Regions(bits, mode, bytes),
                    TwoByte => TwoBytes(bits, bytes),
                    FourByte => FourBytes(bits, bytes),
                    Eci => message.AllBytes.Length == 0 && bytes.Count == 0 && QrData.Eci(bits, message),
                    _ => false,
                };
                if (!read)
                    return null;
                // The Chinese modes' characters are GB 18030's; the other modes' bytes are in the
                // ECI's character set, ISO 8859-1 without one.
                byte[] run = bytes.ToArray();
                bytes.Clear();
                if (chinese)
                    message.Text(s_gb18030.GetString(run), run);
                else if (run.Length > 0)
                    message.Bytes(run);
            }
            return message;
        }

        /// <summary>Groups of three digits in ten bits; the terminator 1021 to 1023 says how many digits
        /// the last group had.</summary>
        private static bool Digits(BitReader bits, List<byte> bytes)
        {
            var groups = new List<int>();
            while (bits.Remaining >= 10)
            {
                int value = bits.Read(10);
                if (value >= 1021)
                {
                    int last = value - 1020;
                    for (int g = 0; g < groups.Count; ++g)
                        bytes.AddRange(Encoding.ASCII.GetBytes(groups[g].ToString(g == groups.Count - 1 ? "D" + last : "D3")));
                    return groups.Count > 0 && (groups[^1] < (last == 1 ? 10 : last == 2 ? 100 : 1000));
                }
                if (value > 999)
                    return false;
                groups.Add(value);
            }
            return false;
        }

        /// <summary>Six bits a character in two sub-modes: letters and digits, and the rest of ASCII;
        /// 62 changes sub-mode, 63 ends the text.</summary>
        private static bool Characters(BitReader bits, List<byte> bytes)
        {
            bool first = true;
            while (bits.Remaining >= 6)
            {
                int value = bits.Read(6);
                if (value == 63)
                    return true;
                if (value == 62)
                {
                    first = !first;
                    continue;
                }
                int character = first
                    ? value < 10 ? '0' + value : value < 36 ? 'A' + value - 10 : 'a' + value - 36
                    : value < 28 ? value : value < 44 ? ' ' + value - 28 : value < 51 ? ':' + value - 44
                    : value < 57 ? '[' + value - 51 : '{' + value - 57;
                bytes.Add((byte)character);
            }
            return false;
        }

        private static bool Bytes(BitReader bits, List<byte> bytes)
        {
            if (bits.Remaining < 13)
                return false;
            int count = bits.Read(13);
            if (bits.Remaining < 8 * count)
                return false;
            for (int i = 0; i < count; ++i)
                bytes.Add((byte)bits.Read(8));
            return true;
        }

        /// <summary>Twelve bits a character of GB 2312's common regions: region one is rows B0 to D7, then
        /// rows A1 to A3 and A8 A1 to A8 C0; region two rows D8 to F7. 4095 ends the mode, 4094 goes over
        /// to the other region.</summary>
        private static bool Regions(BitReader bits, int mode, List<byte> bytes)
        {
            bool one = mode == RegionOne;
            while (bits.Remaining >= 12)
            {
                int value = bits.Read(12);
                if (value == 4095)
                    return true;
                if (value == 4094)
                {
                    one = !one;
                    continue;
                }
                int first, second;
                if (!one)
                {
                    if (value >= 32 * 94)
                        return false;
                    (first, second) = (0xD8 + value / 94, 0xA1 + value % 94);
                }
                else if (value < 40 * 94)
                {
                    (first, second) = (0xB0 + value / 94, 0xA1 + value % 94);
                }
                else if (value < 43 * 94)
                {
                    (first, second) = (0xA1 + (value - 40 * 94) / 94, 0xA1 + (value - 40 * 94) % 94);
                }
                else if (value < 43 * 94 + 32)
                {
                    (first, second) = (0xA8, 0xA1 + value - 43 * 94);
                }
                else
                {
                    return false;
                }
                bytes.Add((byte)first);
                bytes.Add((byte)second);
            }
            return false;
        }

        /// <summary>Fifteen bits a GB 18030 two-byte character, 190 to a first byte (second bytes 40 to 7E
        /// and 80 to FE); 32767 ends the mode.</summary>
        private static bool TwoBytes(BitReader bits, List<byte> bytes)
        {
            while (bits.Remaining >= 15)
            {
                int value = bits.Read(15);
                if (value == 32767)
                    return true;
                int first = 0x81 + value / 190, second = value % 190;
                if (first > 0xFE)
                    return false;
                bytes.Add((byte)first);
                bytes.Add((byte)(second + (second <= 0x3E ? 0x40 : 0x41)));
            }
            return false;
        }

        /// <summary>One GB 18030 four-byte character in twenty-one bits, each with its own indicator.</summary>
        private static bool FourBytes(BitReader bits, List<byte> bytes)
        {
            if (bits.Remaining < 21)
                return false;
            int value = bits.Read(21);
            if (value >= 126 * 10 * 126 * 10)
                return false;
            bytes.Add((byte)(0x81 + value / 12600));
            bytes.Add((byte)(0x30 + value / 1260 % 10));
            bytes.Add((byte)(0x81 + value / 10 % 126));
            bytes.Add((byte)(0x30 + value % 10));
            return true;
        }
    }
}
