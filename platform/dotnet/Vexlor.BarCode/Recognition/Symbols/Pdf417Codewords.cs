using System;
using System.Reflection;

namespace Vexlor.BarCode.Recognition.Symbols
{
    /// <summary>
    /// The codewords of the PDF417 family: 929 values in each of three clusters,
    /// each a pattern of four bars and four spaces over 17 modules. The cluster of a
    /// pattern is (b1 - b2 + b3 - b4) modulo 9 of its bar widths: 0, 3 or 6. The
    /// table itself is the one ZXing.Net's PDF417 encoder draws with, taken from it
    /// once, so that reading and drawing agree on every pattern.
    /// </summary>
    internal static class Pdf417Codewords
    {
        private static readonly Lazy<short[]> s_values = new(Build);
        private static int[][] s_patterns;

        /// <summary>Whether the table could be had; without it the family is not read.</summary>
        public static bool Available => s_values.Value != null;

        /// <summary>The value (0..928) of a pattern of eight element widths in modules (bar first,
        /// 17 modules in all) in its cluster, and the cluster; -1 for a pattern of none.</summary>
        public static int Value(ReadOnlySpan<int> widths, out int cluster)
        {
            cluster = ((widths[0] - widths[2] + widths[4] - widths[6]) % 9 + 9) % 9;
            short[] values = s_values.Value;
            if (values == null || cluster % 3 != 0)
                return -1;
            int bits = 0, modules = 0;
            for (int i = 0; i < 8; ++i)
            {
                for (int k = 0; k < widths[i]; ++k)
                    bits = bits << 1 | (i % 2 == 0 ? 1 : 0);
                modules += widths[i];
            }
            if (modules != 17)
                return -1;
            int entry = values[bits & 0xFFFF];
            // The table holds cluster * 1000 + value; the leading bar is always there.
            return (bits >> 16) == 1 && entry >= 0 && entry / 1000 == cluster / 3 ? entry % 1000 : -1;
        }

        /// <summary>The value (0..928) of the 17 modules of a codeword (1 dark, the first
        /// the leading bit) in the cluster of its row (0, 1 or 2 for 0, 3 and 6); -1 for none.</summary>
        public static int ValueOfModules(int bits, int clusterIndex)
        {
            short[] values = s_values.Value;
            if (values == null || bits >> 16 != 1)
                return -1;
            int entry = values[bits & 0xFFFF];
            return entry >= 0 && entry / 1000 == clusterIndex ? entry % 1000 : -1;
        }

        /// <summary>The 17 modules of a value in a cluster (0, 1 or 2), the first the leading bit.</summary>
        public static int Modules(int value, int clusterIndex) =>
            s_values.Value != null ? s_patterns[clusterIndex][value] : throw new InvalidOperationException("the PDF417 codeword table is missing");

        private static short[] Build()
        {
            try
            {
                Type encoder = typeof(ZXing.PDF417.PDF417Writer).Assembly.GetType("ZXing.PDF417.Internal.PDF417");
                FieldInfo field = encoder?.GetField("CODEWORD_TABLE", BindingFlags.NonPublic | BindingFlags.Static);
                if (field?.GetValue(null) is not int[][] table || table.Length != 3)
                    return null;
                var values = new short[1 << 16];
                Array.Fill(values, (short)-1);
                for (int cluster = 0; cluster < 3; ++cluster)
                {
                    if (table[cluster].Length != 929)
                        return null;
                    for (int value = 0; value < 929; ++value)
                    {
                        int pattern = table[cluster][value];
                        if (pattern >> 16 != 1 || values[pattern & 0xFFFF] != -1)
                            return null;
                        values[pattern & 0xFFFF] = (short)(cluster * 1000 + value);
                    }
                }
                s_patterns = table;
                return values;
            }
            catch (Exception e) when (e is TargetException or FieldAccessException or MemberAccessException)
            {
                return null;
            }
        }
    }
}
