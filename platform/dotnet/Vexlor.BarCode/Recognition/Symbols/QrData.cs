using System;
using Vexlor.BarCode.Recognition.Primitives;

namespace Vexlor.BarCode.Recognition.Symbols
{
    /// <summary>The data modes of the QR family.</summary>
    internal enum QrMode { Terminator, Numeric, Alphanumeric, Byte, Kanji, Eci, Fnc1First, Fnc1Second }

    /// <summary>
    /// The bit stream of the QR family (Micro QR, rectangular Micro QR): segments, each
    /// a mode indicator, a character count and the characters: digits three in ten
    /// bits, alphanumerics two in eleven, bytes, and Kanji in thirteen bits of Shift
    /// JIS; ECI designators and FNC1 where the symbology has them. How long the
    /// indicators and counts are is the symbology's and its version's.
    /// </summary>
    internal sealed class QrData
    {
        private const string Alphanumeric = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:";

        /// <summary>Kanji mode's characters are Shift JIS double bytes, whatever the ECI.</summary>
        private static readonly System.Text.Encoding s_shiftJis = EciEncodings.For(20);

        private readonly int _modeBits;
        private readonly int _terminatorBits;
        private readonly Func<int, QrMode?> _mode;
        private readonly Func<QrMode, int> _countBits;

        /// <param name="modeBits">Bits of a mode indicator (0: digits only, no indicator).</param>
        /// <param name="terminatorBits">Bits of the terminator, all zero, that ends the data.</param>
        /// <param name="mode">The mode an indicator stands for; null for none.</param>
        /// <param name="countBits">Bits of the character count of a mode.</param>
        public QrData(int modeBits, int terminatorBits, Func<int, QrMode?> mode, Func<QrMode, int> countBits)
        {
            _modeBits = modeBits;
            _terminatorBits = terminatorBits;
            _mode = mode;
            _countBits = countBits;
        }

        /// <summary>What the bits say; null when they break the modes' rules.</summary>
        public SymbolMessage Decode(BitReader bits)
        {
            var message = new SymbolMessage();
            // The terminator, or what is left of it at the end of the data, ends it.
            while (bits.Remaining > 0 && bits.Peek(Math.Min(_terminatorBits, bits.Remaining)) != 0)
            {
                if (bits.Remaining < _terminatorBits)
                    return null;
                QrMode? mode = _modeBits == 0 ? QrMode.Numeric : _mode(bits.Read(_modeBits));
                if (mode == null)
                    return null;
                switch (mode.Value)
                {
                    case QrMode.Terminator:
                        return message;
                    case QrMode.Fnc1Second when bits.Remaining < 8:
                        return null;
                    case QrMode.Fnc1First:
                        message.Gs1 = true;
                        continue;
                    case QrMode.Fnc1Second:
                        bits.Skip(8);
                        continue;
                    case QrMode.Eci:
                        if (!Eci(bits, message))
                            return null;
                        continue;
                }
                int countBits = _countBits(mode.Value);
                if (countBits <= 0 || bits.Remaining < countBits)
                    return null;
                if (!Segment(bits, mode.Value, bits.Read(countBits), message))
                    return null;
            }
            return message;
        }

        /// <summary>An ECI designator of one, two or three bytes, as the QR family and Han Xin write it.</summary>
        internal static bool Eci(BitReader bits, SymbolMessage message)
        {
            if (bits.Remaining < 8)
                return false;
            int first = bits.Read(8), value;
            if ((first & 0x80) == 0)
                value = first;
            else if ((first & 0xC0) == 0x80)
                value = (first & 0x3F) << 8 | bits.Read(8);
            else if ((first & 0xE0) == 0xC0)
                value = (first & 0x1F) << 16 | bits.Read(16);
            else
                return false;
            message.Encoding = EciEncodings.For(value) ?? message.Encoding;
            return true;
        }

        private static bool Segment(BitReader bits, QrMode mode, int count, SymbolMessage message)
        {
            switch (mode)
            {
                case QrMode.Numeric:
                    if (bits.Remaining < count / 3 * 10 + (count % 3 == 2 ? 7 : count % 3 == 1 ? 4 : 0))
                        return false;
                    for (; count >= 3; count -= 3)
                    {
                        int three = bits.Read(10);
                        if (three > 999)
                            return false;
                        message.Ascii(three.ToString("D3"));
                    }
                    if (count > 0)
                    {
                        int rest = bits.Read(count == 2 ? 7 : 4);
                        if (rest >= (count == 2 ? 100 : 10))
                            return false;
                        message.Ascii(rest.ToString(count == 2 ? "D2" : "D1"));
                    }
                    return true;
                case QrMode.Alphanumeric:
                    if (bits.Remaining < count / 2 * 11 + count % 2 * 6)
                        return false;
                    for (; count >= 2; count -= 2)
                    {
                        int two = bits.Read(11);
                        if (two >= 45 * 45)
                            return false;
                        message.Ascii(Alphanumeric[two / 45].ToString() + Alphanumeric[two % 45]);
                    }
                    if (count > 0)
                    {
                        int one = bits.Read(6);
                        if (one >= 45)
                            return false;
                        message.Ascii(Alphanumeric[one].ToString());
                    }
                    return true;
                case QrMode.Byte:
                    if (bits.Remaining < 8 * count)
                        return false;
                    var bytes = new byte[count];
                    for (int i = 0; i < count; ++i)
                        bytes[i] = (byte)bits.Read(8);
                    message.Bytes(bytes);
                    return true;
                case QrMode.Kanji:
                    if (bits.Remaining < 13 * count)
                        return false;
                    var sjis = new byte[2 * count];
                    for (int i = 0; i < count; ++i)
                    {
                        int value = bits.Read(13), word = value / 0xC0 << 8 | value % 0xC0;
                        word += word < 0x1F00 ? 0x8140 : 0xC140;
                        sjis[2 * i] = (byte)(word >> 8);
                        sjis[2 * i + 1] = (byte)word;
                    }
                    message.Text(s_shiftJis.GetString(sjis), sjis);
                    return true;
                default:
                    return false;
            }
        }
    }
}
