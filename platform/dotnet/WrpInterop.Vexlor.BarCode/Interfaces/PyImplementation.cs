using System;
using System.Threading;
using System.Runtime.InteropServices;

namespace Vexlor.Tandro.Interop
{
    /// <summary>
    /// A .NET stand-in for a Python object that implements a wrapped
    /// interface (a subclass of the interface type). It holds a reference to
    /// the Python object for as long as .NET keeps it, so that .NET may call
    /// it in later calls too; the generated subclasses call the object's
    /// methods through the reverse-call slots, on the thread of the .NET call
    /// in progress, which holds the interpreter lock.
    /// </summary>
    public abstract class PyImplementation : IDisposable
    {
        private IntPtr _object;

        protected PyImplementation(IntPtr obj)
        {
            if (obj == IntPtr.Zero)
                throw new ArgumentNullException(nameof(obj), "no Python object was handed over");
            Python.IncRef(obj);
            _object = obj;
        }

        /// <summary>The Python object, for handing it back to Python as itself.</summary>
        public IntPtr PythonObject => _object != IntPtr.Zero
            ? _object
            : throw new ObjectDisposedException(GetType().Name, "the Python implementation was released");

        /// <summary>Gives the reference back; only with the interpreter lock held
        /// (inside a call from Python).</summary>
        public void Dispose()
        {
            IntPtr obj = _object;
            _object = IntPtr.Zero;
            if (obj != IntPtr.Zero)
            {
                GC.SuppressFinalize(this);
                Python.DecRef(obj);
            }
        }

        /// <summary>The finalizer thread holds no interpreter lock: the reference
        /// is released by the next call from Python instead.</summary>
        ~PyImplementation()
        {
            if (_object != IntPtr.Zero)
                PyReferences.ReleaseLater(_object);
        }

        public override string ToString() => $"Python implementation of {GetType().Name}";

        /// <summary>The reverse-call function in <paramref name="slot"/> of the interface-method table.</summary>
        protected static unsafe IntPtr Slot(int slot)
        {
            IntPtr fn = Python.InterfaceMethods == null ? IntPtr.Zero : Python.InterfaceMethods[slot];
            if (fn == IntPtr.Zero)
                throw new InvalidOperationException($"the Python module offers no interface method in slot {slot}");
            return fn;
        }
    }

    /// <summary>References to Python objects that .NET let go of where it could not release them.</summary>
    public static class PyReferences
    {
        // A lock-free stack of its own (the order of release does not matter): the runtime's concurrent queue
        // of pointers would be compiled at its first use in every new process, at the first release.
        private sealed class Pending
        {
            public IntPtr Reference;
            public Pending Next;
        }

        private static object s_pending;  // the top Pending, or null
        private static int s_count;

        public static void ReleaseLater(IntPtr obj)
        {
            var pending = new Pending { Reference = obj };
            object top;
            do
            {
                top = Volatile.Read(ref s_pending);
                pending.Next = (Pending)top;
            } while (Interlocked.CompareExchange(ref s_pending, pending, top) != top);
            Interlocked.Increment(ref s_count);
        }

        /// <summary>How many wait for release.</summary>
        public static int PendingCount => Volatile.Read(ref s_count);

        /// <summary>Releases what was let go of; only with the interpreter lock held.</summary>
        public static void ReleasePending()
        {
            if (Volatile.Read(ref s_pending) == null)
                return;
            for (var pending = (Pending)Interlocked.Exchange(ref s_pending, null); pending != null; pending = pending.Next)
            {
                Interlocked.Decrement(ref s_count);
                Python.DecRef(pending.Reference);
            }
        }
    }

    /// <summary>
    /// The Python objects one reverse call hands over and gets back: arguments
    /// built for it and the objects the called function keeps alive in its keep
    /// slots while .NET reads the result. All are released at the end.
    /// </summary>
    public sealed unsafe class ReverseCall : IDisposable
    {
        private readonly IntPtr* _keep;
        private readonly IntPtr[] _arguments;
        private readonly int _slots;

