using System;
using System.Drawing;
using System.Numerics;

namespace Vexlor.BarCode.Recognition.Primitives
{
    /// <summary>Grey levels turned light for dark, for light symbols on dark ground, and a box's extremes.</summary>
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

        /// <summary>The darkest and lightest grey of the box of a picture of rows <paramref name="width"/> long and
        /// those given, a vector at a time: vectors of least and most greys (all 255 and 0 to start), gathered
        /// lane by lane into low and high at the end. A row's end short of a whole vector is taken by the row's
        /// last vector, which overlaps what was seen (a least or most grey seen twice is the same; a pixel at a
        /// time, the ends cost as much as the rest of a row of a few hundred); rows shorter than a vector go
        /// straight into low and high.</summary>
        public static void Extremes(byte[] pixels, int width, Rectangle box, ref Vector<byte> leastSoFar,
                                    ref Vector<byte> mostSoFar, ref int low, ref int high)
        {
            int count = Vector<byte>.Count;
            // In locals: through the references, each vector's min and max waited on a store and a load.
            Vector<byte> least = leastSoFar, most = mostSoFar;
            for (int y = box.Top; y < box.Bottom; ++y)
            {
                ReadOnlySpan<byte> row = pixels.AsSpan(y * width + box.Left, box.Width);
                if (row.Length < count)
                {
                    foreach (byte grey in row)
                    {
                        low = Math.Min(low, grey);
                        high = Math.Max(high, grey);
                    }
                    continue;
                }
                int last = row.Length - count;
                for (int x = 0; x < last; x += count)
                {
                    var v = new Vector<byte>(row.Slice(x, count));
                    least = Vector.Min(least, v);
                    most = Vector.Max(most, v);
                }
                var end = new Vector<byte>(row.Slice(last, count));
                least = Vector.Min(least, end);
                most = Vector.Max(most, end);
            }
            (leastSoFar, mostSoFar) = (least, most);
            for (int k = 0; k < count; ++k)
            {
                low = Math.Min(low, least[k]);
                high = Math.Max(high, most[k]);
            }
        }
    }
}
