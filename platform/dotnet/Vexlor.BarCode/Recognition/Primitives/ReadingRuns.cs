using System;

namespace Vexlor.BarCode.Recognition.Primitives
{
    /// <summary>A scan line's runs in reading order: as they lie, or from right to left.</summary>
    internal readonly struct ReadingRuns
    {
        private readonly float[] _widths;
        private readonly float[] _sums;
        private readonly bool _firstDark;

        public ReadingRuns(ScanLine line, bool forward)
        {
            Line = line;
            Forward = forward;
            _widths = line.Widths(forward);
            _sums = line.Sums(forward);
            _firstDark = line.IsDark(forward ? 0 : line.RunCount - 1);
        }

        public ScanLine Line { get; }

        public bool Forward { get; }

        public int Count => _widths.Length;

        public int Index(int i) => Forward ? i : _widths.Length - 1 - i;

        public float Width(int i) => _widths[i];

        public bool IsDark(int i) => (i & 1) == 0 == _firstDark;

        /// <summary>The first run, as the line lies, of runs i .. i + count - 1 in reading order.</summary>
        public int FirstOnLine(int i, int count) => Forward ? i : _widths.Length - i - count;

        /// <summary>Whether runs i .. i + count - 1 fit the modules (<see cref="Modules.Fits"/>).</summary>
        public bool Fits(int i, int count, int modules, Span<int> counts, float slack) =>
            Modules.Fits(new ReadOnlySpan<float>(_widths, i, count), modules, counts, slack);

        public float Sum(int i, int count) => _sums[i + count] - _sums[i];
    }
}
