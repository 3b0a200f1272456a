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
        public static void Extremes(byte[] pixels, int width, Rectangle box, ref Vector<byte> least, ref Vector<byte> most,
                                    ref int low, ref int high) =>
            CopyRows(pixels, width, box, Span<byte>.Empty, 0, ref least, ref most, ref low, ref high);

        /// <summary>As <see cref="Extremes"/>, each row of the box copied on the way into <paramref name="into"/>
        /// (none when it is empty), rows <paramref name="stride"/> apart: one pass over the pixels for both, each
        /// vector stored as it was loaded (a row copied apart and then read again went twice through the cache).</summary>
        public static void CopyRows(byte[] pixels, int width, Rectangle box, Span<byte> into, int stride,
                                    ref Vector<byte> leastSoFar, ref Vector<byte> mostSoFar, ref int low, ref int high)
        {
            int count = Vector<byte>.Count;
            bool copied = !into.IsEmpty;
            // In locals: through the references, each vector's min and max waited on a store and a load.
            Vector<byte> least = leastSoFar, most = mostSoFar;
            for (int y = box.Top; y < box.Bottom; ++y)
            {
                ReadOnlySpan<byte> row = pixels.AsSpan(y * width + box.Left, box.Width);
                Span<byte> to = copied ? into.Slice((y - box.Top) * stride, box.Width) : Span<byte>.Empty;
                if (row.Length < count)
                {
                    if (copied)
                        row.CopyTo(to);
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
                    if (copied)
                        v.CopyTo(to.Slice(x, count));
                    least = Vector.Min(least, v);
                    most = Vector.Max(most, v);
                }
                var end = new Vector<byte>(row.Slice(last, count));
                if (copied)
                    end.CopyTo(to.Slice(last, count));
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

        /// <summary>The darkest and lightest grey of each column of the box, over its top row and every
        /// <paramref name="step"/>-th row after, into <paramref name="lows"/> and <paramref name="highs"/> (the
        /// box's width each), a vector of columns at a time: boxes side by side narrower than a vector (cells)
        /// are gathered along their common rows at once.</summary>
        public static void ColumnExtremes(byte[] pixels, int width, Rectangle box, int step, Span<byte> lows, Span<byte> highs)
        {
            ReadOnlySpan<byte> first = pixels.AsSpan(box.Top * width + box.Left, box.Width);
            first.CopyTo(lows);
            first.CopyTo(highs);
            for (int y = box.Top + step; y < box.Bottom; y += step)
            {
                ReadOnlySpan<byte> row = pixels.AsSpan(y * width + box.Left, box.Width);
                int x = 0;
                for (; x + Vector<byte>.Count <= row.Length; x += Vector<byte>.Count)
                {
                    var v = new Vector<byte>(row.Slice(x, Vector<byte>.Count));
                    Vector.Min(new Vector<byte>(lows.Slice(x, Vector<byte>.Count)), v).CopyTo(lows.Slice(x));
                    Vector.Max(new Vector<byte>(highs.Slice(x, Vector<byte>.Count)), v).CopyTo(highs.Slice(x));
                }
                for (; x < row.Length; ++x)
                {
                    lows[x] = Math.Min(lows[x], row[x]);
                    highs[x] = Math.Max(highs[x], row[x]);
                }
            }
        }
    }
}
