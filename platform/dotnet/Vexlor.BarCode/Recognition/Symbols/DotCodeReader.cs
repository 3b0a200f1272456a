using System;
using System.Collections.Generic;
using System.Drawing;
using System.Linq;
using Vexlor.BarCode.Recognition.Primitives;

namespace Vexlor.BarCode.Recognition.Symbols
{
    /// <summary>
    /// Reads DotCode: a checkerboard of round dots with no finder pattern. A first
    /// look at a few scan lines wants a row of small, like-sized ink runs spaced at
    /// least half their width apart; then the area's ink is gathered into blobs, the
    /// small round ones (dots) are grouped by nearness, and each group's dots are
    /// fitted to a square lattice whose outermost dots fix the symbol's columns and
    /// rows. The lattice is read in each of the two quarter turns its checkerboard
    /// allows, and the Reed-Solomon check decides.
    /// </summary>
    internal sealed class DotCodeReader : OwnReader
    {
        public const Symbology DotCode = Symbology.DotCode, Gs1DotCode = Symbology.GS1DotCode;

        public override IReadOnlyCollection<Symbology> Reads { get; } = new[] { DotCode, Gs1DotCode };

        /// <summary>Dots wider than this many pixels are not looked for.</summary>
        private const int LargestDot = 40;

        /// <summary>The most columns or rows a lattice is fitted with.</summary>
        private const int MostColumns = 200;

        /// <summary>The most dots a group that fits a lattice may hold: one colour of the largest
        /// checkerboard, and the tenth of the group the fit lets lie off it. Larger groups (the grain
        /// of noise, which joins into one blob of dots spanning the picture) are not fitted.</summary>
        private const int MostDots = MostColumns * MostColumns / 2 * 10 / 9 + 1;

        private readonly record struct Dot(float X, float Y, float Size);

        protected override void Read(SymbolSearch search, List<SymbolRead> found)
        {
            RowView view = search.RowViews().FirstOrDefault(v => v.Straight);
            if (view == null || search.Global() is not int global || !Glimpsed(view, global))
                return;
            List<Dot> dots = Dots(view, global, search.Stop);
            foreach (List<Dot> group in Groups(dots))
            {
                if (search.Stop())
                    return;
                SymbolRead read = ReadGroup(view, group, search);
                read?.AddTo(found);
            }
        }

        /// <summary>Whether any of a few lines far apart crosses a row of at least four small ink runs of
        /// roughly one width, each at least half its width from the next: a row of dots.</summary>
        private static bool Glimpsed(RowView view, int global)
        {
            // Lines in pairs of neighbours: a symbol drawn with dots of a pixel has its rows of dots on
            // every other line, and lines one apart meet them whichever lines they lie on.
            int step = Math.Max(2, view.SparseStep / 2);
            for (int y = step / 2; y < view.Height; y += step)
            {
                if (RowOfDots(view.Line(y), global) || y + 1 < view.Height && RowOfDots(view.Line(y + 1), global))
                    return true;
            }
            return false;
        }

        private static bool RowOfDots(ScanLine line, int global)
        {
            byte[] middles = Middles(line, null);
            int inRow = 0;
            float width = 0, lastEnd = float.NegativeInfinity;
            for (int run = 0; run < line.RunCount; ++run)
            {
                if (!Inked(line, run, global, middles))
                    continue;
                float w = line.Width(run), gap = line.RunStart(run) - lastEnd;
                lastEnd = line.RunEnd(run);
                // A line that crosses a turned symbol's dots off their centres sees them narrower.
                bool alike = inRow > 0 && w <= width * 3 + 1 && w >= width / 3 - 1;
                bool spaced = gap >= Math.Max(w, width) * 0.5f && gap <= Math.Max(w, width) * 12;
                if (w > LargestDot || !(alike && spaced))
                {
                    inRow = w <= LargestDot ? 1 : 0;
                    width = w;
                    continue;
                }
                if (++inRow >= 4)
                    return true;
            }
            return false;
        }

        /// <summary>Whether a run is ink on paper: darker than the area's threshold at its middle, the runs
        /// beside it lighter. Elsewhere the line's own threshold splits the grain of the paper or of a
        /// dark patch into runs.</summary>
        private static bool Inked(ScanLine line, int run, int global, byte[] middles) =>
            line.IsDark(run) && middles[run] < global
            && (run == 0 || middles[run - 1] >= global) && (run == line.RunCount - 1 || middles[run + 1] >= global);

