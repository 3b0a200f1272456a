using System;
using System.Collections.Generic;
using System.Drawing;
using Vexlor.BarCode.Recognition.Pictures;
using Vexlor.BarCode.Recognition.Primitives;

namespace Vexlor.BarCode.Recognition
{
    /// <summary>
    /// The turns by which an area where the upright passes found nothing is looked at again:
    /// zxing-cpp's and ZXing.Net's lines run along rows (and, trying harder, columns) and
    /// follow a linear symbol some degrees off them, and their Data Matrix and Aztec detectors
    /// lose a symbol turned between the quarters. The edges of the area tell the turn: one
    /// direction across the bars of a linear symbol, two at right angles about a matrix
    /// symbol's modules. A sample turned back by it shows such a symbol upright; upright bars
    /// unread are looked at again with the noise along them averaged out. MaxiCode's
    /// turns are <see cref="MaxiCodeLook"/>'s, each looked at for MaxiCode alone.
    /// </summary>
    internal static class TurnedLook
    {
        /// <summary>Degrees off upright (or a quarter turn, for a matrix symbol) that the
        /// detectors follow themselves.</summary>
        private const double Followed = 3.0;

        /// <summary>How strongly the edges must agree on one direction (a linear symbol) or on a
        /// square grid: noise and paper's texture agree on neither.</summary>
        private const double LinearAgreement = 0.3, GridAgreement = 0.12;

        /// <summary>A grid too faint to turn a sample by (modules of two pixels, themselves turned by a
        /// picture's nearest pixels), enough to look at the area for Data Matrix in every direction.</summary>
        private const double FaintGridAgreement = 0.06;

        /// <summary>The mean step down the columns (grey levels) from which upright bars are taken to stand in
        /// noise (a sigma of about 15): the rows averaged along them then help.</summary>
        private const double NoisyStep = 16.0;

        /// <summary>Degrees off a quarter turn that a linear symbol's turn is taken as one.</summary>
        private const double QuarterTolerance = 0.5;

        /// <summary>The largest turned sample (pixels) looked at.</summary>
        private const long MostPixels = 1L << 23;

        /// <summary>The turns, in degrees clockwise, to look at the area in (0: as it is, every direction
        /// tried), each with the plan to read it with; none where the area shows no turned symbol of the
        /// types the plan reads along lines or rows.</summary>
        public static IEnumerable<Look> Looks(LuminanceImage image, Rectangle area, SymbologyPlan plan, EngineOptions options)
        {
            // Turned by any angle, only symbols that a check or error correction vouches for: a turned sample is
            // one more chance for a few bars of anything to read as a symbology without a check (a Pharmacode in
            // the lines of another symbol or of text at a slant). A quarter turn shows the picture's own pixels
            // along columns: as safe to read as its rows, every type the plan reads along them but those whose
            // symbol is any few bars, which the columns of other bars make up too.
            SymbologyPlan upright = plan.Only(s => Upright(Symbologies.GeneralOf(s)));
            SymbologyPlan vouched = upright.Only(s => Symbologies.IsMatrix(s) || ReadingJudge.ConfidenceOf(s, options) >= 100);
            SymbologyPlan quarter = upright.Only(s => !SymbologyPlan.IsAnyFewBars(Symbologies.GeneralOf(s)));
            if (!quarter.IsEmpty)
            {
                foreach (Look look in Turns(image, area, vouched, quarter, options))
                    yield return look;
            }
            if (plan.WantsAny(s => s == Symbology.MaxiCode))
            {
                SymbologyPlan maxiCode = plan.Only(s => Symbologies.GeneralOf(s) == Symbology.MaxiCode);
                (IReadOnlyList<double> turns, Rectangle window) = MaxiCodeLook.Turns(image, area);
                foreach (double turn in turns)
                    yield return new Look(turn, 0, maxiCode, Window: window);
            }
        }

        /// <summary>A turn to look at an area in, the shift of its middle (pixels along its rows), the plan
        /// to read it with, whether its rows are averaged along upright bars instead, and the part of the area
        /// to turn (null: all of it).</summary>
        public readonly record struct Look(double Turn, double Shift, SymbologyPlan Plan, bool AlongBars = false,
                                           Rectangle? Window = null);

