using System;
using System.Collections.Generic;
using System.Drawing;
using System.Linq;
using Vexlor.BarCode.Recognition.Primitives;

namespace Vexlor.BarCode.Recognition.Symbols
{
    /// <summary>
    /// Reads rectangular Micro QR (rMQR): 7 to 17 rows by 27 to 139 columns, a finder
    /// pattern at the top left and a finder sub-pattern (5 x 5) at the bottom right,
    /// timing patterns along the top and bottom rows, the left and right columns and
    /// down each alignment column. The two finders' centres fix the module grid; the
    /// size fixes the version, whose codewords run in two-module columns from the
    /// right, masked by (row / 2 + column / 3) mod 2, in Reed-Solomon blocks over
    /// GF(256) for level M or H.
    /// </summary>
    internal sealed class RectMicroQrReader : OwnReader
    {
        public const Symbology RectMicroQr = Symbology.RectMicroQR;

        public override IReadOnlyCollection<Symbology> Reads { get; } = new[] { RectMicroQr };

        private static readonly int[] s_heights = { 7, 9, 11, 13, 15, 17 };
        private static readonly int[] s_widths = { 27, 43, 59, 77, 99, 139 };

        /// <summary>The versions, R7x43 to R17x139: rows, columns, all codewords, then for levels M and H
        /// the blocks and check codewords a block; then the character count bits of the numeric,
        /// alphanumeric, byte and Kanji modes.</summary>
        private static readonly (int Rows, int Columns, int Total, int BlocksM, int ChecksM, int BlocksH, int ChecksH,
            int Numeric, int Alphanumeric, int Byte, int Kanji)[] s_versions =
        {
            (7, 43, 13, 1, 7, 1, 10, 4, 3, 3, 2), (7, 59, 21, 1, 9, 1, 14, 5, 5, 4, 3),
            (7, 77, 32, 1, 12, 1, 22, 6, 5, 5, 4), (7, 99, 44, 1, 16, 1, 30, 7, 6, 5, 5),
            (7, 139, 68, 1, 24, 2, 22, 7, 6, 6, 5), (9, 43, 21, 1, 9, 1, 14, 5, 5, 4, 3),
            (9, 59, 33, 1, 12, 1, 22, 6, 5, 5, 4), (9, 77, 49, 1, 18, 2, 16, 7, 6, 5, 5),
            (9, 99, 66, 1, 24, 2, 22, 7, 6, 6, 5), (9, 139, 99, 2, 18, 3, 22, 8, 7, 6, 6),
            (11, 27, 15, 1, 8, 1, 10, 4, 4, 3, 2), (11, 43, 31, 1, 12, 1, 20, 6, 5, 5, 4),
            (11, 59, 47, 1, 16, 2, 16, 7, 6, 5, 5), (11, 77, 67, 1, 24, 2, 22, 7, 6, 6, 5),
            (11, 99, 89, 2, 16, 2, 30, 8, 7, 6, 6), (11, 139, 132, 2, 24, 3, 30, 8, 7, 7, 6),
            (13, 27, 21, 1, 9, 1, 14, 5, 5, 4, 3), (13, 43, 41, 1, 14, 1, 28, 6, 6, 5, 5),
            (13, 59, 60, 1, 22, 2, 20, 7, 6, 6, 5), (13, 77, 85, 2, 16, 2, 28, 7, 7, 6, 6),
            (13, 99, 113, 2, 20, 3, 26, 8, 7, 7, 6), (13, 139, 166, 3, 20, 4, 28, 8, 8, 7, 7),
            (15, 43, 51, 1, 18, 2, 18, 7, 6, 6, 5), (15, 59, 74, 1, 26, 2, 24, 7, 7, 6, 5),
            (15, 77, 103, 2, 18, 3, 24, 8, 7, 7, 6), (15, 99, 136, 2, 24, 4, 22, 8, 7, 7, 6),
            (15, 139, 199, 3, 24, 5, 26, 9, 8, 7, 7), (17, 43, 61, 1, 22, 2, 20, 7, 6, 6, 5),
            (17, 59, 88, 2, 16, 2, 30, 8, 7, 6, 6), (17, 77, 122, 2, 22, 3, 28, 8, 7, 7, 6),
            (17, 99, 160, 3, 20, 4, 26, 8, 8, 7, 6), (17, 139, 232, 4, 20, 6, 26, 9, 8, 8, 7),
        };

