using System;
using System.Linq;
using System.Text;

namespace Vexlor.BarCode.Recognition.Postal
{
    /// <summary>
    /// The height-modulated postal symbologies besides Australia Post, from the
    /// states of a row of bars ('0' full, '1' ascender, '2' descender, '3' tracker):
    /// Postnet and Planet (tall and short bars, five to a digit, a modulo-10 check
    /// digit), RM4SCC (four bars to a character, start and stop bars, a check
    /// character), the 4-state Mailmark (Reed-Solomon checked), the USPS
    /// Intelligent Mail barcode (OneCode, CRC checked) and Dutch KIX (RM4SCC's
    /// characters alone).
    /// </summary>
    internal static class PostalCodes
    {
        public static readonly Symbology[] Names =
        {
            Symbology.Postnet, Symbology.Planet, Symbology.RM4SCC, Symbology.DutchKIX, Symbology.Mailmark, Symbology.OneCode,
        };

        /// <summary>Tall bars (1) of each digit in Postnet; Planet's are the others.</summary>
        private static readonly string[] s_postnet =
        {
            "11000", "00011", "00101", "00110", "01001", "01010", "01100", "10001", "10010", "10100",
        };

        /// <summary>Ascenders (rows) and descenders (columns) of RM4SCC's four bars.</summary>
        private static readonly string[] s_halves = { "0011", "0101", "0110", "1001", "1010", "1100" };

        private const string RoyalMailAlphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

        /// <summary>(name, text, checked) of the first symbology asked for that the bars read as.</summary>
        public static (Symbology Name, string Text, bool Checked)? Decode(string states, Func<Symbology, bool> wanted)
        {
            if (wanted(Symbology.Postnet) && TwoState(states, planet: false) is { } postnet)
                return (Symbology.Postnet, postnet, true);
            if (wanted(Symbology.Planet) && TwoState(states, planet: true) is { } planet)
                return (Symbology.Planet, planet, true);
            if (wanted(Symbology.RM4SCC) && RoyalMail(states) is { } royal)
                return (Symbology.RM4SCC, royal, true);
            if (wanted(Symbology.Mailmark) && MailmarkBars.Decode(states) is { } mailmark)
                return (Symbology.Mailmark, mailmark, true);
            if (wanted(Symbology.OneCode) && IntelligentMailBars.Decode(states) is { } intelligentMail)
                return (Symbology.OneCode, intelligentMail, true);
            if (wanted(Symbology.DutchKIX) && Kix(states) is { } kix)
                return (Symbology.DutchKIX, kix, false);
            return null;
        }

        /// <summary>Postnet (5, 9 or 11 digits) or Planet (11 or 13 digits), each with its check digit, between
        /// two tall frame bars; the digits without the check digit, or null.</summary>
        private static string TwoState(string states, bool planet)
        {
            string tall = new string(states.Select(s => s == '3' ? '0' : '1').ToArray());
            if (tall.Length < 7 || (tall.Length - 2) % 5 != 0 || tall[0] != '1' || tall[^1] != '1')
                return null;
            int count = (tall.Length - 2) / 5;
            if (planet ? count is not (12 or 14) : count is not (6 or 10 or 12))
                return null;
            var digits = new StringBuilder();
            for (int i = 0; i < count; ++i)
            {
                string bars = tall.Substring(1 + 5 * i, 5);
                if (planet)
                    bars = new string(bars.Select(b => b == '1' ? '0' : '1').ToArray());
                int digit = Array.IndexOf(s_postnet, bars);
                if (digit < 0)
                    return null;
                digits.Append((char)('0' + digit));
            }
            int sum = digits.ToString().Sum(c => c - '0');
            return sum % 10 == 0 ? digits.ToString(0, count - 1) : null;
        }

        private static string Characters(string states)
        {
            if (states.Length == 0 || states.Length % 4 != 0)
                return null;
            var text = new StringBuilder();
            for (int i = 0; i < states.Length; i += 4)
            {
                string bars = states.Substring(i, 4);
                string up = new string(bars.Select(s => s is '0' or '1' ? '1' : '0').ToArray());
                string down = new string(bars.Select(s => s is '0' or '2' ? '1' : '0').ToArray());
                int row = Array.IndexOf(s_halves, up), column = Array.IndexOf(s_halves, down);
                if (row < 0 || column < 0)
                    return null;
                text.Append(RoyalMailAlphabet[row * 6 + column]);
            }
            return text.ToString();
        }

        /// <summary>RM4SCC: an ascender to start, a full bar to stop, the check character last
        /// (the sums of the rows and of the columns, modulo 6); the data, or null.</summary>
        private static string RoyalMail(string states)
        {
            if (states.Length < 10 || states[0] != '1' || states[^1] != '0')
                return null;
            string text = Characters(states[1..^1]);
            if (text == null || text.Length < 2)
                return null;
            int rows = 0, columns = 0;
            foreach (char c in text[..^1])
            {
                int value = RoyalMailAlphabet.IndexOf(c);
                rows += value / 6 + 1;
                columns += value % 6 + 1;
            }
            int checkRow = (rows % 6 + 5) % 6, checkColumn = (columns % 6 + 5) % 6;
            return RoyalMailAlphabet[checkRow * 6 + checkColumn] == text[^1] ? text[..^1] : null;
        }

        /// <summary>Dutch KIX: RM4SCC's characters with no start, stop or check.</summary>
        private static string Kix(string states) => states.Length >= 8 ? Characters(states) : null;
    }
}
