using System;
using System.Collections.Generic;
using System.Linq;
using Vexlor.BarCode.Recognition.Primitives;

namespace Vexlor.BarCode.Recognition.Symbols
{
    /// <summary>
    /// Reads Micro QR: one finder pattern in a corner, timing patterns along the top row
    /// and the left column out of it, 11 to 17 modules a side (M1 to M4). The format
    /// information beside the finder (15 bits, BCH-protected, masked with 0x4445) names
    /// the version, error correction level and data mask; the data runs in two-module
    /// columns up and down from the bottom right, with Reed-Solomon check codewords
    /// over GF(256).
    /// </summary>
    internal sealed class MicroQrReader : OwnReader
    {
        public const Symbology MicroQr = Symbology.MicroQR;

        public override IReadOnlyCollection<Symbology> Reads { get; } = new[] { MicroQr };

        /// <summary>By symbol number (M1, M2-L, M2-M, M3-L, M3-M, M4-L, M4-M, M4-Q): all codewords,
        /// data codewords, version and error correction level.</summary>
        private static readonly (int Total, int Data, int Version, char Level)[] s_symbols =
        {
            (5, 3, 1, 'L'), (10, 5, 2, 'L'), (10, 4, 2, 'M'), (17, 11, 3, 'L'), (17, 9, 3, 'M'),
            (24, 16, 4, 'L'), (24, 14, 4, 'M'), (24, 10, 4, 'Q'),
        };

        private static readonly GaloisField s_field = GaloisField.Binary(256, 0x11D);

        /// <summary>The 32 format words, masked as drawn, by their five data bits.</summary>
        private static readonly int[] s_formats = Enumerable.Range(0, 32).Select(d => Bch.Encode(d, 10, 0x537) ^ 0x4445).ToArray();

        protected override void Read(SymbolSearch search, List<SymbolRead> found) => QrGrid.ReadAtFinders(search, found, ReadAt);

        /// <summary>Degrees the grid is turned by from the direction its edges show, where a finder and its timing
        /// patterns stand there but the grid read no symbol: on a picture turned a few degrees by its nearest pixels,
        /// the edges' steps pull that direction towards upright by up to a few degrees, which over a symbol's 13 to
        /// 17 modules misplaces its far modules.</summary>
        private static readonly double[] s_corrections = { 0, -2, 2, -4, 4 };

        private static SymbolRead ReadAt(GreyImage picture, FinderPatterns.Finder finder)
        {
            (double degrees, float m) = QrGrid.Frame(picture, finder);
            for (int turn = 0; turn < 4; ++turn)
            {
                foreach (double correction in s_corrections)
                {
                    ModuleGrid grid = QrGrid.AtFinder(finder.Centre, degrees + correction + 90 * turn, m);
                    float threshold = QrGrid.FinderThreshold(picture, grid);
                    if (!QrGrid.Finds(picture, grid, threshold, 0, 0) || !Timing(picture, grid, threshold))
                    {
                        if (correction == 0)
                            break;
                        continue;
                    }
                    // The timing patterns tell the size, and where each module of them lies.
                    ModuleGrid fitted = QrGrid.FitTiming(picture, grid, threshold, out int columns, out int rows);
                    if (columns != rows || columns is not (11 or 13 or 15 or 17))
                        continue;
                    SymbolRead read = Decode(picture, fitted, columns, threshold);
                    if (read != null)
                        return read;
                }
            }
            return null;
        }

        /// <summary>Light separator beside the finder, and the timing patterns starting dark after it.</summary>
        private static bool Timing(GreyImage picture, ModuleGrid grid, float threshold)
        {
            int good = 0;
            for (int i = 0; i <= 7; ++i)
            {
                good += grid.Dark(picture, 7, i, threshold) ? 0 : 1;
                good += grid.Dark(picture, i, 7, threshold) ? 0 : 1;
            }
            for (int i = 8; i <= 10; ++i)
            {
                bool dark = i % 2 == 0;
                good += grid.Dark(picture, i, 0, threshold) == dark ? 1 : 0;
                good += grid.Dark(picture, 0, i, threshold) == dark ? 1 : 0;
            }
            return good >= 20;
        }

