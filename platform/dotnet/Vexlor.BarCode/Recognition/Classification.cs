using System;
using System.Linq;
using System.Text.RegularExpressions;
using Vexlor.BarCode.ComplexBarcode;
using Vexlor.BarCode.Symbols;

namespace Vexlor.BarCode.Recognition
{
    /// <summary>
    /// The symbologies that are another one's symbols with data of a given form
    /// (HIBC labels, GS1 logistics numbers, pharmacy and vehicle numbers, postal
    /// numbers), each told by its form and its own check character.
    /// </summary>
    internal static class Classification
    {
        /// <summary>HIBC: the flag "+", then data and the modulo-43 check character over both.</summary>
        public static bool IsHibc(string text)
        {
            if (text.Length < 3 || text[0] != HibcText.Flag || !text.All(HibcText.IsHibcChar))
                return false;
            return HibcText.CheckCharacter(text[..^1]) == text[^1];
        }

        /// <summary>The HIBC Provider Applications Standard begins "+/"; anything else HIBC is a labeler's code.</summary>
        public static bool IsHibcPas(string text) => IsHibc(text) && text[1] == '/';

        public static bool IsHibcLic(string text) => IsHibc(text) && text[1] != '/';

        /// <summary>Digits with a GS1 modulo-10 check digit last.</summary>
        public static bool Gs1CheckHolds(string digits) =>
            digits.Length >= 2 && CheckDigits.AllDigits(digits) && CheckDigits.Gs1(digits.AsSpan(0, digits.Length - 1)) == digits[^1];

        /// <summary>Deutsche Post Identcode (11 digits) and Leitcode (13 digits): weights 4 and 9, check digit last.</summary>
        public static bool DeutschePostCheckHolds(string digits, int length)
        {
            if (digits.Length != length || !digits.All(char.IsAsciiDigit))
                return false;
            int sum = 0;
            for (int i = 0; i < digits.Length - 1; ++i)
                sum += (digits[i] - '0') * (i % 2 == 0 ? 4 : 9);
            return (10 - sum % 10) % 10 == digits[^1] - '0';
        }

        /// <summary>Italian Post 2 of 5: 11 digits and a modulo-10 check digit (weights 2 and 1 from the
        /// right, the digits of the products added).</summary>
        public static bool IsItalianPost25(string digits) =>
            digits.Length == 12 && CheckDigits.AllDigits(digits) && CheckDigits.Luhn(digits.AsSpan(0, 11)) == digits[^1];

        /// <summary>The Optical Product Code: 9 digits and its modulo-10 check digit (weights 2, 1, 2 ...).</summary>
        public static bool IsOpc(string digits) =>
            digits.Length == 10 && CheckDigits.AllDigits(digits) && CheckDigits.Opc(digits.AsSpan(0, 9)) == digits[^1];

        /// <summary>GS1-128 carrying one GTIN alone, "(01)" and 14 digits: EAN-14 and SCC-14.</summary>
        public static bool IsGtin14(string text) =>
            text.Length == 18 && text.StartsWith("(01)", StringComparison.Ordinal) && Gs1CheckHolds(text[4..]);

        /// <summary>GS1-128 carrying one serial shipping container code alone, "(00)" and 18 digits.</summary>
        public static bool IsSscc18(string text) =>
            text.Length == 22 && text.StartsWith("(00)", StringComparison.Ordinal) && Gs1CheckHolds(text[4..]);

        /// <summary>Australia Post eParcel: GS1-128 with the destination postcode (AI 420) first and
        /// the article's "997" trigger in the element that follows.</summary>
        public static bool IsAustralianEParcel(string text) =>
            Regex.IsMatch(text, @"^\(420\)\d{4}\(9\d\)997\d");

        /// <summary>Swiss Post parcel numbers: 18 digits, "98" or "99" first.</summary>
        public static bool IsSwissPostParcel(string text) =>
            text.Length == 18 && (text.StartsWith("98") || text.StartsWith("99")) && text.All(char.IsAsciiDigit);

        /// <summary>A vehicle identification number: 17 letters and digits, never I, O or Q.</summary>
        public static bool IsVin(string text) =>
            text.Length == 17 && text.All(c => char.IsAsciiDigit(c) || (char.IsAsciiLetterUpper(c) && c is not ('I' or 'O' or 'Q')));

        /// <summary>The Pharmazentralnummer: "-", then 7 (old) or 8 digits, the last a modulo-11 check digit.</summary>
        public static string PznDigits(string text)
        {
            if (text.Length is not (8 or 9) || text[0] != '-' || !text[1..].All(char.IsAsciiDigit))
                return null;
            string digits = text[1..];
            int sum = 0;
            // Weights from 1 for eight digits, from 2 for the old seven.
            for (int i = 0, weight = digits.Length == 8 ? 1 : 2; i < digits.Length - 1; ++i, ++weight)
                sum += (digits[i] - '0') * weight;
            return sum % 11 == digits[^1] - '0' ? digits : null;
        }

        private const string Base32 = "0123456789BCDFGHJKLMNPQRSTUVWXYZ";

        /// <summary>Code 32 (Italian pharmacy code): six base-32 characters for nine digits, the last
        /// a modulo-10 check digit (odd places doubled); the nine digits, or null.</summary>
        public static string Code32Digits(string text)
        {
            if (text.Length != 6 || !text.All(c => Base32.IndexOf(c) >= 0))
                return null;
            long value = 0;
            foreach (char c in text)
                value = value * 32 + Base32.IndexOf(c);
            if (value >= 1_000_000_000)
                return null;
            string digits = value.ToString("D9");
            return Code32CheckHolds(digits) ? digits : null;
        }

        /// <summary>Code 32's nine digits: the last a modulo-10 check digit of the eight before (odd places doubled).</summary>
        public static bool Code32CheckHolds(string digits)
        {
            if (digits.Length != 9 || !CheckDigits.AllDigits(digits))
                return false;
            int sum = 0;
            for (int i = 0; i < 8; ++i)
            {
                int d = digits[i] - '0';
                sum += i % 2 == 1 ? d * 2 / 10 + d * 2 % 10 : d;
            }
            return sum % 10 == digits[8] - '0';
        }
    }
}