        /// <summary>The grey at the middle of each run of a line, into <paramref name="buffer"/> when it is
        /// long enough: each read once, not once for its run and once for each neighbour.</summary>
        private static byte[] Middles(ScanLine line, byte[] buffer)
        {
            if (buffer == null || buffer.Length < line.RunCount)
                buffer = new byte[Math.Max(64, line.RunCount * 2)];
            for (int run = 0; run < line.RunCount; ++run)
                buffer[run] = line.Grey(Math.Clamp((int)((line.RunStart(run) + line.RunEnd(run)) / 2), 0, line.Length - 1));
            return buffer;
        }

        /// <summary>The view's blobs of ink that may be dots: small, about as high as wide, filling
        /// their box the way a disc does, with their centres, in the order their first runs are met.</summary>
        private static List<Dot> Dots(RowView view, int global, Func<bool> stop)
        {
            // Noise makes a blob of nearly every speck: the blobs are kept in flat arrays, grown by
            // doubling, and folded in place, rather than as list entries copied at each run.
            var blobs = new DotCodeBlobs();
            var previous = new (int Start, int End, int Blob)[64];
            var current = new (int Start, int End, int Blob)[64];
            int previousCount = 0;
            byte[] middles = null;
            for (int y = 0; y < view.Height; ++y)
            {
                if ((y & 63) == 0 && stop())
                    break;
                ScanLine line = view.Line(y);
                middles = Middles(line, middles);
                if (current.Length < line.RunCount)
                    current = new (int Start, int End, int Blob)[line.RunCount * 2];
                int currentCount = 0, p = 0;
                for (int run = 0; run < line.RunCount; ++run)
                {
                    if (!Inked(line, run, global, middles))
                        continue;
                    int start = (int)Math.Round(line.RunStart(run)), end = (int)Math.Round(line.RunEnd(run));
                    if (end <= start)
                        continue;
                    int blob = -1;
                    while (p < previousCount && previous[p].End <= start)
                        ++p;
                    // Runs that share an edge belong to one blob; small dots drawn as squares meet at corners.
                    for (int q = p; q < previousCount && previous[q].Start < end; ++q)
                    {
                        int other = blobs.Find(previous[q].Blob);
                        if (blob < 0)
                            blob = other;
                        else if (other != blob)
                            blobs.Join(other, blob);
                    }
                    if (blob < 0)
                        blob = blobs.Add(start, end, y);
                    current[currentCount++] = (start, end, blob);
                    blobs.AddRun(blob, start, end, y);
                }
                (previous, current, previousCount) = (current, previous, currentCount);
            }
            int[] firsts = blobs.FoldIntoFirsts();
            var dots = new List<Dot>(firsts.Length);
            foreach (int first in firsts)
            {
                DotCodeBlobs.Box b = blobs[first];
                int w = b.Right - b.Left, h = b.Bottom - b.Top;
                if (w > LargestDot || h > LargestDot || Math.Abs(w - h) > Math.Max(1, Math.Max(w, h) / 3)
                    || b.Area * 2 < (long)w * h)
                    continue;
                dots.Add(new Dot((float)(b.SumX / b.Area), (float)(b.SumY / b.Area), Math.Max(w, h)));
            }
            return dots;
        }