        private static SymbolRead Decode(GreyImage picture, ModuleGrid grid, int size, float threshold)
        {
            var dark = new bool[size, size];
            for (int r = 0; r < size; ++r)
            {
                for (int c = 0; c < size; ++c)
                    dark[r, c] = grid.Dark(picture, c, r, threshold);
            }
            int format = 0;
            for (int c = 1; c <= 8; ++c)
                format = format << 1 | (dark[8, c] ? 1 : 0);
            for (int r = 7; r >= 1; --r)
                format = format << 1 | (dark[r, 8] ? 1 : 0);
            int data = Bch.Nearest(format, s_formats, 3);
            if (data < 0)
                return null;
            int number = data >> 2, mask = data & 3;
            if (number > 7 || s_symbols[number].Version * 2 + 9 != size)
                return null;
            var symbol = s_symbols[number];
            // M1 and M3 end their data with a codeword of four bits.
            bool half = number is 0 or 3 or 4;
            var bits = new List<bool>(size * size);
            QrGrid.Zigzag(size, size, (r, c) => r == 0 || c == 0 || r <= 8 && c <= 8,
                          (r, c) => bits.Add(dark[r, c] ^ Mask(mask, r, c)));
            var codewords = new int[symbol.Total];
            int at = 0;
            for (int k = 0; k < symbol.Total; ++k)
            {
                int width = half && k == symbol.Data - 1 ? 4 : 8, value = 0;
                for (int b = 0; b < width; ++b)
                    value = value << 1 | (at + b < bits.Count && bits[at + b] ? 1 : 0);
                codewords[k] = width == 4 ? value << 4 : value;
                at += width;
            }
            int checks = symbol.Total - symbol.Data;
            if (!ReedSolomon.Decode(s_field, codewords, checks, 0, ReadOnlySpan<int>.Empty, out int errors)
                || 2 * errors > checks - 2)
                return null;
            var stream = new bool[8 * symbol.Data - (half ? 4 : 0)];
            for (int i = 0; i < stream.Length; ++i)
                stream[i] = (codewords[i / 8] >> (7 - i % 8) & 1) != 0;
            int version = symbol.Version;
            var reader = new QrData(version - 1, 2 * version + 1,
                                    indicator => indicator switch
                                    {
                                        0 => QrMode.Numeric,
                                        1 => QrMode.Alphanumeric,
                                        2 => QrMode.Byte,
                                        3 => QrMode.Kanji,
                                        _ => null,
                                    },
                                    mode => mode switch
                                    {
                                        QrMode.Numeric => version + 2,
                                        QrMode.Alphanumeric => version + 1,
                                        QrMode.Byte => version + 1,
                                        QrMode.Kanji => version,
                                        _ => 0,
                                    });
            SymbolMessage message = reader.Decode(new BitReader(stream));
            if (message == null)
                return null;
            message.Details.Version = version;
            message.Details.ErrorLevel = symbol.Level.ToString();
            return new SymbolRead
            {
                Symbology = MicroQr,
                Text = message.String,
                Bytes = message.AllBytes,
                Corners = Array.ConvertAll(grid.Corners(size, size), picture.ToSource.Apply),
                Details = message.Details,
            };
        }

        /// <summary>The four data masks: QR's masks 1, 4, 6 and 7.</summary>
        private static bool Mask(int mask, int i, int j) => mask switch
        {
            0 => i % 2 == 0,
            1 => (i / 2 + j / 3) % 2 == 0,
            2 => (i * j % 2 + i * j % 3) % 2 == 0,
            _ => ((i + j) % 2 + i * j % 3) % 2 == 0,
        };
    }
}
