using System;
using System.Collections.Generic;
using Vexlor.BarCode.Generation;
using Vexlor.BarCode.Recognition;
using Vexlor.BarCode.Zint;
using static Vexlor.BarCode.Symbols.Code128Patterns;

namespace Vexlor.BarCode.Symbols
{
    /// <summary>
    /// GS1 Codablock-F, which zint 2.11 does not write: rows of Code 128, each
    /// Start A, the code set of the row (B or C here: GS1 data is printable
    /// ASCII), its row indicator, the data columns, its check character modulo
    /// 103 and the stop. FNC1 stands first in the first row and between the
    /// fields of variable length; the last row ends with the check characters
    /// K1 and K2 modulo 86 over the data's bytes (a separator as GS). zint
    /// checks the GS1 data and chooses the columns, as for its own symbol.
    /// </summary>
    internal static class Gs1CodablockF
    {
        private const char Separator = '\u001d';
        private const int MostRows = 44;

        public static SymbolPlan Plan(PlanInput p)
        {
            var check = new ZintRequest(ZintIds.DataMatrix) { InputMode = ZintModes.Gs1 | ZintModes.Gs1Parens };
            MatrixPlans.Zint(check.Text(p.Text));
            string elements = Gs1Text.ElementString(p.Text) ?? throw new ArgumentException("GS1 data is written (AI)data(AI)data...");
            CodablockParameters codablock = p.Bars.Codablock;
            // zint's own symbol of the element string sets the columns and the row height.
            var request = new ZintRequest(ZintIds.CodablockF) { Option2 = codablock.Columns };
            ZintSymbol zint = MatrixPlans.Zint(request.Text(elements));
            int columns = Math.Max(4, (zint.Columns - 57) / 11);
            List<List<int>> rows = DataRows(elements, columns);
            int wanted = codablock.Rows;
            if (wanted > 0 && rows.Count > wanted)
                throw new ArgumentException($"the data needs {rows.Count} rows of {columns} columns, more than the {wanted} asked for");
            while (rows.Count < Math.Max(2, wanted))
                rows.Add(new List<int> { CodeB });
            // Every row but the last as wide as the columns; the last ends with K1 and K2.
            for (int r = 0; r < rows.Count - 1; ++r)
                Padded(rows[r], columns);
            if (rows.Count > MostRows)
                throw new ArgumentException($"the data needs {rows.Count} rows of {columns} columns: Codablock-F has {MostRows} at most");
            EndWithChecks(rows, elements, columns);
            return new SymbolPlan(Draw(rows, zint.RowHeights.Length > 0 ? zint.RowHeights[0] : 0, p.Text))
            {
                BindsRows = true,
                ShowsCodeText = false,
            };
        }

        /// <summary>Each row's set (its first value: CodeB or CodeC) and data columns.</summary>
        private static List<List<int>> DataRows(string elements, int columns)
        {
            var rows = new List<List<int>>();
            bool fnc1First = true;
            int at = 0;
            while (fnc1First || at < elements.Length)
            {
                bool c = DigitRun(elements, at) >= 4;
                var row = new List<int> { c ? CodeC : CodeB };
                int used = 0;
                while (used < columns && (fnc1First || at < elements.Length))
                {
                    if (fnc1First)
                    {
                        row.Add(Fnc1);
                        fnc1First = false;
                    }
                    else if (elements[at] == Separator)
                    {
                        row.Add(Fnc1);
                        ++at;
                    }
                    else if (c && DigitRun(elements, at) >= 2)
                    {
                        row.Add((elements[at] - '0') * 10 + elements[at + 1] - '0');
                        at += 2;
                    }
                    else if (c)
                    {
                        row.Add(CodeB);
                        c = false;
                    }
                    else if (DigitRun(elements, at) is int run && run >= 4 && run % 2 == 0 && columns - used >= 3)
                    {
                        row.Add(CodeC);
                        c = true;
                    }
                    else
                    {
                        row.Add(elements[at] - ' ');
                        ++at;
                    }
                    ++used;
                }
                rows.Add(row);
            }
            return rows;
        }

        private static int DigitRun(string text, int at)
        {
            int end = at;
            while (end < text.Length && char.IsAsciiDigit(text[end]))
                ++end;
            return end - at;
        }

        /// <summary>The row filled to its columns with changes of code set, which write nothing.</summary>
        private static List<int> Padded(List<int> row, int columns)
        {
            bool inB = SetAtEnd(row) != CodeA;
            while (row.Count - 1 < columns)
            {
                row.Add(inB ? CodeA : CodeB);
                inB = !inB;
            }
            return row;
        }

        /// <summary>The set in force at the row's end (CodeA, CodeB or CodeC).</summary>
        private static int SetAtEnd(List<int> row)
        {
            int set = row[0];
            for (int i = 1; i < row.Count; ++i)
            {
                int value = row[i];
                if (set == CodeC ? value is CodeB or CodeA : value is CodeC || (set == CodeB ? value == CodeA : value == CodeB))
                    set = value;
            }
            return set;
        }

        /// <summary>K1 and K2 at the end of the last row, in its set at that place, the
        /// rest of the row padded before them (in a row of their own when no room is left).</summary>
        private static void EndWithChecks(List<List<int>> rows, string elements, int columns)
        {
            List<int> last = rows[^1];
            if (columns - (last.Count - 1) < 2)
            {
                Padded(last, columns);
                last = new List<int> { CodeB };
                rows.Add(last);
            }
            while (last.Count - 1 < columns - 2)
                Padded(last, last.Count);  // one change of set at a time
            int k1 = 0, k2 = 0;
            for (int i = 0; i < elements.Length; ++i)
            {
                k1 = (k1 + (i + 1) * elements[i]) % 86;
                k2 = (k2 + i * elements[i]) % 86;
            }
            int set = SetAtEnd(last);
            last.Add(Number(k1, set));
            last.Add(Number(k2, set));
        }

        /// <summary>The value that writes a number from 0 to 85 (a row indicator, K1 or K2)
        /// in a set: itself in C; in A and B the character of that ASCII code, the
        /// digits left out (48 to 85 as 58 to 95, 0 to 31 as the set's 64 to 95).</summary>
        private static int Number(int number, int set) =>
            set == CodeC ? number : number < 32 ? number + 64 : number < 48 ? number - 32 : number - 22;

        private static ZintSymbol Draw(List<List<int>> rows, float rowHeight, string text)
        {
            var modules = new List<byte>();
            int width = 0;
            for (int r = 0; r < rows.Count; ++r)
            {
                List<int> row = rows[r];
                int set = row[0];
                int indicator = r == 0 ? rows.Count - 2 : r + 42;
                var values = new List<int>(row.Count + 4) { StartA, set == CodeC ? CodeC : CodeB, Number(indicator, set) };
                values.AddRange(row.GetRange(1, row.Count - 1));
                int sum = StartA;
                for (int i = 1; i < values.Count; ++i)
                    sum += i * values[i];
                values.Add(sum % 103);
                values.Add(Stop);
                byte[] line = Code128Sets.Modules(values);
                width = line.Length;
                modules.AddRange(line);
            }
            var heights = new float[rows.Count];
            Array.Fill(heights, rowHeight);
            return new ZintSymbol { Rows = rows.Count, Columns = width, Modules = modules.ToArray(), RowHeights = heights, Text = text };
        }
    }
}
