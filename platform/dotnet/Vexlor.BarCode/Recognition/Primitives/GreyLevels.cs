using System;
using System.Numerics;

namespace Vexlor.BarCode.Recognition.Primitives
{
    /// <summary>Grey levels turned light for dark, for light symbols on dark ground.</summary>
    internal static class GreyLevels
    {
        /// <summary>Turns each grey v into 255 - v (v's bits turned over, a vector at a time) and gives the
        /// lightest grey it leaves.</summary>
        public static byte Invert(Span<byte> greys)
        {
            var most = Vector<byte>.Zero;
            int x = 0;
            for (; x + Vector<byte>.Count <= greys.Length; x += Vector<byte>.Count)
            {
                var turned = Vector.OnesComplement(new Vector<byte>(greys.Slice(x)));
                turned.CopyTo(greys.Slice(x));
                most = Vector.Max(most, turned);
            }
            byte lightest = 0;
            for (; x < greys.Length; ++x)
            {
                greys[x] = (byte)~greys[x];
                lightest = Math.Max(lightest, greys[x]);
            }
            for (int k = 0; k < Vector<byte>.Count; ++k)
                lightest = Math.Max(lightest, most[k]);
            return lightest;
        }
    }
}
