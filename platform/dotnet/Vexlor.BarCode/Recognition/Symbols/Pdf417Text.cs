using System;
using System.Collections.Generic;
using System.Numerics;
using System.Text;

namespace Vexlor.BarCode.Recognition.Symbols
{
    /// <summary>
    /// The data codewords of the PDF417 family turned into text: text compaction (two
    /// characters a codeword in four sub-modes), byte compaction (six bytes in five
    /// codewords, base 900), numeric compaction (up to 44 digits in 15 codewords),
    /// ECI designators, the Macro PDF417 control block, and MicroPDF417's first-codeword
    /// signals (Code 128 emulation and linkage).
    /// </summary>
    internal static class Pdf417Text
    {
        private const int TextLatch = 900, ByteLatch = 901, NumericLatch = 902, ByteShift = 913,
            ByteLatchSix = 924, EciCharset = 927, EciGeneral = 926, EciUser = 925,
            MacroOptional = 923, ReaderInit = 921;

        internal const int MacroBlock = 928, MacroTerminator = 922;

        private const string Mixed = "0123456789&\r\t,:#-.$/+%*=^";
        private const string Punctuation = ";<>@[\\]_`~!\r\t,:\n-.$/\"|*()?{}'";

        /// <summary>What a symbol says: its text, its bytes, whether it is GS1 data, and the
        /// extended details (Macro PDF417 fields, reader initialisation, linkage, emulation).</summary>
        internal sealed class Message
        {
            public string Text { get; init; }

            public byte[] Bytes { get; init; }

            public bool Gs1 { get; init; }

            public SymbolDetails Details { get; init; }
        }

        private enum Sub { Alpha, Lower, Mixed, Punct }

        /// <summary>The message, or null when the codewords break the encodation's rules.</summary>
        public static Message Decode(int[] data, bool micro)
        {
            var details = new SymbolDetails();
            var bytes = new List<byte>();
            var text = new StringBuilder();
            Encoding encoding = Latin1;
            bool gs1 = false;
            int at = 0;
            // Bytes gathered so far are turned into text in the encoding that was in force for them.
            void Flush()
            {
                if (bytes.Count == 0)
                    return;
                text.Append(encoding.GetString(bytes.ToArray()));
                bytes.Clear();
            }
            var all = new List<byte>();
            void AddByte(int b)
            {
                bytes.Add((byte)b);
                all.Add((byte)b);
            }
            if (micro && data.Length > 0 && data[0] >= 903 && data[0] <= 912)
            {
                // The first codeword signals Code 128 emulation: 903-907, or 908-912 when linked.
                details.Code128Emulation = true;
                details.Linked = data[0] >= 908;
                int kind = (data[0] - 903) % 5;
                gs1 = kind == 0;
                at = 1;
            }
            else if (micro && data.Length > 0 && data[0] == 918)
            {
                details.Linked = true;
                at = 1;
            }
            if (at < data.Length && data[at] == ReaderInit)
            {
                details.ReaderInitialization = true;
                ++at;
            }
            int mode = TextLatch;
            Sub sub = Sub.Alpha;
            while (at < data.Length)
            {
                int code = data[at];
                if (code == MacroBlock)
                {
                    Flush();
                    if (!Macro(data, ref at, details))
                        return null;
                    continue;
                }
                if (code == MacroTerminator)
                {
                    (details.Macro ??= new MacroPdf417Fields()).Terminator = true;
                    ++at;
                    continue;
                }
                if (code == EciCharset || code == EciGeneral || code == EciUser)
                {
                    int length = code == EciGeneral ? 3 : 2;
                    if (at + length > data.Length)
                        return null;
                    Flush();
                    if (code == EciCharset)
                        encoding = EciEncodings.For(data[at + 1]) ?? encoding;
                    at += length;
                    continue;
                }
                if (code == TextLatch || code == ByteLatch || code == ByteLatchSix || code == NumericLatch)
                {
                    mode = code;
                    sub = Sub.Alpha;
                    ++at;
                    continue;
                }
                if (code == ByteShift)
                {
                    if (at + 1 >= data.Length)
                        return null;
                    AddByte(data[at + 1]);
                    at += 2;
                    continue;
                }
                if (code >= 900)
                    return null;
                switch (mode)
                {
                    case TextLatch:
                        Flush();
                        at = TextCompaction(data, at, text, ref sub);
                        break;
                    case NumericLatch:
                        Flush();
                        at = NumericCompaction(data, at, text);
                        if (at < 0)
                            return null;
                        break;
                    default:
                        at = ByteCompaction(data, at, mode == ByteLatchSix, AddByte);
                        break;
                }
            }
            Flush();
            string result = text.ToString();
            // A trailing pad is no data.
            return new Message
            {
                Text = gs1 ? result : result,
                Bytes = all.Count > 0 ? all.ToArray() : Latin1.GetBytes(result),
                Gs1 = gs1,
                Details = details,
            };
        }

        private static readonly Encoding Latin1 = Encoding.Latin1;

