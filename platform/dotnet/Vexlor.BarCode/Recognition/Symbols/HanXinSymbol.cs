using System;
using System.Collections.Generic;
using System.Drawing;
using Vexlor.BarCode.Recognition.Primitives;

namespace Vexlor.BarCode.Recognition.Symbols
{
    /// <summary>
    /// A Han Xin symbol's modules once sampled, upright: its finders, its function
    /// information, and its data modules unmasked, gathered into codewords and mended
    /// block by block.
    /// </summary>
    internal static class HanXinSymbol
    {
        private static readonly GaloisField s_field = GaloisField.Binary(256, 0x163);

        private static readonly GaloisField s_infoField = GaloisField.Binary(16, 0x13);

        /// <summary>The finder in the top left corner, row by row (the top right and bottom left ones are
        /// it mirrored left to right, the bottom right one turned half way).</summary>
        private static readonly int[] s_finder = { 0x7F, 0x40, 0x5F, 0x50, 0x57, 0x57, 0x57 };

        /// <summary>By version, which modules are function patterns; made on first use.</summary>
        private static readonly bool[][,] s_function = new bool[85][,];

        /// <summary>Whether at most <paramref name="wrongAllowed"/> modules of a top left finder are wrong,
        /// <paramref name="dark"/> telling each by its column and row (counted either way along X and Y: the
        /// other corners' finders are it mirrored). It stops at the first one too many: most places it is
        /// asked about are no finder, and are told so within a few modules.</summary>
        public static bool FinderFits(Func<int, int, bool> dark, int wrongAllowed)
        {
            int wrong = 0;
            for (int r = 0; r < 7; ++r)
            {
                for (int c = 0; c < 7; ++c)
                {
                    if (dark(c, r) != ((s_finder[r] & 0x40 >> c) != 0) && ++wrong > wrongAllowed)
                        return false;
                }
            }
            return true;
        }

        /// <summary>Half way between the mean grey of the four finders' dark modules and that of their light
        /// ones, as the grid lays them over the picture; null when they hardly differ.</summary>
        public static float? FinderThreshold(GreyImage picture, ModuleGrid grid, int size)
        {
            float dark = 0, light = 0;
            int darkCount = 0, lightCount = 0;
            for (int r = 0; r < 7; ++r)
            {
                for (int c = 0; c < 7; ++c)
                {
                    bool plain = (s_finder[r] & 0x40 >> c) != 0, mirrored = (s_finder[r] & 1 << c) != 0;
                    foreach ((int column, int row, bool isDark) in new[]
                             {
                                 (c, r, plain), (size - 7 + c, r, mirrored), (c, size - 7 + r, mirrored),
                                 (size - 1 - c, size - 1 - r, plain),
                             })
                    {
                        PointF p = grid.At(column + 0.5f, row + 0.5f);
                        float grey = picture.Sample(p.X, p.Y);
                        if (isDark)
                        {
                            dark += grey;
                            ++darkCount;
                        }
                        else
                        {
                            light += grey;
                            ++lightCount;
                        }
                    }
                }
            }
            float darkMean = dark / darkCount, lightMean = light / lightCount;
            return lightMean - darkMean < GlobalThreshold.MinContrast ? null : (darkMean + lightMean) / 2;
        }

        /// <summary>Whether the four finders are where an upright symbol has them, <paramref name="dark"/>
        /// telling each module by its column and row; a module in ten may be wrong.</summary>
        public static bool FindersAgree(Func<int, int, bool> dark, int size)
        {
            int wrong = 0;
            for (int r = 0; r < 7; ++r)
            {
                for (int c = 0; c < 7; ++c)
                {
                    bool plain = (s_finder[r] & 0x40 >> c) != 0, mirrored = (s_finder[r] & 1 << c) != 0;
                    wrong += dark(c, r) != plain ? 1 : 0;
                    wrong += dark(size - 7 + c, r) != mirrored ? 1 : 0;
                    wrong += dark(c, size - 7 + r) != mirrored ? 1 : 0;
                    wrong += dark(size - 1 - c, size - 1 - r) != plain ? 1 : 0;
                }
            }
            return wrong <= 20;
        }

