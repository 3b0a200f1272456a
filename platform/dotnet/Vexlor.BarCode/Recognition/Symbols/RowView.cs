using System;
using System.Drawing;
using Vexlor.BarCode.Recognition.Primitives;

namespace Vexlor.BarCode.Recognition.Symbols
{
    /// <summary>
    /// An area of a picture seen along rows that run in a given direction: its scan
    /// lines are read on demand, sampled along the direction from the picture, and
    /// kept for every reader; points found along them map back to the picture.
    /// </summary>
    internal sealed class RowView
    {
        private readonly GreyImage _picture;
        private readonly Rectangle _area;
        private readonly bool _straight;
        private readonly int _global;
        private readonly ScanLine[] _lines;
        // View point (u, v) lies at picture point (A u + B v + C, D u + E v + F).
        private readonly Affine _local;

        public RowView(GreyImage picture, Rectangle area, double degrees, int global)
        {
            _picture = picture;
            _area = area;
            _global = global;
            _straight = degrees == 0;
            double radians = degrees * Math.PI / 180.0, cos = Math.Cos(radians), sin = Math.Sin(radians);
            Width = Math.Max(1, (int)Math.Ceiling(Math.Abs(area.Width * cos) + Math.Abs(area.Height * sin)));
            Height = Math.Max(1, (int)Math.Ceiling(Math.Abs(area.Width * sin) + Math.Abs(area.Height * cos)));
            double cx = area.X + area.Width / 2.0, cy = area.Y + area.Height / 2.0;
            _local = _straight
                ? new Affine(1, 0, area.X, 0, 1, area.Y)
                : new Affine(cos, -sin, cx - cos * Width / 2.0 + sin * Height / 2.0,
                             sin, cos, cy - sin * Width / 2.0 - cos * Height / 2.0);
            ToSource = Affine.Compose(picture.ToSource, _local);
            _lines = new ScanLine[Height];
            Step = Math.Clamp(Height / 300, 1, 3);
            // At most 12 pixels apart: the lowest row of a symbol drawn at two pixels a module (the 7-module
            // lower row of a DataBar Stacked symbol) then holds a line with lines beside it whatever its
            // place; 15 apart, both its rows could fall between them.
            SparseStep = Step * Math.Clamp(Height / (64 * Step), 2, 12 / Step);
        }

        public int Width { get; }

        public int Height { get; }

        /// <summary>From the view's coordinates to those of the picture the readers were given.</summary>
        public Affine Local => _local;

        /// <summary>Whether the view's rows are the picture's own.</summary>
        public bool Straight => _straight;

        /// <summary>From the view's coordinates to those of the picture the reader was given.</summary>
        public Affine ToSource { get; }

        /// <summary>Pixels between scan lines.</summary>
        public int Step { get; }

        /// <summary>Pixels between the lines a first look takes.</summary>
        public int SparseStep { get; }

        /// <summary>Scan lines are kept for every reader up to this many bytes of them; beyond, each is read anew.</summary>
        private const long KeptBytes = 32L << 20;

        private long _kept;

        // Set once a line was refused: a line's runs count towards the budget too, and on a busy picture a
        // line may not fit where its pixels alone would, so the pixels alone cannot tell.
        private bool _spent;

        /// <summary>The scan line along row v, read on first use.</summary>
        public ScanLine Line(int v)
        {
            ScanLine line = _lines[v];
            if (line != null)
                return line;
            line = _straight ? ScanLine.Read(_picture.Pixels, (_area.Y + v) * _picture.Width + _area.X, Width, _global, v)
                : ScanLine.Read(TurnedRow(v), _global, v);
            long bytes = 2L * Width + 4L * line.RunCount;
            if (_kept + bytes <= KeptBytes)
            {
                _kept += bytes;
                _lines[v] = line;
            }
            else
            {
                _spent = true;
            }
            return line;
        }