        /// <summary>Text compaction up to the next codeword of 900 or more; returns where it stopped.</summary>
        private static int TextCompaction(int[] data, int at, StringBuilder text, ref Sub sub)
        {
            Sub? shifted = null;
            for (; at < data.Length && data[at] < 900; ++at)
            {
                foreach (int value in new[] { data[at] / 30, data[at] % 30 })
                {
                    Sub current = shifted ?? sub;
                    shifted = null;
                    switch (current)
                    {
                        case Sub.Alpha when value < 26:
                            text.Append((char)('A' + value));
                            break;
                        case Sub.Lower when value < 26:
                            text.Append((char)('a' + value));
                            break;
                        case Sub.Alpha or Sub.Lower or Sub.Mixed when value == 26:
                            text.Append(' ');
                            break;
                        case Sub.Alpha or Sub.Mixed when value == 27:
                            sub = Sub.Lower;
                            break;
                        case Sub.Lower when value == 27:
                            shifted = Sub.Alpha;
                            break;
                        case Sub.Alpha or Sub.Lower when value == 28:
                            sub = Sub.Mixed;
                            break;
                        case Sub.Mixed when value == 28:
                            sub = Sub.Alpha;
                            break;
                        case Sub.Alpha or Sub.Lower or Sub.Mixed when value == 29:
                            shifted = Sub.Punct;
                            break;
                        case Sub.Mixed when value == 25:
                            sub = Sub.Punct;
                            break;
                        case Sub.Mixed:
                            text.Append(Mixed[value]);
                            break;
                        case Sub.Punct when value == 29:
                            // From the punctuation sub-mode latched: back to upper case; shifted: nothing.
                            if (current == sub)
                                sub = Sub.Alpha;
                            break;
                        case Sub.Punct:
                            text.Append(Punctuation[value]);
                            break;
                    }
                }
            }
            return at;
        }

        /// <summary>Byte compaction: five codewords make six bytes, base 900. Under latch 901 the last group
        /// (one to five codewords) holds one byte each, under 924 every group makes six.</summary>
        private static int ByteCompaction(int[] data, int at, bool wholeGroups, Action<int> add)
        {
            int end = at;
            while (end < data.Length && data[end] < 900)
                ++end;
            int groups = wholeGroups ? (end - at) / 5 : (end - at - 1) / 5;
            for (int g = 0; g < groups; ++g, at += 5)
            {
                long value = 0;
                for (int k = 0; k < 5; ++k)
                    value = value * 900 + data[at + k];
                for (int k = 5; k >= 0; --k)
                    add((int)(value >> (8 * k) & 0xFF));
            }
            for (; at < end; ++at)
                add(data[at] & 0xFF);
            return end;
        }

        /// <summary>Numeric compaction: groups of up to 15 codewords, each a base-900 number whose decimal form
        /// after its leading 1 is the digits; -1 for a group that holds no such number.</summary>
        private static int NumericCompaction(int[] data, int at, StringBuilder text)
        {
            while (at < data.Length && data[at] < 900)
            {
                int count = 0;
                BigInteger value = BigInteger.Zero;
                while (count < 15 && at < data.Length && data[at] < 900)
                {
                    value = value * 900 + data[at++];
                    ++count;
                }
                string digits = value.ToString();
                if (digits.Length < 2 || digits[0] != '1')
                    return -1;
                text.Append(digits, 1, digits.Length - 1);
            }
            return at;
        }

        /// <summary>The Macro PDF417 control block: segment index, file id, optional fields.</summary>
        private static bool Macro(int[] data, ref int at, SymbolDetails details)
        {
            MacroPdf417Fields macro = details.Macro ??= new MacroPdf417Fields();
            ++at;
            if (at + 2 > data.Length)
                return false;
            var index = new StringBuilder();
            if (NumericCompaction(data[at..(at + 2)], 0, index) < 0)
                return false;
            macro.SegmentIndex = int.Parse(index.ToString());
            at += 2;
            var fileId = new StringBuilder();
            while (at < data.Length && data[at] < 900)
                fileId.Append(data[at++].ToString("D3"));
            macro.FileId = fileId.ToString();
            while (at < data.Length && data[at] == MacroOptional)
            {
                if (at + 1 >= data.Length)
                    return false;
                int field = data[at + 1];
                at += 2;
                int start = at;
                while (at < data.Length && data[at] < 900)
                    ++at;
                int[] values = data[start..at];
                var fieldText = new StringBuilder();
                if (field is 0 or 3 or 4)
                {
                    Sub sub = Sub.Alpha;
                    TextCompaction(values, 0, fieldText, ref sub);
                }
                else if (NumericCompaction(values, 0, fieldText) < 0)
                {
                    return false;
                }
                string value = fieldText.ToString();
                switch (field)
                {
                    case 0: macro.FileName = value; break;
                    case 1 when int.TryParse(value, out int count): macro.SegmentCount = count; break;
                    case 2 when long.TryParse(value, out long stamp): macro.TimeStamp = stamp; break;
                    case 3: macro.Sender = value; break;
                    case 4: macro.Addressee = value; break;
                    case 5 when long.TryParse(value, out long size): macro.FileSize = size; break;
                    case 6 when int.TryParse(value, out int sum): macro.Checksum = sum; break;
                }
            }
            if (at < data.Length && data[at] == MacroTerminator)
            {
                macro.Terminator = true;
                ++at;
            }
            return true;
        }
    }
}
