using System;
using System.Collections.Generic;
using System.Linq;
using ZXing;
using ZXing.Common;
using ZXing.OneD;

namespace Vexlor.BarCode.Recognition.Linear
{
    /// <summary>
    /// Linear symbols along the rows of a picture (and, with rotation, along its
    /// columns) with ZXing.Net's row decoders. Every symbol of a row is read, not
    /// just the first; a symbol counts only when two scan lines read it alike, so
    /// that a line crossing a turned or blurred symbol cannot make up another one.
    /// </summary>
    internal sealed class LinearScanner
    {
        /// <summary>Scan lines that must agree on a symbol.</summary>
        private const int Agreeing = 2;

        /// <summary>Most symbols read along one line.</summary>
        private const int MostPerLine = 8;

        private readonly IDictionary<DecodeHintType, object> _hints;
        private readonly bool _thorough;
        private readonly Func<bool> _stop;

        private readonly HashSet<Symbology> _runLength;

        /// <summary>The hints of ZXing.Net's decoders but Pharmacode's, or null when none of them is asked for
        /// (with none of its formats, its reader would look for all of them).</summary>
        private readonly IDictionary<DecodeHintType, object> _others;

        /// <summary>Pharmacode's decoder, kept apart to run only on the lines it can read.</summary>
        private readonly PharmaCodeReader _pharmacode;

        /// <summary>How far apart (in lines) two readings of one symbol may lie: beyond, alike
        /// readings are two symbols, one above the other (the patches at a page's top and bottom).</summary>
        private int _lineGap;

        private readonly List<int> _runs = new(), _starts = new();

        /// <summary>Hints: ZXing.Net's, whose POSSIBLE_FORMATS lists its formats to read; runLength: the
        /// run-length symbologies to read.</summary>
        public LinearScanner(IDictionary<DecodeHintType, object> hints, IEnumerable<Symbology> runLength, bool thorough,
                             Func<bool> stop)
        {
            _hints = hints;
            _thorough = thorough;
            _stop = stop;
            _runLength = runLength.ToHashSet();
            var formats = (IList<BarcodeFormat>)hints[DecodeHintType.POSSIBLE_FORMATS];
            if (formats.Contains(BarcodeFormat.PHARMA_CODE))
                _pharmacode = new PharmaCodeReader();
            var others = formats.Where(f => f != BarcodeFormat.PHARMA_CODE).ToList();
            if (others.Count > 0)
                _others = new Dictionary<DecodeHintType, object>(hints) { [DecodeHintType.POSSIBLE_FORMATS] = others };
        }

        /// <summary>A symbol read along a line, with the lines that read it.</summary>
        public sealed class Reading
        {
            /// <summary>The general type read.</summary>
            public Symbology Symbology { get; init; }
            public string Text { get; init; }
            /// <summary>The code words, start to stop, where the decoder reports them.</summary>
            public byte[] Codewords { get; init; }
            public string SymbologyIdentifier { get; init; }
            /// <summary>True when read along the columns: the points are in the transposed picture.</summary>
            public bool Transposed { get; init; }
            /// <summary>True when read right to left (bottom to top along a column): the symbol is upside down.</summary>
            public bool Reversed { get; init; }
            public int Lines { get; set; }
            public float Left { get; set; }
            public float Right { get; set; }
            /// <summary>The first line that read it, with its ends along that line.</summary>
            public int Line { get; init; }
            public float LineLeft { get; init; }
            public float LineRight { get; init; }
            public int FirstLine { get; set; }
            public int LastLine { get; set; }
        }

        /// <summary>The symbols along the rows of the source, then, when thorough, along its columns.</summary>
        public List<Reading> Read(LuminanceSource source, Func<LuminanceSource> transposed)
        {
            var confirmed = new List<Reading>();
            Scan(source, false, confirmed);
            if (_thorough && confirmed.Count == 0 && !_stop())
                Scan(transposed(), true, confirmed);
            return confirmed;
        }

