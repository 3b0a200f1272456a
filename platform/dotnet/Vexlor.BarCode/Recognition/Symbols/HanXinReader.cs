using System;
using System.Collections.Generic;
using System.Drawing;
using System.Linq;
using Vexlor.BarCode.Recognition.Primitives;

namespace Vexlor.BarCode.Recognition.Symbols
{
    /// <summary>
    /// Reads Han Xin Code: a square of 23 to 189 modules (versions 1 to 84) with a finder
    /// pattern in each corner, an L of three nested strokes about a 3 x 3 block, which
    /// runs 1:1:1:1:3 across it either way. Three finders have their block towards the
    /// symbol's middle; the bottom left one has it in the corner, which tells how the
    /// symbol is turned. The function information beside the finders (version, error
    /// correction level and data mask, with Reed-Solomon checks over GF(16), twice)
    /// tells the rest; the data fills the other modules row by row, its codewords dealt
    /// out thirteen ways, in Reed-Solomon blocks over GF(256).
    /// </summary>
    internal sealed class HanXinReader : OwnReader
    {
        public const Symbology HanXin = Symbology.HanXin;

        public override IReadOnlyCollection<Symbology> Reads { get; } = new[] { HanXin };

        /// <summary>A finder: the centre of its block, its module, the way from the corner of its L to
        /// the block (each of X and Y one or minus one) and the grey between its dark and light.</summary>
        private readonly record struct Finder(PointF Block, float Module, int Dx, int Dy, float Threshold);

        /// <summary>Where a symbol's corner would lie if a finder is one of the three with the block
        /// inwards, or if it is the one with the block in the corner, and the way into the symbol.</summary>
        private readonly record struct Corner(PointF At, int Dx, int Dy, Finder Finder);

        protected override void Read(SymbolSearch search, List<SymbolRead> found)
        {
            // The area as it lies: the finders are looked for along its rows, the modules sampled from the
            // picture. (The views the row readers turn by the edges' run are not a matrix symbol's: a
            // slanted one is looked for below, along its own grid.)
            var slanted = new List<(PointF At, float Module)>();
            foreach (RowView view in search.RowViews().Where(v => v.Straight))
            {
                if (search.Stop())
                    return;
                int before = found.Count;
                ReadView(search, view, found, slanted);
                if (found.Count > before)
                    return;
            }
            // Blocks with no finder about them along the rows: a symbol at a slant, when the modules' edges
            // about two of them run alike. It is looked for again along its own rows, in a view turned so
            // of the part of the area the largest symbol about those blocks could cover, not of all of it.
            var angles = new List<double>();
            foreach ((PointF block, float module) in slanted.Take(8))
                angles.Add(Orientation.Grid(search.Picture, About(block, (int)Math.Ceiling(12 * module), search.Area)));
            static double Apart(double a, double b) => Math.Min(Math.Abs(a - b), 90 - Math.Abs(a - b));
            var tried = new List<double>();
            foreach (double degrees in angles)
            {
                if (search.Stop() || search.Global() is not int global)
                    return;
                if (Math.Min(degrees, 90 - degrees) < 1 || angles.Count(a => Apart(a, degrees) <= 1.5) < 2
                    || tried.Exists(t => Apart(t, degrees) <= 1.5))
                    continue;
                tried.Add(degrees);
                Rectangle part = Rectangle.Empty;
                for (int i = 0; i < angles.Count; ++i)
                {
                    if (Apart(angles[i], degrees) > 1.5)
                        continue;
                    // The symbol about a block, 189 modules a side at most, turned, reaches up to 189 times the
                    // square root of two modules from it along X or Y; its quiet zone and the reach of the
                    // rows' thresholds beside it come in too.
                    (PointF block, float module) = slanted[i];
                    Rectangle about = About(block, (int)Math.Ceiling(272 * module) + 48, search.Area);
                    part = part.IsEmpty ? about : Rectangle.Union(part, about);
                }
                int before = found.Count;
                ReadView(search, new RowView(search.Picture, part, degrees, global), found, null);
                if (found.Count > before)
                    return;
            }
        }

        /// <summary>The square of pixels <paramref name="reach"/> either way of a point, within the area.</summary>
        private static Rectangle About(PointF at, int reach, Rectangle area) =>
            Rectangle.Intersect(new Rectangle((int)at.X - reach, (int)at.Y - reach, 2 * reach, 2 * reach), area);

