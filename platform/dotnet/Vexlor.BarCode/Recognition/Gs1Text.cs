using System;
using System.Text;

namespace Vexlor.BarCode.Recognition
{
    /// <summary>Writes decoded GS1 data (FNC1-separated element strings) as
    /// "(AI)data(AI)data", the form GS1 code texts are given in.</summary>
    internal static class Gs1Text
    {
        /// <summary>The length of the AI that starts the data and the length of its
        /// data when fixed (0 when variable, ended by a separator or the end).</summary>
        private static (int AiLength, int DataLength) Rule(string data, int at)
        {
            string two = data.Substring(at, Math.Min(2, data.Length - at));
            return two switch
            {
                "00" => (2, 18),
                "01" or "02" => (2, 14),
                "11" or "12" or "13" or "15" or "16" or "17" => (2, 6),
                "20" => (2, 2),
                "10" or "21" or "22" or "30" or "37" => (2, 0),
                _ when two.Length == 2 && two[0] == '9' => (2, 0),
                _ when two.Length == 2 && two[0] == '3' && two[1] >= '1' && two[1] <= '6' => (4, 6),
                _ when two == "41" => (3, 13),
                _ when two.Length == 2 && (two[0] == '2' || two[0] == '4') => (3, 0),
                _ => (4, 0),
            };
        }

        /// <summary>The parenthesised form, or null when the data is no GS1 element string.</summary>
        public static string Parenthesise(string data, char separator = '\u001d')
        {
            var text = new StringBuilder();
            // FNC1 in first position marks the data as GS1; it is no separator.
            int at = data.Length > 0 && data[0] == separator ? 1 : 0;
            while (at < data.Length)
            {
                (int aiLength, int dataLength) = Rule(data, at);
                if (at + aiLength > data.Length)
                    return null;
                string ai = data.Substring(at, aiLength);
                foreach (char c in ai)
                {
                    if (c < '0' || c > '9')
                        return null;
                }
                at += aiLength;
                int end = dataLength > 0 ? at + dataLength : data.IndexOf(separator, at);
                if (end < 0 || end > data.Length)
                    end = data.Length;
                text.Append('(').Append(ai).Append(')').Append(data, at, end - at);
                at = end < data.Length && data[end] == separator ? end + 1 : end;
            }
            return text.Length > 0 ? text.ToString() : null;
        }
    
        /// <summary>The element string of "(AI)data(AI)data": each AI and its data, a
        /// separator after the data of variable length that is not the last;
        /// null for a text of another form.</summary>
        public static string ElementString(string parenthesised, char separator = '\u001d')
        {
            if (string.IsNullOrEmpty(parenthesised) || parenthesised[0] != '(')
                return null;
            var elements = new StringBuilder();
            string[] fields = parenthesised[1..].Split('(');
            for (int i = 0; i < fields.Length; ++i)
            {
                int close = fields[i].IndexOf(')');
                if (close < 2)
                    return null;
                string field = fields[i].Remove(close, 1);
                elements.Append(field);
                if (i < fields.Length - 1 && Rule(field, 0).DataLength == 0)
                    elements.Append(separator);
            }
            return elements.ToString();
        }
    }
}