        private void Scan(LuminanceSource source, bool transposed, List<Reading> confirmed)
        {
            var reader = _others == null ? null : new MultiFormatOneDReader(_others);
            var binarizer = new GlobalHistogramBinarizer(source);
            int width = source.Width, height = source.Height;
            var row = new BitArray(width);
            var candidates = new List<Reading>();
            // From the middle outwards, as the decoders' own search does; a thorough search
            // looks at every fourth row, a quick one at about thirty-two.
            int step = _thorough ? Math.Max(1, Math.Min(4, height / 64)) : Math.Max(1, height / 32);
            int middle = height / 2;
            _lineGap = 4 * step;
            for (int i = 0; ; ++i)
            {
                int offset = (i + 1) / 2 * step;
                int y = i % 2 == 0 ? middle + offset : middle - offset;
                if (y < 0 || y >= height)
                {
                    if (offset > height)
                        break;
                    continue;
                }
                if (i % 16 == 15 && _stop())
                    return;
                try
                {
                    row = binarizer.getBlackRow(y, row);
                }
                catch (ReaderException)
                {
                    continue;
                }
                if (row == null)
                {
                    row = new BitArray(width);
                    continue;
                }
                bool found = ReadLine(reader, source, y, row, transposed, candidates);
                // A symbol seen once is looked at again on the rows about it.
                if (found && step > 1)
                {
                    for (int near = Math.Max(0, y - step / 2); near <= Math.Min(height - 1, y + step / 2); near += Math.Max(1, step / 4))
                    {
                        if (near == y)
                            continue;
                        BitArray other = binarizer.getBlackRow(near, new BitArray(width));
                        if (other != null)
                            ReadLine(reader, source, near, other, transposed, candidates);
                    }
                }
            }
            confirmed.AddRange(candidates.Where(c => c.Lines >= Agreeing));
        }

        /// <summary>Every symbol along one line, both ways; true when one was read.</summary>
        private bool ReadLine(MultiFormatOneDReader reader, LuminanceSource source, int y, BitArray row, bool transposed,
                              List<Reading> candidates)
        {
            bool any = _runLength.Count > 0 && ReadRuns(source, y, row, transposed, candidates);
            if (reader == null && _pharmacode == null)
                return any;
            for (int pass = 0; pass < 2; ++pass)
            {
                BitArray line = pass == 0 ? row : Reversed(row);
                int from = 0;
                for (int n = 0; n < MostPerLine && from < line.Size; ++n)
                {
                    BitArray rest = from == 0 ? line : WhiteBefore(line, from);
                    Result result;
                    try
                    {
                        result = reader?.decodeRow(y, rest, _hints);
                        if (result == null && _pharmacode != null && PharmacodeRows.MayRead(rest))
                            result = _pharmacode.decodeRow(y, rest, _hints);
                    }
                    catch (ReaderException)
                    {
                        result = null;
                    }
                    catch (Exception e) when (e is not (TimeoutException or OutOfMemoryException))
                    {
                        // A decoder that trips over a line it did not expect (an index or a number out of
                        // range) reads nothing there; the read goes on.
                        result = null;
                    }
                    if (result?.ResultPoints == null || result.ResultPoints.Length < 2)
                        break;
                    float a = result.ResultPoints[0].X, b = result.ResultPoints[^1].X;
                    if (pass == 1)
                    {
                        // Read right to left: the points are in the reversed line.
                        a = line.Size - 1 - a;
                        b = line.Size - 1 - b;
                    }
                    float left = Math.Min(a, b), right = Math.Max(a, b);
                    string identifier = result.ResultMetadata != null
                        && result.ResultMetadata.TryGetValue(ResultMetadataType.SYMBOLOGY_IDENTIFIER, out object id) ? id as string : null;
                    Note(Symbologies.OfZXing(result.BarcodeFormat), result.Text ?? "", result.RawBytes, identifier, transposed,
                         pass == 1, y, left, right, candidates);
                    any = true;
                    int end = (int)Math.Ceiling(pass == 0 ? right : line.Size - 1 - left) + 1;
                    if (end <= from)
                        break;
                    from = end;
                }
                if (any)
                    break;
            }
            return any;
        }

