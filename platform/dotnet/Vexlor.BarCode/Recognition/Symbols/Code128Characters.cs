using System;
using System.Collections.Generic;
using System.Text;
using Vexlor.BarCode.Symbols;
using static Vexlor.BarCode.Symbols.Code128Patterns;

namespace Vexlor.BarCode.Recognition.Symbols
{
    /// <summary>
    /// The characters of Code 128, which Code 16K and Codablock-F build their rows of:
    /// 106 patterns of three bars and three spaces over 11 modules, and what their
    /// values mean in the code sets A, B and C.
    /// </summary>
    internal static class Code128Characters
    {
        /// <summary>The stop pattern, seven elements over 13 modules.</summary>
        public static readonly int[] Stop = Array.ConvertAll(Code128Patterns.Widths[Code128Patterns.Stop].ToCharArray(), c => c - '0');

        private static readonly Dictionary<int, int> s_values = Build();

        private static Dictionary<int, int> Build()
        {
            var values = new Dictionary<int, int>();
            for (int v = 0; v < Code128Patterns.Stop; ++v)
                values[Key(Code128Patterns.Widths[v].AsSpan())] = v;
            return values;
        }

        private static int Key(ReadOnlySpan<char> digits)
        {
            int key = 0;
            foreach (char c in digits)
                key = key * 10 + (c - '0');
            return key;
        }

        /// <summary>The value (0..105) of six element widths in modules; -1 for none.</summary>
        public static int Value(ReadOnlySpan<int> widths)
        {
            int key = 0;
            foreach (int w in widths)
            {
                if (w < 1 || w > 4)
                    return -1;
                key = key * 10 + w;
            }
            return s_values.TryGetValue(key, out int value) ? value : -1;
        }

        /// <summary>The code sets.</summary>
        public enum Set { A, B, C }

        /// <summary>
        /// Values made text in the code sets: data characters, latches and the shift
        /// between A and B, FNC4 (the next character's byte plus 128), FNC1 as the
        /// group separator where it is no first character. Other function characters
        /// (FNC2, FNC3, and values a set does not know) are left to the caller.
        /// </summary>
        internal sealed class Text
        {
            private readonly List<byte> _bytes = new();
            private bool _extended;

            public Text(Set set)
            {
                Current = set;
            }

            public Set Current { get; set; }

            public IReadOnlyList<byte> Bytes => _bytes;

            /// <summary>Takes a value; false for one the set has no meaning for here.</summary>
            public bool Add(int value, ref bool shifted)
            {
                Set set = shifted ? (Current == Set.A ? Set.B : Set.A) : Current;
                shifted = false;
                if (set == Set.C)
                {
                    if (value < 100)
                    {
                        _bytes.Add((byte)('0' + value / 10));
                        _bytes.Add((byte)('0' + value % 10));
                    }
                    else if (value == CodeB)
                        Current = Set.B;
                    else if (value == CodeA)
                        Current = Set.A;
                    else if (value == Fnc1)
                        Separator();
                    else
                        return false;
                    return true;
                }
                if (value < 96)
                {
                    int b = set == Set.B ? value + 32 : value < 64 ? value + 32 : value - 64;
                    _bytes.Add((byte)(b + (_extended ? 128 : 0)));
                    _extended = false;
                    return true;
                }
                switch (value)
                {
                    case Shift:
                        shifted = true;
                        return true;
                    case CodeC:
                        Current = Set.C;
                        return true;
                    case CodeB when set == Set.A:
                        Current = Set.B;
                        return true;
                    case CodeA when set == Set.B:
                        Current = Set.A;
                        return true;
                    case CodeB or CodeA:
                        // FNC4 in its own set: the next character's byte plus 128.
                        _extended = true;
                        return true;
                    case Fnc1:
                        Separator();
                        return true;
                    case Fnc2 or Fnc3:
                        return true;
                    default:
                        return false;
                }
            }

            private void Separator()
            {
                if (_bytes.Count > 0)
                    _bytes.Add(0x1D);
            }

            public string String => Encoding.Latin1.GetString(_bytes.ToArray());
        }
    }
}