        public ReverseCall(int arguments)
        {
            // Python code runs only on a thread that called in from Python, which holds the interpreter lock.
            if (System.Threading.Thread.CurrentThread.IsThreadPoolThread)
                throw new InvalidOperationException("a Python implementation cannot be called from a .NET worker thread");
            _slots = arguments + 1;
            _keep = (IntPtr*)NativeMemory.AllocZeroed((nuint)_slots, (nuint)sizeof(IntPtr));
            _arguments = new IntPtr[arguments];
        }

        public IntPtr* Keep => _keep;

        /// <summary>A new Python str for argument <paramref name="index"/>; IntPtr.Zero for null.</summary>
        public IntPtr Argument(int index, string value)
        {
            IntPtr obj = value == null ? IntPtr.Zero : Python.NewStr(value);
            if (value != null && obj == IntPtr.Zero)
                throw new PyErrorPending("str builder");
            _arguments[index] = obj;
            return obj;
        }

        /// <summary>Throws for a reverse call that failed: its Python error is pending.</summary>
        public static void Check(int succeeded, string method)
        {
            if (succeeded != 1)
                throw new PyErrorPending(method);
        }

        public void Dispose()
        {
            for (int i = 0; i < _slots; ++i)
            {
                if (_keep[i] != IntPtr.Zero)
                    Python.DecRef(_keep[i]);
            }
            // An argument the function did not keep is still ours.
            for (int i = 0; i < _arguments.Length; ++i)
            {
                if (_arguments[i] != IntPtr.Zero && _keep[i] != _arguments[i])
                    Python.DecRef(_arguments[i]);
            }
            NativeMemory.Free(_keep);
        }
    }

    /// <summary>How an interface value crosses: a handle (kind 0) of a .NET
    /// implementation, or a Python implementation (kind 2, the object itself).</summary>
    public static unsafe class PyImplementations
    {
        public const int KindPython = 2;

        public static T FromVariant<T>(VariantArg* value, Func<IntPtr, T> stand_in) where T : class
        {
            if (value == null)
                throw new ArgumentNullException(nameof(value));
            return value->Kind switch
            {
                Variants.KindHandle => Handles.GetOrNull<T>(value->Value),
                KindPython => stand_in(value->Value),
                _ => throw new NotSupportedException($"an interface value of kind {value->Kind} cannot be read"),
            };
        }

        /// <summary>A Python implementation goes back as itself (lent), anything else as a new handle.</summary>
        public static void ToVariant(object value, VariantArg* result)
        {
            if (value is PyImplementation python)
            {
                result->Kind = KindPython;
                result->Value = python.PythonObject;
                return;
            }
            result->Kind = Variants.KindHandle;
            result->Value = Handles.Alloc(value);
        }

        /// <summary>A Python implementation that a property no longer holds gives its reference back.</summary>
        public static void Replaced(object previous, object current)
        {
            if (previous is PyImplementation python && !ReferenceEquals(previous, current))
                python.Dispose();
        }

        public static int CastTo<T>(VariantArg* source, IntPtr* result) =>
            source->Kind is Variants.KindHandle or Variants.KindStructHandle ? Casts.CastTo<T>(source, result) : Casts.NoCast;

        public static int CastAs<T>(VariantArg* source, IntPtr* result) =>
            source->Kind is Variants.KindHandle or Variants.KindStructHandle && source->Value != IntPtr.Zero
                ? Casts.CastAs<T>(source->Value, result) : Casts.NoCast;

        public static int IsAssignable<T>(VariantArg* source) =>
            source->Kind is Variants.KindHandle or Variants.KindStructHandle && source->Value != IntPtr.Zero
                ? Casts.IsAssignable<T>(source->Value) : 0;

        public static int GetType(IntPtr self, IntPtr* typeHandle)
        {
            try
            {
                return Casts.TypeOf(Handles.Get(self).GetType(), typeHandle);
            }
            catch (Exception e)
            {
                return Python.Fail<int>(e);
            }
        }

        /// <summary>What an interface type binds to beyond its entries: its .NET type.</summary>
        public static IntPtr ExtraBind<T>()
        {
            try
            {
                return Handles.Alloc(typeof(T));
            }
            catch (Exception e)
            {
                return Python.Fail<IntPtr>(e);
            }
        }
    }
}
