using System;
using System.Collections.Generic;
using System.Linq;
using Vexlor.BarCode.Recognition.Primitives;
using Xunit;

namespace Vexlor.BarCode.Tests
{
    /// <summary>The fields the readers check symbols over, and Reed-Solomon decoding against
    /// codewords encoded here by the textbook division.</summary>
    public class GaloisFieldTests
    {
        // (size, primitive polynomial or 0 for a prime field, generator): the fields the readers use.
        public static IEnumerable<object[]> Fields() => new[]
        {
            new object[] { 256, 0x11D, 2 },  // QR family
            new object[] { 256, 0x163, 2 },  // Han Xin
            new object[] { 16, 0x13, 2 },    // Han Xin's function information
            new object[] { 32, 0x25, 2 },    // 4-state Mailmark
            new object[] { 929, 0, 3 },      // PDF417 family
            new object[] { 113, 0, 3 },      // DotCode
        };

        private static GaloisField Make(int size, int polynomial, int generator) =>
            polynomial == 0 ? GaloisField.Prime(size, generator) : GaloisField.Binary(size, polynomial);

        [Theory]
        [MemberData(nameof(Fields))]
        public void EveryNonZeroElementIsAPowerOfTheGeneratorAndHasAnInverse(int size, int polynomial, int generator)
        {
            GaloisField field = Make(size, polynomial, generator);
            var powers = Enumerable.Range(0, size - 1).Select(field.Power).ToHashSet();
            Assert.Equal(Enumerable.Range(1, size - 1).ToHashSet(), powers);  // primitive: all reached once
            for (int a = 1; a < size; ++a)
            {
                Assert.Equal(1, field.Multiply(a, field.Inverse(a)));
                Assert.Equal(0, field.Add(a, field.Negate(a)));
                Assert.Equal(a, field.Power(field.Log(a)));
            }
            Assert.Throws<ArithmeticException>(() => field.Inverse(0));
        }

        [Theory]
        [MemberData(nameof(Fields))]
        public void MultiplicationDistributesOverAddition(int size, int polynomial, int generator)
        {
            GaloisField field = Make(size, polynomial, generator);
            var random = new Random(size);
            for (int i = 0; i < 2000; ++i)
            {
                int a = random.Next(size), b = random.Next(size), c = random.Next(size);
                Assert.Equal(field.Add(field.Multiply(a, b), field.Multiply(a, c)), field.Multiply(a, field.Add(b, c)));
                Assert.Equal(field.Multiply(field.Multiply(a, b), c), field.Multiply(a, field.Multiply(b, c)));
            }
        }

        [Fact]
        public void PrimeFieldArithmeticIsModular()
        {
            GaloisField field = GaloisField.Pdf417;
            Assert.Equal(0, field.Add(900, 29));
            Assert.Equal(928, field.Subtract(0, 1));
            Assert.Equal(3 * 3 * 3 % 929, field.Power(3));
            Assert.Equal(field.Power(-1), field.Inverse(3));
        }

        /// <summary>Data followed by its check codewords: minus the remainder of data x^k divided by
        /// the product of (x - g^(first + j)), j below k, so that the whole is a multiple of it.</summary>
        private static int[] Encode(GaloisField field, int[] data, int checkCount, int firstRoot)
        {
            var generatorPoly = new List<int> { 1 };
            for (int j = 0; j < checkCount; ++j)
            {
                int root = field.Power(firstRoot + j);
                var next = new List<int>(generatorPoly) { 0 };
                for (int i = 1; i < next.Count; ++i)
                    next[i] = field.Subtract(next[i], field.Multiply(root, generatorPoly[i - 1]));
                generatorPoly = next;
            }
            var remainder = new int[checkCount];
            foreach (int d in data)
            {
                int factor = field.Add(d, remainder[0]);
                Array.Copy(remainder, 1, remainder, 0, checkCount - 1);
                remainder[checkCount - 1] = 0;
                for (int i = 0; i < checkCount; ++i)
                    remainder[i] = field.Subtract(remainder[i], field.Multiply(factor, generatorPoly[i + 1]));
            }
            return data.Concat(remainder.Select(field.Negate)).ToArray();
        }

        public static IEnumerable<object[]> Codes() => new[]
        {
            new object[] { 256, 0x11D, 2, 0, 20, 10 },
            new object[] { 256, 0x163, 2, 1, 30, 12 },
            new object[] { 929, 0, 3, 1, 40, 8 },
            new object[] { 113, 0, 3, 1, 25, 9 },
            new object[] { 32, 0x25, 2, 1, 20, 6 },
        };

        [Theory]
        [MemberData(nameof(Codes))]
        public void ReedSolomonMendsUpToHalfItsCheckCodewordsAndTwiceAsManyErasures(
            int size, int polynomial, int generator, int firstRoot, int dataCount, int checkCount)
        {
            GaloisField field = Make(size, polynomial, generator);
            var random = new Random(size * 31 + checkCount);
            for (int trial = 0; trial < 50; ++trial)
            {
                int[] data = Enumerable.Range(0, dataCount).Select(_ => random.Next(size)).ToArray();
                int[] sent = Encode(field, data, checkCount, firstRoot);
                Assert.True(ReedSolomon.Decode(field, (int[])sent.Clone(), checkCount, firstRoot, default, out int none));
                Assert.Equal(0, none);

                // Errors and erasures within what the check codewords reach: 2 errors + erasures <= check count.
                int errorCount = random.Next(checkCount / 2 + 1);
                int erasureCount = random.Next(checkCount - 2 * errorCount + 1);
                int[] positions = Enumerable.Range(0, sent.Length).OrderBy(_ => random.Next()).ToArray();
                int[] received = (int[])sent.Clone();
                foreach (int p in positions.Take(errorCount + erasureCount))
                    received[p] = (received[p] + 1 + random.Next(size - 1)) % size;
                int[] erasures = positions.Skip(errorCount).Take(erasureCount).ToArray();
                Assert.True(ReedSolomon.Decode(field, received, checkCount, firstRoot, erasures, out int errors));
                Assert.Equal(sent, received);
                Assert.Equal(errorCount, errors);
            }
        }

        [Fact]
        public void ReedSolomonLeavesCodewordsItCannotMendUnchanged()
        {
            GaloisField field = GaloisField.Binary(256, 0x11D);
            int[] sent = Encode(field, Enumerable.Range(1, 20).ToArray(), 4, 0);
            int[] received = (int[])sent.Clone();
            received[0] ^= 1;
            received[5] ^= 2;
            received[9] ^= 4;
            received[15] ^= 8;
            received[22] ^= 16;
            int[] before = (int[])received.Clone();
            if (!ReedSolomon.Decode(field, received, 4, 0, default, out _))
                Assert.Equal(before, received);
            else
                Assert.NotEqual(sent, received);  // five errors may only look like another codeword
            Assert.False(ReedSolomon.Decode(field, new[] { 1, 2, 300 }, 1, 0, default, out _));  // no such element
        }
    }
}
