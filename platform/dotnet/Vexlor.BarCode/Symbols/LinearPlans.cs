using System;
using System.Globalization;
using System.Linq;
using Vexlor.BarCode.Generation;
using Vexlor.BarCode.Imaging;
using Vexlor.BarCode.Recognition;
using Vexlor.BarCode.Zint;

namespace Vexlor.BarCode.Symbols
{
    /// <summary>The plans of the one-dimensional symbologies.</summary>
    internal static class LinearPlans
    {
        private const string Code39Alphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%";

        public static SymbolPlan Text(int zint, string text) => new(new ZintRequest(zint).Text(text));

        public static SymbolPlan Codabar(PlanInput p)
        {
            string text = p.Text;
            if (!HasCodabarGuards(text))
                text = $"{(char)p.Bars.Codabar.StartSymbol}{text}{(char)p.Bars.Codabar.StopSymbol}";
            string plain = text, withCheck = text;
            var request = new ZintRequest(ZintIds.Codabar);
            if (p.ChecksumYes)
            {
                if (p.Bars.Codabar.ChecksumMode == CodabarChecksumMode.Mod16)
                {
                    request.Option2 = 1;  // zint adds it
                    withCheck = text.Insert(text.Length - 1, CheckDigits.CodabarMod16(text).ToString());
                }
                else
                {
                    string body = text[1..^1];
                    if (!CheckDigits.AllDigits(body))
                        throw new ArgumentException("Codabar's modulo-10 check digit is computed over digits only");
                    text = withCheck = text.Insert(text.Length - 1, CheckDigits.Luhn(body).ToString());
                }
            }
            string shown = p.Bars.ChecksumAlwaysShow ? withCheck : plain;
            return new SymbolPlan(request.Text(text)) { Shown = _ => shown };
        }

        /// <summary>Whether the text carries its own start and stop characters.</summary>
        private static bool HasCodabarGuards(string text) =>
            text.Length >= 2 && "ABCDTN*E".Contains(char.ToUpperInvariant(text[0]))
                             && "ABCDTN*E".Contains(char.ToUpperInvariant(text[^1]));

        public static SymbolPlan Code11(PlanInput p)
        {
            // One check digit (C) for up to ten characters, two (C and K) beyond, or none.
            var request = new ZintRequest(ZintIds.Code11) { Option2 = p.ChecksumNo ? 2 : p.Text.Length <= 10 ? 1 : 0 };
            return new SymbolPlan(request.Text(p.Text)) { Shown = p.ShownWithChecks(p.Text) };
        }

        public static SymbolPlan Code39(PlanInput p, bool fullAscii)
        {
            if (!fullAscii)
            {
                foreach (char c in p.Text)
                {
                    if (!Code39Alphabet.Contains(c))
                        throw new ArgumentException($"'{c}' is not in the Code 39 alphabet; use Code39FullASCII for any ASCII text");
                }
            }
            var request = new ZintRequest(fullAscii ? ZintIds.Code39Extended : ZintIds.Code39) { Option2 = p.ChecksumYes ? 1 : 0 };
            return new SymbolPlan(request.Text(p.Text)) { Shown = p.ShownWithChecks(p.Text, t => t.Trim('*')) };
        }

        public static SymbolPlan Code93(PlanInput p) => new(new ZintRequest(ZintIds.Code93).Text(p.Text)) { Shown = _ => p.Text };

        public static SymbolPlan Code128(PlanInput p, string text)
        {
            SymbolPlan plan = p.Bars.Code128.EncodeMode switch
            {
                Code128EncodeMode.Auto => Text(ZintIds.Code128, text),
                // zint's own "subset B" still takes A for control characters: the sets are kept here.
                _ => new SymbolPlan(Code128Sets.Encode(text, p.Bars.Code128.EncodeMode)),
            };
            plan.Shown = _ => text;
            return plan;
        }

        public static SymbolPlan Gs1Code128(PlanInput p) => Gs1(ZintIds.Gs1_128, p.Text);

        public static SymbolPlan Gs1(int zint, string text)
        {
            var request = new ZintRequest(zint) { InputMode = ZintModes.Gs1 | ZintModes.Gs1Parens };
            return new SymbolPlan(request.Text(text));
        }

