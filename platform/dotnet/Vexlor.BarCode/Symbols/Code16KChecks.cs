using System;
using System.Collections.Generic;
using Vexlor.BarCode.Recognition.Symbols;
using Vexlor.BarCode.Zint;

namespace Vexlor.BarCode.Symbols
{
    /// <summary>
    /// zint 2.11's two Code 16K faults. It sometimes draws a symbol a row
    /// short: when the data fill all rows but one codeword, its two check
    /// characters are left out and no reader takes the symbol. Such a symbol
    /// is drawn again here from its codewords with one more row: pads (103),
    /// then the check characters. And it writes a code set change after a
    /// Shift as FNC4 (the next character plus 128): such a symbol is refused.
    /// A row is its start pattern, a separator bar, five Code 128 characters
    /// drawn space first and its stop pattern; the patterns number the row.
    /// </summary>
    internal static class Code16KChecks
    {
        private const int RowModules = 70, Pad = 103, MostRows = 16;

        public static ZintSymbol Checked(ZintSymbol zint)
        {
            List<int> codewords = Codewords(zint);
            if (codewords == null || ChecksHold(codewords))
                return zint;
            int mode = codewords[0] % 7;
            while (codewords.Count > 1 && codewords[^1] == Pad)
                codewords.RemoveAt(codewords.Count - 1);
            int rows = (codewords.Count + 2 + 4) / 5;
            if (rows > MostRows)
                throw new ArgumentException("the data do not fit Code 16K's 16 rows with their check characters");
            codewords[0] = (rows - 2) * 7 + mode;
            while (codewords.Count < rows * 5 - 2)
                codewords.Add(Pad);
            (int check1, int check2) = Code16KReader.CheckCharacters(System.Runtime.InteropServices.CollectionsMarshal.AsSpan(codewords));
            codewords.Add(check1);
            codewords.Add(check2);
            var modules = new byte[rows * RowModules];
            for (int row = 0; row < rows; ++row)
                DrawRow(modules.AsSpan(row * RowModules, RowModules), row, codewords.GetRange(row * 5, 5));
            var heights = new float[rows];
            Array.Fill(heights, zint.RowHeights.Length > 0 ? zint.RowHeights[0] : 0);
            return new ZintSymbol { Rows = rows, Columns = RowModules, Modules = modules, RowHeights = heights, Text = zint.Text };
        }

        /// <summary>Why the symbol does not read as the text; null when it does (or its layout is not known here).</summary>
        public static string Fault(ZintSymbol zint, string text)
        {
            List<int> codewords = Codewords(zint);
            if (codewords == null)
                return null;
            if (!ChecksHold(codewords))
                return "zint 2.11 leaves out the check characters when the data fill all but one place of the rows";
            int[] values = codewords.ToArray();
            string read = Code16KReader.Decode(values.AsSpan(1, values.Length - 3), values[0] % 7, out _);
            return read == text ? null
                : "zint 2.11 writes a code set change after a Shift as FNC4, which adds 128 to the next character";
        }

        /// <summary>The symbol's codewords row by row; null for a layout not known here.</summary>
        private static List<int> Codewords(ZintSymbol zint)
        {
            if (zint.Columns != RowModules || zint.Rows < 2)
                return null;
            var codewords = new List<int>(zint.Rows * 5);
            for (int row = 0; row < zint.Rows; ++row)
            {
                for (int c = 0; c < 5; ++c)
                {
                    int value = Read(zint, row, 8 + 11 * c);
                    if (value < 0)
                        return null;
                    codewords.Add(value);
                }
            }
            return codewords;
        }

        /// <summary>The value of the character at a column, its modules read space first.</summary>
        private static int Read(ZintSymbol zint, int row, int column)
        {
            Span<int> widths = stackalloc int[6];
            int element = 0;
            for (int i = 0; i < 11; ++i)
            {
                bool bar = !zint.IsDark(row, column + i);  // drawn space first: a bar of the pattern is light
                if (bar != (element % 2 == 0))
                    ++element;
                if (element >= 6)
                    return -1;
                ++widths[element];
            }
            return element == 5 ? Code16KReader.Value(widths) : -1;
        }

        private static bool ChecksHold(List<int> codewords) =>
            Code16KReader.Checked(System.Runtime.InteropServices.CollectionsMarshal.AsSpan(codewords));

        private static void DrawRow(Span<byte> row, int number, List<int> values)
        {
            int[] start = Code16KReader.Guards[number % 8];
            int[] stop = Code16KReader.Guards[number < 8 ? number : (number - 8 + 4) % 8];
            int at = Widths(row, 0, start, dark: true);
            row[at++] = 1;  // the separator bar
            foreach (int value in values)
            {
                // Space first: the character's bars are light.
                if (value == 106)
                {
                    at = Widths(row, at, Code16KReader.Last, dark: false);
                    continue;
                }
                foreach (byte module in Code128Sets.Modules(new[] { value }))
                    row[at++] = (byte)(1 - module);
            }
            Widths(row, at, stop, dark: false);
        }

        private static int Widths(Span<byte> row, int at, int[] widths, bool dark)
        {
            foreach (int width in widths)
            {
                for (int i = 0; i < width; ++i)
                    row[at++] = (byte)(dark ? 1 : 0);
                dark = !dark;
            }
            return at;
        }
    }
}
