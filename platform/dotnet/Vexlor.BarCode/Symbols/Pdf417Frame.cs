using System;
using System.Collections.Generic;
using Vexlor.BarCode.Recognition.Symbols;
using Vexlor.BarCode.Zint;

namespace Vexlor.BarCode.Symbols
{
    /// <summary>
    /// A PDF417 or MicroPDF417 symbol as zint drew it, read as its codewords and
    /// drawn again with others in the same places: what zint 2.11 cannot write
    /// (a macro symbol on its own, MicroPDF417's GS1 codeword) is written into
    /// zint's own frame of start, stop and row address patterns, with check
    /// codewords computed here over GF(929) for the new data.
    /// </summary>
    internal sealed class Pdf417Frame
    {
        /// <summary>The segments of a MicroPDF417 row of each width: R a row address pattern, C a codeword, S the stop.</summary>
        private static readonly string[] s_microLayouts = { "", "RCRS", "RCCRS", "RCRCCRS", "RCCRCCRS" };

        private readonly ZintSymbol _symbol;
        private readonly int[] _slots;
        private readonly int _firstCluster;

        private Pdf417Frame(ZintSymbol symbol, int[] slots, int firstCluster, int checks)
        {
            _symbol = symbol;
            _slots = slots;
            _firstCluster = firstCluster;
            Checks = checks;
        }

        public int Columns => _slots.Length;
        public int Rows => _symbol.Rows;

        /// <summary>How many of the codewords are check codewords.</summary>
        public int Checks { get; }

        /// <summary>How many data codewords the frame holds (PDF417's length descriptor included).</summary>
        public int Capacity => Rows * Columns - Checks;

        /// <summary>A PDF417 symbol: start, left row indicator, the codewords, then the
        /// right row indicator and stop (one stop bar when compact).</summary>
        public static Pdf417Frame OfPdf417(ZintSymbol symbol, bool compact)
        {
            int fixedModules = compact ? 35 : 69;
            int columns = (symbol.Columns - fixedModules) / 17;
            if (columns < 1 || columns * 17 + fixedModules != symbol.Columns)
                throw new InvalidOperationException($"zint's PDF417 symbol of {symbol.Columns} modules has no codeword layout");
            var slots = new int[columns];
            for (int i = 0; i < columns; ++i)
                slots[i] = 34 + 17 * i;
            var frame = new Pdf417Frame(symbol, slots, 0, 0);
            int descriptor = frame.Read(0, 0);
            return new Pdf417Frame(symbol, slots, 0, symbol.Rows * columns - descriptor);
        }

        /// <summary>A MicroPDF417 symbol, its size one of the standard's.</summary>
        public static Pdf417Frame OfMicroPdf417(ZintSymbol symbol)
        {
            foreach (var size in MicroPdf417Reader.Sizes)
            {
                if (size.Rows != symbol.Rows || symbol.Columns != MicroWidth(size.Columns))
                    continue;
                var slots = new List<int>();
                int at = 0;
                foreach (char segment in s_microLayouts[size.Columns])
                {
                    if (segment == 'C')
                        slots.Add(at);
                    at += segment switch { 'R' => 10, 'C' => 17, _ => 1 };
                }
                return new Pdf417Frame(symbol, slots.ToArray(), size.FirstCluster / 3, size.Checks);
            }
            throw new InvalidOperationException($"zint's MicroPDF417 symbol of {symbol.Columns}x{symbol.Rows} modules is of no known size");
        }

        private static int MicroWidth(int columns) => columns switch { 1 => 38, 2 => 55, 3 => 82, _ => 99 };

        private int Cluster(int row) => (_firstCluster + row) % 3;

        private int Read(int row, int column)
        {
            int bits = 0;
            for (int i = 0; i < 17; ++i)
                bits = bits << 1 | (_symbol.IsDark(row, _slots[column] + i) ? 1 : 0);
            int value = Pdf417Codewords.ValueOfModules(bits, Cluster(row));
            return value >= 0 ? value : throw new InvalidOperationException($"zint's codeword at row {row}, column {column} is of no cluster");
        }

        /// <summary>The data codewords (without the length descriptor), the padding at their end left out.</summary>
        public List<int> Data(bool hasDescriptor)
        {
            var data = new List<int>(Capacity);
            for (int i = hasDescriptor ? 1 : 0; i < Capacity; ++i)
                data.Add(Read(i / Columns, i % Columns));
            // Padding is the text latch, which says nothing at the end.
            while (data.Count > 0 && data[^1] == Pad)
                data.RemoveAt(data.Count - 1);
            return data;
        }

        public const int Pad = 900;

        /// <summary>The frame with these data codewords (the length descriptor put in
        /// front when asked), padded, the tail after the padding (a macro control
        /// block ends the data), and their check codewords.</summary>
        public ZintSymbol With(IReadOnlyList<int> data, IReadOnlyList<int> tail, bool withDescriptor)
        {
            int used = data.Count + tail.Count + (withDescriptor ? 1 : 0);
            if (used > Capacity)
                throw new InvalidOperationException($"{used} codewords do not fit a frame of {Capacity}");
            var codewords = new List<int>(Rows * Columns);
            if (withDescriptor)
                codewords.Add(Capacity);
            codewords.AddRange(data);
            while (codewords.Count < Capacity - tail.Count)
                codewords.Add(Pad);
            codewords.AddRange(tail);
            codewords.AddRange(CheckCodewords(codewords, Checks));
            byte[] modules = (byte[])_symbol.Modules.Clone();
            for (int i = 0; i < codewords.Count; ++i)
            {
                int row = i / Columns, at = row * _symbol.Columns + _slots[i % Columns];
                int bits = Pdf417Codewords.Modules(codewords[i], Cluster(row));
                for (int k = 0; k < 17; ++k)
                    modules[at + k] = (byte)((bits >> (16 - k)) & 1);
            }
            return new ZintSymbol
            {
                Rows = _symbol.Rows,
                Columns = _symbol.Columns,
                Modules = modules,
                RowHeights = _symbol.RowHeights,
                Text = _symbol.Text,
                Shapes = _symbol.Shapes,
            };
        }

        /// <summary>The Reed-Solomon check codewords of the family: the remainder of the
        /// data by the product of (x - 3^i), i = 1..count, negated, highest power first.</summary>
        internal static int[] CheckCodewords(IReadOnlyList<int> data, int count)
        {
            const int prime = 929;
            // The generator's coefficients, lowest power first; its leading 1 is left implicit.
            var generator = new long[count + 1];
            generator[0] = 1;
            long root = 1;
            for (int i = 1; i <= count; ++i)
            {
                root = root * 3 % prime;
                for (int j = i; j >= 0; --j)
                    generator[j] = ((j > 0 ? generator[j - 1] : 0) - root * generator[j] % prime + prime) % prime;
            }
            var remainder = new long[count];
            foreach (int codeword in data)
            {
                long top = (codeword + remainder[count - 1]) % prime;
                for (int j = count - 1; j > 0; --j)
                    remainder[j] = (remainder[j - 1] + prime - top * generator[j] % prime) % prime;
                remainder[0] = (prime - top * generator[0] % prime) % prime;
            }
            var checks = new int[count];
            for (int j = 0; j < count; ++j)
                checks[count - 1 - j] = (int)((prime - remainder[j]) % prime);
            return checks;
        }
    }
}