        /// <summary>Dots of about one size, each within four of its sizes of another of the group:
        /// the groups of at least 20 dots and at most <see cref="MostDots"/>. Found all at once, in plain
        /// locals and arrays: noise makes a dot of nearly every speck, and every one is looked at.</summary>
        private static List<List<Dot>> Groups(List<Dot> seen)
        {
            var groups = new List<List<Dot>>();
            if (seen.Count < 20)
                return groups;
            Dot[] dots = seen.ToArray();
            // A grid of cells twice the reach of two dots of the middle size wide, the dots listed cell by cell:
            // a dot's neighbours lie in the few cells around its own, found in time linear in the dots.
            // (Narrower cells made each dot of noise look at some forty cells, most of them empty.)
            float cell = 2 * (4 * MiddleSize(dots) + 1);
            int gridColumns = (int)(dots.Max(d => d.X) / cell) + 1, gridRows = (int)(dots.Max(d => d.Y) / cell) + 1;
            var cellOf = new int[dots.Length];
            for (int i = 0; i < dots.Length; ++i)
                cellOf[i] = (int)(dots[i].Y / cell) * gridColumns + (int)(dots[i].X / cell);
            var cellStart = new int[gridColumns * gridRows + 1];
            foreach (int c in cellOf)
                ++cellStart[c + 1];
            for (int c = 1; c < cellStart.Length; ++c)
                cellStart[c] += cellStart[c - 1];
            // The dots themselves are kept in the cells' order too: the search reads the cells around each
            // dot, and a million dots read in their own order would be a cache miss each.
            var byCell = new int[dots.Length];
            var dotsByCell = new Dot[dots.Length];
            var place = new int[dots.Length];
            var filled = (int[])cellStart.Clone();
            for (int i = 0; i < dots.Length; ++i)
            {
                place[i] = filled[cellOf[i]]++;
                byCell[place[i]] = i;
                dotsByCell[place[i]] = dots[i];
            }
            // Each cell lists its dots not yet in a group after those that are, from firstFree on: a
            // dot looks only at dots still free (noise's group floods the picture, and each of its dots
            // would look again at the grouped ones all around it).
            int[] firstFree = filled;
            Array.Copy(cellStart, firstFree, cellStart.Length);
            var grouped = new bool[dots.Length];
            void Take(int dot)
            {
                grouped[dot] = true;
                int free = firstFree[cellOf[dot]]++, other = byCell[free];
                (byCell[free], byCell[place[dot]]) = (dot, other);
                (dotsByCell[free], dotsByCell[place[dot]]) = (dotsByCell[place[dot]], dotsByCell[free]);
                (place[other], place[dot]) = (place[dot], free);
            }
            // One queue serves every seed (noise makes a group of nearly every dot): a group's members
            // are the queue's entries from the seed on, in the order they were met.
            var queue = new int[dots.Length];
            for (int seed = 0; seed < dots.Length; ++seed)
            {
                if (grouped[seed])
                    continue;
                Take(seed);
                int head = 0, tail = 0;
                queue[tail++] = seed;
                while (head < tail)
                {
                    Dot d = dots[queue[head++]];
                    // The cells within the farthest reach of a dot of like size: a dot larger than most (a
                    // symbol's beside a picture's grain) looks beyond the cells next to its own, or misses
                    // the next dots of its symbol.
                    float farthest = 2 * (d.Size + 1.7f * d.Size + 0.5f) + 1;
                    int left = Math.Max(0, (int)((d.X - farthest) / cell));
                    int right = Math.Min(gridColumns - 1, (int)((d.X + farthest) / cell));
                    int top = Math.Max(0, (int)((d.Y - farthest) / cell));
                    int bottom = Math.Min(gridRows - 1, (int)((d.Y + farthest) / cell));
                    for (int y = top; y <= bottom; ++y)
                    {
                        for (int x = left; x <= right; ++x)
                        {
                            int c = y * gridColumns + x;
                            for (int k = firstFree[c]; k < cellStart[c + 1]; ++k)
                            {
                                Dot e = dotsByCell[k];
                                float reach = 2 * (d.Size + e.Size) + 1;
                                if (Math.Max(d.Size, e.Size) > 1.7f * Math.Min(d.Size, e.Size) + 0.5f
                                    || Math.Abs(e.X - d.X) > reach || Math.Abs(e.Y - d.Y) > reach)
                                    continue;
                                int j = byCell[k];
                                Take(j);
                                queue[tail++] = j;
                            }
                        }
                    }
                }
                if (tail >= 20 && tail <= MostDots)
                {
                    var members = new List<Dot>(tail);
                    for (int k = 0; k < tail; ++k)
                        members.Add(dots[queue[k]]);
                    groups.Add(members);
                }
            }
            return groups;
        }

        /// <summary>The middle of the dots' sizes: whole pixels up to <see cref="LargestDot"/>, counted rather
        /// than sorted.</summary>
        private static int MiddleSize(Dot[] dots)
        {
            var count = new int[LargestDot + 1];
            foreach (Dot d in dots)
                ++count[(int)d.Size];
            for (int size = 0, below = 0; ; ++size)
            {
                below += count[size];
                if (below > dots.Length / 2)
                    return size;
            }
        }