        /// <summary>Whether the pixel at (u, v) of the view is ink. Past the kept lines' budget only the pixels
        /// that set its threshold are read, those of a turned view once: a reader probing a few pixels of many
        /// rows of a large turned view would otherwise sample a whole row for each.</summary>
        public bool Dark(int u, int v)
        {
            if (u < 0 || v < 0 || u >= Width || v >= Height)
                return false;
            if (_lines[v] is ScanLine kept)
                return kept.Dark(u);
            if (!_spent && _kept + 2L * Width <= KeptBytes)
                return Line(v).Dark(u);
            (int from, int to) = ScanLine.ThresholdReach(u, Width);
            if (_straight)
                return ScanLine.DarkAt(_picture.Pixels.AsSpan((_area.Y + v) * _picture.Width + _area.X + from, to - from), u, from, _global);
            return TurnedDarkAt(u, v, from, to);
        }

        // Past the budget, the darkest and lightest grey of each whole chunk of a turned view's rows, read as
        // probes reach them (a probe's threshold spans some 80 pixels, and a finder's probes crowd together).
        private const int Chunk = 16;

        private byte[][] _extremes;

        /// <summary>Whether the pixel at (u, v) of a turned view is ink, its threshold set by the greys from
        /// <paramref name="from"/> to <paramref name="to"/> along its row as a read line's is.</summary>
        private bool TurnedDarkAt(int u, int v, int from, int to)
        {
            _extremes ??= new byte[Height][];
            byte[] extremes = _extremes[v] ??= Unread(Width / Chunk);
            int low = 255, high = 0;
            void Take(byte grey)
            {
                low = Math.Min(low, grey);
                high = Math.Max(high, grey);
            }
            // The whole chunks within the reach; the pixels beside them, at a row's ends, are read as they come.
            int wholeFrom = Math.Min((from + Chunk - 1) / Chunk * Chunk, to);
            int wholeTo = Math.Max(to / Chunk * Chunk, wholeFrom);
            for (int x = from; x < wholeFrom; ++x)
                Take(TurnedGrey(x, v));
            for (int chunk = wholeFrom / Chunk; chunk < wholeTo / Chunk; ++chunk)
            {
                if (extremes[2 * chunk] > extremes[2 * chunk + 1])
                {
                    byte chunkLow = 255, chunkHigh = 0;
                    for (int x = chunk * Chunk; x < (chunk + 1) * Chunk; ++x)
                    {
                        byte grey = TurnedGrey(x, v);
                        chunkLow = Math.Min(chunkLow, grey);
                        chunkHigh = Math.Max(chunkHigh, grey);
                    }
                    (extremes[2 * chunk], extremes[2 * chunk + 1]) = (chunkLow, chunkHigh);
                }
                Take(extremes[2 * chunk]);
                Take(extremes[2 * chunk + 1]);
            }
            for (int x = wholeTo; x < to; ++x)
                Take(TurnedGrey(x, v));
            // The pixel's own grey lies between the two: the threshold of these three is that of the whole reach.
            Span<byte> near = stackalloc byte[] { (byte)low, (byte)high, TurnedGrey(u, v) };
            return ScanLine.DarkAt(near, 2, 0, _global);
        }

        /// <summary>The extremes of a row's chunks, none read yet (its darkest lighter than its lightest).</summary>
        private static byte[] Unread(int chunks)
        {
            var extremes = new byte[2 * chunks];
            for (int chunk = 0; chunk < chunks; ++chunk)
                extremes[2 * chunk] = 255;
            return extremes;
        }

        /// <summary>Row v of a turned view, sampled from the picture (a straight view's rows are read in place).</summary>
        private byte[] TurnedRow(int v)
        {
            byte[] row = GC.AllocateUninitializedArray<byte>(Width);
            _picture.SampleRow(_local, _area, v, row);
            return row;
        }

        /// <summary>The grey of a turned view's pixel (u, v), sampled about its middle; white beyond the area.</summary>
        private byte TurnedGrey(int u, int v)
        {
            double su = u + 0.5, sv = v + 0.5;
            double x = _local.A * su + _local.B * sv + _local.C, y = _local.D * su + _local.E * sv + _local.F;
            bool inside = x >= _area.Left && y >= _area.Top && x < _area.Right && y < _area.Bottom;
            return inside ? (byte)Math.Clamp((int)(_picture.Sample(x, y) + 0.5f), 0, 255) : (byte)255;
        }
    }
}
