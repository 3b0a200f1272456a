using System;
using System.Collections.Generic;
using Vexlor.BarCode.Recognition.Symbols;
using Vexlor.BarCode.Zint;

namespace Vexlor.BarCode.Symbols
{
    /// <summary>Whether a Code 16K symbol zint drew holds its text: its rows' characters read back
    /// as the reader reads them. zint 2.11 gets two things wrong: data that fill all but one place
    /// of the rows go without check characters, and a code set change after a Shift comes out as
    /// FNC4 (the next character plus 128).</summary>
    internal static class Code16KCheck
    {
        /// <summary>Start (4 elements), separator bar, five characters (6 each), stop (4).</summary>
        private const int RowElements = 39, FirstCharacter = 5;

        /// <summary>Why the symbol does not read as the text; null when it does (or its layout is not known here).</summary>
        public static string Fault(ZintSymbol symbol, string text)
        {
            var codewords = new List<int>();
            Span<int> widths = stackalloc int[RowElements];
            for (int row = 0; row < symbol.Rows; ++row)
            {
                if (Runs(symbol, row, widths) != RowElements)
                    continue;  // a bar binding the rows
                for (int c = 0; c < 5; ++c)
                {
                    int value = Code128Characters.Value(widths.Slice(FirstCharacter + 6 * c, 6));
                    if (value < 0)
                        return null;
                    codewords.Add(value);
                }
            }
            if (codewords.Count < 10)
                return null;
            if (!Code16KReader.Checked(codewords.ToArray()))
                return "zint 2.11 leaves out the check characters when the data fill all but one place of the rows";
            int mode = codewords[0] % 7;
            string read = Code16KReader.Decode(codewords.ToArray().AsSpan(1, codewords.Count - 3), mode, out _);
            return read == text ? null
                : "zint 2.11 writes a code set change after a Shift as FNC4, which adds 128 to the next character";
        }

        /// <summary>The widths of the row's runs of like modules, up to the span's length; how many there are.</summary>
        private static int Runs(ZintSymbol symbol, int row, Span<int> widths)
        {
            int count = 0;
            for (int column = 0; column < symbol.Columns; ++column)
            {
                if (column > 0 && symbol.IsDark(row, column) == symbol.IsDark(row, column - 1))
                {
                    widths[count - 1]++;
                    continue;
                }
                if (count == widths.Length)
                    return count + 1;
                widths[count++] = 1;
            }
            return count;
        }
    }
}