        /// <param name="slanted">Gets the blocks with no finder about them along the view's rows, where they lie
        /// in the picture, with their module; null to gather none.</param>
        private static void ReadView(SymbolSearch search, RowView view, List<SymbolRead> found,
                                     List<(PointF At, float Module)> slanted)
        {
            List<Finder> finders = FindFinders(search, view, slanted);
            if (finders.Count < 2)
                return;
            var corners = new List<Corner>();
            foreach (Finder f in finders)
            {
                corners.Add(new Corner(new PointF(f.Block.X - 5.5f * f.Module * f.Dx, f.Block.Y - 5.5f * f.Module * f.Dy),
                                       f.Dx, f.Dy, f));
                corners.Add(new Corner(new PointF(f.Block.X + 1.5f * f.Module * f.Dx, f.Block.Y + 1.5f * f.Module * f.Dy),
                                       -f.Dx, -f.Dy, f));
            }
            var tried = new HashSet<(int, int, int)>();
            for (int a = 0; a < corners.Count; ++a)
            {
                for (int b = 0; b < corners.Count; ++b)
                {
                    // A picture of many lookalike finders pairs up into squares without end: a few dozen do.
                    if (tried.Count >= 48 || search.Stop())
                        return;
                    Corner ca = corners[a], cb = corners[b];
                    if (ca.Finder == cb.Finder || !Edge(ca, cb, out bool alongX))
                        continue;
                    float length = alongX ? Math.Abs(cb.At.X - ca.At.X) : Math.Abs(cb.At.Y - ca.At.Y);
                    float module = (ca.Finder.Module + cb.Finder.Module) / 2;
                    int size = (int)Math.Round((length / module - 21) / 2) * 2 + 21;
                    if (size < 23 || size > 189 || Math.Abs(length / module - size) > 0.1f * size + 1)
                        continue;
                    // The square's corner with the least X and Y, and its side.
                    float left = alongX ? Math.Min(ca.At.X, cb.At.X) : (ca.Dx > 0 ? ca.At.X : ca.At.X - length);
                    float top = alongX ? (ca.Dy > 0 ? ca.At.Y : ca.At.Y - length) : Math.Min(ca.At.Y, cb.At.Y);
                    if (!tried.Add(((int)Math.Round(left / module), (int)Math.Round(top / module), size)))
                        continue;
                    PointF first = view.Local.Apply(ca.Finder.Block), second = view.Local.Apply(cb.Finder.Block);
                    if (found.Any(f => f.Bounds.Contains(search.Picture.ToSource.Apply(first))
                                       && f.Bounds.Contains(search.Picture.ToSource.Apply(second))))
                        continue;
                    float threshold = (ca.Finder.Threshold + cb.Finder.Threshold) / 2;
                    ReadSquare(search.Picture, view.Local, finders, new PointF(left, top), length, size, threshold)
                        ?.AddTo(found);
                }
            }
        }

        /// <summary>Whether two corners are the ends of one side of a symbol, along X or along Y.</summary>
        private static bool Edge(Corner a, Corner b, out bool alongX)
        {
            alongX = false;
            float module = Math.Max(a.Finder.Module, b.Finder.Module);
            if (Math.Abs(a.Finder.Module - b.Finder.Module) > 0.25f * module)
                return false;
            float dx = b.At.X - a.At.X, dy = b.At.Y - a.At.Y;
            if (Math.Abs(dy) <= 1.5f * module && a.Dy == b.Dy && a.Dx == -b.Dx && dx * a.Dx > 0)
            {
                alongX = true;
                return true;
            }
            return Math.Abs(dx) <= 1.5f * module && a.Dx == b.Dx && a.Dy == -b.Dy && dy * a.Dy > 0;
        }

        /// <summary>The symbol in the square, turned each of four ways in turn until its finders and
        /// function information agree with one. The side in modules was reckoned from a finder's own
        /// module, a few percent out on a small one: the sizes next to it are tried too, the grid laid
        /// through the finders' blocks telling the right one.</summary>
        private static SymbolRead ReadSquare(GreyImage picture, Affine toPicture, IReadOnlyList<Finder> finders,
                                             PointF topLeft, float side, int estimate, float rowThreshold)
        {
            var corners = new[]
            {
                topLeft, new PointF(topLeft.X + side, topLeft.Y),
                new PointF(topLeft.X + side, topLeft.Y + side), new PointF(topLeft.X, topLeft.Y + side),
            };
            foreach (int size in new[] { 0, -2, 2, -4, 4, -6, 6 }.Select(d => estimate + d).Where(s => s is >= 23 and <= 189))
            {
                float pitch = side / size;
                var steps = new[] { new PointF(pitch, 0), new PointF(0, pitch), new PointF(-pitch, 0), new PointF(0, -pitch) };
                for (int turn = 0; turn < 4; ++turn)
                {
                    ModuleGrid inView = FitToFinders(new ModuleGrid(corners[turn], steps[turn], steps[(turn + 1) % 4]),
                                                     finders, size, pitch);
                    var grid = new ModuleGrid(toPicture.Apply(inView.Origin), Linear(toPicture, inView.Across),
                                              Linear(toPicture, inView.Down));
                    // Half way between the finders' dark and light modules, where these lie.
                    float threshold = HanXinSymbol.FinderThreshold(picture, grid, size) ?? rowThreshold;
                    if (!HanXinSymbol.FindersAgree((c, r) => grid.Dark(picture, c, r, threshold), size))
                        continue;
                    var dark = new bool[size, size];
                    for (int r = 0; r < size; ++r)
                    {
                        for (int c = 0; c < size; ++c)
                            dark[r, c] = grid.Dark(picture, c, r, threshold);
                    }
                    SymbolRead read = HanXinSymbol.Decode(dark, size,
                                                          Array.ConvertAll(grid.Corners(size, size), picture.ToSource.Apply));
                    if (read != null)
                        return read;
                }
            }
            return null;
        }