        /// <summary>The alignment columns (timing patterns down the symbol) by the symbol's width.</summary>
        private static int[] AlignmentColumns(int width) => width switch
        {
            43 => new[] { 21 },
            59 => new[] { 19, 39 },
            77 => new[] { 25, 51 },
            99 => new[] { 23, 49, 75 },
            139 => new[] { 27, 55, 83, 111 },
            _ => Array.Empty<int>(),
        };

        private static readonly GaloisField s_field = GaloisField.Binary(256, 0x11D);

        protected override void Read(SymbolSearch search, List<SymbolRead> found) =>
            QrGrid.ReadAtFinders(search, found, (picture, finder) => ReadAt(picture, finder, () => search.Finders(1)));

        private static SymbolRead ReadAt(GreyImage picture, FinderPatterns.Finder finder,
                                         Func<IReadOnlyList<FinderPatterns.Finder>> subFinders)
        {
            (double degrees, float m) = QrGrid.Frame(picture, finder);
            // Sub-finders are looked for only about a finder with a separator and a timing pattern beside it.
            bool framed = false;
            for (int turn = 0; turn < 4 && !framed; ++turn)
            {
                ModuleGrid grid = QrGrid.AtFinder(finder.Centre, degrees + 90 * turn, m);
                float threshold = QrGrid.FinderThreshold(picture, grid);
                framed = QrGrid.Finds(picture, grid, threshold, 0, 0) && Timing(picture, grid, threshold);
            }
            if (!framed)
                return null;
            // A sub-finder at the distance and in the direction some size puts it: the two centres give the grid.
            foreach (FinderPatterns.Finder sub in subFinders())
            {
                float distance = FinderPatterns.Distance(finder.Centre, sub.Centre);
                if (distance < 20 * m || distance > 140 * m)
                    continue;
                for (int version = 0; version < s_versions.Length; ++version)
                {
                    var v = s_versions[version];
                    ModuleGrid grid = Through(finder.Centre, sub.Centre, v.Columns, v.Rows);
                    float step = MathF.Sqrt(grid.Across.X * grid.Across.X + grid.Across.Y * grid.Across.Y);
                    double turned = Math.Atan2(grid.Across.Y, grid.Across.X) * 180 / Math.PI;
                    double off = ((turned - degrees) % 90 + 135) % 90 - 45;
                    if (Math.Abs(step - m) > 0.2f * m || Math.Abs(off) > 4)
                        continue;
                    SymbolRead read = Try(picture, grid, version);
                    if (read != null)
                        return read;
                }
            }
            // Else the sizes the top row and the left column run to, and a sub-finder looked for there.
            for (int turn = 0; turn < 4; ++turn)
            {
                ModuleGrid grid = QrGrid.AtFinder(finder.Centre, degrees + 90 * turn, m);
                float threshold = QrGrid.FinderThreshold(picture, grid);
                if (!QrGrid.Finds(picture, grid, threshold, 0, 0) || !Timing(picture, grid, threshold))
                    continue;
                float columns = Extent(picture, grid, threshold, true), rows = Extent(picture, grid, threshold, false);
                foreach (int width in s_widths.Where(w => Math.Abs(w - columns) <= Math.Max(3, 0.08f * w)))
                {
                    foreach (int height in s_heights.Where(h => Math.Abs(h - rows) <= 2.5f))
                    {
                        int version = Array.FindIndex(s_versions, v => v.Rows == height && v.Columns == width);
                        if (version < 0)
                            continue;
                        // The module's step as the extents measured it.
                        var scaled = new ModuleGrid(grid.Origin, Scale(grid.Across, columns / width), Scale(grid.Down, rows / height));
                        ModuleGrid fitted = FitToSubFinder(picture, scaled, threshold, width, height);
                        if (fitted.Across.IsEmpty)
                            continue;
                        SymbolRead read = Try(picture, fitted, version);
                        if (read != null)
                            return read;
                    }
                }
            }
            return null;
        }

