using System;

namespace Vexlor.BarCode.Recognition.Primitives
{
    /// <summary>
    /// Reed-Solomon decoding over a Galois field: syndromes, the error locator by
    /// Berlekamp-Massey seeded with the known erasures, its roots by trial, and
    /// the values by Forney's formula. Codewords run from the highest power down;
    /// the check polynomial's roots are generator^first .. generator^(first+count-1).
    /// </summary>
    internal static class ReedSolomon
    {
        /// <summary>Corrects the codewords in place; false (codewords unchanged) when there are more
        /// errors than the check codewords can mend. <paramref name="errors"/> counts the codewords
        /// mended that were not known erasures.</summary>
        public static bool Decode(GaloisField field, int[] codewords, int checkCount, int firstRoot,
                                  ReadOnlySpan<int> erasures, out int errors)
        {
            errors = 0;
            int n = codewords.Length;
            if (checkCount <= 0 || checkCount >= n || n >= field.Size)
                return checkCount == 0;
            foreach (int c in codewords)
            {
                if (c < 0 || c >= field.Size)
                    return false;
            }
            var syndromes = new int[checkCount];
            bool clean = true;
            for (int j = 0; j < checkCount; ++j)
            {
                int root = field.Power(firstRoot + j), value = 0;
                foreach (int c in codewords)
                    value = field.Add(field.Multiply(value, root), c);
                syndromes[j] = value;
                clean &= value == 0;
            }
            // More erasures than check codewords: nothing vouches for the values they were given.
            if (erasures.Length > checkCount)
                return false;
            if (clean)
                return true;

            // The locator starts as the erasures' own: the product of (1 - X x) over them.
            var locator = new int[checkCount + 1];
            locator[0] = 1;
            int degree = 0;
            foreach (int position in erasures)
            {
                if (position < 0 || position >= n)
                    return false;
                int x = field.Power(n - 1 - position);
                for (int k = ++degree; k > 0; --k)
                    locator[k] = field.Subtract(locator[k], field.Multiply(x, locator[k - 1]));
            }
            // Berlekamp-Massey over the remaining syndromes.
            var previous = (int[])locator.Clone();
            int length = erasures.Length, shift = 1, lastDiscrepancy = 1;
            for (int r = erasures.Length; r < checkCount; ++r)
            {
                int discrepancy = 0;
                for (int i = 0; i <= r; ++i)
                    discrepancy = field.Add(discrepancy, field.Multiply(locator[i], syndromes[r - i]));
                if (discrepancy == 0)
                {
                    ++shift;
                    continue;
                }
                int scale = field.Multiply(discrepancy, field.Inverse(lastDiscrepancy));
                var next = (int[])locator.Clone();
                for (int i = 0; i + shift <= checkCount; ++i)
                    next[i + shift] = field.Subtract(next[i + shift], field.Multiply(scale, previous[i]));
                if (2 * length <= r + erasures.Length)
                {
                    length = r + 1 + erasures.Length - length;
                    previous = locator;
                    lastDiscrepancy = discrepancy;
                    shift = 1;
                }
                else
                {
                    ++shift;
                }
                locator = next;
            }
            int locatorDegree = checkCount;
            while (locatorDegree > 0 && locator[locatorDegree] == 0)
                --locatorDegree;
            if (locatorDegree == 0 || 2 * (locatorDegree - erasures.Length) + erasures.Length > checkCount)
                return false;

            // The evaluator: syndromes times locator, modulo x^checkCount.
            var evaluator = new int[checkCount];
            for (int i = 0; i < checkCount; ++i)
            {
                int value = 0;
                for (int k = 0; k <= Math.Min(i, locatorDegree); ++k)
                    value = field.Add(value, field.Multiply(locator[k], syndromes[i - k]));
                evaluator[i] = value;
            }
            // Roots by trial: the locator vanishes at the inverse of each error's position number.
            var positions = new int[locatorDegree];
            var values = new int[locatorDegree];
            int found = 0;
            for (int position = 0; position < n && found <= locatorDegree; ++position)
            {
                int x = field.Power(n - 1 - position), xInverse = field.Inverse(x);
                if (Evaluate(field, locator, locatorDegree, xInverse) != 0)
                    continue;
                if (found == locatorDegree)
                    return false;
                // Forney: e = -X^(1-first) * evaluator(X^-1) / locator'(X^-1).
                int derivative = 0;
                for (int k = 1; k <= locatorDegree; k += 1)
                {
                    int term = locator[k];
                    for (int m = 1; m < k; ++m)
                        term = field.Multiply(term, xInverse);
                    derivative = field.Add(derivative, MultiplyInteger(field, term, k));
                }
                if (derivative == 0)
                    return false;
                int numerator = field.Multiply(Evaluate(field, evaluator, checkCount - 1, xInverse), field.Power((1 - firstRoot) * (n - 1 - position)));
                positions[found] = position;
                values[found] = field.Negate(field.Multiply(numerator, field.Inverse(derivative)));
                ++found;
            }
            if (found != locatorDegree)
                return false;
            var mended = (int[])codewords.Clone();
            for (int i = 0; i < found; ++i)
                mended[positions[i]] = field.Subtract(mended[positions[i]], values[i]);
            // What the locator promised must hold: every syndrome of the mended codewords is zero.
            for (int j = 0; j < checkCount; ++j)
            {
                int root = field.Power(firstRoot + j), value = 0;
                foreach (int c in mended)
                    value = field.Add(field.Multiply(value, root), c);
                if (value != 0)
                    return false;
            }
            for (int i = 0; i < found; ++i)
            {
                if (mended[positions[i]] != codewords[positions[i]] && !erasures.Contains(positions[i]))
                    ++errors;
            }
            Array.Copy(mended, codewords, n);
            return true;
        }

        /// <summary>True when every codeword is the same: what a comb of equal bars or an even patch
        /// reads as, and data of all zeros passes any check. No reader reports it.</summary>
        public static bool Uniform(ReadOnlySpan<int> codewords)
        {
            foreach (int c in codewords)
            {
                if (c != codewords[0])
                    return false;
            }
            return true;
        }

        private static int Evaluate(GaloisField field, int[] polynomial, int degree, int x)
        {
            int value = 0;
            for (int k = degree; k >= 0; --k)
                value = field.Add(field.Multiply(value, x), polynomial[k]);
            return value;
        }

        /// <summary>A field element added to itself k times.</summary>
        private static int MultiplyInteger(GaloisField field, int a, int k)
        {
            int sum = 0;
            for (int i = 0; i < k; ++i)
                sum = field.Add(sum, a);
            return sum;
        }
    }
}