        /// <summary>The symbol's message; null when its function information or any of its blocks does
        /// not check, or its data breaks the modes' rules.</summary>
        public static SymbolRead Decode(bool[,] dark, int size, PointF[] corners)
        {
            if (!Information(dark, size, out int version, out int level, out int mask) || version * 2 + 21 != size)
                return null;
            bool[,] function = Function(version);
            int total = 0;
            int at = (version - 1) * 36 + level * 9;
            for (int kind = 0; kind < 3; ++kind)
                total += HanXinTables.Blocks[at + 3 * kind] * (HanXinTables.Blocks[at + 3 * kind + 1] + HanXinTables.Blocks[at + 3 * kind + 2]);
            // The codewords in the order the modules hold them, row by row: dealt out thirteen ways.
            var dealt = new int[total];
            int bit = 0;
            for (int r = 0; r < size && bit < 8 * total; ++r)
            {
                for (int c = 0; c < size && bit < 8 * total; ++c)
                {
                    if (function[r, c])
                        continue;
                    if (dark[r, c] ^ Masked(mask, r + 1, c + 1))
                        dealt[bit >> 3] |= 0x80 >> (bit & 7);
                    ++bit;
                }
            }
            var stream = new int[total];
            int next = 0;
            for (int start = 0; start < 13; ++start)
            {
                for (int i = start; i < total; i += 13)
                    stream[i] = dealt[next++];
            }
            var data = new List<byte>();
            int position = 0;
            for (int kind = 0; kind < 3; ++kind)
            {
                int count = HanXinTables.Blocks[at + 3 * kind], dataLength = HanXinTables.Blocks[at + 3 * kind + 1];
                int checks = HanXinTables.Blocks[at + 3 * kind + 2];
                for (int b = 0; b < count; ++b)
                {
                    int[] block = stream.AsSpan(position, dataLength + checks).ToArray();
                    position += dataLength + checks;
                    // A margin of two check codewords kept back against a wrong mend.
                    if (!ReedSolomon.Decode(s_field, block, checks, 1, ReadOnlySpan<int>.Empty, out int errors)
                        || 2 * errors > checks - 2)
                        return null;
                    for (int k = 0; k < dataLength; ++k)
                        data.Add((byte)block[k]);
                }
            }
            SymbolMessage message = HanXinText.Decode(data.ToArray());
            if (message == null)
                return null;
            message.Details.Version = version;
            message.Details.ErrorLevel = "L" + (level + 1);
            return new SymbolRead
            {
                Symbology = HanXinReader.HanXin,
                Text = message.String,
                Bytes = message.AllBytes,
                Corners = corners,
                Details = message.Details,
            };
        }

        /// <summary>
        /// The function information: 34 bits, held once beside the top left and top right finders and
        /// again beside the bottom right and bottom left ones. Its first 28 bits are seven codewords of
        /// four bits, three of data (the version plus 20, the level and the mask) and four Reed-Solomon
        /// checks over GF(16); either copy may tell them.
        /// </summary>
        private static bool Information(bool[,] dark, int size, out int version, out int level, out int mask)
        {
            version = level = mask = 0;
            for (int copy = 0; copy < 2; ++copy)
            {
                var bits = new bool[34];
                for (int i = 0; i < 9; ++i)
                {
                    if (copy == 0)
                    {
                        bits[i] = dark[8, i];
                        bits[i + 8] = dark[8 - i, 8];
                        bits[i + 17] = dark[i, size - 9];
                        bits[i + 25] = dark[8, size - 9 + i];
                    }
                    else
                    {
                        bits[i] = dark[size - 9, size - 1 - i];
                        bits[i + 8] = dark[size - 9 + i, size - 9];
                        bits[i + 17] = dark[size - 1 - i, 8];
                        bits[i + 25] = dark[size - 9, 8 - i];
                    }
                }
                var codewords = new int[7];
                for (int k = 0; k < 28; ++k)
                    codewords[k / 4] |= bits[k] ? 8 >> (k % 4) : 0;
                if (!ReedSolomon.Decode(s_infoField, codewords, 4, 1, ReadOnlySpan<int>.Empty, out _))
                    continue;
                version = (codewords[0] << 4 | codewords[1]) - 20;
                level = codewords[2] >> 2;
                mask = codewords[2] & 3;
                if (version is >= 1 and <= 84)
                    return true;
            }
            return false;
        }

