using System;
using System.Collections.Generic;
using System.Linq;
using System.Text;

namespace Vexlor.BarCode.Imaging
{
    /// <summary>
    /// GS1 code text as people write it, "(01)09501101530003(10)ABC(17)250101",
    /// turned into the element string a GS1 symbol carries: the application
    /// identifiers and their data run together, a separator (FNC1) closing
    /// each variable-length field that another field follows.
    /// </summary>
    internal static class Gs1ElementString
    {
        /// <summary>The identifiers (by their first two digits) whose data
        /// have a fixed length, and so need no separator after them.</summary>
        private static readonly HashSet<string> s_fixedLength = new(StringComparer.Ordinal)
        {
            "00", "01", "02", "03", "04", "11", "12", "13", "14", "15", "16", "17", "18", "19", "20",
            "31", "32", "33", "34", "35", "36", "41",
        };

        public static string From(string codeText, char separator)
        {
            var elements = Parse(codeText);
            var joined = new StringBuilder();
            for (int i = 0; i < elements.Count; ++i)
            {
                (string ai, string data) = elements[i];
                joined.Append(ai).Append(data);
                if (i < elements.Count - 1 && !s_fixedLength.Contains(ai[..2]))
                    joined.Append(separator);
            }
            return joined.ToString();
        }

        private static List<(string Ai, string Data)> Parse(string codeText)
        {
            var elements = new List<(string, string)>();
            int at = 0;
            while (at < codeText.Length)
            {
                int close = codeText[at] == '(' ? codeText.IndexOf(')', at) : -1;
                string ai = close > at ? codeText[(at + 1)..close] : null;
                if (ai is null || ai.Length is < 2 or > 4 || !ai.All(char.IsAsciiDigit))
                    throw new ArgumentException($"GS1 code text is written as (AI)data(AI)data..., with 2 to 4 digit AIs; not {SymbolEncoder.Quoted(codeText)}");
                int next = codeText.IndexOf('(', close + 1);
                string data = codeText[(close + 1)..(next < 0 ? codeText.Length : next)];
                if (data.Length == 0)
                    throw new ArgumentException($"the GS1 element ({ai}) has no data");
                elements.Add((ai, data));
                at = next < 0 ? codeText.Length : next;
            }
            if (elements.Count == 0)
                throw new ArgumentException("GS1 code text needs at least one (AI)data element");
            return elements;
        }
    }
}
