using System;
using System.Collections.Generic;
using System.Drawing;
using System.Linq;
using Vexlor.BarCode.Recognition.Pictures;

namespace Vexlor.BarCode.Recognition
{
    /// <summary>
    /// The parts an area is read in. A sheet of labels (patches of ink with paper between them) is
    /// read a patch at a time: zxing-cpp's detectors weigh every pattern they find against every
    /// other, so their work grows with the cube of the symbols shown at once (and its QR detector
    /// misses most of many), and a linear reader shown two symbols of one text takes them for one.
    /// Patches are then cut further where paper crosses them (<see cref="PatchCuts"/>).
    /// </summary>
    internal static class SheetAreas
    {
        /// <summary>Ink cells this many cells apart or closer are one patch (light modules do not part
        /// a symbol; bars beside the spaces of a linear one join it, see <see cref="BarsBetween"/>).</summary>
        private const int Join = 2;

        /// <summary>Patches whose boxes, grown by this many pixels, meet are one: the parts of a
        /// symbol with large modules lie within or beside one another.</summary>
        private const int Reach = 16;

        /// <summary>Paper kept about a patch's ink (less than half the paper between two patches).</summary>
        private const int Paper = Reach / 2 - 1;

        /// <summary>Ink smaller than this on both sides is a speck, not a symbol.</summary>
        private const int Speck = 6;

        /// <summary>More patches than this are no sheet of labels but texture: read whole.</summary>
        private const int MostPatches = 4096;

        /// <summary>One part to read: its area, the patch (or whole area) it is a piece of, and the area
        /// read instead where nothing in the part stands (empty for none).</summary>
        public readonly record struct Part(Rectangle Area, Rectangle Whole, Rectangle Otherwise = default);

        public static List<Part> Of(LuminanceImage image, Rectangle area)
        {
            InkGrid grid = InkGrid.Of(image, area);
            if (grid == null)
                return new List<Part> { new(area, area) };
            List<Rectangle> patches = Patches(grid);
            // One patch small on a page is read alone first: the detectors look about the picture's middle,
            // and a symbol small in a corner of a white page is found late or not at all. Where that finds
            // nothing, the whole area is read as before.
            if (patches.Count == 1 && SmallOn(patches[0], area))
                return new List<Part> { new(patches[0], patches[0], area) };
            if (patches.Count <= 1)
                patches = new List<Rectangle> { area };
            return patches.SelectMany(patch => PatchCuts.Of(grid, patch, Paper).Select(piece => new Part(piece, patch))).ToList();
        }

        /// <summary>True when two of the parts may be pieces of one row of bars cut where its wide spaces are
        /// paper: they lie beside each other, across or down, no further apart than the taller is high, their
        /// ink starting or ending on one line (the bars' ends; digits under the bars move only the other).</summary>
        public static bool MayBeOneRow(IReadOnlyList<Rectangle> parts)
        {
            for (int i = 0; i < parts.Count; ++i)
            {
                for (int j = i + 1; j < parts.Count; ++j)
                {
                    if (Beside(parts[i], parts[j]) || Beside(Transposed(parts[i]), Transposed(parts[j])))
                        return true;
                }
            }
            return false;
        }

        /// <summary>True when the boxes lie side by side along a row, as <see cref="MayBeOneRow"/> says.</summary>
        private static bool Beside(Rectangle a, Rectangle b)
        {
            int overlap = Math.Min(a.Bottom, b.Bottom) - Math.Max(a.Top, b.Top);
            int gap = Math.Max(a.Left - b.Right, b.Left - a.Right);
            return 2 * overlap >= Math.Min(a.Height, b.Height) && gap <= Math.Max(a.Height, b.Height)
                   && (Math.Abs(a.Top - b.Top) <= InkGrid.Cell || Math.Abs(a.Bottom - b.Bottom) <= InkGrid.Cell);
        }

        private static Rectangle Transposed(Rectangle r) => new(r.Y, r.X, r.Height, r.Width);

        /// <summary>True when the patch holds at most a quarter of the area's pixels.</summary>
        private static bool SmallOn(Rectangle patch, Rectangle area) =>
            (long)patch.Width * patch.Height * 4 <= (long)area.Width * area.Height;

        /// <summary>The boxes about the patches of ink, grown by a little paper; empty when there are
        /// too many patches for a sheet.</summary>
        private static List<Rectangle> Patches(InkGrid grid)
        {
            var cells = InkGrid.Components(grid.Ink, grid.Columns, grid.Rows, Join);
            if (cells.Count > MostPatches)
                return new List<Rectangle>();
            var boxes = cells.Select(c => grid.Pixels(c.Left, c.Top, c.Right + 1, c.Bottom + 1)).ToList();
            List<Rectangle> merged = Merged(grid, boxes);
            var patches = new List<Rectangle>();
            foreach (Rectangle box in merged)
            {
                if (box.Width < Speck && box.Height < Speck)
                    continue;
                var grown = Rectangle.Inflate(box, Paper, Paper);
                grown.Intersect(grid.Area);
                patches.Add(grown);
            }
            return patches;
        }

