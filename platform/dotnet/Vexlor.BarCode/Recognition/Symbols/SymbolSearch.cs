using System;
using System.Collections.Generic;
using System.Drawing;
using Vexlor.BarCode.Recognition.Primitives;

namespace Vexlor.BarCode.Recognition.Symbols
{
    /// <summary>
    /// One area of a picture as the readers search it, with what they share made
    /// once: the thresholds of the area as it lies, and of an upright copy where
    /// its edges run at a slant.
    /// </summary>
    internal sealed class SymbolSearch
    {
        private readonly Func<Symbology, bool> _wants;
        private readonly Func<bool> _stop;
        private List<RowView> _rowViews;
        private RowView _straight;
        private int? _global;
        private (List<FinderPatterns.Finder> Large, List<FinderPatterns.Finder> Small)? _finders;

        public SymbolSearch(GreyImage picture, Rectangle area, Func<Symbology, bool> wants, Func<bool> stop)
        {
            Picture = picture;
            Area = Rectangle.Intersect(area, new Rectangle(0, 0, picture.Width, picture.Height));
            _wants = wants;
            _stop = stop;
        }

        public GreyImage Picture { get; }

        public Rectangle Area { get; }

        /// <summary>Where the symbols the read found before these readers ran lie, in the coordinates of
        /// the picture's source, and their types.</summary>
        public IReadOnlyList<(Rectangle Bounds, Symbology Symbology)> FoundBefore { get; init; } =
            Array.Empty<(Rectangle, Symbology)>();

        /// <summary>The area with nothing painted over, where a reader must see what lies beside the symbols
        /// found before (a composite's 2D component on its linear one); null when nothing was painted.</summary>
        public SymbolSearch Unpainted { get; init; }

        /// <summary>Which way the edges of a picture's area mostly run (<see cref="Orientation.Across"/>, unless the
        /// read knows it already).</summary>
        public Func<GreyImage, Rectangle, (double Degrees, double Agreement)> EdgeDirection { get; init; } = Orientation.Across;

        public bool Wants(Symbology symbology) => _wants(symbology);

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
                    : FinderPatterns.Find(Picture, Area, Straight().Line, 64, Stop);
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

        /// <summary>The area as it lies, its rows read once for every reader; null for an area too even to
        /// hold a symbol.</summary>
        public RowView Straight()
        {
            if (_straight == null && Global() is int global)
                _straight = new RowView(Picture, Area, 0, global);
            return _straight;
        }

        /// <summary>Pictures whose rows run across the bars of a symbol of rows: the area as it lies
        /// and, when most of its edges run at a slant, turned upright.</summary>
        public IReadOnlyList<RowView> RowViews()
        {
            if (_rowViews != null)
                return _rowViews;
            _rowViews = new List<RowView>();
            if (Area.Width < 8 || Area.Height < 4 || Global() is not int global)
                return _rowViews;
            (double degrees, double agreement) = EdgeDirection(Picture, Area);
            // Within half a degree of the rows, a row crosses every bar of even a wide symbol's row of
            // two modules anyway; closer than that, the edges' own corners sway the estimate.
            double off = Math.Min(degrees, 180 - degrees);
            _rowViews.Add(Straight());
            // The corners where short rows meet sway the estimate by a degree or two: a symbol that
            // close to upright is looked for as it lies first.
            if (agreement >= 0.2 && off > 0.5)
                _rowViews.Insert(off < 2 ? 1 : 0, new RowView(Picture, Area, degrees, global));
            return _rowViews;
        }
    }
}
