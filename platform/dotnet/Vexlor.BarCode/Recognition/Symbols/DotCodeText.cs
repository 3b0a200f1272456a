using System;
using System.Collections.Generic;

namespace Vexlor.BarCode.Recognition.Symbols
{
    /// <summary>
    /// DotCode's data codewords as text. Four code sets: C (where a symbol starts)
    /// holds digit pairs, A upper case and controls, B the printable characters,
    /// and binary mode bytes, six codewords (base 103) for five values (base 259).
    /// Each set has latches and shifts into the others, FNC1 (GS1 separators;
    /// first, data that is no GS1), FNC2 (an ECI designator; last, the structured
    /// append place), FNC3 (first: reader initialisation) and shifts to the upper
    /// half of the byte range. A B latch first, then 97-100, wraps the data in a
    /// message envelope ("[)&gt;" RS 05/06/12 ... RS EOT).
    /// </summary>
    internal static class DotCodeText
    {
        private enum CodeSet { A, B, C, Binary }

        private const byte Gs = 0x1d, Rs = 0x1e, Eot = 0x04;

        /// <summary>The message; null when the codewords break the code sets' rules.</summary>
        public static SymbolMessage Decode(int[] data)
        {
            var message = new SymbolMessage();
            var bytes = new List<byte>();
            var set = CodeSet.C;
            int at = 0, end = data.Length;
            byte[] envelopeEnd = Array.Empty<byte>();
            if (at < end && data[at] == 109)
            {
                message.Details.ReaderInitialization = true;
                ++at;
            }
            bool plain = at < end && data[at] == 107;
            if (plain)
                ++at;
            // Digits first (in set C) mark GS1 data.
            message.Gs1 = !plain && at < end && data[at] <= 100;
            // A structured append place ends the data: two characters and FNC2.
            if (end - at >= 3 && data[end - 1] == 108)
            {
                int? index = Place(data[end - 3]), count = Place(data[end - 2]);
                if (index != null && count != null && count >= 2 && index >= 1 && index <= count)
                {
                    message.Details.Sequence = new StructuredAppend(index.Value - 1, count.Value, "");
                    end -= 3;
                }
            }
            if (end - at >= 2 && data[at] == 106 && data[at + 1] >= 97 && data[at + 1] <= 100)
            {
                int kind = data[at + 1];
                bytes.AddRange(new byte[] { (byte)'[', (byte)')', (byte)'>', Rs });
                if (kind < 100)
                    bytes.AddRange(new byte[] { (byte)'0', (byte)(kind == 97 ? '5' : kind == 98 ? '6' : '2'), Gs });
                if (kind == 99)
                    bytes[^3] = (byte)'1';
                envelopeEnd = kind < 100 ? new[] { Rs, Eot } : new[] { Eot };
                set = CodeSet.B;
                at += 2;
            }
            while (at < end)
            {
                int cw = data[at++];
                switch (set)
                {
                    case CodeSet.C when cw < 100:
                        bytes.Add((byte)('0' + cw / 10));
                        bytes.Add((byte)('0' + cw % 10));
                        continue;
                    case CodeSet.C when cw == 100:
                        // (17) and (10) with the six digits between.
                        if (end - at < 3 || data[at] > 99 || data[at + 1] > 99 || data[at + 2] > 99)
                            return null;
                        bytes.Add((byte)'1');
                        bytes.Add((byte)'7');
                        for (int i = 0; i < 3; ++i)
                            Pair(bytes, data[at++]);
                        bytes.Add((byte)'1');
                        bytes.Add((byte)'0');
                        continue;
                    case CodeSet.C when cw <= 105 && cw >= 102:
                        if (!Characters(data, ref at, end, cw - 101, CodeSet.B, bytes))
                            return null;
                        continue;
                    case CodeSet.C when cw == 101:
                        set = CodeSet.A;
                        continue;
                    case CodeSet.C when cw == 106:
                        set = CodeSet.B;
                        continue;
                    case CodeSet.A or CodeSet.B when cw <= (set == CodeSet.A ? 95 : 100):
                        Character(set, cw, bytes);
                        continue;
                    case CodeSet.B when cw == 101:
                        if (!Characters(data, ref at, end, 1, CodeSet.A, bytes))
                            return null;
                        continue;
                    case CodeSet.B when cw == 102:
                        set = CodeSet.A;
                        continue;
                    case CodeSet.A when cw <= 101:
                        if (!Characters(data, ref at, end, cw - 95, CodeSet.B, bytes))
                            return null;
                        continue;
                    case CodeSet.A when cw == 102:
                        set = CodeSet.B;
                        continue;
                    case CodeSet.A or CodeSet.B when cw >= 103 && cw <= 105:
                        if (!Pairs(data, ref at, end, cw - 101, bytes))
                            return null;
                        continue;
                    case CodeSet.A or CodeSet.B when cw == 106:
                        set = CodeSet.C;
                        continue;
                    case CodeSet.Binary:
                        if (!Binary(data, ref at, end, ref set, bytes, message))
                            return null;
                        continue;
                }
                // What every set but binary shares.
                switch (cw)
                {
                    case 107:
                        bytes.Add(Gs);
                        break;
                    case 108:
                        if (!Eci(data, ref at, end, bytes, message))
                            return null;
                        break;
                    case 109:
                        // FNC3 elsewhere than first has no meaning for the data.
                        break;
                    case 110 or 111:
                        if (at >= end)
                            return null;
                        var upper = new List<byte>();
                        Character(cw == 110 ? CodeSet.A : CodeSet.B, data[at++], upper);
                        if (upper.Count != 1 || upper[0] >= 0x80)
                            return null;
                        bytes.Add((byte)(upper[0] + 0x80));
                        break;
                    case 112:
                        set = CodeSet.Binary;
                        break;
                    default:
                        return null;
                }
            }
            bytes.AddRange(envelopeEnd);
            Flush(bytes, message);
            return message;
        }

