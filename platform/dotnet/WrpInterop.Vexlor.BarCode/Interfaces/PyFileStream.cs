using System;
using System.IO;

namespace Vexlor.Tandro.Interop
{
    /// <summary>
    /// A System.IO.Stream over a Python binary file object lent for one call.
    /// Writes loop until every byte is taken; Dispose flushes and lets the
    /// object go, but never closes it: the file belongs to the Python caller.
    /// </summary>
    public sealed unsafe class PyFileStream : Stream
    {
        private sealed class Lent : PyLent
        {
            public Lent(IntPtr file) : base(file) { }
            public IntPtr File => Object;
            public bool Released => IsReleased;
            public bool Failed => HasFailed;
            public void Drop() => Release();
            public void Succeeded(bool succeeded, string callback) => Check(succeeded, callback);
        }

        private readonly Lent _file;
        // Bytes written since the last flush: only then does Dispose flush, so
        // that a call which failed elsewhere before writing (its Python error
        // pending) runs no more Python code on the file.
        private bool _unflushed;

        public PyFileStream(IntPtr file) => _file = new Lent(file);

        /// <summary>The Python file object, while the stream is open.</summary>
        public IntPtr PythonObject => _file.File;

        private bool Capability(int answer, string callback)
        {
            _file.Succeeded(answer >= 0, callback);
            return answer == 1;
        }

        public override bool CanRead => !_file.Released && Capability(PyTables.RawReadable(_file.File), "readable");
        public override bool CanWrite => !_file.Released && Capability(PyTables.RawWritable(_file.File), "writable");
        public override bool CanSeek => !_file.Released && Capability(PyTables.RawSeekable(_file.File), "seekable");

        public override long Length
        {
            get
            {
                long length = PyTables.RawLength(_file.File);
                return length switch
                {
                    -3 => throw new ObjectDisposedException(nameof(PyFileStream), "the Python file object is closed"),
                    -2 => throw new NotSupportedException("the Python file object cannot seek"),
                    < 0 => Failed("length"),
                    _ => length,
                };
            }
        }

        private long Failed(string callback)
        {
            _file.Succeeded(false, callback);
            return -1;
        }

        public override long Position
        {
            get
            {
                long position = PyTables.RawTell(_file.File);
                _file.Succeeded(position >= 0, "tell");
                return position;
            }
            set => Seek(value, SeekOrigin.Begin);
        }

        public override long Seek(long offset, SeekOrigin origin)
        {
            long position = PyTables.RawSeek(_file.File, offset, (int)origin);
            _file.Succeeded(position >= 0, "seek");
            return position;
        }

        public override void SetLength(long value)
        {
            _file.Succeeded(PyTables.RawTruncate(_file.File, value) == 0, "truncate");
        }

        public override void Flush()
        {
            _file.Succeeded(PyTables.RawFlush(_file.File) == 0, "flush");
            _unflushed = false;
        }

        public override int Read(byte[] buffer, int offset, int count)
        {
            ValidateBufferArguments(buffer, offset, count);
            return Read(new Span<byte>(buffer, offset, count));
        }

        public override int Read(Span<byte> buffer)
        {
            IntPtr file = _file.File;
            fixed (byte* data = buffer)
            {
                int read = PyTables.RawRead(file, data, buffer.Length);
                _file.Succeeded(read >= 0, "readinto");
                return read;
            }
        }

        public override int ReadByte()
        {
            int value = PyTables.RawReadByte(_file.File);
            _file.Succeeded(value != -2, "readinto");
            return value;
        }

        public override void Write(byte[] buffer, int offset, int count)
        {
            ValidateBufferArguments(buffer, offset, count);
            Write(new ReadOnlySpan<byte>(buffer, offset, count));
        }

        public override void Write(ReadOnlySpan<byte> buffer)
        {
            IntPtr file = _file.File;
            fixed (byte* data = buffer)
            {
                // A file object may take fewer bytes than offered.
                int done = 0;
                while (done < buffer.Length)
                {
                    int written = PyTables.RawWrite(file, data + done, buffer.Length - done);
                    _file.Succeeded(written >= 0, "write");
                    if (written == 0)
                        throw new IOException("the Python file object accepted no bytes");
                    done += written;
                    _unflushed = true;
                }
            }
        }

        public override void WriteByte(byte value)
        {
            int written = PyTables.RawWriteByte(_file.File, value);
            _file.Succeeded(written >= 0, "write");
            if (written == 0)
                throw new IOException("the Python file object accepted no bytes");
            _unflushed = true;
        }

        protected override void Dispose(bool disposing)
        {
            // Only ever disposed on the thread of the call; a finalizer has no
            // interpreter lock and must not touch the object. After a failure
            // its Python error is pending and no more Python code may run.
            if (disposing && !_file.Released)
            {
                try
                {
                    if (!_file.Failed && _unflushed)
                        Flush();
                }
                finally
                {
                    _file.Drop();
                }
            }
            base.Dispose(disposing);
        }
    }
}