        /// <summary>A symbology of the 2 of 5 family; its check digit when asked for.</summary>
        public static SymbolPlan TwoOfFive(PlanInput p, int zint)
        {
            string digits = Digits(p.Text, "a 2 of 5 symbol");
            var request = new ZintRequest(zint) { Option2 = p.ChecksumYes ? 1 : 0 };
            SymbolPlan plan = new(request.Text(digits)) { Shown = p.ShownWithChecks(digits) };
            if (zint == ZintIds.C25Interleaved)
                plan.QuietLeft = plan.QuietRight = p.Bars.ITF.QuietZoneCoef;
            return plan;
        }

        /// <summary>Interleaved 2 of 5 of a fixed number of digits and a check
        /// digit of its own: given, it is checked; missing, it is added.</summary>
        public static SymbolPlan ItfWithCheck(PlanInput p, int digits, Func<string, char> check, string name)
        {
            string text = Digits(Stripped(p.Text), name);
            if (text.Length == digits + 1)
            {
                char expected = check(text[..^1]);
                if (text[^1] != expected)
                    throw new ArgumentException($"the {name} check digit is '{text[^1]}', but {text[..^1]} asks for '{expected}'");
            }
            else if (text.Length == digits)
            {
                text += check(text);
            }
            else
            {
                throw new ArgumentException($"{name} takes {digits} digits, or {digits + 1} with its check digit, not {text.Length}");
            }
            return new SymbolPlan(new ZintRequest(ZintIds.C25Interleaved).Text(text))
            {
                Shown = _ => text,
                QuietLeft = p.Bars.ITF.QuietZoneCoef,
                QuietRight = p.Bars.ITF.QuietZoneCoef,
            };
        }

        /// <summary>
        /// A number zint takes without its check digit and adds it: given (as a
        /// reader gives the number back), the check digit is checked and left
        /// to zint; the number of any other length is zint's to judge.
        /// </summary>
        public static string WithoutCheckDigit(string digits, int length, Func<string, bool> holds, string name)
        {
            if (digits.Length != length + 1 || !CheckDigits.AllDigits(digits))
                return digits;
            return holds(digits) ? digits[..^1]
                : throw new ArgumentException($"the {name} check digit '{digits[^1]}' does not match the {length} digits before it");
        }

        public static SymbolPlan Itf14(PlanInput p) =>
            new(new ZintRequest(ZintIds.Itf14).Text(
                WithoutCheckDigit(Digits(p.Text, "ITF-14"), 13, Classification.Gs1CheckHolds, "ITF-14")))
            {
                Bearers = true,
                QuietLeft = p.Bars.ITF.QuietZoneCoef,
                QuietRight = p.Bars.ITF.QuietZoneCoef,
            };

        public static SymbolPlan DeutschePost(PlanInput p, int zint)
        {
            int length = zint == ZintIds.DeutschePostIdentcode ? 11 : 13;
            string digits = WithoutCheckDigit(Digits(Stripped(p.Text), "a Deutsche Post code"), length,
                                              d => Classification.DeutschePostCheckHolds(d, length + 1), "Deutsche Post");
            return new(new ZintRequest(zint).Text(digits))
            {
                QuietLeft = p.Bars.ITF.QuietZoneCoef,
                QuietRight = p.Bars.ITF.QuietZoneCoef,
            };
        }

        /// <summary>The Pharmazentralnummer: 7 digits, or 8 with the check digit ("-" and "PZN" in front allowed).</summary>
        public static SymbolPlan Pzn(PlanInput p)
        {
            string text = Stripped(p.Text);
            if (text.StartsWith("PZN", StringComparison.OrdinalIgnoreCase))
                text = text[3..];
            return new(new ZintRequest(ZintIds.Pzn).Text(
                WithoutCheckDigit(text, 7, d => Classification.PznDigits("-" + d) != null, "PZN")));
        }

        /// <summary>Code 32: 8 digits, or 9 with the check digit ("A" in front allowed).</summary>
        public static SymbolPlan Code32(PlanInput p)
        {
            string text = p.Text.StartsWith('A') ? p.Text[1..] : p.Text;
            return new(new ZintRequest(ZintIds.Code32).Text(WithoutCheckDigit(text, 8, Classification.Code32CheckHolds, "Code 32")));
        }

        public static SymbolPlan Msi(PlanInput p)
        {
            // The modulo-10 check digit when asked for.
            var request = new ZintRequest(ZintIds.Msi) { Option2 = p.ChecksumYes ? 1 : 0 };
            return new SymbolPlan(request.Text(Digits(p.Text, "MSI"))) { Shown = p.ShownWithChecks(p.Text) };
        }

