using System;
using System.Threading;

namespace Vexlor.Tandro.Interop
{
    /// <summary>
    /// The live handles: an open-addressed table of pointers under one lock.
    /// The runtime's concurrent dictionary keyed by pointers would be compiled
    /// at its first use in every new process (its code over a value type
    /// cannot be held by this assembly's ahead-of-time code), a good part of
    /// the first call's time; this is compiled ahead with the assembly.
    /// </summary>
    internal sealed class HandleSet
    {
        // A slot let go of: a search goes on past it, an addition may take it.
        private static readonly IntPtr Removed = new IntPtr(-1);
        private const int Smallest = 64;

        private readonly object _lock = new();
        private IntPtr[] _slots = new IntPtr[Smallest];
        private int _count;
        private int _used;  // live and let-go slots: at most three quarters, so every search meets a free one

        public int Count => Volatile.Read(ref _count);

        /// <summary>False where the handle is in the set already.</summary>
        public bool Add(IntPtr handle)
        {
            lock (_lock)
            {
                if (Find(handle) >= 0)
                    return false;
                if (4 * (_used + 1) > 3 * _slots.Length)
                    Rebuild();
                int at = Place(handle);
                if (_slots[at] == IntPtr.Zero)
                    ++_used;
                _slots[at] = handle;
                Volatile.Write(ref _count, _count + 1);
                return true;
            }
        }

        public bool Contains(IntPtr handle)
        {
            lock (_lock)
                return Find(handle) >= 0;
        }

        /// <summary>False where the handle was not in the set.</summary>
        public bool Remove(IntPtr handle)
        {
            lock (_lock)
            {
                int at = Find(handle);
                if (at < 0)
                    return false;
                _slots[at] = Removed;
                Volatile.Write(ref _count, _count - 1);
                return true;
            }
        }

        private int Find(IntPtr handle)
        {
            int mask = _slots.Length - 1;
            for (int at = Start(handle, mask); ; at = (at + 1) & mask)
            {
                IntPtr slot = _slots[at];
                if (slot == handle)
                    return at;
                if (slot == IntPtr.Zero)
                    return -1;
            }
        }

        /// <summary>The first free or let-go slot on the handle's path.</summary>
        private int Place(IntPtr handle)
        {
            int mask = _slots.Length - 1, at = Start(handle, mask);
            while (_slots[at] != IntPtr.Zero && _slots[at] != Removed)
                at = (at + 1) & mask;
            return at;
        }

        /// <summary>A new table at most a quarter full of the live handles, without the let-go slots.</summary>
        private void Rebuild()
        {
            IntPtr[] old = _slots;
            int size = Smallest;
            while (size < 4 * (_count + 1))
                size *= 2;
            _slots = new IntPtr[size];
            _used = 0;
            foreach (IntPtr handle in old)
            {
                if (handle == IntPtr.Zero || handle == Removed)
                    continue;
                _slots[Place(handle)] = handle;
                ++_used;
            }
        }

        // Handles are aligned addresses: a multiplicative hash spreads their high bits over the table.
        private static int Start(IntPtr handle, int mask) => (int)(((ulong)handle * 0x9E3779B97F4A7C15ul) >> 40) & mask;
    }
}
