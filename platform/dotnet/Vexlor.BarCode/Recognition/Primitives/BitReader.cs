using System;

namespace Vexlor.BarCode.Recognition.Primitives
{
    /// <summary>Bits read most significant first from a list of values of a fixed width.</summary>
    internal sealed class BitReader
    {
        private readonly bool[] _bits;
        private int _at;

        public BitReader(bool[] bits)
        {
            _bits = bits;
        }

        public static BitReader FromValues(System.Collections.Generic.IReadOnlyList<int> values, int width)
        {
            var bits = new bool[values.Count * width];
            for (int i = 0; i < values.Count; ++i)
            {
                for (int b = 0; b < width; ++b)
                    bits[i * width + b] = (values[i] >> (width - 1 - b) & 1) != 0;
            }
            return new BitReader(bits);
        }

        public int Remaining => _bits.Length - _at;

        public int Position => _at;

        /// <summary>The next bits as a number; bits beyond the end read as zeros.</summary>
        public int Peek(int count)
        {
            int value = 0;
            for (int i = 0; i < count; ++i)
                value = value << 1 | (_at + i < _bits.Length && _bits[_at + i] ? 1 : 0);
            return value;
        }

        public int Read(int count)
        {
            int value = Peek(count);
            _at = Math.Min(_bits.Length, _at + count);
            return value;
        }

        public void Skip(int count) => _at = Math.Min(_bits.Length, _at + count);
    }
}