        /// <summary>The symbols of the run-length symbologies along a line: each stretch of bars
        /// between wide spaces (wider than five times the line's usual run) is one candidate, its
        /// widths measured on the line's grey.</summary>
        private bool ReadRuns(LuminanceSource source, int y, BitArray row, bool transposed, List<Reading> candidates)
        {
            // The runs a word of bits at a time (a line of noise has hundreds), kept for the next line.
            List<int> runs = _runs, starts = _starts;
            runs.Clear();
            starts.Clear();
            bool dark = false;
            for (int runStart = 0; ; dark = !dark)
            {
                int end = dark ? row.getNextUnset(runStart) : row.getNextSet(runStart);
                starts.Add(runStart);
                runs.Add(end - runStart);
                if (end >= row.Size)
                    break;
                runStart = end;
            }
            // runs[0] is light (possibly empty); light and dark alternate from there.
            if (runs.Count < 9)
                return false;
            int[] inner = new int[runs.Count - 2];
            runs.CopyTo(1, inner, 0, inner.Length);
            Array.Sort(inner);
            int wide = 5 * Math.Max(1, inner[inner.Length / 2]);
            byte[] grey = null;
            bool any = false;
            for (int first = 1; first < runs.Count - 1; first += 2)
            {
                if (runs[first - 1] < wide && first > 1)
                    continue;
                int last = first;
                while (last + 2 < runs.Count && runs[last + 1] < wide)
                    last += 2;
                if (last - first >= 6)
                    grey ??= AcrossRows(source, y);
                if (last - first >= 6 && RunLengthCodes.Decode(EdgeWidths.Of(starts, runs, first, last, grey), _runLength) is { } found)
                {
                    float left = starts[first], right = starts[last] + runs[last] - 1;
                    Note(found.Symbology, found.Text, null, null, transposed, false, y, left, right, candidates);
                    any = true;
                }
                first = last;
            }
            return any;
        }

        /// <summary>The grey of the line, each pixel the mean of it and those above and below it: bars cross
        /// the lines, so their edges stay where they are while noise halves.</summary>
        private static byte[] AcrossRows(LuminanceSource source, int y)
        {
            byte[] line = source.getRow(y, null);
            if (y == 0 || y == source.Height - 1)
                return line;
            byte[] above = source.getRow(y - 1, null), below = source.getRow(y + 1, null);
            var mean = new byte[line.Length];
            for (int x = 0; x < line.Length; ++x)
                mean[x] = (byte)((above[x] + 2 * line[x] + below[x] + 2) / 4);
            return mean;
        }

        private void Note(Symbology symbology, string text, byte[] codewords, string identifier, bool transposed, bool reversed,
                          int y, float left, float right, List<Reading> candidates)
        {
            foreach (Reading c in candidates)
            {
                if (c.Symbology == symbology && c.Text == text
                    && left < c.Right + 4 && right > c.Left - 4 && y >= c.FirstLine - _lineGap && y <= c.LastLine + _lineGap)
                {
                    c.Lines++;
                    c.Left = Math.Min(c.Left, left);
                    c.Right = Math.Max(c.Right, right);
                    c.FirstLine = Math.Min(c.FirstLine, y);
                    c.LastLine = Math.Max(c.LastLine, y);
                    return;
                }
            }
            candidates.Add(new Reading
            {
                Symbology = symbology, Text = text, Codewords = codewords, SymbologyIdentifier = identifier, Transposed = transposed, Reversed = reversed, Lines = 1, Left = left, Right = right, FirstLine = y, LastLine = y,
                Line = y, LineLeft = left, LineRight = right,
            });
        }

        private static BitArray Reversed(BitArray row)
        {
            var copy = (BitArray)row.Clone();
            copy.reverse();
            return copy;
        }

        /// <summary>A copy of the line with everything before the given place made white.</summary>
        private static BitArray WhiteBefore(BitArray line, int from)
        {
            var copy = (BitArray)line.Clone();
            int[] words = copy.Array;
            for (int w = 0; w < from >> 5 && w < words.Length; ++w)
                words[w] = 0;
            if ((from >> 5) < words.Length)
                words[from >> 5] &= ~((1 << (from & 31)) - 1);
            return copy;
        }
    }
}