        /// <summary>The data masks, over rows and columns counted from one.</summary>
        private static bool Masked(int mask, int i, int j) => mask switch
        {
            1 => (i + j) % 2 == 0,
            2 => ((i + j) % 3 + j % 3) % 2 == 0,
            3 => (i % j + j % i + i % 3 + j % 3) % 2 == 0,
            _ => false,
        };

        /// <summary>
        /// The function modules of a version: each corner's 9 x 9 of finder, separator and function
        /// information, and from version 4 on the alignment patterns, whose rows and columns lie the
        /// version's first spacing apart a number of times, then the second: along each row of them a
        /// stroke to the left and a stroke down from every other crossing, each with its light shadow,
        /// and small assistant patterns (3 x 3) on the edges between.
        /// </summary>
        private static bool[,] Function(int version)
        {
            bool[,] known = s_function[version];
            if (known != null)
                return known;
            int size = version * 2 + 21;
            var function = new bool[size, size];
            void Mark(int x, int y)
            {
                if (x >= 0 && y >= 0 && x < size && y < size)
                    function[y, x] = true;
            }
            for (int r = 0; r < 9; ++r)
            {
                for (int c = 0; c < 9; ++c)
                {
                    Mark(c, r);
                    Mark(size - 1 - c, r);
                    Mark(c, size - 1 - r);
                    Mark(size - 1 - c, size - 1 - r);
                }
            }
            if (version > 3)
            {
                int first = HanXinTables.AlignmentFirst[version - 1], firstCount = HanXinTables.AlignmentFirstCount[version - 1];
                int second = HanXinTables.AlignmentLast[version - 1] - 1;
                var rows = new List<int>();
                for (int y = 0, n = 0; y < size; y += n++ < firstCount ? first : second)
                    rows.Add(y);
                var columns = new List<int>();
                for (int x = size - 1, n = 0; x >= 0; x -= n++ < firstCount ? first : second)
                    columns.Add(x);
                void Assistant(int x, int y)
                {
                    for (int dy = -1; dy <= 1; ++dy)
                    {
                        for (int dx = -1; dx <= 1; ++dx)
                            Mark(x + dx, y + dy);
                    }
                }
                bool oddCount = firstCount % 2 == 1;
                for (int n = 0; n < rows.Count; ++n)
                {
                    if (n % 2 == 0 ? oddCount : !oddCount)
                        Assistant(0, rows[n]);
                    if (n % 2 == 1)
                        Assistant(size - 1, rows[n]);
                }
                for (int n = 0; n < columns.Count; ++n)
                {
                    if (n % 2 == 0 ? oddCount : !oddCount)
                        Assistant(columns[n], size - 1);
                    if (n % 2 == 1)
                        Assistant(columns[n], 0);
                }
                for (int ny = 0; ny < rows.Count; ++ny)
                {
                    int height = ny < firstCount ? first : second;
                    for (int nx = 0; nx < columns.Count; ++nx)
                    {
                        int x = columns[nx], y = rows[ny], width = nx < firstCount ? first : second;
                        if ((nx + ny) % 2 != 0 || y == 0 && x == size - 1)
                            continue;
                        Mark(x, y);
                        Mark(x - 1, y + 1);
                        for (int i = 1; i <= width; ++i)
                        {
                            Mark(x - i, y);
                            Mark(x - i - 1, y + 1);
                        }
                        for (int i = 1; i < height; ++i)
                        {
                            Mark(x, y + i);
                            Mark(x - 1, y + i + 1);
                        }
                    }
                }
            }
            s_function[version] = function;
            return function;
        }
    }
}