        private static PointF Scale(PointF p, float factor) => new(p.X * factor, p.Y * factor);

        /// <summary>The grid of a version's size whose finder and sub-finder have these centres.</summary>
        private static ModuleGrid Through(PointF finder, PointF subFinder, int columns, int rows)
        {
            // finder + (columns - 6) across + (rows - 6) down = sub-finder, down the across turned a quarter.
            float dx = subFinder.X - finder.X, dy = subFinder.Y - finder.Y, a = columns - 6, b = rows - 6;
            float norm = a * a + b * b;
            var across = new PointF((a * dx + b * dy) / norm, (a * dy - b * dx) / norm);
            var down = new PointF(-across.Y, across.X);
            return new ModuleGrid(new PointF(finder.X - 3.5f * (across.X + down.X), finder.Y - 3.5f * (across.Y + down.Y)),
                                  across, down);
        }

        /// <summary>The symbol a grid lays over the picture, when both its finders are where the grid puts them.</summary>
        private static SymbolRead Try(GreyImage picture, ModuleGrid grid, int version)
        {
            var v = s_versions[version];
            float threshold = QrGrid.FinderThreshold(picture, grid);
            if (!QrGrid.Finds(picture, grid, threshold, 0, 0) || !Timing(picture, grid, threshold))
                return null;
            int wrong = 0;
            for (int r = -2; r <= 2; ++r)
            {
                for (int c = -2; c <= 2; ++c)
                {
                    bool dark = Math.Max(Math.Abs(r), Math.Abs(c)) != 1;
                    if (grid.Dark(picture, v.Columns - 3 + c, v.Rows - 3 + r, threshold) != dark)
                        ++wrong;
                }
            }
            return wrong <= 2 ? Decode(picture, grid, version, threshold) : null;
        }

        /// <summary>Light separator right of the finder, and the top row's timing pattern starting dark after it.</summary>
        private static bool Timing(GreyImage picture, ModuleGrid grid, float threshold)
        {
            int good = 0;
            for (int r = 0; r <= 6; ++r)
                good += grid.Dark(picture, 7, r, threshold) ? 0 : 1;
            for (int c = 8; c <= 12; ++c)
                good += grid.Dark(picture, c, 0, threshold) == (c % 2 == 0) ? 1 : 0;
            return good >= 11;
        }

        /// <summary>Modules from the grid's corner to where the top row (or the left column) meets two
        /// modules of paper.</summary>
        private static float Extent(GreyImage picture, ModuleGrid grid, float threshold, bool along)
        {
            const float step = 0.25f;
            float light = 0, lastDark = 0;
            for (float t = 0.5f; t < 160; t += step)
            {
                PointF p = along ? grid.At(t, 0.5f) : grid.At(0.5f, t);
                if (p.X < -1 || p.Y < -1 || p.X > picture.Width || p.Y > picture.Height)
                    break;
                if (picture.Sample(p.X, p.Y) < threshold)
                {
                    lastDark = t;
                    light = 0;
                }
                else if ((light += step) > 2)
                {
                    break;
                }
            }
            return lastDark + 0.5f;
        }

        /// <summary>The grid through the finder's centre and the sub-finder's, found within two modules of
        /// where the grid puts it; empty when no sub-finder is there.</summary>
        private static ModuleGrid FitToSubFinder(GreyImage picture, ModuleGrid grid, float threshold, int width, int height)
        {
            PointF best = PointF.Empty;
            int bestScore = 0;
            for (float dy = -2; dy <= 2; dy += 0.5f)
            {
                for (float dx = -2; dx <= 2; dx += 0.5f)
                {
                    int score = 0;
                    for (int r = -2; r <= 2; ++r)
                    {
                        for (int c = -2; c <= 2; ++c)
                        {
                            PointF p = grid.At(width - 2.5f + dx + c, height - 2.5f + dy + r);
                            bool dark = Math.Max(Math.Abs(r), Math.Abs(c)) != 1;
                            if (picture.Sample(p.X, p.Y) < threshold == dark)
                                ++score;
                        }
                    }
                    if (score > bestScore)
                    {
                        bestScore = score;
                        best = grid.At(width - 2.5f + dx, height - 2.5f + dy);
                    }
                }
            }
            return bestScore < 23 ? default : Through(grid.At(3.5f, 3.5f), best, width, height);
        }

