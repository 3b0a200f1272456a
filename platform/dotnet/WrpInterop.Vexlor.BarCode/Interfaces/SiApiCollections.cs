using System;
using System.Collections;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace Vexlor.Tandro.Interop
{
    /// <summary>Entries of the collection wrapper: System.Collections.ICollection.</summary>
    public static unsafe class SiApiCntCollection
    {
        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int SqLength(IntPtr handle) => Entry.Run(() => Handles.Get<ICollection>(handle).Count, -1);

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int SqContains(IntPtr handle, VariantArg* value) =>
            Entry.Run(() => ListSemantics.Contains(Handles.Get<ICollection>(handle), Variants.ToObject(value)), -1);

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int CountOf(IntPtr handle, VariantArg* value) =>
            Entry.Run(() => ListSemantics.CountOf(Handles.Get<ICollection>(handle), Variants.ToObject(value)), -1);

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int btp_IsAssignable(VariantArg* value) => BuiltinCasts<ICollection>.IsAssignable(value);

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int btp_TypeOf(IntPtr* type) => BuiltinCasts<ICollection>.TypeOf(type);

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int btp_CastTo(VariantArg* value, IntPtr* result) => BuiltinCasts<ICollection>.CastTo(value, result);

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int btp_CastAs(VariantArg* value, IntPtr* result) => BuiltinCasts<ICollection>.CastAs(value, result);
    }

    /// <summary>Entries of the collection-base wrapper: System.Collections.CollectionBase.</summary>
    public static unsafe class SiApiCollectionBase
    {
        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int btp_IsAssignable(IntPtr handle) => BuiltinCasts<CollectionBase>.IsAssignable(handle);

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int btp_TypeOf(IntPtr* type) => BuiltinCasts<CollectionBase>.TypeOf(type);

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int btp_CastTo(VariantArg* value, IntPtr* result) => BuiltinCasts<CollectionBase>.CastTo(value, result);

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int btp_ReInterpretObj(IntPtr handle, IntPtr* result) => BuiltinCasts<CollectionBase>.ReInterpretObj(handle, result);

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int btp_CastAs(IntPtr handle, IntPtr* result) => BuiltinCasts<CollectionBase>.CastAs(handle, result);
    }

    /// <summary>Entries of the read-only collection-base wrapper: System.Collections.ReadOnlyCollectionBase.</summary>
    public static unsafe class SiApiReadOnlyCollectionBase
    {
        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int btp_IsAssignable(IntPtr handle) => BuiltinCasts<ReadOnlyCollectionBase>.IsAssignable(handle);

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int btp_TypeOf(IntPtr* type) => BuiltinCasts<ReadOnlyCollectionBase>.TypeOf(type);

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int btp_CastTo(VariantArg* value, IntPtr* result) => BuiltinCasts<ReadOnlyCollectionBase>.CastTo(value, result);

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int btp_ReInterpretObj(IntPtr handle, IntPtr* result) =>
            BuiltinCasts<ReadOnlyCollectionBase>.ReInterpretObj(handle, result);

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int btp_CastAs(IntPtr handle, IntPtr* result) => BuiltinCasts<ReadOnlyCollectionBase>.CastAs(handle, result);
    }
}
