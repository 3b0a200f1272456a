using System;
using System.Collections;

namespace Vexlor.Tandro.Interop
{
    /// <summary>
    /// The bodies of the list entries that the list, array and array-list
    /// classes share, over the IList behind a handle. Failures are raised on
    /// the Python side; the result is then -1 (or null, or nothing).
    /// </summary>
    internal static unsafe class ListEntryBodies
    {
        private const int Failed = -1;

        private static IList ListOf(IntPtr handle) => Handles.Get<IList>(handle);

        private static object ValueOf(VariantArg* value) => Variants.ToObject(value);

        public static int SqLength(IntPtr handle) => Entry.Run(() => ListOf(handle).Count, Failed);

        public static int SqContains(IntPtr handle, VariantArg* value) =>
            Entry.Run(() => ListSemantics.Contains(ListOf(handle), ValueOf(value)), Failed);

        public static int CountOf(IntPtr handle, VariantArg* value) =>
            Entry.Run(() => ListSemantics.CountOf(ListOf(handle), ValueOf(value)), Failed);

        public static int SqGetItem(IntPtr handle, int index, IntPtr* item) =>
            Entry.Run(() => ListSemantics.GetItem(ListOf(handle), index, item), Failed);

        public static IntPtr SqGetItemNoCheck(IntPtr handle, int index) =>
            Entry.Run(() => ListSemantics.GetItemNoCheck(ListOf(handle), index));

        public static int SqSetItem(IntPtr handle, int index, VariantArg* value) =>
            Entry.Run(() => ListSemantics.SetItem(ListOf(handle), index, ValueOf(value)), Failed);

        public static void SqSetItemNoCheck(IntPtr handle, int index, VariantArg* value) =>
            Run(() => ListOf(handle)[index] = ValueOf(value));

        public static void Add(IntPtr handle, VariantArg* value) => Run(() => ListOf(handle).Add(ValueOf(value)));

        public static void Insert(IntPtr handle, int index, VariantArg* value) =>
            Run(() => ListSemantics.Insert(ListOf(handle), index, ValueOf(value)));

        public static int Remove(IntPtr handle, VariantArg* value) =>
            Entry.Run(() => ListSemantics.Remove(ListOf(handle), ValueOf(value)), Failed);

        public static int RemoveAt(IntPtr handle, int index) =>
            Entry.Run(() => ListSemantics.RemoveAt(ListOf(handle), index), Failed);

        public static int Pop(IntPtr handle, int indexGiven, int index, IntPtr* item) =>
            Entry.Run(() => ListSemantics.Pop(ListOf(handle), indexGiven != 0, index, item), Failed);

        public static void Clear(IntPtr handle) => Run(() => ListOf(handle).Clear());

        public static int SqInplaceConcat(IntPtr handle, VariantArg* other) =>
            Entry.Run(() => ListSemantics.InplaceConcat(ListOf(handle), ValueOf(other)), Failed);

        public static void SqInplaceRepeat(IntPtr handle, int count) =>
            Run(() => ListSemantics.InplaceRepeat(ListOf(handle), count));

        public static int MpSetItems(IntPtr handle, VariantArg* source, int start, int count, int step) =>
            Entry.Run(() => ListSemantics.SetItems(ListOf(handle), ValueOf(source), start, count, step), Failed);

        public static void MpRemoveItems(IntPtr handle, int start, int count, int step) =>
            Run(() => ListSemantics.RemoveItems(ListOf(handle), start, count, step));

        public static void Reverse(IntPtr handle) => Run(() => ListSemantics.Reverse(ListOf(handle)));

        public static void Sort(IntPtr handle, int reverse) => Run(() => ListSemantics.Sort(ListOf(handle), reverse != 0));

        public static int IndexBy(IntPtr handle, int startGiven, int start, int stopGiven, int stop, VariantArg* value) =>
            Entry.Run(() => ListSemantics.IndexBy(ListOf(handle), startGiven != 0, start, stopGiven != 0, stop, ValueOf(value)), Failed);

        public static void Run(Action body) => Entry.Run(() =>
        {
            body();
            return 0;
        });
    }
}
