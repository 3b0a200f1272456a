namespace Vexlor.BarCode.Recognition.Primitives
{
    /// <summary>BCH codes over GF(2) as the QR family protects its format and version bits with them.</summary>
    internal static class Bch
    {
        /// <summary>The data bits followed by the remainder of their division by the generator.</summary>
        public static int Encode(int data, int checkBits, int generator)
        {
            int value = data << checkBits;
            int top = 31 - System.Numerics.BitOperations.LeadingZeroCount((uint)generator);
            for (int bit = 31; bit >= top; --bit)
            {
                if ((value >> bit & 1) != 0)
                    value ^= generator << (bit - top);
            }
            return data << checkBits | value;
        }

        /// <summary>The index of the codeword nearest to the word, within the distance; -1 for none.</summary>
        public static int Nearest(int word, int[] codewords, int distance)
        {
            int best = -1, bestDistance = distance + 1;
            for (int i = 0; i < codewords.Length; ++i)
            {
                int d = System.Numerics.BitOperations.PopCount((uint)(word ^ codewords[i]));
                if (d < bestDistance)
                {
                    best = i;
                    bestDistance = d;
                }
            }
            return best;
        }
    }
}
