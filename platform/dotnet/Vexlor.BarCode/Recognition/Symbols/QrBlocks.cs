using System;
using System.Collections.Generic;
using System.Linq;
using Vexlor.BarCode.Recognition.Primitives;

namespace Vexlor.BarCode.Recognition.Symbols
{
    /// <summary>The QR family's Reed-Solomon blocks: data codewords dealt to the blocks in turn (the
    /// longer blocks last), then their check codewords the same way.</summary>
    internal static class QrBlocks
    {
        /// <summary>The data codewords, corrected; null when a block cannot be, with two check
        /// codewords kept back to vouch for the corrections.</summary>
        public static int[] Correct(GaloisField field, int[] codewords, int blocks, int checks)
        {
            int data = codewords.Length - blocks * checks;
            if (data <= 0)
                return null;
            int shorter = data / blocks, longer = data % blocks;
            var block = new int[blocks][];
            for (int j = 0; j < blocks; ++j)
                block[j] = new int[shorter + (j >= blocks - longer ? 1 : 0) + checks];
            int at = 0;
            for (int i = 0; i <= shorter; ++i)
            {
                for (int j = 0; j < blocks; ++j)
                {
                    if (i < block[j].Length - checks)
                        block[j][i] = codewords[at++];
                }
            }
            for (int i = 0; i < checks; ++i)
            {
                for (int j = 0; j < blocks; ++j)
                    block[j][block[j].Length - checks + i] = codewords[at++];
            }
            var result = new List<int>(data);
            foreach (int[] b in block)
            {
                if (!ReedSolomon.Decode(field, b, checks, 0, ReadOnlySpan<int>.Empty, out int errors) || 2 * errors > checks - 2)
                    return null;
                result.AddRange(b.Take(b.Length - checks));
            }
            return result.ToArray();
        }
    }
}
