using System;
using System.Drawing;
using Vexlor.BarCode.Recognition.Pictures;
using Vexlor.BarCode.Recognition.Primitives;

namespace Vexlor.BarCode.Recognition
{
    /// <summary>
    /// Whether an area holds ink that changes finely both across and down: a two-dimensional symbol of
    /// modules a pixel or two wide, which may read enlarged where it did not as it is. Counted in cells:
    /// how often a line of pixels crosses from ink to paper (past the middle of the cell's greys, by a
    /// margin), across and down. Such modules are crossed every few pixels both ways, blurred or not; the
    /// bars of a linear symbol across only, a blotch's edge once a line, and paper's noise not at all.
    /// </summary>
    internal static class FineInk
    {
        private const int Cell = 16;

        /// <summary>Greys a cell spans at least to hold ink and paper.</summary>
        private const int LeastRange = 24;

        /// <summary>Crossings a pixel, across and down, from which modules are taken as fine: modules of
        /// three pixels are crossed at a sixth of their pixels, blurred ones of one or two at a tenth or more;
        /// the corners of blotches in a noisy photo at a sixteenth at most.</summary>
        private const double FineShare = 0.08;

        /// <summary>True when a cell of the area is crossed finely both across and down.</summary>
        public static bool Holds(LuminanceImage image, Rectangle area)
        {
            byte[] grey = image.Luminance;
            int width = image.Width;
            Span<sbyte> below = stackalloc sbyte[Cell];
            // Each column's darkest and lightest grey over a row of cells' every other row, found along the
            // rows for all its cells at once; a cell's are then those of its columns.
            var lows = new byte[area.Width];
            var highs = new byte[area.Width];
            for (int top = area.Top; top < area.Bottom; top += Cell)
            {
                int bottom = Math.Min(area.Bottom, top + Cell);
                GreyLevels.ColumnExtremes(grey, width, Rectangle.FromLTRB(area.Left, top, area.Right, bottom), 2, lows, highs);
                for (int left = area.Left; left < area.Right; left += Cell)
                {
                    int right = Math.Min(area.Right, left + Cell);
                    int low = 255, high = 0;
                    for (int x = left - area.Left; x < right - area.Left; ++x)
                    {
                        low = Math.Min(low, lows[x]);
                        high = Math.Max(high, highs[x]);
                    }
                    if (high - low < LeastRange)
                        continue;
                    // Dark below this, light above that: a grey between them keeps the side it was on.
                    int dark = (low + high) / 2 - (high - low) / 6, light = (low + high) / 2 + (high - low) / 6;
                    int across = 0, down = 0;
                    int alongRows = (bottom - top + 1) / 2 * (right - left), alongColumns = (right - left + 1) / 2 * (bottom - top);
                    // Across along every other row, down along every other column: each met at every pixel.
                    for (int y = top; y < bottom; y += 2)
                    {
                        int side = 0;
                        for (int at = y * width + left, end = at + right - left; at < end; ++at)
                            Cross(grey[at], dark, light, ref side, ref across);
                    }
                    if (across < FineShare * alongRows)
                        continue;
                    below.Clear();
                    for (int y = top; y < bottom; ++y)
                    {
                        for (int x = left, at = y * width + left; x < right; x += 2, at += 2)
                        {
                            int side = below[x - left];
                            Cross(grey[at], dark, light, ref side, ref down);
                            below[x - left] = (sbyte)side;
                        }
                    }
                    if (down >= FineShare * alongColumns)
                        return true;
                }
            }
            return false;
        }

        private static void Cross(int grey, int dark, int light, ref int side, ref int crossings)
        {
            int now = grey < dark ? -1 : grey > light ? 1 : side;
            if (now != side && side != 0)
                ++crossings;
            side = now;
        }
    }
}
