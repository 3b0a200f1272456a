using System;
using System.Collections.Concurrent;
using System.Threading;

namespace Vexlor.BarCode.Imaging
{
    /// <summary>
    /// Drawings kept by what they were drawn from, for any thread, emptied
    /// when they reach their number (no walk of the dictionary to count them:
    /// its count takes every lock).
    /// </summary>
    internal sealed class KeptDrawings<TKey, TValue> where TKey : notnull
    {
        private readonly ConcurrentDictionary<TKey, TValue> _kept = new();
        private readonly int _most;
        private int _count;

        public KeptDrawings(int most) => _most = most;

        public TValue Get<TArg>(TKey key, Func<TKey, TArg, TValue> draw, TArg argument)
        {
            if (_kept.TryGetValue(key, out TValue kept))
                return kept;
            TValue drawn = draw(key, argument);
            Keep(key, drawn);
            return drawn;
        }

        public bool TryGet(TKey key, out TValue kept) => _kept.TryGetValue(key, out kept);

        public void Keep(TKey key, TValue drawn)
        {
            if (Interlocked.Increment(ref _count) > _most)
            {
                _kept.Clear();
                Interlocked.Exchange(ref _count, 0);
            }
            _kept[key] = drawn;
        }
    }
}
