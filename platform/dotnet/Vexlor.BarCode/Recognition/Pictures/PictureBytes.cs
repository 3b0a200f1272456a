using System;
using System.Runtime.InteropServices;

namespace Vexlor.BarCode.Recognition.Pictures
{
    /// <summary>
    /// The bytes of a picture file in native memory, grown as they are read,
    /// where Skia reads them in place, never past the most bytes given. Freed
    /// on Dispose.
    /// </summary>
    internal sealed unsafe class PictureBytes : IDisposable
    {
        private readonly long _most;
        private byte* _bytes;
        private long _capacity;

        /// <summary>Room for <paramref name="capacity"/> bytes, grown up to <paramref name="most"/>.</summary>
        public PictureBytes(long capacity, long most)
        {
            _most = Math.Max(most, 1);
            _capacity = Math.Clamp(capacity, 1, _most);
            _bytes = (byte*)NativeMemory.Alloc((nuint)_capacity);
        }

        public long Length { get; private set; }

        public IntPtr Address => (IntPtr)_bytes;

        public ReadOnlySpan<byte> Span => new ReadOnlySpan<byte>(_bytes, checked((int)Length));

        /// <summary>Room after the bytes held, at most <paramref name="wanted"/> bytes; the memory
        /// doubles when it is full, up to the most bytes given (none left there: the room is empty),
        /// so that an endless stream refused past a limit never reserves twice the limit first.</summary>
        public Span<byte> Room(int wanted)
        {
            if (_capacity == Length && _capacity < _most)
            {
                long grown = Math.Min(Math.Max(_capacity * 2, Length + wanted), _most);
                _bytes = (byte*)NativeMemory.Realloc(_bytes, (nuint)grown);
                _capacity = grown;
            }
            return new Span<byte>(_bytes + Length, (int)Math.Min(_capacity - Length, wanted));
        }

        public void Filled(int count) => Length += count;

        public void Dispose()
        {
            NativeMemory.Free(_bytes);
            _bytes = null;
            _capacity = 0;
            Length = 0;
        }
    }
}
