using System;
using System.Collections;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace Vexlor.Tandro.Interop
{
    /// <summary>Entries of the list wrapper: System.Collections.IList (its count is the collection entry's).</summary>
    public static unsafe class SiApiCntList
    {
        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int SqGetItem(IntPtr handle, int index, IntPtr* item) => ListEntryBodies.SqGetItem(handle, index, item);

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static IntPtr SqGetItemNoCheck(IntPtr handle, int index) => ListEntryBodies.SqGetItemNoCheck(handle, index);

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int SqSetItem(IntPtr handle, int index, VariantArg* value) => ListEntryBodies.SqSetItem(handle, index, value);

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static void SqSetItemNoCheck(IntPtr handle, int index, VariantArg* value) => ListEntryBodies.SqSetItemNoCheck(handle, index, value);

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static void Add(IntPtr handle, VariantArg* value) => ListEntryBodies.Add(handle, value);

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static void Insert(IntPtr handle, int index, VariantArg* value) => ListEntryBodies.Insert(handle, index, value);

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int Remove(IntPtr handle, VariantArg* value) => ListEntryBodies.Remove(handle, value);

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int RemoveAt(IntPtr handle, int index) => ListEntryBodies.RemoveAt(handle, index);

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int Pop(IntPtr handle, int indexGiven, int index, IntPtr* item) => ListEntryBodies.Pop(handle, indexGiven, index, item);

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static void Clear(IntPtr handle) => ListEntryBodies.Clear(handle);

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int SqInplaceConcat(IntPtr handle, VariantArg* other) => ListEntryBodies.SqInplaceConcat(handle, other);

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static void SqInplaceRepeat(IntPtr handle, int count) => ListEntryBodies.SqInplaceRepeat(handle, count);

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int MpSetItems(IntPtr handle, VariantArg* source, int start, int count, int step) => ListEntryBodies.MpSetItems(handle, source, start, count, step);

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static void MpRemoveItems(IntPtr handle, int start, int count, int step) => ListEntryBodies.MpRemoveItems(handle, start, count, step);

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static void Reverse(IntPtr handle) => ListEntryBodies.Reverse(handle);

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static void Sort(IntPtr handle, int reverse) => ListEntryBodies.Sort(handle, reverse);

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int IndexBy(IntPtr handle, int startGiven, int start, int stopGiven, int stop, VariantArg* value) => ListEntryBodies.IndexBy(handle, startGiven, start, stopGiven, stop, value);

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int SqContains(IntPtr handle, VariantArg* value) => ListEntryBodies.SqContains(handle, value);

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int CountOf(IntPtr handle, VariantArg* value) => ListEntryBodies.CountOf(handle, value);

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int btp_IsAssignable(VariantArg* value) => BuiltinCasts<IList>.IsAssignable(value);

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int btp_TypeOf(IntPtr* type) => BuiltinCasts<IList>.TypeOf(type);

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int btp_CastTo(VariantArg* value, IntPtr* result) => BuiltinCasts<IList>.CastTo(value, result);

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int btp_CastAs(VariantArg* value, IntPtr* result) => BuiltinCasts<IList>.CastAs(value, result);
    }

    /// <summary>Entries of the array wrapper: System.Array. The unchecked store is spelled "NoChek" here.</summary>
    public static unsafe class SiApiArray
    {
        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int SqLength(IntPtr handle) => ListEntryBodies.SqLength(handle);

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int SqContains(IntPtr handle, VariantArg* value) => ListEntryBodies.SqContains(handle, value);

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int SqGetItem(IntPtr handle, int index, IntPtr* item) => ListEntryBodies.SqGetItem(handle, index, item);

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static IntPtr SqGetItemNoCheck(IntPtr handle, int index) => ListEntryBodies.SqGetItemNoCheck(handle, index);

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int SqSetItem(IntPtr handle, int index, VariantArg* value) => ListEntryBodies.SqSetItem(handle, index, value);

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static void SqSetItemNoChek(IntPtr handle, int index, VariantArg* value) => ListEntryBodies.SqSetItemNoCheck(handle, index, value);

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int MpSetItems(IntPtr handle, VariantArg* source, int start, int count, int step) => ListEntryBodies.MpSetItems(handle, source, start, count, step);

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static void Reverse(IntPtr handle) => ListEntryBodies.Reverse(handle);

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static void Sort(IntPtr handle, int reverse) => ListEntryBodies.Sort(handle, reverse);

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int IndexBy(IntPtr handle, int startGiven, int start, int stopGiven, int stop, VariantArg* value) => ListEntryBodies.IndexBy(handle, startGiven, start, stopGiven, stop, value);

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int CountOf(IntPtr handle, VariantArg* value) => ListEntryBodies.CountOf(handle, value);

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int btp_IsAssignable(IntPtr handle) => BuiltinCasts<Array>.IsAssignable(handle);

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int btp_TypeOf(IntPtr* type) => BuiltinCasts<Array>.TypeOf(type);

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int btp_CastTo(VariantArg* value, IntPtr* result) => BuiltinCasts<Array>.CastTo(value, result);

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int btp_ReInterpretObj(IntPtr handle, IntPtr* result) => BuiltinCasts<Array>.ReInterpretObj(handle, result);

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int btp_CastAs(IntPtr handle, IntPtr* result) => BuiltinCasts<Array>.CastAs(handle, result);
    }

    /// <summary>Entries of the array-list wrapper: System.Collections.ArrayList.</summary>
    public static unsafe class SiApiArrayList
    {
        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int SqLength(IntPtr handle) => ListEntryBodies.SqLength(handle);

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static void Add(IntPtr handle, VariantArg* value) => ListEntryBodies.Add(handle, value);

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int Remove(IntPtr handle, VariantArg* value) => ListEntryBodies.Remove(handle, value);

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static void Clear(IntPtr handle) => ListEntryBodies.Clear(handle);

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int SqContains(IntPtr handle, VariantArg* value) => ListEntryBodies.SqContains(handle, value);

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int SqGetItem(IntPtr handle, int index, IntPtr* item) => ListEntryBodies.SqGetItem(handle, index, item);

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static IntPtr SqGetItemNoCheck(IntPtr handle, int index) => ListEntryBodies.SqGetItemNoCheck(handle, index);

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int SqSetItem(IntPtr handle, int index, VariantArg* value) => ListEntryBodies.SqSetItem(handle, index, value);

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static void SqSetItemNoChek(IntPtr handle, int index, VariantArg* value) => ListEntryBodies.SqSetItemNoCheck(handle, index, value);

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static void Insert(IntPtr handle, int index, VariantArg* value) => ListEntryBodies.Insert(handle, index, value);

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int RemoveAt(IntPtr handle, int index) => ListEntryBodies.RemoveAt(handle, index);

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int Pop(IntPtr handle, int indexGiven, int index, IntPtr* item) => ListEntryBodies.Pop(handle, indexGiven, index, item);

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int SqInplaceConcat(IntPtr handle, VariantArg* other) => ListEntryBodies.SqInplaceConcat(handle, other);

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static void SqInplaceRepeat(IntPtr handle, int count) => ListEntryBodies.SqInplaceRepeat(handle, count);

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int MpSetItems(IntPtr handle, VariantArg* source, int start, int count, int step) => ListEntryBodies.MpSetItems(handle, source, start, count, step);

        /// <summary>A run of step -1 comes with its lowest index; other steps with the highest.</summary>
        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static void MpRemoveItems(IntPtr handle, int start, int count, int step) => ListEntryBodies.Run(() =>
        {
            ArrayList list = Handles.Get<ArrayList>(handle);
            if (step == -1)
                list.RemoveRange(start, count);
            else
                ListSemantics.RemoveItems(list, start, count, step);
        });

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static void Reverse(IntPtr handle) => ListEntryBodies.Reverse(handle);

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static void Sort(IntPtr handle, int reverse) => ListEntryBodies.Sort(handle, reverse);

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int IndexBy(IntPtr handle, int startGiven, int start, int stopGiven, int stop, VariantArg* value) => ListEntryBodies.IndexBy(handle, startGiven, start, stopGiven, stop, value);

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int CountOf(IntPtr handle, VariantArg* value) => ListEntryBodies.CountOf(handle, value);

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static void EnsureCapacity(IntPtr handle, int count) => ListEntryBodies.Run(() =>
        {
            ArrayList list = Handles.Get<ArrayList>(handle);
            // The count is the number of items about to be added.
            if (count > 0)
                list.Capacity = Math.Max(list.Capacity, list.Count + count);
        });

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int btp_IsAssignable(IntPtr handle) => BuiltinCasts<ArrayList>.IsAssignable(handle);

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int btp_TypeOf(IntPtr* type) => BuiltinCasts<ArrayList>.TypeOf(type);

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int btp_CastTo(VariantArg* value, IntPtr* result) => BuiltinCasts<ArrayList>.CastTo(value, result);

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int btp_ReInterpretObj(IntPtr handle, IntPtr* result) => BuiltinCasts<ArrayList>.ReInterpretObj(handle, result);

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int btp_CastAs(IntPtr handle, IntPtr* result) => BuiltinCasts<ArrayList>.CastAs(handle, result);
    }
}
