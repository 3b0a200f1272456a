using System;
using System.Collections.Generic;
using Vexlor.BarCode.Generation;
using Vexlor.BarCode.Imaging;
using Vexlor.BarCode.Zint;
using static Vexlor.BarCode.Symbols.Code128Patterns;

namespace Vexlor.BarCode.Symbols
{
    /// <summary>
    /// Code 128 confined to the code sets a mode allows (A, B or C alone, or
    /// two of them), which zint does not offer: the fewest symbol characters
    /// within those sets, then the check character and stop, drawn with the
    /// symbology's own patterns.
    /// </summary>
    internal static class Code128Sets
    {
        public static ZintSymbol Encode(string text, Code128EncodeMode mode)
        {
            bool[] allowed =
            {
                mode is Code128EncodeMode.CodeA or Code128EncodeMode.CodeAb or Code128EncodeMode.CodeAc,
                mode is Code128EncodeMode.CodeB or Code128EncodeMode.CodeAb or Code128EncodeMode.CodeBc,
                mode is Code128EncodeMode.CodeC or Code128EncodeMode.CodeAc or Code128EncodeMode.CodeBc,
            };
            if (text.Length == 0)
                throw new ArgumentException("there is no data to encode");
            List<int> values = Values(text, allowed, mode);
            int check = values[0];
            for (int i = 1; i < values.Count; ++i)
                check += i * values[i];
            values.Add(check % 103);
            values.Add(Stop);
            return Draw(values, text);
        }

        /// <summary>The fewest symbol characters: for each place in the text and
        /// each code set, the cheapest way to have written the text so far.</summary>
        private static List<int> Values(string text, bool[] allowed, Code128EncodeMode mode)
        {
            int n = text.Length;
            var cost = new int[n + 1, 3];
            var from = new (int Set, int Step)[n + 1, 3];
            for (int i = 0; i <= n; ++i)
            {
                for (int s = 0; s < 3; ++s)
                    cost[i, s] = int.MaxValue;
            }
            for (int s = 0; s < 3; ++s)
            {
                if (allowed[s])
                    cost[0, s] = 1;  // the start character
            }
            for (int i = 0; i < n; ++i)
            {
                // A change of set costs one character, made before the next one.
                for (int s = 0; s < 3; ++s)
                {
                    for (int t = 0; t < 3; ++t)
                    {
                        if (t != s && allowed[t] && cost[i, s] != int.MaxValue && cost[i, s] + 1 < cost[i, t])
                        {
                            cost[i, t] = cost[i, s] + 1;
                            from[i, t] = (s, 0);
                        }
                    }
                }
                for (int s = 0; s < 3; ++s)
                {
                    if (cost[i, s] == int.MaxValue)
                        continue;
                    int step = Fits(text, i, s);
                    if (step > 0 && cost[i, s] + 1 < cost[i + step, s])
                    {
                        cost[i + step, s] = cost[i, s] + 1;
                        from[i + step, s] = (s, step);
                    }
                }
            }
            int best = -1;
            for (int s = 0; s < 3; ++s)
            {
                if (cost[n, s] != int.MaxValue && (best < 0 || cost[n, s] < cost[n, best]))
                    best = s;
            }
            if (best < 0)
                throw new ArgumentException($"{SymbolEncoder.Quoted(text)} cannot be written in Code 128 with {mode}: {Reason(text, allowed)}");

            var reversed = new List<int>();
            int at = n, set = best;
            while (true)
            {
                if (at == 0 && cost[0, set] == 1)
                    break;  // where it started
                (int previous, int step) = from[at, set];
                if (step == 0)
                {
                    reversed.Add(set == 0 ? CodeA : set == 1 ? CodeB : CodeC);
                    set = previous;
                    continue;
                }
                reversed.Add(Value(text, at - step, set));
                at -= step;
            }
            reversed.Add(set == 0 ? StartA : set == 1 ? StartB : StartC);
            reversed.Reverse();
            return reversed;
        }

        /// <summary>How many characters of the text one symbol character of the
        /// set writes at the place: 0 when it cannot.</summary>
        private static int Fits(string text, int at, int set) => set switch
        {
            0 => text[at] < 96 ? 1 : 0,
            1 => text[at] is >= ' ' and < '\u0080' ? 1 : 0,
            _ => at + 1 < text.Length && char.IsAsciiDigit(text[at]) && char.IsAsciiDigit(text[at + 1]) ? 2 : 0,
        };

        private static int Value(string text, int at, int set) => set switch
        {
            0 => text[at] < ' ' ? text[at] + 64 : text[at] - ' ',
            1 => text[at] - ' ',
            _ => (text[at] - '0') * 10 + (text[at + 1] - '0'),
        };

        private static string Reason(string text, bool[] allowed)
        {
            foreach (char c in text)
            {
                if (c >= '\u0080')
                    return $"'{c}' is outside ASCII";
                if ((!allowed[0] || c >= 96) && (!allowed[1] || c < ' ') && !allowed[2])
                    return $"'{c}' is in none of its code sets";
            }
            return allowed[2] && !allowed[0] && !allowed[1] ? "code set C writes an even number of digits only" : "some characters are in none of its code sets";
        }

        private static ZintSymbol Draw(List<int> values, string text) => ZintSymbol.Row(Modules(values), text);

        /// <summary>The modules of the symbol characters (the stop, 106, included), from their bar and space widths.</summary>
        internal static byte[] Modules(IReadOnlyList<int> values)
        {
            var modules = new List<byte>(values.Count * 11 + 2);
            foreach (int value in values)
            {
                string widths = Code128Patterns.Widths[value];
                for (int e = 0; e < widths.Length; ++e)
                {
                    for (int w = 0; w < widths[e] - '0'; ++w)
                        modules.Add((byte)(e % 2 == 0 ? 1 : 0));
                }
            }
            return modules.ToArray();
        }
    }
}
