using System;

namespace Vexlor.BarCode.Recognition.Primitives
{
    /// <summary>
    /// A finite field for Reed-Solomon codes: the integers modulo a prime (PDF417's 929,
    /// DotCode's 113), or polynomials over two elements modulo a primitive polynomial
    /// (GF(16), GF(256) and the like), through tables of powers and logarithms of a
    /// generator.
    /// </summary>
    internal sealed class GaloisField
    {
        private readonly int[] _exp;
        private readonly int[] _log;
        private readonly bool _binary;

        private GaloisField(int size, int generator, int polynomial, bool binary)
        {
            Size = size;
            _binary = binary;
            _exp = new int[2 * size];
            _log = new int[size];
            int x = 1;
            for (int i = 0; i < size - 1; ++i)
            {
                _exp[i] = x;
                _log[x] = i;
                if (binary)
                {
                    x <<= 1;
                    if (x >= size)
                        x ^= polynomial;
                }
                else
                {
                    x = x * generator % size;
                }
            }
            for (int i = size - 1; i < _exp.Length; ++i)
                _exp[i] = _exp[i - (size - 1)];
        }

        /// <summary>The integers modulo a prime, with a primitive root as generator.</summary>
        public static GaloisField Prime(int prime, int generator) => new(prime, generator, 0, false);

        /// <summary>GF(2^m) with the primitive polynomial given with its top bit (0x11D for GF(256)).</summary>
        public static GaloisField Binary(int size, int polynomial) => new(size, 2, polynomial, true);

        public static readonly GaloisField Pdf417 = Prime(929, 3);

        /// <summary>The number of elements.</summary>
        public int Size { get; }

        public int Add(int a, int b) => _binary ? a ^ b : (a + b) % Size;

        public int Subtract(int a, int b) => _binary ? a ^ b : (a - b + Size) % Size;

        public int Negate(int a) => _binary ? a : (Size - a) % Size;

        public int Multiply(int a, int b) => a == 0 || b == 0 ? 0 : _exp[_log[a] + _log[b]];

        public int Inverse(int a) =>
            a == 0 ? throw new ArithmeticException("zero has no inverse") : _exp[Size - 1 - _log[a]];

        /// <summary>The generator to a power (any integer).</summary>
        public int Power(int exponent)
        {
            int order = Size - 1;
            return _exp[(exponent % order + order) % order];
        }

        public int Log(int a) => _log[a];
    }
}
