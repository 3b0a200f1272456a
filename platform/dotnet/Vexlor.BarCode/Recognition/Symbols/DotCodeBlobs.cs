using System;

namespace Vexlor.BarCode.Recognition.Symbols
{
    /// <summary>
    /// Blobs of ink gathered run by run, joined where runs of neighbouring rows share an edge: a
    /// union-find of blob numbers, each with the box, area and centre sums of its own runs, in flat
    /// arrays (a picture of noise makes a blob of nearly every speck). The arrays come in chunks of a
    /// fixed size: millions of blobs grown by doubling were copied over and over. The first chunk alone
    /// grows by doubling up to that size: a picture of a few blobs (most pictures searched) paid for a
    /// whole chunk's 700 KB cleared, each time it was searched.
    /// </summary>
    internal sealed class DotCodeBlobs
    {
        internal struct Box
        {
            public int Left, Top, Right, Bottom;
            public long Area;
            public double SumX, SumY;
        }

        private const int ChunkBits = 14, ChunkMask = (1 << ChunkBits) - 1, FirstChunk = 256;

        private int[][] _parents = new int[16][];
        private Box[][] _boxes = new Box[16][];

        public int Count { get; private set; }

        public Box this[int blob] => BoxOf(blob);

        private ref Box BoxOf(int blob) => ref _boxes[blob >> ChunkBits][blob & ChunkMask];

        private ref int ParentOf(int blob) => ref _parents[blob >> ChunkBits][blob & ChunkMask];

        /// <summary>A new blob whose first run starts at <paramref name="start"/> on row <paramref name="y"/>.</summary>
        public int Add(int start, int end, int y)
        {
            int chunk = Count >> ChunkBits;
            if (chunk == 0 && Count == (_boxes[0]?.Length ?? 0))
            {
                int length = Math.Max(FirstChunk, Count * 2);
                Array.Resize(ref _parents[0], length);
                Array.Resize(ref _boxes[0], length);
            }
            else if ((Count & ChunkMask) == 0)
            {
                if (chunk == _boxes.Length)
                {
                    Array.Resize(ref _parents, chunk * 2);
                    Array.Resize(ref _boxes, chunk * 2);
                }
                _parents[chunk] = new int[ChunkMask + 1];
                _boxes[chunk] = new Box[ChunkMask + 1];
            }
            ParentOf(Count) = Count;
            BoxOf(Count) = new Box { Left = start, Top = y, Right = end, Bottom = y + 1 };
            return Count++;
        }

        /// <summary>Adds a run of row <paramref name="y"/> (rows come in order) to a blob's own runs.</summary>
        public void AddRun(int blob, int start, int end, int y)
        {
            ref Box b = ref BoxOf(blob);
            int length = end - start;
            b.Left = Math.Min(b.Left, start);
            b.Right = Math.Max(b.Right, end);
            b.Bottom = y + 1;
            b.Area += length;
            b.SumX += length * (start + end) / 2.0;
            b.SumY += length * (y + 0.5);
        }

        public int Find(int blob)
        {
            while (ParentOf(blob) != blob)
                blob = ParentOf(blob) = ParentOf(ParentOf(blob));
            return blob;
        }

        /// <summary>Makes <paramref name="blob"/> (a root) part of <paramref name="into"/>'s.</summary>
        public void Join(int blob, int into) => ParentOf(blob) = into;

        /// <summary>Folds each joined blob's runs into the first blob of it (its lowest number), in order of
        /// number, and returns those first blobs in order: a whole blob is read at its first number.</summary>
        public int[] FoldIntoFirsts()
        {
            var firstOf = new int[Count];
            Array.Fill(firstOf, -1);
            int firsts = 0;
            for (int i = 0; i < Count; ++i)
            {
                int root = Find(i);
                int first = firstOf[root];
                if (first < 0)
                {
                    firstOf[root] = i;
                    ++firsts;
                    continue;
                }
                // A first blob's number is below every other of its blob's, so the slot written
                // here is never read again as another blob's own runs.
                ref Box m = ref BoxOf(first);
                Box b = BoxOf(i);
                m.Left = Math.Min(m.Left, b.Left);
                m.Top = Math.Min(m.Top, b.Top);
                m.Right = Math.Max(m.Right, b.Right);
                m.Bottom = Math.Max(m.Bottom, b.Bottom);
                m.Area += b.Area;
                m.SumX += b.SumX;
                m.SumY += b.SumY;
            }
            var order = new int[firsts];
            for (int i = 0, k = 0; i < Count; ++i)
            {
                if (firstOf[Find(i)] == i)
                    order[k++] = i;
            }
            return order;
        }
    }
}
