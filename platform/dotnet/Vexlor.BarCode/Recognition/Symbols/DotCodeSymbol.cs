using System;
using System.Collections.Generic;
using Vexlor.BarCode.Recognition.Primitives;

namespace Vexlor.BarCode.Recognition.Symbols
{
    /// <summary>
    /// A DotCode symbol's dots as codewords. Dots stand where column plus row is
    /// even; the dot stream runs along the rows from the bottom up when the
    /// symbol has an odd number of rows, down the columns otherwise, passing over
    /// six corner places that take the stream's last six dots. The stream holds two
    /// dots of mask, then each codeword as nine dots (five of them ink), then ink
    /// to the end. The mask, data and check codewords form Reed-Solomon blocks over
    /// GF(113), interleaved one codeword each in turn; the data are masked by adding
    /// a multiple of the codeword's place.
    /// </summary>
    internal static class DotCodeSymbol
    {
        private static readonly GaloisField s_field = GaloisField.Prime(113, 3);

        /// <summary>The nine-dot pattern of each codeword value.</summary>
        private static readonly int[] s_patterns =
        {
            0x155, 0x0ab, 0x0ad, 0x0b5, 0x0d5, 0x156, 0x15a, 0x16a, 0x1aa, 0x0ae,
            0x0b6, 0x0ba, 0x0d6, 0x0da, 0x0ea, 0x12b, 0x12d, 0x135, 0x14b, 0x14d,
            0x153, 0x159, 0x165, 0x169, 0x195, 0x1a5, 0x1a9, 0x057, 0x05b, 0x05d,
            0x06b, 0x06d, 0x075, 0x097, 0x09b, 0x09d, 0x0a7, 0x0b3, 0x0b9, 0x0cb,
            0x0cd, 0x0d3, 0x0d9, 0x0e5, 0x0e9, 0x12e, 0x136, 0x13a, 0x14e, 0x15c,
            0x166, 0x16c, 0x172, 0x174, 0x196, 0x19a, 0x1a6, 0x1ac, 0x1b2, 0x1b4,
            0x1ca, 0x1d2, 0x1d4, 0x05e, 0x06e, 0x076, 0x07a, 0x09e, 0x0bc, 0x0ce,
            0x0dc, 0x0e6, 0x0ec, 0x0f2, 0x0f4, 0x117, 0x11b, 0x11d, 0x127, 0x133,
            0x139, 0x147, 0x163, 0x171, 0x18b, 0x18d, 0x193, 0x199, 0x1a3, 0x1b1,
            0x1c5, 0x1c9, 0x1d1, 0x02f, 0x037, 0x03b, 0x03d, 0x04f, 0x067, 0x073,
            0x079, 0x08f, 0x0c7, 0x0e3, 0x0f1, 0x11e, 0x13c, 0x178, 0x18e, 0x19c,
            0x1b8, 0x1c6, 0x1cc,
        };

        /// <summary>Codeword value by nine-dot pattern; -1 for a pattern that is none.</summary>
        private static readonly int[] s_values = Values();

        private static readonly int[] s_maskSteps = { 0, 3, 7, 17 };

        private static int[] Values()
        {
            var values = new int[512];
            Array.Fill(values, -1);
            for (int i = 0; i < s_patterns.Length; ++i)
                values[s_patterns[i]] = i;
            return values;
        }

        /// <summary>The data codewords (unmasked, checked and corrected) of a symbol whose dots
        /// <paramref name="dot"/> gives by column and row; null when no reading passes the check.</summary>
        public static int[] Data(int width, int height, Func<int, int, bool> dot)
        {
            if (width < 5 || height < 5 || width > 200 || height > 200 || ((width + height) & 1) == 0)
                return null;
            bool[] stream = Stream(width, height, dot);
            // The codewords fill all but the last few dots; the data take the first two thirds of them.
            int most = (stream.Length - 2) / 9;
            for (int data = most; data >= 1; --data)
            {
                int total = data + 3 + data / 2;
                if (total > most)
                    continue;
                if (total + 2 < most)
                    break;
                if (!PaddedWithInk(stream, 2 + 9 * total))
                    continue;
                int[] codewords = Corrected(stream, data, total);
                if (codewords != null)
                    return codewords;
            }
            return null;
        }