        /// <summary>The looks at the area: turned by any angle with <paramref name="plan"/> (vouched for), a quarter
        /// turn with <paramref name="quarter"/> (every type read along lines or rows).</summary>
        private static List<Look> Turns(LuminanceImage image, Rectangle area, SymbologyPlan plan, SymbologyPlan quarter,
                                        EngineOptions options)
        {
            var turns = new List<Look>();
            if ((long)area.Width * area.Height * 2 > MostPixels || area.Width < 8 || area.Height < 8)
                return turns;
            var grey = new GreyImage(image.Luminance, image.Width, image.Height, Affine.Identity);
            // A PDF417's rows are bars and spaces as a linear symbol's are: its edges show its turn the same way.
            if (quarter.WantsAny(s => !Symbologies.IsMatrix(s) || s == Symbology.Pdf417))
            {
                // Our own readers found it already where they searched the area as it is.
                (double across, double agreement) = options.Context.EdgeDirections.Across(area, 1.0, grey, area);
                // Bars across the x axis: a turn of 180 degrees reads as well backwards.
                double turn = across > 90.0 ? across - 180.0 : across;
                if (agreement >= LinearAgreement && Math.Abs(turn) >= Followed)
                {
                    // Bars of two pixels turned by a picture's nearest pixels come out as steps that read as
                    // the wrong widths along lines at some phases of the turned sample's pixels (its pixels on
                    // the picture's, at 45 degrees): two phases half a pixel apart, off the picture's pixels.
                    // A quarter turn on the picture's own pixels only: it shows the bars as they are, and off them
                    // by a quarter pixel, bars of one and a half pixels are smeared across their edges (no phase
                    // off them read what the quarter turn did not, and each was a read of the area again).
                    // Within what the detectors follow of a quarter turn, the picture's columns read as its rows do
                    // (a quarter turn on its own pixels): first, and for every type read along lines.
                    double off = Math.Abs(Math.Abs(turn) - 90.0);
                    if (off < Followed)
                        turns.Add(new Look(Math.CopySign(90.0, turn), 0, quarter));
                    if (off >= QuarterTolerance && !plan.IsEmpty)
                    {
                        turns.Add(new Look(turn, 0.25, plan));
                        turns.Add(new Look(turn, 0.75, plan));
                    }
                }
                else if (agreement >= LinearAgreement && plan.WantsAny(s => !Symbologies.IsMatrix(s))
                         && NoiseDownColumns(image, area) >= NoisyStep)
                {
                    // Upright bars the lines did not read: in noise (a grey of sigma 35 on 2 px modules) a line's
                    // edges come and go; rows averaged along the bars keep the edges and lose the noise.
                    turns.Add(new Look(0, 0, plan.Only(s => !Symbologies.IsMatrix(s)), AlongBars: true));
                }
            }
            if (plan.WantsAny(s => Symbologies.IsMatrix(s) && s != Symbology.MaxiCode && Upright(s)))
            {
                (double grid, double agreement) = Orientation.SquareGrid(grey, area, 20_000);
                double turn = grid > 45.0 ? grid - 90.0 : grid;
                if (Math.Abs(turn) >= Followed && agreement >= FaintGridAgreement && plan.WantsAny(s => s == Symbology.DataMatrix))
                {
                    // zxing-cpp's Data Matrix detector follows a turned symbol from more sides when it tries
                    // rotation, and reads it as it is better than turned again where modules are few pixels.
                    turns.Add(new Look(0, 0, plan.Only(s => Symbologies.GeneralOf(s) == Symbology.DataMatrix)));
                }
                if (agreement >= GridAgreement && Math.Abs(turn) >= Followed && !turns.Exists(t => QuarterApart(t.Turn, turn)))
                    turns.Add(new Look(turn, 0, plan));
            }
            return turns;
        }

        /// <summary>The mean step in grey between a pixel and the one below it, over a grid of the area's pixels:
        /// along upright bars only noise steps (about 1.1 sigma), but for the bars' ends.</summary>
        private static double NoiseDownColumns(LuminanceImage image, Rectangle area)
        {
            byte[] grey = image.Luminance;
            int step = Math.Max(1, (int)Math.Sqrt((double)area.Width * area.Height / 20_000));
            long sum = 0, count = 0;
            for (int y = area.Top; y + 1 < area.Bottom; y += step)
            {
                for (int x = area.Left, at = y * image.Width; x < area.Right; x += step)
                {
                    sum += Math.Abs(grey[at + x] - grey[at + image.Width + x]);
                    ++count;
                }
            }
            return count == 0 ? 0 : sum / (double)count;
        }

        /// <summary>Read by the decoders that look along rows and columns (the worker's, ZXing.Net's, the
        /// run-length codes'); our own readers follow a turned symbol themselves.</summary>
        private static bool Upright(Symbology general) =>
            Symbologies.WorkerOf(general) != Worker.NativeReader.Format.None || Symbologies.ZXingOf(general) != null
            || Linear.RunLengthCodes.Reads(general);

        private static bool QuarterApart(double a, double b)
        {
            double d = Math.Abs(a - b) % 90.0;
            return Math.Min(d, 90.0 - d) < 2.0;
        }
    }
}
