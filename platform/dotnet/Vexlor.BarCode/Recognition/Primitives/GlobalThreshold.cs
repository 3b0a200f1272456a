using System;
using System.Drawing;
using System.Numerics;

namespace Vexlor.BarCode.Recognition.Primitives
{
    /// <summary>The threshold between ink and paper of a whole area, from a sample of its pixels:
    /// half way between the darkest and the lightest, a few stray samples on either side left out.</summary>
    internal static class GlobalThreshold
    {
        public const int MinContrast = 24;

        /// <summary>The threshold, and whether the area is too even to hold any symbol (then no threshold
        /// of use).</summary>
        public static int Of(GreyImage image, Rectangle area, out bool flat)
        {
            int step = Math.Max(1, (int)Math.Sqrt((double)area.Width * area.Height / 10_000.0));
            int threshold = Of(image, area, step, 2, out flat);
            // A sample a few pixels apart can fall between the dots or modules of a small symbol on a
            // large page altogether: an area that looks even is looked at whole, two specks of a few
            // pixels left out at either end (a small DotCode symbol's ink is a hundred pixels or so).
            if (flat && step > 1)
                threshold = Of(image, area, 1, 16, out flat);
            return threshold;
        }

        /// <summary>Half way between the darkest and the lightest grey of every <paramref name="step"/>th
        /// pixel each way, past <paramref name="cut"/> stray ones at either end.</summary>
        private static int Of(GreyImage image, Rectangle area, int step, int cut, out bool flat)
        {
            Span<int> histogram = stackalloc int[256];
            byte[] pixels = image.Pixels;
            int width = image.Width, left = area.Left, right = area.Right;
            if (step == 1)
            {
                // An area as even as paper (most often one whose symbols were found and painted over) is told
                // by its darkest and lightest greys, a vector at a time, before every grey is counted: with
                // none as far apart as ink and paper, no two past the stray ones are either.
                if (Spread(image, area) < MinContrast)
                {
                    flat = true;
                    return 0;
                }
                // Every pixel: four counts in turn, so that a run of equal greys (paper) does not wait on its own count.
                Span<int> counts = stackalloc int[4 * 256];
                for (int y = area.Top; y < area.Bottom; ++y)
                {
                    ReadOnlySpan<byte> row = pixels.AsSpan(y * width + left, right - left);
                    int x = 0;
                    for (; x + 4 <= row.Length; x += 4)
                    {
                        ++counts[row[x]];
                        ++counts[256 + row[x + 1]];
                        ++counts[512 + row[x + 2]];
                        ++counts[768 + row[x + 3]];
                    }
                    for (; x < row.Length; ++x)
                        ++counts[row[x]];
                }
                for (int v = 0; v < 256; ++v)
                    histogram[v] = counts[v] + counts[256 + v] + counts[512 + v] + counts[768 + v];
            }
            else
            {
                for (int y = area.Top; y < area.Bottom; y += step)
                {
                    int row = y * width;
                    for (int x = left; x < right; x += step)
                        ++histogram[pixels[row + x]];
                }
            }
            // The darkest and lightest greys past a few stray samples: a small symbol on a large page is a
            // few thousandths of it or less, and a cut of hundredths took its ink for none at all.
            int seen = 0, low = 0, high = 255;
            for (int v = 0; v < 256; ++v)
            {
                seen += histogram[v];
                if (seen > cut) { low = v; break; }
            }
            seen = 0;
            for (int v = 255; v >= 0; --v)
            {
                seen += histogram[v];
                if (seen > cut) { high = v; break; }
            }
            flat = high - low < MinContrast;
            return (low + high + 1) / 2;
        }

        /// <summary>The lightest grey of the area less its darkest.</summary>
        private static int Spread(GreyImage image, Rectangle area)
        {
            Vector<byte> least = Vector<byte>.AllBitsSet, most = Vector<byte>.Zero;
            int low = 255, high = 0;
            GreyLevels.Extremes(image.Pixels, image.Width, area, ref least, ref most, ref low, ref high);
            return high - low;
        }
    }
}
