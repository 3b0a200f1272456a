using System;

namespace Vexlor.Tandro.Interop
{
    /// <summary>
    /// A Python object lent to .NET for one call, borrowed: the caller keeps
    /// it alive until the call returns. It may be used only on the thread of
    /// that call, which holds the interpreter lock, and not after it was
    /// released.
    /// </summary>
    public abstract class PyLent
    {
        private IntPtr _object;
        private readonly int _thread;
        private bool _failed;

        protected PyLent(IntPtr obj)
        {
            if (obj == IntPtr.Zero)
                throw new ArgumentNullException(nameof(obj), "no Python object was lent");
            _object = obj;
            _thread = Environment.CurrentManagedThreadId;
        }

        /// <summary>The lent object, checked for use.</summary>
        protected IntPtr Object
        {
            get
            {
                if (_object == IntPtr.Zero)
                    throw new ObjectDisposedException(GetType().Name, "the lent Python object was released");
                if (Environment.CurrentManagedThreadId != _thread)
                    throw new InvalidOperationException("a lent Python object is usable only on the thread of the call that lent it");
                // Python code must not run while the error of an earlier failure is pending;
                // that error stands for this use too (cleanup code such as a writer's
                // closing flush would otherwise replace it).
                if (_failed)
                    throw new PyErrorPending("a lent object that failed earlier");
                return _object;
            }
        }

        protected bool IsReleased => _object == IntPtr.Zero;

        /// <summary>A callback failed: its Python error is pending, so the object is not used again.</summary>
        protected bool HasFailed => _failed;

        /// <summary>The lent object, for handing it back to Python as itself.</summary>
        public IntPtr PythonObject => Object;

        /// <summary>Drops the object: every later use throws.</summary>
        protected void Release() => _object = IntPtr.Zero;

        /// <summary>Throws for a callback that failed with its Python exception pending.</summary>
        protected void Check(bool succeeded, string callback)
        {
            if (succeeded)
                return;
            _failed = true;
            throw new PyErrorPending(callback);
        }
    }
}