        /// <summary>The symbol a group of dots makes, if any.</summary>
        private static SymbolRead ReadGroup(RowView view, List<Dot> seen, SymbolSearch search)
        {
            // Dots drawn unevenly sway the estimate by a fraction of a degree: a symbol that close to
            // upright is read as it lies first.
            double skew = Skew(seen);
            return (Math.Abs(skew) < Math.PI / 180 ? ReadTurned(view, seen, 0, search) : null)
                   ?? ReadTurned(view, seen, skew, search);
        }

        /// <summary>The dots' places on a lattice: which are ink, and where column 0 and row 0 lie and
        /// how far apart the columns and the rows are (in the dots' upright coordinates).</summary>
        private sealed record Lattice(bool[,] Ink, int Columns, int Rows, float Left, float Top, float PitchX,
                                      float PitchY, bool OddDots);

        /// <summary>The symbol a group of dots makes, the lattice turned <paramref name="skew"/> radians.</summary>
        private static SymbolRead ReadTurned(RowView view, List<Dot> seen, double skew, SymbolSearch search)
        {
            // The lattice is fitted to the dots turned upright.
            double cos = Math.Cos(skew), sin = Math.Sin(skew);
            Lattice lattice = Fit(seen.Select(d => new Dot((float)(d.X * cos + d.Y * sin), (float)(d.Y * cos - d.X * sin),
                                                           d.Size)).ToList());
            if (lattice == null)
                return null;
            (bool[,] ink, int columns, int rows, float left, float top, float pitchX, float pitchY, bool oddDots) = lattice;
            int odd = oddDots ? 1 : 0;
            // The quarter turns that put the dots where column plus row is even, as the symbol's are.
            // A quarter turn reads the same dots in an order that is as good, so which of the two
            // turns reads is a guess: the one that makes the symbol wider than high, as symbols are drawn.
            var turns = new List<int> { odd == 0 ? 0 : 2 };
            turns.Insert(rows > columns ? 0 : 1, ((rows - 1) & 1) == odd ? 3 : 1);
            foreach (int turn in turns)
            {
                bool across = (turn & 1) == 1;
                int width = across ? rows : columns, height = across ? columns : rows;
                // Where the symbol's column x and row y are seen: as it lies, turned a quarter
                // clockwise, upside down, or a quarter counter-clockwise.
                (int X, int Y) Seen(int x, int y) => turn switch
                {
                    0 => (x, y),
                    1 => (columns - 1 - y, x),
                    2 => (columns - 1 - x, rows - 1 - y),
                    _ => (y, rows - 1 - x),
                };
                int[] data = DotCodeSymbol.Data(width, height, (x, y) =>
                {
                    (int sx, int sy) = Seen(x, y);
                    return sx >= 0 && sy >= 0 && sx < columns && sy < rows && ink[sx, sy];
                });
                SymbolMessage message = data == null ? null : DotCodeText.Decode(data);
                if (message == null)
                    continue;
                // Digits first mark GS1 data, but an encoder may leave out the FNC1 that tells plain data
                // beginning with two digits apart (zint does for a text of two digits alone): data that
                // is no GS1 element string is plain.
                Symbology name = message.Gs1 && Gs1Text.Parenthesise(message.String) != null ? Gs1DotCode : DotCode;
                if (!search.Wants(name))
                {
                    if (name == Gs1DotCode && search.Wants(DotCode))
                        name = DotCode;
                    else
                        continue;
                }
                PointF Corner(int x, int y)
                {
                    (int sx, int sy) = Seen(x, y);
                    // Half a dot's pitch beyond the outermost dots' centres.
                    float px = left + sx * pitchX + (sx == 0 ? -pitchX / 2 : pitchX / 2);
                    float py = top + sy * pitchY + (sy == 0 ? -pitchY / 2 : pitchY / 2);
                    return view.ToSource.Apply(px * cos - py * sin, px * sin + py * cos);
                }
                string text = name == Gs1DotCode ? Gs1Text.Parenthesise(message.String) ?? message.String : message.String;
                return new SymbolRead
                {
                    Symbology = name,
                    Text = text,
                    Bytes = message.AllBytes,
                    Corners = new[] { Corner(0, 0), Corner(width - 1, 0), Corner(width - 1, height - 1), Corner(0, height - 1) },
                    Details = message.Details,
                };
            }
            return null;
        }

