using System;
using System.Collections.Generic;
using System.Drawing;
using System.Linq;
using Vexlor.BarCode.Recognition.Primitives;

namespace Vexlor.BarCode.Recognition.Symbols
{
    /// <summary>What one of our own symbol readers found, in the coordinates of the picture read.</summary>
    internal sealed class SymbolRead
    {
        /// <summary>The decode type's name ("DatabarLimited", "MicroPdf417", ...).</summary>
        public string Symbology { get; init; }

        public string Text { get; init; }

        /// <summary>The data as bytes, before it was made text.</summary>
        public byte[] Bytes { get; init; }

        /// <summary>The symbol's corners clockwise from its top left as read.</summary>
        public PointF[] Corners { get; init; }

        /// <summary>What else the symbol says, by the names the results use.</summary>
        public IReadOnlyDictionary<string, object> Details { get; init; } = new Dictionary<string, object>();

        public RectangleF Bounds
        {
            get
            {
                float left = Corners.Min(p => p.X), top = Corners.Min(p => p.Y);
                return RectangleF.FromLTRB(left, top, Corners.Max(p => p.X), Corners.Max(p => p.Y));
            }
        }

        /// <summary>Adds the symbol unless the same one, read again from other lines, is there already.</summary>
        public void AddTo(List<SymbolRead> found)
        {
            RectangleF bounds = Bounds;
            if (!found.Any(f => f.Text == Text && f.Bounds.IntersectsWith(bounds)))
                found.Add(this);
        }
    }

    /// <summary>A reader of one family of symbologies.</summary>
    internal interface ISymbolReader
    {
        /// <summary>The decode types it reads.</summary>
        IReadOnlyList<string> Names { get; }

        /// <summary>Adds what it finds in the search's area, of the types the search wants.</summary>
        void Read(SymbolSearch search, List<SymbolRead> found);
    }

    /// <summary>Our own readers, for the symbologies the general decoders do not read.</summary>
    internal static class SymbolReaders
    {
        public static readonly IReadOnlyList<ISymbolReader> All = new ISymbolReader[]
        {
            new DataBarReader(),
            new DataBarExpandedReader(),
            new MicroPdf417Reader(),
            new Code16KReader(),
            new CodablockFReader(),
            new MicroQrReader(),
            new RectMicroQrReader(),
            new DotCodeReader(),
            new HanXinReader(),
        };

        public static IEnumerable<string> Names => All.SelectMany(r => r.Names);

        /// <summary>Runs the readers that read any of the wanted types over the search's area.</summary>
        public static List<SymbolRead> Read(SymbolSearch search)
        {
            var found = new List<SymbolRead>();
            foreach (ISymbolReader reader in All)
            {
                if (!reader.Names.Any(search.Wants) || search.Stop())
                    continue;
                reader.Read(search, found);
            }
            return found;
        }
    }

    /// <summary>
    /// One area of a picture as the readers search it, with what they share made
    /// once: the thresholds of the area as it lies, and of an upright copy where
    /// its edges run at a slant.
    /// </summary>
    internal sealed class SymbolSearch
    {
        private readonly Func<string, bool> _wants;
        private readonly Func<bool> _stop;
        private List<RowView> _rowViews;
        private int? _global;
        private (List<FinderPatterns.Finder> Large, List<FinderPatterns.Finder> Small)? _finders;

        public SymbolSearch(GreyImage picture, Rectangle area, Func<string, bool> wants, Func<bool> stop)
        {
            Picture = picture;
            Area = Rectangle.Intersect(area, new Rectangle(0, 0, picture.Width, picture.Height));
            _wants = wants;
            _stop = stop;
        }

        public GreyImage Picture { get; }

        public Rectangle Area { get; }

        public bool Wants(string name) => _wants(name);

        /// <summary>True when the read must end now.</summary>
        public bool Stop() => _stop();

        /// <summary>Searches the row views in turn, until one shows symbols. First a few lines far apart
        /// are shown to <paramref name="scan"/>, both ways, and the lines next to any that showed
        /// something (<paramref name="count"/> grew): unless something was seen on two lines
        /// (<paramref name="confirmed"/>), as any row of a symbol is, the view is passed over. Else every
        /// line is, and <paramref name="report"/> adds the symbols that what was seen holds. Lines with
        /// fewer than <paramref name="minRuns"/> runs are passed over. A view that showed a symbol is the
        /// one the symbol lies in; the others would only show it again.</summary>
        public void ScanRows<TSeen>(Func<RowView, TSeen> start, Action<TSeen, ReadingRuns> scan, Func<TSeen, int> count,
                                    Func<TSeen, bool> confirmed, Action<RowView, TSeen> report, List<SymbolRead> found,
                                    int minRuns)
        {
            foreach (RowView view in RowViews())
            {
                if (Stop())
                    return;
                TSeen seen = start(view);
                void Scan(int y)
                {
                    if (y < 0 || y >= view.Height)
                        return;
                    ScanLine line = view.Line(y);
                    if (line.RunCount < minRuns)
                        return;
                    scan(seen, new ReadingRuns(line, true));
                    scan(seen, new ReadingRuns(line, false));
                }
                for (int y = 0; y < view.Height; y += view.SparseStep)
                {
                    int seenBefore = count(seen);
                    Scan(y);
                    if (count(seen) == seenBefore)
                        continue;
                    Scan(y - 1);
                    Scan(y + 1);
                }
                if (!confirmed(seen))
                    continue;
                // Rows are followed from line to line downwards: all lines again, in order.
                seen = start(view);
                for (int y = 0; y < view.Height; y += view.Step)
                {
                    Scan(y);
                    if (y % 64 == 0 && Stop())
                        return;
                }
                int before = found.Count;
                report(view, seen);
                if (found.Count > before)
                    return;
            }
        }