        /// <summary>The dots in stream order.</summary>
        private static bool[] Stream(int width, int height, Func<int, int, bool> dot)
        {
            var stream = new List<bool>(width * height / 2);
            if ((height & 1) == 1)
            {
                for (int row = 0; row < height; ++row)
                {
                    for (int column = 0; column < width; ++column)
                    {
                        if (((column + row) & 1) == 0 && !Corner(column, row, width, height))
                            stream.Add(dot(column, height - 1 - row));
                    }
                }
                stream.Add(dot(width - 2, 0));
                stream.Add(dot(width - 2, height - 1));
                stream.Add(dot(width - 1, 1));
                stream.Add(dot(width - 1, height - 2));
                stream.Add(dot(0, 0));
                stream.Add(dot(0, height - 1));
            }
            else
            {
                for (int column = 0; column < width; ++column)
                {
                    for (int row = 0; row < height; ++row)
                    {
                        if (((column + row) & 1) == 0 && !Corner(column, row, width, height))
                            stream.Add(dot(column, row));
                    }
                }
                stream.Add(dot(width - 1, height - 2));
                stream.Add(dot(0, height - 2));
                stream.Add(dot(width - 2, height - 1));
                stream.Add(dot(1, height - 1));
                stream.Add(dot(width - 1, 0));
                stream.Add(dot(0, 0));
            }
            return stream.ToArray();
        }

        /// <summary>Whether the dots after the codewords (the corners apart, which may be inked to
        /// mark the symbol's outline) are ink, as the padding is: a codeword's nine dots hold four gaps.</summary>
        private static bool PaddedWithInk(bool[] stream, int used)
        {
            int padding = 0, ink = 0;
            for (int i = used; i < stream.Length - 6; ++i, ++padding)
                ink += stream[i] ? 1 : 0;
            return padding < 4 || ink * 5 >= padding * 4;
        }

        /// <summary>The six places kept for the stream's last dots.</summary>
        private static bool Corner(int column, int row, int width, int height)
        {
            if (column == 0 && row == 0)
                return true;
            bool oddRows = (height & 1) == 1;
            if (oddRows ? (column == width - 2 && row == 0) || (column == width - 1 && row == 1)
                        : column == width - 1 && row == 0)
                return true;
            if (oddRows ? column == 0 && row == height - 1
                        : (column == 0 && row == height - 2) || (column == 1 && row == height - 1))
                return true;
            return (column == width - 2 && row == height - 1) || (column == width - 1 && row == height - 2);
        }

        /// <summary>The data codewords when the stream holds <paramref name="data"/> of them among
        /// <paramref name="total"/> (the mask apart) and every block's check holds after correction.</summary>
        private static int[] Corrected(bool[] stream, int data, int total)
        {
            var codewords = new int[total + 1];
            var erased = new bool[total + 1];
            codewords[0] = (stream[0] ? 2 : 0) | (stream[1] ? 1 : 0);
            for (int i = 1; i <= total; ++i)
            {
                int pattern = 0;
                for (int b = 0; b < 9; ++b)
                    pattern = pattern << 1 | (stream[2 + 9 * (i - 1) + b] ? 1 : 0);
                int value = s_values[pattern];
                erased[i] = value < 0;
                codewords[i] = Math.Max(0, value);
            }
            int count = total + 1, dataCount = data + 1;
            int step = (count + 111) / 112;
            for (int start = 0; start < step; ++start)
            {
                int blockData = (dataCount - start + step - 1) / step;
                int blockCount = (count - start + step - 1) / step;
                var block = new int[blockCount];
                var blockErasures = new List<int>();
                for (int i = 0; i < blockCount; ++i)
                {
                    block[i] = codewords[start + i * step];
                    if (erased[start + i * step])
                        blockErasures.Add(i);
                }
                // Two check codewords are kept back to vouch for the mending: with a symbol's few check
                // codewords, a lattice read wrong is else too often mended into some codeword or other.
                int checks = blockCount - blockData;
                if (!ReedSolomon.Decode(s_field, block, checks, 1, blockErasures.ToArray(), out int errors)
                    || 2 * errors + blockErasures.Count > checks - 2)
                    return null;
                for (int i = 0; i < blockCount; ++i)
                    codewords[start + i * step] = block[i];
            }
            // Nothing but zeros passes any check: it is what a lattice read wrong most often gives.
            int mask = codewords[0];
            if (mask > 3 || ReedSolomon.Uniform(codewords))
                return null;
            var unmasked = new int[data];
            for (int j = 0; j < data; ++j)
                unmasked[j] = ((codewords[j + 1] - j * s_maskSteps[mask]) % 113 + 113) % 113;
            return unmasked;
        }
    }
}
