using System;
using System.Runtime;

namespace Vexlor.BarCode.Recognition.Pictures
{
    /// <summary>
    /// Gives the memory of a large picture back to the system once a read of it ends, and once
    /// the reader lets it go. Its grey levels, the decoders' copies of them and their bit
    /// matrices lie on the large object heap, which only a full collection frees; and the
    /// collector keeps what it freed committed for allocations to come, so that a process that
    /// read a few pictures of 64 megapixels kept most of a gigabyte. A full collection costs a
    /// few milliseconds on this heap, which holds little else; a read of such a picture costs
    /// hundreds, and a small picture's read never pays it.
    /// </summary>
    internal static class PictureMemory
    {
        /// <summary>Pictures of this many pixels or more are large: the copies of a picture of some
        /// 3.6 megapixels framed by their margins reach 4 MiB, the size from which arrays go to the large
        /// object heap (DOTNET_GCLOHThreshold as the host sets it); smaller ones are collected young.</summary>
        public const long LargePixels = 3L << 20;

        public static bool IsLarge(LuminanceImage image) => image != null && (long)image.Width * image.Height >= LargePixels;

        /// <summary>Collects everything unreachable (the samples' buffers kept for later reads too), compacts
        /// the large object heap and returns the free memory to the system.</summary>
        public static void GiveBack()
        {
            PixelPool.Clear();
            GCSettings.LargeObjectHeapCompactionMode = GCLargeObjectHeapCompactionMode.CompactOnce;
            GC.Collect(GC.MaxGeneration, GCCollectionMode.Aggressive, blocking: true, compacting: true);
        }
    }
}