        /// <summary>The threshold of the whole area; null for an area too even to hold a symbol.</summary>
        public int? Global()
        {
            if (_global == null && Area.Width >= 8 && Area.Height >= 8)
            {
                int global = GlobalThreshold.Of(Picture, Area, out bool flat);
                _global = flat ? -1 : global;
            }
            return _global is null or < 0 ? null : _global;
        }

        /// <summary>The area's finder patterns with a dark centre <paramref name="centre"/> modules wide
        /// (3 or 1), found once for every reader that looks for them.</summary>
        public IReadOnlyList<FinderPatterns.Finder> Finders(int centre)
        {
            if (_finders == null)
            {
                int? global = Global();
                _finders = global == null ? (new List<FinderPatterns.Finder>(), new List<FinderPatterns.Finder>())
                    : FinderPatterns.Find(Picture, Area, global.Value, 64, Stop);
            }
            return centre == 1 ? _finders.Value.Small : _finders.Value.Large;
        }

        /// <summary><see cref="ScanRows{TSeen}"/> for a reader that keeps what it sees as rows of one kind:
        /// <paramref name="find"/> adds the rows a line shows (given the gap of lines a row may skip),
        /// <paramref name="report"/> the symbols they hold.</summary>
        public void ScanRows<TKey>(Action<ReadingRuns, RowSightings<TKey>, int> find,
                                   Action<RowView, RowSightings<TKey>> report, List<SymbolRead> found, int minRuns)
            where TKey : IEquatable<TKey> =>
            ScanRows(view => (Rows: new RowSightings<TKey>(), Gap: 4 * view.Step),
                     (seen, runs) => find(runs, seen.Rows, seen.Gap), seen => seen.Rows.All.Count,
                     seen => seen.Rows.Confirmed, (view, seen) => report(view, seen.Rows), found, minRuns);

        /// <summary>Pictures whose rows run across the bars of a symbol of rows: the area as it lies
        /// and, when most of its edges run at a slant, turned upright.</summary>
        public IReadOnlyList<RowView> RowViews()
        {
            if (_rowViews != null)
                return _rowViews;
            _rowViews = new List<RowView>();
            if (Area.Width < 8 || Area.Height < 4 || Global() is not int global)
                return _rowViews;
            (double degrees, double agreement) = Orientation.Across(Picture, Area);
            // Within half a degree of the rows, a row crosses every bar of even a wide symbol's row of
            // two modules anyway; closer than that, the edges' own corners sway the estimate.
            double off = Math.Min(degrees, 180 - degrees);
            _rowViews.Add(new RowView(Picture, Area, 0, global));
            // The corners where short rows meet sway the estimate by a degree or two: a symbol that
            // close to upright is looked for as it lies first.
            if (agreement >= 0.2 && off > 0.5)
                _rowViews.Insert(off < 2 ? 1 : 0, new RowView(Picture, Area, degrees, global));
            return _rowViews;
        }
    }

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

        /// <summary>The scan line along row v, read on first use.</summary>
        public ScanLine Line(int v)
        {
            ScanLine line = _lines[v];
            if (line != null)
                return line;
            line = ScanLine.Read(Row(v), _global, v);
            long bytes = 2L * Width + 4L * line.RunCount;
            if (_kept + bytes <= KeptBytes)
            {
                _kept += bytes;
                _lines[v] = line;
            }
            return line;
        }

        /// <summary>Whether the pixel at (u, v) of the view is ink.</summary>
        public bool Dark(int u, int v) => u >= 0 && v >= 0 && u < Width && v < Height && Line(v).Dark(u);

        private byte[] Row(int v)
        {
            var row = new byte[Width];
            if (_straight)
            {
                Array.Copy(_picture.Pixels, (_area.Y + v) * _picture.Width + _area.X, row, 0, Width);
                return row;
            }
            double sv = v + 0.5;
            double x = _local.A * 0.5 + _local.B * sv + _local.C, y = _local.D * 0.5 + _local.E * sv + _local.F;
            for (int u = 0; u < Width; ++u, x += _local.A, y += _local.D)
            {
                bool inside = x >= _area.Left && y >= _area.Top && x < _area.Right && y < _area.Bottom;
                row[u] = inside ? (byte)Math.Clamp((int)(_picture.Sample(x, y) + 0.5f), 0, 255) : (byte)255;
            }
            return row;
        }
    }
}
