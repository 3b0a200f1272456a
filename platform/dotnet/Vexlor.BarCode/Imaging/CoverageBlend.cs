using System;
using System.Runtime.Intrinsics;

namespace Vexlor.BarCode.Imaging
{
    /// <summary>
    /// Coverage blended in, sixteen pixels a step. A coverage of zero leaves a
    /// pixel as it is in both blends, so bare pixels need no test.
    /// </summary>
    internal static class CoverageBlend
    {
        /// <summary>An opaque ink laid over an alpha mask at the coverage, as
        /// Skia's raster pipeline lerps it: (m(255 - c) + 255c + 255) / 256.</summary>
        public static void OverMask(Span<byte> mask, ReadOnlySpan<byte> coverage)
        {
            int i = 0;
            if (Vector128.IsHardwareAccelerated)
            {
                var full = Vector128.Create((ushort)255);
                for (; i + 16 <= coverage.Length; i += 16)
                {
                    (Vector128<ushort> cLow, Vector128<ushort> cHigh) = Vector128.Widen(Vector128.Create(coverage.Slice(i, 16)));
                    (Vector128<ushort> mLow, Vector128<ushort> mHigh) = Vector128.Widen(Vector128.Create(mask.Slice(i, 16)));
                    Vector128<ushort> low = (mLow * (full - cLow) + full * cLow + full) >> 8;
                    Vector128<ushort> high = (mHigh * (full - cHigh) + full * cHigh + full) >> 8;
                    Vector128.Narrow(low, high).CopyTo(mask.Slice(i, 16));
                }
            }
            for (; i < coverage.Length; ++i)
            {
                int c = coverage[i];
                mask[i] = (byte)((mask[i] * (255 - c) + 255 * c + 255) >> 8);
            }
        }

        /// <summary>A grey ink over grey pixels at the coverage, rounded:
        /// (g(255 - a) + ink a) / 255.</summary>
        public static void OverGrey(Span<byte> grey, ReadOnlySpan<byte> coverage, byte ink)
        {
            int i = 0;
            if (Vector128.IsHardwareAccelerated)
            {
                var full = Vector128.Create((ushort)255);
                var inked = Vector128.Create((ushort)ink);
                var half = Vector128.Create((ushort)127);
                var one = Vector128.Create((ushort)1);
                for (; i + 16 <= coverage.Length; i += 16)
                {
                    (Vector128<ushort> aLow, Vector128<ushort> aHigh) = Vector128.Widen(Vector128.Create(coverage.Slice(i, 16)));
                    (Vector128<ushort> gLow, Vector128<ushort> gHigh) = Vector128.Widen(Vector128.Create(grey.Slice(i, 16)));
                    Vector128<ushort> low = gLow * (full - aLow) + inked * aLow + half;
                    Vector128<ushort> high = gHigh * (full - aHigh) + inked * aHigh + half;
                    // x / 255 for x up to 65280: (x + 1 + x / 256) / 256.
                    low = (low + one + (low >> 8)) >> 8;
                    high = (high + one + (high >> 8)) >> 8;
                    Vector128.Narrow(low, high).CopyTo(grey.Slice(i, 16));
                }
            }
            for (; i < coverage.Length; ++i)
            {
                int a = coverage[i];
                grey[i] = (byte)((grey[i] * (255 - a) + ink * a + 127) / 255);
            }
        }
    }
}