        /// <summary>True when the smaller box lies no further from a much larger one than twice its size: a few
        /// modules set apart from the rest of their symbol (a row of MaxiCode's hexagons).</summary>
        private static bool Fragment(Rectangle a, Rectangle b)
        {
            (Rectangle small, Rectangle large) = Side(a) <= Side(b) ? (a, b) : (b, a);
            return Gap(small, large) <= 2 * Side(small) && Side(large) >= FragmentOf * Side(small);
        }

        private static int Side(Rectangle r) => Math.Max(r.Width, r.Height);

        /// <summary>The paper between two boxes, across or down (negative where they overlap).</summary>
        private static int Gap(Rectangle a, Rectangle b) =>
            Math.Max(Math.Max(a.Left - b.Right, b.Left - a.Right), Math.Max(a.Top - b.Bottom, b.Top - a.Bottom));

        /// <summary>A box this many times smaller than its neighbour may be a part of its symbol.</summary>
        private const int FragmentOf = 4;

        /// <summary>True when <paramref name="first"/> lies before <paramref name="then"/> (to its left or
        /// above it), beside it, and bars border the paper between them.</summary>
        private static bool BarsBetween(InkGrid grid, Rectangle first, Rectangle then)
        {
            foreach (bool alongX in new[] { true, false })
            {
                int gap = alongX ? then.Left - first.Right : then.Top - first.Bottom;
                int from = alongX ? Math.Max(first.Top, then.Top) : Math.Max(first.Left, then.Left);
                int to = alongX ? Math.Min(first.Bottom, then.Bottom) : Math.Min(first.Right, then.Right);
                // A bar runs along the paper, at most as far as the boxes lie beside each other.
                if (gap <= 0 || to - from < PatchCuts.BarAgainstBand * gap)
                    continue;
                int origin = alongX ? grid.Area.Left : grid.Area.Top;
                // The cells about the paper's edges, their lines of pixels.
                int before = origin + (((alongX ? first.Right : first.Bottom) - 1 - origin) / InkGrid.Cell + 1) * InkGrid.Cell - 1;
                int after = origin + ((alongX ? then.Left : then.Top) - origin) / InkGrid.Cell * InkGrid.Cell;
                Rectangle beside = alongX ? Rectangle.FromLTRB(first.Left, from, then.Right, to)
                                          : Rectangle.FromLTRB(from, first.Top, to, then.Bottom);
                if (PatchCuts.BarBeside(grid, beside, alongX, before, after, gap))
                    return true;
            }
            return false;
        }

        /// <summary>Boxes that meet once grown by <see cref="Reach"/>, or that bars border on the paper
        /// between them (a space of a linear symbol, or beside a PDF417's start pattern), or of which one
        /// is a fragment beside the other, become their union, until none meet.</summary>
        private static List<Rectangle> Merged(InkGrid grid, List<Rectangle> boxes)
        {
            bool changed = true;
            while (changed && boxes.Count > 1)
            {
                changed = false;
                boxes.Sort((a, b) => a.Left != b.Left ? a.Left.CompareTo(b.Left) : a.Top.CompareTo(b.Top));
                var result = new List<Rectangle>();
                var used = new bool[boxes.Count];
                for (int i = 0; i < boxes.Count; ++i)
                {
                    if (used[i])
                        continue;
                    Rectangle box = boxes[i];
                    // Sorted by left edge: a later box beyond this one's grown right edge meets none after it.
                    for (bool grew = true; grew;)
                    {
                        grew = false;
                        for (int j = i + 1; j < boxes.Count && boxes[j].Left <= box.Right + Math.Max(Reach, box.Height); ++j)
                        {
                            if (used[j] || Gap(box, boxes[j]) > Math.Max(Reach, 2 * Math.Max(Side(box), Side(boxes[j])))
                                || !(Rectangle.Inflate(box, Reach, Reach).IntersectsWith(boxes[j]) || Fragment(box, boxes[j])
                                     || BarsBetween(grid, box, boxes[j]) || BarsBetween(grid, boxes[j], box)))
                                continue;
                            box = Rectangle.Union(box, boxes[j]);
                            used[j] = grew = changed = true;
                        }
                    }
                    result.Add(box);
                }
                boxes = result;
            }
            return boxes;
        }
    }
}