        /// <summary>
        /// The grid laid through the blocks of the finders found where it has them (upright, the
        /// block centres at 5.5 modules from three corners and 1.5 from the bottom left one), by
        /// least squares: the corners it was laid by were reckoned from a finder's own module, which
        /// a large symbol's far side would feel. With fewer than three finders found, as it was.
        /// </summary>
        private static ModuleGrid FitToFinders(ModuleGrid grid, IReadOnlyList<Finder> finders, int size, float pitch)
        {
            Span<(float C, float R)> expected = stackalloc (float, float)[]
            {
                (5.5f, 5.5f), (size - 5.5f, 5.5f), (size - 5.5f, size - 5.5f), (1.5f, size - 1.5f),
            };
            // Sums for the normal equations of x and y over (1, column, row).
            double n = 0, sc = 0, sr = 0, scc = 0, scr = 0, srr = 0, sx = 0, scx = 0, srx = 0, sy = 0, scy = 0, sry = 0;
            foreach ((float c, float r) in expected)
            {
                PointF at = grid.At(c, r);
                int nearest = -1;
                float best = 2 * pitch;
                for (int i = 0; i < finders.Count; ++i)
                {
                    float distance = FinderPatterns.Distance(finders[i].Block, at);
                    if (distance < best)
                    {
                        best = distance;
                        nearest = i;
                    }
                }
                if (nearest < 0)
                    continue;
                PointF block = finders[nearest].Block;
                n += 1; sc += c; sr += r; scc += c * c; scr += c * r; srr += r * r;
                sx += block.X; scx += c * block.X; srx += r * block.X;
                sy += block.Y; scy += c * block.Y; sry += r * block.Y;
            }
            if (n < 3)
                return grid;
            double det = n * (scc * srr - scr * scr) - sc * (sc * srr - scr * sr) + sr * (sc * scr - scc * sr);
            if (Math.Abs(det) < 1e-6)
                return grid;
            (double O, double C, double R) Solve(double t, double tc, double tr) => (
                (t * (scc * srr - scr * scr) - sc * (tc * srr - scr * tr) + sr * (tc * scr - scc * tr)) / det,
                (n * (tc * srr - tr * scr) - t * (sc * srr - scr * sr) + sr * (sc * tr - tc * sr)) / det,
                (n * (scc * tr - scr * tc) - sc * (sc * tr - tc * sr) + t * (sc * scr - scc * sr)) / det);
            (double ox, double ax, double dx) = Solve(sx, scx, srx);
            (double oy, double ay, double dy) = Solve(sy, scy, sry);
            return new ModuleGrid(new PointF((float)ox, (float)oy), new PointF((float)ax, (float)ay),
                                  new PointF((float)dx, (float)dy));
        }

        /// <summary>A step of the view in the picture.</summary>
        private static PointF Linear(Affine map, PointF step) =>
            new((float)(map.A * step.X + map.B * step.Y), (float)(map.D * step.X + map.E * step.Y));

        /// <summary>The finders of the area: runs of 1:1:1:1:3 (or 3:1:1:1:1) along a row, with paper either
        /// side, that run so down the column through the block too.</summary>
        private static List<Finder> FindFinders(SymbolSearch search, RowView view, List<(PointF At, float Module)> slanted)
        {
            var finders = new List<Finder>();
            for (int v = 0; v < view.Height; v += view.Step)
            {
                if (v % 128 == 0 && search.Stop())
                    break;
                ScanLine line = view.Line(v);
                for (int i = 0; i + 5 <= line.RunCount; ++i)
                {
                    if (!line.IsDark(i) || !Ratios(line.Width(i), line.Width(i + 1), line.Width(i + 2), line.Width(i + 3),
                                                   line.Width(i + 4), out bool blockLast))
                        continue;
                    int blockRun = blockLast ? i + 4 : i;
                    float unit = (line.RunEnd(i + 4) - line.RunStart(i)) / 7;
                    // Paper either side: the quiet zone or the separator, a module at least.
                    if (i > 0 && line.Width(i - 1) < 0.5f * unit || i + 5 < line.RunCount && line.Width(i + 5) < 0.5f * unit)
                        continue;
                    float x = (line.RunStart(blockRun) + line.RunEnd(blockRun)) / 2, y = v + 0.5f;
                    if (finders.Exists(f => FinderPatterns.Distance(f.Block, new PointF(x, y)) < 3 * f.Module))
                        continue;
                    if (Confirm(search.Picture, view, line.ThresholdAt((int)x), x, y, unit, out Finder finder,
                                out bool blockOnly))
                        finders.Add(finder);
                    else if (blockOnly && slanted != null && slanted.Count < 16
                             && OnSquareGrid(search, view.Local.Apply(x, y), unit))
                        slanted.Add((view.Local.Apply(x, y), unit));
                    // Corners are paired two by two: a picture of many lookalikes is no Han Xin symbol's.
                    if (finders.Count >= 64)
                        return finders;
                }
            }
            return finders;
        }