        /// <summary>The lattice upright dots lie on, its outermost dots fixing the columns and rows; null when
        /// more than a few dots lie off it, or off one colour of its checkerboard.</summary>
        private static Lattice Fit(List<Dot> group)
        {
            float pitch = Pitch(group);
            // zint's smallest drawing has dots two pixels apart; closer ones are the grain of the picture.
            if (pitch < 1.8f)
                return null;
            float left = group.Min(d => d.X), top = group.Min(d => d.Y);
            float across = group.Max(d => d.X) - left, down = group.Max(d => d.Y) - top;
            int columns = (int)Math.Round(across / pitch) + 1, rows = (int)Math.Round(down / pitch) + 1;
            if (columns < 5 || rows < 5 || columns > MostColumns || rows > MostColumns || ((columns + rows) & 1) == 0)
                return null;
            float pitchX = across / (columns - 1), pitchY = down / (rows - 1);
            var ink = new bool[columns, rows];
            int off = 0, odd = 0;
            foreach (Dot d in group)
            {
                float fx = (d.X - left) / pitchX, fy = (d.Y - top) / pitchY;
                int x = (int)Math.Round(fx), y = (int)Math.Round(fy);
                if (Math.Abs(fx - x) > 0.3f || Math.Abs(fy - y) > 0.3f)
                {
                    ++off;
                    continue;
                }
                ink[x, y] = true;
                odd += (x + y) & 1;
            }
            int on = group.Count - off;
            if (off * 10 > group.Count || Math.Min(odd, on - odd) * 10 > group.Count)
                return null;
            return new Lattice(ink, columns, rows, left, top, pitchX, pitchY, odd * 2 > on);
        }

        /// <summary>How far the lattice is turned from upright (radians, within an eighth of a turn): nearest
        /// dots lie diagonally, at an eighth of a turn from the lattice's axes. Averaged as four times the angle,
        /// so that the four diagonals agree.</summary>
        private static double Skew(List<Dot> group)
        {
            var sorted = group.OrderBy(d => d.X).ToList();
            double sumCos = 0, sumSin = 0;
            for (int i = 0; i < sorted.Count; ++i)
            {
                Dot d = sorted[i];
                float best = float.MaxValue, bx = 0, by = 0;
                float reach = 3 * d.Size + 2;
                for (int j = i - 1; j >= 0 && d.X - sorted[j].X <= reach; --j)
                    Nearest(sorted[j]);
                for (int j = i + 1; j < sorted.Count && sorted[j].X - d.X <= reach; ++j)
                    Nearest(sorted[j]);
                void Nearest(Dot e)
                {
                    float dx = e.X - d.X, dy = e.Y - d.Y, squared = dx * dx + dy * dy;
                    if (squared < best)
                        (best, bx, by) = (squared, dx, dy);
                }
                if (best == float.MaxValue)
                    continue;
                double angle = 4 * (Math.Atan2(by, bx) - Math.PI / 4);
                sumCos += Math.Cos(angle);
                sumSin += Math.Sin(angle);
            }
            return sumCos == 0 && sumSin == 0 ? 0 : Math.Atan2(sumSin, sumCos) / 4;
        }

        /// <summary>The lattice's pitch: the shortest of the offsets across and down between near dots
        /// that recur (dots are one pitch apart diagonally); 0 when the dots show none.</summary>
        private static float Pitch(List<Dot> group)
        {
            float size = group.Select(d => d.Size).OrderBy(s => s).ElementAt(group.Count / 2);
            var sorted = group.OrderBy(d => d.X).ToList();
            var offsets = new List<float>();
            for (int i = 0; i < sorted.Count; ++i)
            {
                for (int j = i + 1; j < sorted.Count && sorted[j].X - sorted[i].X <= 3 * size; ++j)
                {
                    float dx = sorted[j].X - sorted[i].X, dy = Math.Abs(sorted[j].Y - sorted[i].Y);
                    if (dy > 3 * size)
                        continue;
                    if (dx > size / 2)
                        offsets.Add(dx);
                    if (dy > size / 2)
                        offsets.Add(dy);
                }
            }
            if (offsets.Count < 10)
                return 0;
            offsets.Sort();
            float low = offsets[offsets.Count / 20];
            var near = offsets.Where(o => o >= low * 0.7f && o <= low * 1.4f).ToList();
            return near.Count == 0 ? 0 : near[near.Count / 2];
        }
    }
}
