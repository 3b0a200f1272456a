using System;
using System.Runtime.InteropServices;

namespace Vexlor.BarCode.Recognition.Pictures
{
    /// <summary>
    /// The bytes of a picture file in native memory, grown as they are read,
    /// where Skia reads them in place. Freed on Dispose.
    /// </summary>
    internal sealed unsafe class PictureBytes : IDisposable
    {
        private byte* _bytes;
        private long _capacity;

        public PictureBytes(long capacity)
        {
            _capacity = Math.Max(capacity, 1);
            _bytes = (byte*)NativeMemory.Alloc((nuint)_capacity);
        }

        public long Length { get; private set; }

        public IntPtr Address => (IntPtr)_bytes;

        public ReadOnlySpan<byte> Span => new ReadOnlySpan<byte>(_bytes, checked((int)Length));

        /// <summary>Room after the bytes held, at most <paramref name="wanted"/> bytes; the memory
        /// doubles when it is full.</summary>
        public Span<byte> Room(int wanted)
        {
            if (_capacity == Length)
            {
                long grown = Math.Max(_capacity * 2, Length + wanted);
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