        public static SymbolPlan Plain(PlanInput p, int zint) => new(new ZintRequest(zint).Text(p.Text));

        public static SymbolPlan Pharmacode(PlanInput p) =>
            new(new ZintRequest(ZintIds.Pharmacode).Text(Digits(p.Text, "Pharmacode"))) { Shown = _ => p.Text };

        /// <summary>EAN-14 and SCC-14 (13 digits and a check digit), SSCC-18 (17 and
        /// one), behind their application identifier in GS1-128: a check digit
        /// given is checked here, and zint adds it again.</summary>
        public static SymbolPlan Gs1Number(PlanInput p, int zint, int length, string identifier, string name)
        {
            string text = p.Text.StartsWith(identifier, StringComparison.Ordinal) ? p.Text[identifier.Length..] : p.Text;
            text = Digits(text, name);
            if (text.Length == length)
                text = EanUpc.WithCheckDigit(text, length, name)[..^1];
            else if (text.Length != length - 1)
                throw new ArgumentException($"{name} takes {length - 1} digits, or {length} with the check digit, not {text.Length}");
            return Text(zint, text);
        }

        /// <summary>Australia Post eParcel: GS1-128 of the destination postcode,
        /// "(420)" and 4 digits, then the article in an internal element whose
        /// data begin with the "997" trigger, "(92)99700101ABC..." for instance.</summary>
        public static SymbolPlan AustralianPosteParcel(PlanInput p)
        {
            if (!System.Text.RegularExpressions.Regex.IsMatch(p.Text, @"^\(420\)\d{4}\(9\d\)997"))
                throw new ArgumentException("an eParcel code text is \"(420)\" and the 4-digit postcode, then an element (90) to (99) of the article starting 997");
            return Gs1(ZintIds.Gs1_128, p.Text);
        }

        /// <summary>Swiss Post parcel numbers: 18 digits for domestic items (dots
        /// between the groups allowed), or the international form of two
        /// letters, eight digits, a check digit and "CH" (the check digit added
        /// when only it is missing).</summary>
        public static SymbolPlan SwissPostParcel(PlanInput p)
        {
            string text = p.Text.Replace(".", string.Empty).Replace(" ", string.Empty);
            bool domestic = text.Length == 18 && CheckDigits.AllDigits(text);
            if (!domestic)
                text = SwissInternational(text);
            return new SymbolPlan(new ZintRequest(ZintIds.Code128).Text(text)) { Shown = _ => text };
        }

        private static string SwissInternational(string text)
        {
            bool letters(int at) => text.Length > at + 1 && char.IsAsciiLetterUpper(text[at]) && char.IsAsciiLetterUpper(text[at + 1]);
            if (text.Length is 12 or 13 && letters(0) && text.EndsWith("CH", StringComparison.Ordinal)
                && CheckDigits.AllDigits(text.AsSpan(2, text.Length - 4)))
            {
                string serial = text.Substring(2, 8);
                char check = UpuCheck(serial);
                if (text.Length == 12)
                    return text[..10] + check + "CH";
                if (text[10] == check)
                    return text;
                throw new ArgumentException($"the item number's check digit is '{text[10]}', but {serial} asks for '{check}'");
            }
            throw new ArgumentException(
                "a Swiss Post parcel number is 18 digits, or two capital letters, eight digits, a check digit and \"CH\"");
        }

        /// <summary>The UPU item identifier's check digit: weights 8 6 4 2 3 5 9 7, modulo 11.</summary>
        private static char UpuCheck(string serial)
        {
            int[] weights = { 8, 6, 4, 2, 3, 5, 9, 7 };
            int sum = 0;
            for (int i = 0; i < 8; ++i)
                sum += (serial[i] - '0') * weights[i];
            int check = 11 - sum % 11;
            return (char)('0' + (check == 10 ? 0 : check == 11 ? 5 : check));
        }

        /// <summary>The text without the spaces, dots and dashes people group digits with.</summary>
        public static string Stripped(string text) =>
            string.Concat(text.Where(c => c is not (' ' or '.' or '-')));

        public static string Digits(string text, string name) =>
            CheckDigits.AllDigits(text) ? text : throw new ArgumentException($"the code text of {name} must be digits only");

        public static string Number(int value) => value.ToString(CultureInfo.InvariantCulture);
    }
}
