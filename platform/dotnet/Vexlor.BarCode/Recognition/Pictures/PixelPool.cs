using System;
using System.Collections.Generic;

namespace Vexlor.BarCode.Recognition.Pictures
{
    /// <summary>
    /// Grey-level buffers handed out again to the samples (and the ink grid) of later reads: memory freshly
    /// taken from the collector is touched for the first time by the sample's copy of the picture, which then
    /// costs several times the copy (a read of a megapixel spent more on its sample than on its plan). A buffer
    /// goes back once its sample is done with (see <see cref="Sample.Dispose"/>), and is handed out only for
    /// the same length: the decoders take a sample's array as its picture, row by row to its end. Few are kept,
    /// none large, and none once a large picture was read: <see cref="PictureMemory"/> then gives all that
    /// memory back.
    /// </summary>
    internal static class PixelPool
    {
        /// <summary>Buffers larger than this are not kept (those of the large object heap, see
        /// <see cref="PictureMemory.LargePixels"/>).</summary>
        public const int LargestKept = 4 << 20;

        /// <summary>The most bytes kept in all.</summary>
        public const int MostKept = 8 << 20;

        private static readonly object s_gate = new();

        /// <summary>Kept buffers, the latest returned first.</summary>
        private static readonly LinkedList<byte[]> s_kept = new();

        private static long s_keptBytes;

        /// <summary>A buffer of exactly <paramref name="length"/> bytes, its content left as it was.</summary>
        public static byte[] Rent(int length)
        {
            lock (s_gate)
            {
                for (LinkedListNode<byte[]> node = s_kept.First; node != null; node = node.Next)
                {
                    if (node.Value.Length == length)
                    {
                        s_kept.Remove(node);
                        s_keptBytes -= length;
                        return node.Value;
                    }
                }
            }
            return GC.AllocateUninitializedArray<byte>(length);
        }

        /// <summary>Takes back a buffer nothing uses any more; the oldest kept make room for it.</summary>
        public static void Return(byte[] buffer)
        {
            if (buffer == null || buffer.Length > LargestKept || buffer.Length == 0)
                return;
            lock (s_gate)
            {
                s_kept.AddFirst(buffer);
                s_keptBytes += buffer.Length;
                while (s_keptBytes > MostKept)
                {
                    s_keptBytes -= s_kept.Last.Value.Length;
                    s_kept.RemoveLast();
                }
            }
        }

        /// <summary>Keeps nothing more: the collector may take all.</summary>
        public static void Clear()
        {
            lock (s_gate)
            {
                s_kept.Clear();
                s_keptBytes = 0;
            }
        }

        /// <summary>The bytes kept now.</summary>
        public static long KeptBytes
        {
            get
            {
                lock (s_gate)
                    return s_keptBytes;
            }
        }
    }
}
