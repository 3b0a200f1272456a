using System;
using System.Collections.Generic;
using System.Drawing;
using System.Linq;
using Vexlor.BarCode.Recognition.Primitives;

namespace Vexlor.BarCode.Recognition.Symbols
{
    /// <summary>What the QR family's symbols share: their finder's threshold and test, the timing patterns
    /// that fix the module grid, and the two-module columns the data runs in.</summary>
    internal static class QrGrid
    {
        /// <summary>Reads a symbol at each finder of the search's area, where no symbol was read yet.</summary>
        public static void ReadAtFinders(SymbolSearch search, List<SymbolRead> found,
                                         Func<GreyImage, FinderPatterns.Finder, SymbolRead> read)
        {
            foreach (FinderPatterns.Finder finder in search.Finders(3))
            {
                if (search.Stop())
                    return;
                if (found.Any(f => f.Bounds.Contains(finder.Centre)))
                    continue;
                read(search.Picture, finder)?.AddTo(found);
            }
        }

        /// <summary>The direction of the grid about a finder (degrees in [0, 90), from the edges within
        /// twelve modules), and the module's true size: the finder was measured along the picture's rows
        /// and columns, across its modules at a slant.</summary>
        public static (double Degrees, float Module) Frame(GreyImage picture, FinderPatterns.Finder finder)
        {
            int pixels = (int)Math.Ceiling(12 * finder.Module);
            var window = Rectangle.Intersect(
                new Rectangle((int)(finder.Centre.X - pixels), (int)(finder.Centre.Y - pixels), 2 * pixels, 2 * pixels),
                new Rectangle(0, 0, picture.Width, picture.Height));
            double degrees = Orientation.Grid(picture, window);
            return (degrees, finder.Module * (float)Math.Cos((degrees > 45 ? degrees - 90 : degrees) * Math.PI / 180));
        }

        /// <summary>The grid whose rows run at <paramref name="degrees"/>, with the finder's 7 x 7 modules
        /// about the centre in its top left corner.</summary>
        public static ModuleGrid AtFinder(PointF centre, double degrees, float module)
        {
            double radians = degrees * Math.PI / 180;
            var across = new PointF((float)(module * Math.Cos(radians)), (float)(module * Math.Sin(radians)));
            var down = new PointF(-across.Y, across.X);
            return new ModuleGrid(new PointF(centre.X - 3.5f * (across.X + down.X), centre.Y - 3.5f * (across.Y + down.Y)),
                                  across, down);
        }

        /// <summary>Half way between the finder's dark centre and its light ring, the finder's top left
        /// module at the grid's (0, 0).</summary>
        public static float FinderThreshold(GreyImage picture, ModuleGrid grid)
        {
            float dark = 0, light = 0;
            int darkCount = 0, lightCount = 0;
            for (int r = 0; r < 7; ++r)
            {
                for (int c = 0; c < 7; ++c)
                {
                    int ring = Math.Max(Math.Abs(r - 3), Math.Abs(c - 3));
                    PointF p = grid.At(c + 0.5f, r + 0.5f);
                    float grey = picture.Sample(p.X, p.Y);
                    if (ring == 2)
                    {
                        light += grey;
                        ++lightCount;
                    }
                    else if (ring <= 1)
                    {
                        dark += grey;
                        ++darkCount;
                    }
                }
            }
            return (dark / darkCount + light / lightCount) / 2;
        }

        /// <summary>Whether a finder (7 x 7 modules: dark ring, light ring, dark centre of 3 x 3) lies with
        /// its top left module at (column, row) of the grid; a module or two may be wrong.</summary>
        public static bool Finds(GreyImage picture, ModuleGrid grid, float threshold, int column, int row)
        {
            int wrong = 0;
            for (int r = 0; r < 7; ++r)
            {
                for (int c = 0; c < 7; ++c)
                {
                    int ring = Math.Max(Math.Abs(r - 3), Math.Abs(c - 3));
                    if (grid.Dark(picture, column + c, row + r, threshold) != (ring != 2))
                        ++wrong;
                }
            }
            return wrong <= 2;
        }

        /// <summary>
        /// The grid fitted to the timing patterns along its top row and its left column: where the
        /// modules' edges are found along each, from the finder's outer edge on, gives the module's
        /// step and the grid's corner each way; the symbol's columns and rows are where the timing
        /// pattern ends in the quiet zone.
        /// </summary>
        public static ModuleGrid FitTiming(GreyImage picture, ModuleGrid grid, float threshold, out int columns, out int rows)
        {
            (float startX, float stepX) = Fit(picture, grid, threshold, true, out columns);
            (float startY, float stepY) = Fit(picture, grid, threshold, false, out rows);
            PointF origin = grid.At(startX, startY);
            return new ModuleGrid(origin, new PointF(grid.Across.X * stepX, grid.Across.Y * stepX),
                                  new PointF(grid.Down.X * stepY, grid.Down.Y * stepY));
        }

        /// <summary>Along the middle of row 0 (or column 0): the edges from the finder's start at 0 to the
        /// end of the timing pattern, fitted to whole modules by least squares.</summary>
        private static (float Start, float Step) Fit(GreyImage picture, ModuleGrid grid, float threshold, bool along, out int count)
        {
            var edges = new List<float> { 0 };
            bool dark = true;
            float lightRun = 0;
            const float step = 0.125f;
            // From the paper outside the finder in: its outer edge at 0, then along its dark row.
            for (float t = -0.75f; t < 48; t += step)
            {
                PointF p = along ? grid.At(t, 0.5f) : grid.At(0.5f, t);
                if (p.X < 0 || p.Y < 0 || p.X >= picture.Width || p.Y >= picture.Height)
                    break;
                bool isDark = picture.Sample(p.X, p.Y) < threshold;
                if (t < 0.5f)
                {
                    // The finder's outer edge; the finder's dark row from there on.
                    if (!isDark && t < 0.25f)
                        edges[0] = t + step / 2;
                    continue;
                }
                if (isDark != dark)
                {
                    edges.Add(t - step / 2);
                    dark = isDark;
                }
                lightRun = isDark ? 0 : lightRun + step;
                // Two modules of paper: the quiet zone.
                if (lightRun > 2 && edges.Count > 2)
                    break;
            }
            // Edges at 0 (the finder's outside), 7 (its far side), 8, 9, ... up to the symbol's end.
            count = edges.Count + 5;
            if (edges.Count < 4)
                return (0, 1);
            var points = new List<(float Y, float X)> { (0, edges[0]) };
            for (int k = 1; k < edges.Count; ++k)
                points.Add((k + 6, edges[k]));
            float n = points.Count, sx = 0, sy = 0, sxx = 0, sxy = 0;
            foreach ((float index, float at) in points)
            {
                sx += index;
                sy += at;
                sxx += index * index;
                sxy += index * at;
            }
            float slope = (n * sxy - sx * sy) / (n * sxx - sx * sx), start = (sy - slope * sx) / n;
            return (start, slope);
        }

        /// <summary>Visits the modules of a columns x rows symbol in the order its data runs: two-module
        /// columns from the right, up the first, down the next, right module before left, passing
        /// over the function modules.</summary>
        public static void Zigzag(int rows, int columns, Func<int, int, bool> function, Action<int, int> visit)
        {
            bool up = true;
            for (int c = columns - 1; c > 0; c -= 2)
            {
                for (int k = 0; k < rows; ++k)
                {
                    int r = up ? rows - 1 - k : k;
                    for (int cc = c; cc >= c - 1; --cc)
                    {
                        if (!function(r, cc))
                            visit(r, cc);
                    }
                }
                up = !up;
            }
        }
    }
}
