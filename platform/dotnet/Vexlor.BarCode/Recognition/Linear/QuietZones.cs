using System;
using System.Collections.Generic;
using ZXing;

namespace Vexlor.BarCode.Recognition.Linear
{
    /// <summary>
    /// Whether a linear symbol read along a line has paper on both ends, as its
    /// specification asks: a line that crosses the bars of something else and
    /// happens to decode has ink right beside what it read. The decoders give the
    /// middle of the start and stop patterns; from there, within a pattern's width,
    /// the line must meet a run of paper at least <see cref="Modules"/> narrow bars
    /// long, or the sample's edge (its margin is paper).
    /// </summary>
    internal static class QuietZones
    {
        /// <summary>Paper, in narrow bars, that each end needs.</summary>
        private const int Modules = 5;

        /// <summary>Paper that each end of a symbology without a check needs: most of the ten narrow bars
        /// its specification asks for (a symbol drawn with exactly ten, turned or blurred, measures a few
        /// less). Nothing else tells its symbols from the bars of something else (a stacked or matrix
        /// symbol read along a line), inside which so much paper is rare.</summary>
        private const int UncheckedModules = 7;

        /// <summary>The paper, in narrow bars, each end of a symbol of the symbology (its general type) needs.</summary>
        public static int ModulesFor(Symbology symbology) => symbology is Symbology.MSI or Symbology.Codabar
            or Symbology.Pharmacode or Symbology.Standard2of5 or Symbology.IATA2of5 or Symbology.Matrix2of5
            or Symbology.DataLogic2of5 or Symbology.Code11 ? UncheckedModules : Modules;

        /// <summary>How far, in narrow bars, a start or stop pattern reaches from its middle.</summary>
        private const int HalfPattern = 12;

        /// <summary>Inverted: the symbol is light on dark in the sample as it stands.</summary>
        public static bool Hold(Sample sample, bool transposed, int line, float left, float right, bool inverted,
                                int modules = Modules)
        {
            int length = transposed ? sample.Height : sample.Width;
            if (line < 0 || line >= (transposed ? sample.Width : sample.Height))
                return true;
            byte At(int along)
            {
                byte v = transposed ? sample.Pixels[along * sample.Width + line] : sample.Pixels[line * sample.Width + along];
                return inverted ? (byte)(255 - v) : v;
            }
            int from = Math.Clamp((int)Math.Floor(left), 0, length - 1), to = Math.Clamp((int)Math.Ceiling(right), 0, length - 1);
            if (to - from < 8)
                return true;
            int low = 255, high = 0;
            for (int i = from; i <= to; ++i)
            {
                low = Math.Min(low, At(i));
                high = Math.Max(high, At(i));
            }
            int threshold = (low + high) / 2;
            bool Dark(int along) => At(along) < threshold;
            // The narrowest whole run between the two ends (the first and last are cut by them).
            int narrowest = int.MaxValue, run = 0;
            bool whole = false;
            for (int i = from + 1; i <= to; ++i)
            {
                ++run;
                if (Dark(i) != Dark(i - 1))
                {
                    if (whole)
                        narrowest = Math.Min(narrowest, run);
                    whole = true;
                    run = 0;
                }
            }
            int module = narrowest == int.MaxValue ? 1 : Math.Max(1, narrowest);
            return Paper(from, -1) && Paper(to, +1);

            bool Paper(int start, int step)
            {
                int light = 0;
                for (int i = start, walked = 0; ; i += step, ++walked)
                {
                    if (i < 0 || i >= length)
                        return true;
                    if (Dark(i))
                    {
                        if (walked > HalfPattern * module)
                            return false;
                        light = 0;
                    }
                    else if (++light >= modules * module)
                        return true;
                }
            }
        }
    }
}
