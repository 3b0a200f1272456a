using System;
using System.Numerics;
using System.Runtime.Intrinsics;

namespace Vexlor.BarCode.Imaging
{
    /// <summary>
    /// Byte fills and searches of the raster writers in code compiled ahead
    /// of time: the runtime's own (a block fill, a search for a byte other
    /// than two) were compiled in every new process at its first barcode.
    /// </summary>
    internal static class ByteRuns
    {
        /// <summary>Sets every byte of the span to the value: a short run
        /// byte by byte, then the filled part copied onto the rest, doubling.</summary>
        public static void Fill(Span<byte> span, byte value)
        {
            int filled = Math.Min(span.Length, 32);
            for (int i = 0; i < filled; ++i)
                span[i] = value;
            while (filled < span.Length)
            {
                int count = Math.Min(filled, span.Length - filled);
                span[..count].CopyTo(span[filled..]);
                filled += count;
            }
        }

        /// <summary>Where the first byte that is neither value stands; -1 for none.</summary>
        public static int IndexOfNeither(ReadOnlySpan<byte> span, byte first, byte second)
        {
            int i = 0;
            if (Vector128.IsHardwareAccelerated)
            {
                Vector128<byte> a = Vector128.Create(first), b = Vector128.Create(second);
                for (; i + 16 <= span.Length; i += 16)
                {
                    Vector128<byte> block = Vector128.Create(span.Slice(i, 16));
                    uint others = ~(Vector128.Equals(block, a) | Vector128.Equals(block, b)).ExtractMostSignificantBits() & 0xFFFF;
                    if (others != 0)
                        return i + BitOperations.TrailingZeroCount(others);
                }
            }
            for (; i < span.Length; ++i)
            {
                if (span[i] != first && span[i] != second)
                    return i;
            }
            return -1;
        }
    }
}