        /// <summary>A structured append place or count: 1-9 as digits, 10-35 as letters (set A values).</summary>
        private static int? Place(int cw) => cw switch
        {
            >= 17 and <= 25 => cw - 16,
            >= 33 and <= 58 => cw - 23,
            _ => null,
        };

        private static void Pair(List<byte> bytes, int cw)
        {
            bytes.Add((byte)('0' + cw / 10));
            bytes.Add((byte)('0' + cw % 10));
        }

        /// <summary>A character of set A or B.</summary>
        private static void Character(CodeSet set, int cw, List<byte> bytes)
        {
            if (set == CodeSet.A)
            {
                bytes.Add((byte)(cw < 64 ? cw + 32 : cw - 64));
                return;
            }
            switch (cw)
            {
                case < 96:
                    bytes.Add((byte)(cw + 32));
                    break;
                case 96:
                    bytes.Add((byte)'\r');
                    bytes.Add((byte)'\n');
                    break;
                default:
                    bytes.Add(cw switch { 97 => (byte)'\t', 98 => 0x1c, 99 => Gs, _ => Rs });
                    break;
            }
        }

        /// <summary>Shifted characters of another set.</summary>
        private static bool Characters(int[] data, ref int at, int end, int count, CodeSet set, List<byte> bytes)
        {
            for (int i = 0; i < count; ++i)
            {
                if (at >= end || data[at] > (set == CodeSet.A ? 95 : 100))
                    return false;
                Character(set, data[at++], bytes);
            }
            return true;
        }

        /// <summary>Shifted digit pairs.</summary>
        private static bool Pairs(int[] data, ref int at, int end, int count, List<byte> bytes)
        {
            for (int i = 0; i < count; ++i)
            {
                if (at >= end || data[at] > 99)
                    return false;
                Pair(bytes, data[at++]);
            }
            return true;
        }

        /// <summary>An ECI designator after FNC2: one codeword up to 39, else three.</summary>
        private static bool Eci(int[] data, ref int at, int end, List<byte> bytes, SymbolMessage message)
        {
            if (at >= end)
                return false;
            int eci = data[at++];
            if (eci >= 40)
            {
                if (end - at < 2)
                    return false;
                eci = (eci - 40) * 12769 + data[at] * 113 + data[at + 1] + 40;
                at += 2;
            }
            Designate(eci, bytes, message);
            return true;
        }

        /// <summary>The bytes so far in the character set they were in; those after in the one the designator
        /// names (an ECI that names none known here leaves the set as it was).</summary>
        private static void Designate(int eci, List<byte> bytes, SymbolMessage message)
        {
            Flush(bytes, message);
            message.Encoding = EciEncodings.For(eci) ?? message.Encoding;
        }

        /// <summary>Binary mode: base-103 groups up to a codeword above 102, which shifts to digit pairs
        /// (103-108) or ends the mode with a latch (109 A, 110 B, 111 C).</summary>
        private static bool Binary(int[] data, ref int at, int end, ref CodeSet set, List<byte> bytes,
                                   SymbolMessage message)
        {
            int first = at - 1;
            int stop = first;
            while (stop < end && data[stop] <= 102)
                ++stop;
            var values = new List<int>();
            for (int group = first; group < stop; group += 6)
            {
                int length = Math.Min(6, stop - group);
                if (length == 1)
                    return false;
                long value = 0;
                for (int i = 0; i < length; ++i)
                    value = value * 103 + data[group + i];
                var digits = new int[length - 1];
                for (int i = length - 2; i >= 0; --i, value /= 259)
                    digits[i] = (int)(value % 259);
                if (value != 0)
                    return false;
                values.AddRange(digits);
            }
            for (int i = 0; i < values.Count; ++i)
            {
                if (values[i] < 256)
                {
                    bytes.Add((byte)values[i]);
                    continue;
                }
                int width = values[i] - 255;
                if (i + width >= values.Count)
                    return false;
                int eci = 0;
                for (int k = 0; k < width; ++k)
                    eci = eci << 8 | values[++i];
                if (values.GetRange(i - width + 1, width).Exists(v => v > 255))
                    return false;
                Designate(eci, bytes, message);
            }
            at = stop;
            if (at >= end)
                return true;
            int cw = data[at++];
            switch (cw)
            {
                case >= 103 and <= 108:
                    return Pairs(data, ref at, end, cw - 101, bytes);
                case 109:
                    set = CodeSet.A;
                    return true;
                case 110:
                    set = CodeSet.B;
                    return true;
                case 111:
                    set = CodeSet.C;
                    return true;
                default:
                    return false;
            }
        }

        private static void Flush(List<byte> bytes, SymbolMessage message)
        {
            if (bytes.Count == 0)
                return;
            message.Bytes(bytes.ToArray());
            bytes.Clear();
        }
    }
}
