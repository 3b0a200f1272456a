using System;
using System.Drawing;
using System.Numerics;
using Vexlor.BarCode.Recognition.Pictures;

namespace Vexlor.BarCode.Recognition
{
    /// <summary>
    /// Whether an area of a photo is plainly blotches (patches of flat grey, one over another) and holds no
    /// symbol. Every row and column is followed for its edges: a turn of the grey by a quarter of the area's
    /// range or more (at most a readable symbol's contrast) from the darkest or lightest grey since the last.
    /// A line across a blotch turns twice, across one blotch within or beside another four times; a line
    /// across a symbol turns at each of its modules' edges, whatever their size: a Micro QR symbol's finder
    /// alone six times, a Data Matrix symbol's timing pattern ten, every linear symbol's row of bars more than
    /// twenty (but Pharmacode's, whose two bars turn four: see <see cref="MayHoldSymbols"/>). Modules of a pixel
    /// or two, whose edges a blur flattens below the quarter, are found as fine ink (<see cref="FineInk"/>),
    /// and noise adds turns: either way the area is read.
    /// </summary>
    internal static class Blotch
    {
        /// <summary>Turns a line of blotches makes at most.</summary>
        private const int MostTurns = 4;

        /// <summary>The smallest turn followed: grey steps finer than this are noise.</summary>
        private const int LeastTurn = 8;

        /// <summary>The largest turn asked for: a symbol whose greys lie this far apart is read, however wide
        /// the area's range (a black and a white patch beside a symbol of modest contrast took its edges for
        /// no turns at all).</summary>
        private const int MostTurn = 24;

        /// <summary>True for a plan with a type whose symbol a line may cross with as few turns as blotches.</summary>
        public static bool MayHoldSymbols(SymbologyPlan plan) => plan.WantsAny(s => s == Symbology.Pharmacode);

        /// <summary>True when no row or column of the area turns more than a line of blotches does, and the
        /// area holds no fine ink.</summary>
        public static bool Only(LuminanceImage image, Rectangle area)
        {
            if (area.Width <= 0 || area.Height <= 0)
                return false;
            int turn = Math.Clamp(Range(image, area) / 4, LeastTurn, MostTurn);
            return FewTurns(image, area, turn) && !FineInk.Holds(image, area);
        }

        private static int Range(LuminanceImage image, Rectangle area)
        {
            Vector<byte> least = Vector<byte>.AllBitsSet, most = Vector<byte>.Zero;
            int low = 255, high = 0;
            Primitives.GreyLevels.Extremes(image.Luminance, image.Width, area, ref least, ref most, ref low, ref high);
            return high - low;
        }

        /// <summary>True when no row or column turns more than <see cref="MostTurns"/> times; the columns are
        /// followed a row at a time, each with its own state.</summary>
        private static bool FewTurns(LuminanceImage image, Rectangle area, int turn)
        {
            var columns = new Line[area.Width];
            ReadOnlySpan<byte> first = image.Luminance.AsSpan(area.Top * image.Width + area.Left, area.Width);
            for (int x = 0; x < first.Length; ++x)
                columns[x] = new Line(first[x]);
            for (int y = area.Top; y < area.Bottom; ++y)
            {
                ReadOnlySpan<byte> row = image.Luminance.AsSpan(y * image.Width + area.Left, area.Width);
                var across = new Line(row[0]);
                for (int x = 0; x < row.Length; ++x)
                {
                    if (across.Turned(row[x], turn) > MostTurns || columns[x].Turned(row[x], turn) > MostTurns)
                        return false;
                }
            }
            return true;
        }

        /// <summary>A line followed pixel by pixel: the way its grey last went (0 before it went either
        /// way by a turn), the darkest and lightest grey since (the extreme it went to, once it went), and
        /// its turns.</summary>
        private struct Line
        {
            private int _way, _low, _high, _turns;

            public Line(int first)
            {
                _way = 0;
                _low = _high = first;
                _turns = 0;
            }

            /// <summary>Follows the line to the next grey; its turns so far. Both extremes are kept whichever way
            /// the line goes: the one it does not go to is set anew at its next turn.</summary>
            public int Turned(int grey, int turn)
            {
                _high = Math.Max(_high, grey);
                _low = Math.Min(_low, grey);
                if (_way >= 0 && _high - grey >= turn)
                {
                    _way = -1;
                    _low = grey;
                    ++_turns;
                }
                else if (_way <= 0 && grey - _low >= turn)
                {
                    _way = 1;
                    _high = grey;
                    ++_turns;
                }
                return _turns;
            }
        }
    }
}
