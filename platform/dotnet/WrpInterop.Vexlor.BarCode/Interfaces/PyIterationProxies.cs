using System;
using System.Collections;

namespace Vexlor.Tandro.Interop
{
    /// <summary>An IEnumerable over a Python iterable lent for one call.</summary>
    public sealed unsafe class PyIterableProxy : PyLent, IEnumerable
    {
        public PyIterableProxy(IntPtr iterable) : base(iterable) { }

        /// <summary>A new Python iterator each time, owned by the enumerator.</summary>
        public IEnumerator GetEnumerator()
        {
            IntPtr iterator = PyTables.GetEnumerator(Object);
            Check(iterator != IntPtr.Zero, "iter");
            return new PyIteratorProxy(iterator, owned: true);
        }
    }

    /// <summary>
    /// An IEnumerator over a Python iterator: lent for one call, or owned
    /// (a new reference) when made by <see cref="PyIterableProxy"/>, and then
    /// released by Dispose.
    /// </summary>
    public sealed unsafe class PyIteratorProxy : PyLent, IEnumerator, IDisposable
    {
        private readonly bool _owned;
        private object _current;
        private bool _ended;

        public PyIteratorProxy(IntPtr iterator, bool owned) : base(iterator) => _owned = owned;

        public object Current => _current;

        public bool MoveNext()
        {
            if (_ended)
                return false;
            VariantArg item = default;
            IntPtr keep = IntPtr.Zero;
            switch (PyTables.IterNext(Object, &keep, &item))
            {
                case 0:
                    _current = PyElements.FromVariant(&item, keep);
                    return true;
                case 1:
                    _ended = true;
                    _current = null;
                    return false;
                default:
                    Check(false, "next");
                    return false;
            }
        }

        public void Reset() => throw new NotSupportedException("a Python iterator cannot restart");

        public void Dispose()
        {
            if (IsReleased)
                return;
            IntPtr iterator = Object;
            Release();
            if (_owned)
                Python.DecRef(iterator);
        }
    }

    /// <summary>
    /// The .NET forms of collection, list, enumerable and enumerator
    /// arguments: a handle's object (kind 0), or a proxy over the Python
    /// object lent for the call (kind 2; kind 3 a sequence).
    /// </summary>
    public static unsafe class PyCollections
    {
        public const int KindHandle = 0, KindPython = 2, KindSequence = 3;
        /// <summary>In a result: a Python object whose reference passes to the receiver.</summary>
        public const int KindHandedOver = 6;

        private static T Handle<T>(VariantArg* arg) where T : class =>
            Handles.GetOrNull(arg->Value) switch
            {
                null => null,
                T value => value,
                var other => throw new InvalidCastException($"the handle holds {other.GetType().FullName}, not {typeof(T).FullName}"),
            };

        private static Exception UnknownKind(VariantArg* arg, string what) =>
            new NotSupportedException($"{what} variant kind {arg->Kind} is not readable here");

        public static IList ListFromVariant(VariantArg* arg) => arg->Kind switch
        {
            KindHandle => Handle<IList>(arg),
            KindPython => new PyListProxy(arg->Value),
            KindSequence => new PySequenceProxy(arg->Value),
            _ => throw UnknownKind(arg, "list"),
        };

        /// <summary>A collection: a Python object with a length and an iterator is read by iteration.</summary>
        public static IEnumerable EnumerableFromVariant(VariantArg* arg) => arg->Kind switch
        {
            KindHandle => Handle<IEnumerable>(arg),
            KindPython => new PyIterableProxy(arg->Value),
            KindSequence => new PySequenceProxy(arg->Value),
            _ => throw UnknownKind(arg, "enumerable"),
        };

        public static IEnumerator EnumeratorFromVariant(VariantArg* arg) => arg->Kind switch
        {
            KindHandle => Handle<IEnumerator>(arg),
            KindPython => new PyIteratorProxy(arg->Value, owned: false),
            _ => throw UnknownKind(arg, "enumerator"),
        };
    }
}
