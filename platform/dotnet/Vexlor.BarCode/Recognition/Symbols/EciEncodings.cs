using System;
using System.Collections.Generic;
using System.Globalization;
using System.Text;

namespace Vexlor.BarCode.Recognition.Symbols
{
    /// <summary>The character sets that Extended Channel Interpretation designators name, as .NET
    /// encodings; code pages come from the framework's provider without registering it for all.</summary>
    internal static class EciEncodings
    {
        /// <summary>The encoding of an ECI designator; null for one that names no character set known here.</summary>
        public static Encoding For(int eci)
        {
            int codePage = eci switch
            {
                0 or 2 => 437,
                1 or 3 => 28591,
                >= 4 and <= 11 => 28588 + eci,
                13 => 874,
                15 => 28603,
                17 => 28605,
                20 => 932,
                21 => 1250,
                22 => 1251,
                23 => 1252,
                24 => 1256,
                25 => 1201,
                26 => 65001,
                27 or 170 => 20127,
                28 => 950,
                29 => 936,
                30 => 949,
                32 => 54936,
                33 => 1200,
                34 => 12001,
                35 => 12000,
                _ => 0,
            };
            if (codePage == 0)
                return null;
            try
            {
                return codePage switch
                {
                    65001 => new UTF8Encoding(false),
                    28591 => Encoding.Latin1,
                    20127 => Encoding.ASCII,
                    1200 => new UnicodeEncoding(false, false),
                    1201 => new UnicodeEncoding(true, false),
                    12000 => new UTF32Encoding(false, false),
                    12001 => new UTF32Encoding(true, false),
                    _ => CodePagesEncodingProvider.Instance.GetEncoding(codePage),
                };
            }
            catch (Exception e) when (e is ArgumentException or NotSupportedException)
            {
                return null;
            }
        }

        /// <summary>Content in the ECI protocol, ISO 8859-1 characters for its bytes: runs behind
        /// designators ("\\000026"), a doubled backslash for one. A run is converted by its ECI's
        /// character set; one named by no character set known here (binary data) byte for character.</summary>
        public static string Designated(string content)
        {
            var text = new StringBuilder(content.Length);
            var run = new List<byte>();
            Encoding encoding = Encoding.Latin1;
            void Flush()
            {
                text.Append(encoding.GetString(run.ToArray()));
                run.Clear();
            }
            for (int i = 0; i < content.Length; ++i)
            {
                if (content[i] == '\\' && i + 1 < content.Length && content[i + 1] == '\\')
                {
                    run.Add((byte)'\\');
                    ++i;
                }
                else if (content[i] == '\\' && i + 6 < content.Length && IsDesignator(content.AsSpan(i + 1, 6)))
                {
                    Flush();
                    encoding = For(int.Parse(content.AsSpan(i + 1, 6), CultureInfo.InvariantCulture)) ?? Encoding.Latin1;
                    i += 6;
                }
                else
                {
                    run.Add((byte)content[i]);
                }
            }
            Flush();
            return text.ToString();
        }

        private static bool IsDesignator(ReadOnlySpan<char> digits)
        {
            foreach (char c in digits)
            {
                if (!char.IsAsciiDigit(c))
                    return false;
            }
            return true;
        }
    }
}
