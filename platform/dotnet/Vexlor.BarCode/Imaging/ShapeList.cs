using System;

namespace Vexlor.BarCode.Imaging
{
    /// <summary>
    /// A growing list of a symbol's bars or shapes. The runtime's own List of
    /// one of these value types is compiled in every new process at its first
    /// use (its code belongs to the runtime's assembly, which ahead-of-time
    /// code of this library cannot hold), a good part of a first barcode's
    /// time; this one is the library's own and compiled ahead.
    /// </summary>
    internal sealed class ShapeList<T>
    {
        /// <summary>No shapes, shared.</summary>
        public static readonly T[] None = new T[0];

        private T[] _items = None;

        public int Count { get; private set; }

        public T this[int index] =>
            (uint)index < (uint)Count ? _items[index] : throw new ArgumentOutOfRangeException(nameof(index));

        public void Add(T item)
        {
            if (Count == _items.Length)
                EnsureCapacity(Count + 1);
            _items[Count++] = item;
        }

        public void EnsureCapacity(int capacity)
        {
            if (capacity <= _items.Length)
                return;
            var grown = new T[Math.Max(capacity, 2 * _items.Length)];
            Array.Copy(_items, grown, Count);
            _items = grown;
        }

        public T[] ToArray()
        {
            if (Count == 0)
                return None;
            var copy = new T[Count];
            Array.Copy(_items, copy, Count);
            return copy;
        }

        /// <summary>Each shape moved as <paramref name="move"/> says, in a new array.</summary>
        public T[] ToArray(Func<T, T> move)
        {
            if (Count == 0)
                return None;
            var moved = new T[Count];
            for (int i = 0; i < Count; ++i)
                moved[i] = move(_items[i]);
            return moved;
        }
    }
}