        /// <summary>Whether the edges about a block, four modules either way, run along a grid of square
        /// modules, as a finder's and its symbol's do (agreement 0.7 and more, blurred and noisy too). Noise
        /// holds blocks of every size, a few thousand a megapixel, whose edges run every way (agreement
        /// under 0.35): each would set a turned look at the whole area going.</summary>
        private static bool OnSquareGrid(SymbolSearch search, PointF block, float unit)
        {
            Rectangle window = About(block, (int)Math.Ceiling(4 * unit), search.Area);
            return Orientation.SquareGrid(search.Picture, window, 6_000).Agreement >= 0.5;
        }

        /// <summary>Whether five runs, dark first, go 1:1:1:1:3 (the block last) or 3:1:1:1:1.</summary>
        private static bool Ratios(float w0, float w1, float w2, float w3, float w4, out bool blockLast)
        {
            float unit = (w0 + w1 + w2 + w3 + w4) / 7;
            blockLast = w4 > w0;
            // Modules under a pixel and a half are too small to sample a symbol's grid from: runs that
            // small are mostly a picture's grain.
            if (unit < 1.5f)
                return false;
            static bool Near(float width, float expected) => Math.Abs(width - expected) <= 0.45f * expected + 0.5f;
            return blockLast
                ? Near(w0, unit) && Near(w1, unit) && Near(w2, unit) && Near(w3, unit) && Near(w4, 3 * unit)
                : Near(w0, 3 * unit) && Near(w1, unit) && Near(w2, unit) && Near(w3, unit) && Near(w4, unit);
        }

        /// <summary>The block three modules tall down the column through it and as wide along the row through
        /// its middle; then the whole finder about it, its L on the side where all 49 modules agree. A block
        /// with no finder about it along the rows sets <paramref name="blockOnly"/>.</summary>
        private static bool Confirm(GreyImage picture, RowView view, float threshold, float x, float y, float unit,
                                    out Finder finder, out bool blockOnly)
        {
            finder = default;
            blockOnly = false;
            int longest = (int)(4 * unit) + 2;
            // The area as it lies is read from the picture against the row's threshold: the view would read
            // every line the walks cross.
            Affine local = view.Local;
            bool straight = view.Straight;
            int left0 = (int)local.C, top0 = (int)local.F;
            bool Dark(int u, int v) => straight
                ? u >= 0 && v >= 0 && u < view.Width && v < view.Height && picture[left0 + u, top0 + v] < threshold
                : view.Dark(u, v);
            int Run(int u, int v, int du, int dv)
            {
                int length = 0;
                while (length < longest && Dark(u, v))
                {
                    ++length;
                    u += du;
                    v += dv;
                }
                return length;
            }
            int up = Run((int)x, (int)y, 0, -1), down = Run((int)x, (int)y, 0, 1), tall = up + down - 1;
            if (up == 0 || Math.Abs(tall - 3 * unit) > 1.5f * unit + 1)
                return false;
            float cy = (int)y + (down - up) / 2f + 0.5f;
            int left = Run((int)x, (int)cy, -1, 0), right = Run((int)x, (int)cy, 1, 0), wide = left + right - 1;
            if (left == 0 || Math.Abs(wide - 3 * unit) > 1.5f * unit + 1)
                return false;
            float cx = (int)x + (right - left) / 2f + 0.5f;
            float module = (tall + wide) / 6f;
            blockOnly = true;
            for (int turn = 0; turn < 4; ++turn)
            {
                int dx = turn % 2 == 0 ? 1 : -1, dy = turn < 2 ? 1 : -1;
                if (HanXinSymbol.FinderFits((c, r) => Dark((int)Math.Floor(cx + (c - 5) * module * dx),
                                                                (int)Math.Floor(cy + (r - 5) * module * dy)), 3))
                {
                    finder = new Finder(new PointF(cx, cy), module, dx, dy, threshold);
                    blockOnly = false;
                    return true;
                }
            }
            return false;
        }
    }
}