        private static bool Function(int r, int c, int rows, int columns, int[] alignment)
        {
            if (r == 0 || r == rows - 1 || c == 0 || c == columns - 1)
                return true;
            // The finder with its separators, and the format information right of it.
            if (r <= 7 && c <= 7 || c >= 8 && c <= 10 && r >= 1 && r <= 5 || c == 11 && r >= 1 && r <= 3)
                return true;
            // The corners' patterns.
            if (r == 1 && c == columns - 2 || r == rows - 2 && c == 1)
                return true;
            // The sub-finder, and the format information left of it and above.
            if (r >= rows - 5 && c >= columns - 5 || c >= columns - 8 && c <= columns - 6 && r >= rows - 6 && r <= rows - 2
                || r == rows - 6 && c >= columns - 5 && c <= columns - 3)
                return true;
            foreach (int a in alignment)
            {
                if (c == a || Math.Abs(c - a) == 1 && (r <= 2 || r >= rows - 3))
                    return true;
            }
            return false;
        }

        private static SymbolRead Decode(GreyImage picture, ModuleGrid grid, int version, float threshold)
        {
            var v = s_versions[version];
            int[] alignment = AlignmentColumns(v.Columns);
            var bits = new List<bool>(v.Rows * v.Columns);
            // Column columns-1 is a timing pattern: the data's two-module columns start left of it.
            QrGrid.Zigzag(v.Rows, v.Columns - 1, (r, c) => Function(r, c, v.Rows, v.Columns, alignment),
                          (r, c) => bits.Add(grid.Dark(picture, c, r, threshold) ^ (r / 2 + c / 3) % 2 == 0));
            if (bits.Count < 8 * v.Total)
                return null;
            var codewords = new int[v.Total];
            for (int k = 0; k < v.Total; ++k)
            {
                for (int b = 0; b < 8; ++b)
                    codewords[k] = codewords[k] << 1 | (bits[8 * k + b] ? 1 : 0);
            }
            // Level H first: a level H symbol's codewords would pass level M's fewer checks too.
            foreach ((int blocks, int checks, char level) in new[] { (v.BlocksH, v.ChecksH, 'H'), (v.BlocksM, v.ChecksM, 'M') })
            {
                int[] data = QrBlocks.Correct(s_field, codewords, blocks, checks);
                if (data == null)
                    continue;
                var stream = new bool[8 * data.Length];
                for (int i = 0; i < stream.Length; ++i)
                    stream[i] = (data[i / 8] >> (7 - i % 8) & 1) != 0;
                var reader = new QrData(3, 3,
                                        indicator => indicator switch
                                        {
                                            0 => QrMode.Terminator,
                                            1 => QrMode.Numeric,
                                            2 => QrMode.Alphanumeric,
                                            3 => QrMode.Byte,
                                            4 => QrMode.Kanji,
                                            5 => QrMode.Fnc1First,
                                            6 => QrMode.Fnc1Second,
                                            _ => QrMode.Eci,
                                        },
                                        mode => mode switch
                                        {
                                            QrMode.Numeric => v.Numeric,
                                            QrMode.Alphanumeric => v.Alphanumeric,
                                            QrMode.Byte => v.Byte,
                                            QrMode.Kanji => v.Kanji,
                                            _ => 0,
                                        });
                SymbolMessage message = reader.Decode(new BitReader(stream));
                if (message == null)
                    continue;
                message.Details.Version = version + 1;
                message.Details.ErrorLevel = level.ToString();
                return new SymbolRead
                {
                    Symbology = RectMicroQr,
                    Text = message.Gs1 ? Gs1Text.Parenthesise(message.String) ?? message.String : message.String,
                    Bytes = message.AllBytes,
                    Corners = Array.ConvertAll(grid.Corners(v.Columns, v.Rows), picture.ToSource.Apply),
                    Details = message.Details,
                };
            }
            return null;
        }
    }
}
