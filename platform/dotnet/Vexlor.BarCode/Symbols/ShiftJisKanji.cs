using System;
using System.Text;

namespace Vexlor.BarCode.Symbols
{
    /// <summary>
    /// Texts the QR family can hold without an ECI beyond ISO 8859-1: Kanji alone.
    /// Such a symbol's bytes read as ISO 8859-1 and only its Kanji mode as Shift JIS,
    /// but zint converts a whole text beyond ISO 8859-1 to Shift JIS and may write a
    /// Kanji among other characters in byte mode, or ASCII's backslash and tilde as
    /// Kanji; a text of Kanji alone goes into Kanji mode as it is.
    /// </summary>
    internal static class ShiftJisKanji
    {
        private static readonly Lazy<Encoding> s_shiftJis = new(() => CodePagesEncodingProvider.Instance.GetEncoding(
            932, EncoderFallback.ExceptionFallback, DecoderFallback.ExceptionFallback));

        /// <summary>Whether every character is a double-byte Shift JIS character of Kanji mode's
        /// ranges (8140 to 9FFC, E040 to EBBF) that reads back as itself.</summary>
        public static bool HoldsOnly(string text)
        {
            if (text.Length == 0)
                return false;
            Encoding shiftJis = s_shiftJis.Value;
            Span<byte> pair = stackalloc byte[4];
            Span<char> back = stackalloc char[2];
            foreach (char c in text)
            {
                if (char.IsSurrogate(c))
                    return false;
                try
                {
                    ReadOnlySpan<char> one = stackalloc char[] { c };
                    if (shiftJis.GetBytes(one, pair) != 2 || !(pair[0] is >= 0x81 and <= 0x9F or >= 0xE0 and <= 0xEB)
                        || shiftJis.GetChars(pair[..2], back) != 1 || back[0] != c)
                        return false;
                }
                catch (ArgumentException)
                {
                    return false;
                }
            }
            return true;
        }
    }
}
