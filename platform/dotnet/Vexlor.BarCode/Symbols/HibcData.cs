using System;
using Vexlor.BarCode.ComplexBarcode;

namespace Vexlor.BarCode.Symbols
{
    /// <summary>
    /// The text an HIBC symbol carries: the flag "+", the data and the
    /// modulo-43 check character over both. A text with the flag keeps it and
    /// has its check character checked; one without has both added, as a
    /// scanner expects them. A labeler's code (LIC) never starts with "/",
    /// a provider's (PAS) always does.
    /// </summary>
    internal static class HibcData
    {
        public static PlanInput Sealed(PlanInput p, bool pas) => p with { Text = Sealed(p.Text, pas) };

        public static string Sealed(string text, bool pas)
        {
            string kind = pas ? "HIBC PAS" : "HIBC LIC";
            for (int i = 0; i < text.Length; ++i)
            {
                if (!HibcText.IsHibcChar(text[i]))
                {
                    throw new ArgumentException(
                        $"{kind} holds the digits, the capital letters A to Z, space and - . $ / + % only, "
                        + $"not {CodetextChecks.ShownAt(text, i)} (at {i})");
                }
            }
            bool flagged = text.Length > 0 && text[0] == HibcText.Flag;
            string body = flagged ? text[1..^Math.Min(1, text.Length - 1)] : text;
            if (body.Length == 0)
                throw new ArgumentException($"{kind} data is empty: the text is the data, with or without the flag \"+\" and the check character");
            if (pas != (body[0] == '/'))
            {
                throw new ArgumentException(pas
                    ? "HIBC PAS data starts with \"/\" (after the flag \"+\")"
                    : "HIBC LIC data does not start with \"/\" (that is PAS data)");
            }
            if (flagged)
            {
                char check = HibcText.CheckCharacter(text[..^1]);
                if (check != text[^1])
                {
                    throw new ArgumentException(
                        $"the {kind} text has the flag \"+\", so it ends with its check character: "
                        + $"'{check}', not '{text[^1]}'");
                }
                return text;
            }
            return HibcText.Seal(body);
        }
    }
}
