using System;
using System.Collections.Concurrent;
using Vexlor.BarCode.ComplexBarcode;
using Vexlor.BarCode.Generation;

namespace Vexlor.Tandro.Interop
{
    /// <summary>
    /// Python references that .NET let go of on a thread that may not hold the
    /// interpreter lock (a finalizer): queued here and released by the next
    /// entry that holds it.
    /// </summary>
    public static class PendingPyReleases
    {
        private static readonly ConcurrentQueue<IntPtr> s_queue = new();

        internal static void Enqueue(IntPtr obj) => s_queue.Enqueue(obj);

        /// <summary>Releases every queued reference; only on a thread that holds the interpreter lock.</summary>
        public static void Drain()
        {
            while (s_queue.TryDequeue(out IntPtr obj))
                Python.DecRef(obj);
        }

        public static int Count => s_queue.Count;
    }

    /// <summary>
    /// An IComplexCodetext written in Python, kept by .NET past the call that
    /// lent it: holds its own reference to the object and calls its three
    /// methods through slots 1 to 3 of the interface-method table. A failing
    /// method leaves its Python exception pending and throws
    /// <see cref="PyErrorPending"/>, so that the exception surfaces unchanged
    /// from the outer call.
    /// </summary>
    public sealed unsafe class PyComplexCodetext : IComplexCodetext, IDisposable
    {
        private const int SlotGetConstructedCodetext = 1, SlotInitFromString = 2, SlotGetBarcodeType = 3;

        private IntPtr _object;

        public PyComplexCodetext(IntPtr obj)
        {
            if (obj == IntPtr.Zero)
                throw new ArgumentNullException(nameof(obj), "no Python codetext was lent");
            Python.IncRef(obj);
            _object = obj;
        }

        ~PyComplexCodetext()
        {
            IntPtr obj = _object;
            _object = IntPtr.Zero;
            if (obj != IntPtr.Zero)
                PendingPyReleases.Enqueue(obj);
        }

        private IntPtr Object => _object != IntPtr.Zero ? _object
            : throw new ObjectDisposedException(nameof(PyComplexCodetext), "the Python codetext was released");

        private static IntPtr Slot(int slot)
        {
            IntPtr fn = Python.InterfaceMethods == null ? IntPtr.Zero : Python.InterfaceMethods[slot];
            return fn != IntPtr.Zero ? fn
                : throw new NotSupportedException($"the Python module offers no interface method in slot {slot}");
        }

        private static void Check(int succeeded, string method)
        {
            if (succeeded == 0)
                throw new PyErrorPending(method);
        }

        public string GetConstructedCodetext()
        {
            var call = (delegate* unmanaged[Cdecl]<IntPtr, PyStringArg*, IntPtr*, int>)Slot(SlotGetConstructedCodetext);
            IntPtr keep = IntPtr.Zero;
            PyStringArg text = new PyStringArg { Length = -1 };
            try
            {
                Check(call(Object, &text, &keep), "get_constructed_codetext");
                return text.Decode();
            }
            finally
            {
                Python.DecRef(keep);
            }
        }

        public void InitFromString(string constructedCodetext)
        {
            var call = (delegate* unmanaged[Cdecl]<IntPtr, IntPtr, IntPtr*, int>)Slot(SlotInitFromString);
            IntPtr* keep = stackalloc IntPtr[2];
            keep[0] = keep[1] = IntPtr.Zero;
            try
            {
                // The argument's reference goes to keep[0]; a null string is None.
                Check(call(Object, Python.NewStr(constructedCodetext), keep), "init_from_string");
            }
            finally
            {
                Python.DecRef(keep[0]);
                Python.DecRef(keep[1]);
            }
        }

        public BaseEncodeType GetBarcodeType()
        {
            var call = (delegate* unmanaged[Cdecl]<IntPtr, IntPtr*, IntPtr*, int>)Slot(SlotGetBarcodeType);
            IntPtr keep = IntPtr.Zero, handle = IntPtr.Zero;
            try
            {
                Check(call(Object, &handle, &keep), "get_barcode_type");
                return Handles.GetOrNull<BaseEncodeType>(handle);
            }
            finally
            {
                Python.DecRef(keep);
            }
        }

        /// <summary>Releases the reference; called under the interpreter lock (the generator's disposal).</summary>
        public void Dispose()
        {
            IntPtr obj = _object;
            _object = IntPtr.Zero;
            GC.SuppressFinalize(this);
            if (obj != IntPtr.Zero)
                Python.DecRef(obj);
        }
    }

    /// <summary>IComplexCodetext arguments: a .NET codetext behind a handle
    /// (kind 0), or a Python implementation lent for the call (kind 2).</summary>
    public static unsafe class ComplexCodetexts
    {
        public const int KindHandle = 0;
        public const int KindPythonObject = 2;

        public static IComplexCodetext FromVariant(VariantArg* arg)
        {
            if (arg == null)
                throw new ArgumentNullException(nameof(arg));
            // Entries run under the interpreter lock: a good moment for releases a finalizer queued.
            PendingPyReleases.Drain();
            switch (arg->Kind)
            {
                case KindHandle:
                    return Handles.GetOrNull(arg->Value) switch
                    {
                        null => null,
                        IComplexCodetext codetext => codetext,
                        var other => throw new InvalidCastException($"the handle holds {other.GetType().FullName}, not an IComplexCodetext"),
                    };
                case KindPythonObject:
                    return new PyComplexCodetext(arg->Value);
                default:
                    throw new NotSupportedException($"codetext variant kind {arg->Kind} is not readable here");
            }
        }
    }
}
