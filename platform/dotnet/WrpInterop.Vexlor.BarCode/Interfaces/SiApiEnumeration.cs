using System;
using System.Collections;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace Vexlor.Tandro.Interop
{
    /// <summary>Entries of the disposable wrapper: System.IDisposable.</summary>
    public static unsafe class SiApiDisposable
    {
        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int btp_IsAssignable(VariantArg* value) => BuiltinCasts<IDisposable>.IsAssignable(value);

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int btp_TypeOf(IntPtr* type) => BuiltinCasts<IDisposable>.TypeOf(type);

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int btp_CastTo(VariantArg* value, IntPtr* result) => BuiltinCasts<IDisposable>.CastTo(value, result);

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int btp_CastAs(VariantArg* value, IntPtr* result) => BuiltinCasts<IDisposable>.CastAs(value, result);
    }

    /// <summary>Entries of the enumerator wrapper: System.Collections.IEnumerator.</summary>
    public static unsafe class SiApiEnumerator
    {
        /// <summary>0 with the next item as a new Python object, 1 at the end, -1 on failure.</summary>
        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int MoveNext(IntPtr handle, IntPtr* item) => Entry.Run(() =>
        {
            IEnumerator enumerator = Handles.Get<IEnumerator>(handle);
            if (!enumerator.MoveNext())
                return 1;
            *item = PyElements.ToPython(enumerator.Current);
            return 0;
        }, -1);

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int btp_IsAssignable(VariantArg* value) => BuiltinCasts<IEnumerator>.IsAssignable(value);

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int btp_TypeOf(IntPtr* type) => BuiltinCasts<IEnumerator>.TypeOf(type);

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int btp_CastTo(VariantArg* value, IntPtr* result) => BuiltinCasts<IEnumerator>.CastTo(value, result);

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int btp_CastAs(VariantArg* value, IntPtr* result) => BuiltinCasts<IEnumerator>.CastAs(value, result);
    }

    /// <summary>Entries of the enumerable wrapper: System.Collections.IEnumerable.</summary>
    public static unsafe class SiApiEnumerable
    {
        /// <summary>
        /// A new enumerator (kind 0, a new handle), or the Python iterator that
        /// an enumerator over Python stands for (kind 6, a new reference);
        /// -1 on failure.
        /// </summary>
        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int GetEnumerator(IntPtr handle, VariantArg* result) => Entry.Run(() =>
        {
            IEnumerator enumerator = Handles.Get<IEnumerable>(handle).GetEnumerator();
            if (enumerator is PyIteratorProxy python)
            {
                // The receiver gets its own reference before the proxy lets go.
                result->Kind = PyCollections.KindHandedOver;
                result->Value = python.PythonObject;
                Python.IncRef(result->Value);
                python.Dispose();
                return 0;
            }
            result->Kind = PyCollections.KindHandle;
            result->Value = Handles.Alloc(enumerator);
            return 0;
        }, -1);

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int btp_IsAssignable(VariantArg* value) => BuiltinCasts<IEnumerable>.IsAssignable(value);

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int btp_TypeOf(IntPtr* type) => BuiltinCasts<IEnumerable>.TypeOf(type);

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int btp_CastTo(VariantArg* value, IntPtr* result) => BuiltinCasts<IEnumerable>.CastTo(value, result);

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int btp_CastAs(VariantArg* value, IntPtr* result) => BuiltinCasts<IEnumerable>.CastAs(value, result);
    }
}
