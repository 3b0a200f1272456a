using System;

namespace Vexlor.Tandro.Interop
{
    /// <summary>
    /// The module's callbacks on Python iterators, collections, lists,
    /// sequences and file objects: tables 3 to 7 of
    /// <see cref="Python.StaticTables"/>, each function at its slot. The
    /// object a callback works on is borrowed; a value passed in is a new
    /// reference that the callback consumes; an item read for .NET comes as
    /// a variant, with its new reference (when there is one) in `keep`.
    /// </summary>
    internal static unsafe class PyTables
    {
        private const int IterTable = 3, CollectionTable = 4, ListTable = 5, SequenceTable = 6, RawIoTable = 7;

        private static IntPtr Slot(int table, int slot)
        {
            if (Python.StaticTables == null)
                throw new InvalidOperationException("the Python callback tables were not handed over");
            IntPtr fn = ((IntPtr*)Python.StaticTables[table])[slot];
            if (fn == IntPtr.Zero)
                throw new NotSupportedException($"the Python module offers no callback in slot {slot} of table {table}");
            return fn;
        }

        // Iterators: 0 item, 1 end, 2 error.
        public static delegate* unmanaged[Cdecl]<IntPtr, IntPtr*, VariantArg*, int> IterNext =>
            (delegate* unmanaged[Cdecl]<IntPtr, IntPtr*, VariantArg*, int>)Slot(IterTable, 0);

        // Collections.
        public static delegate* unmanaged[Cdecl]<IntPtr, int> ListLength =>
            (delegate* unmanaged[Cdecl]<IntPtr, int>)Slot(CollectionTable, 0);
        public static delegate* unmanaged[Cdecl]<IntPtr, int, int> RemoveAt =>
            (delegate* unmanaged[Cdecl]<IntPtr, int, int>)Slot(CollectionTable, 1);
        public static delegate* unmanaged[Cdecl]<IntPtr, int> Clear =>
            (delegate* unmanaged[Cdecl]<IntPtr, int>)Slot(CollectionTable, 2);
        public static delegate* unmanaged[Cdecl]<IntPtr, int> SequenceLength =>
            (delegate* unmanaged[Cdecl]<IntPtr, int>)Slot(CollectionTable, 3);
        public static delegate* unmanaged[Cdecl]<IntPtr, IntPtr> GetEnumerator =>
            (delegate* unmanaged[Cdecl]<IntPtr, IntPtr>)Slot(CollectionTable, 4);
        public static delegate* unmanaged[Cdecl]<IntPtr, int> ObjectLength =>
            (delegate* unmanaged[Cdecl]<IntPtr, int>)Slot(CollectionTable, 5);

        // Lists: element codes 0 done, -2 IndexError, -1 other errors.
        public static delegate* unmanaged[Cdecl]<IntPtr, int, IntPtr*, VariantArg*, int> ListGetItem =>
            (delegate* unmanaged[Cdecl]<IntPtr, int, IntPtr*, VariantArg*, int>)Slot(ListTable, 0);
        public static delegate* unmanaged[Cdecl]<IntPtr, int, IntPtr, int> ListSetItem =>
            (delegate* unmanaged[Cdecl]<IntPtr, int, IntPtr, int>)Slot(ListTable, 1);
        public static delegate* unmanaged[Cdecl]<IntPtr, IntPtr, int> ListAdd =>
            (delegate* unmanaged[Cdecl]<IntPtr, IntPtr, int>)Slot(ListTable, 2);
        public static delegate* unmanaged[Cdecl]<IntPtr, int, IntPtr, int> ListInsert =>
            (delegate* unmanaged[Cdecl]<IntPtr, int, IntPtr, int>)Slot(ListTable, 3);
        public static delegate* unmanaged[Cdecl]<IntPtr, IntPtr, int> ListRemove =>
            (delegate* unmanaged[Cdecl]<IntPtr, IntPtr, int>)Slot(ListTable, 4);
        public static delegate* unmanaged[Cdecl]<IntPtr, IntPtr, int> ListContains =>
            (delegate* unmanaged[Cdecl]<IntPtr, IntPtr, int>)Slot(ListTable, 5);
        public static delegate* unmanaged[Cdecl]<IntPtr, IntPtr, int> ListIndexOf =>
            (delegate* unmanaged[Cdecl]<IntPtr, IntPtr, int>)Slot(ListTable, 6);

        // Sequences.
        public static delegate* unmanaged[Cdecl]<IntPtr, int, IntPtr*, VariantArg*, int> SequenceGetItem =>
            (delegate* unmanaged[Cdecl]<IntPtr, int, IntPtr*, VariantArg*, int>)Slot(SequenceTable, 0);
        public static delegate* unmanaged[Cdecl]<IntPtr, IntPtr, int> SequenceContains =>
            (delegate* unmanaged[Cdecl]<IntPtr, IntPtr, int>)Slot(SequenceTable, 1);
        public static delegate* unmanaged[Cdecl]<IntPtr, IntPtr, int> SequenceIndexOf =>
            (delegate* unmanaged[Cdecl]<IntPtr, IntPtr, int>)Slot(SequenceTable, 2);

        // File objects.
        public static delegate* unmanaged[Cdecl]<IntPtr, byte*, int, int> RawWrite =>
            (delegate* unmanaged[Cdecl]<IntPtr, byte*, int, int>)Slot(RawIoTable, 0);
        public static delegate* unmanaged[Cdecl]<IntPtr, int, int> RawWriteByte =>
            (delegate* unmanaged[Cdecl]<IntPtr, int, int>)Slot(RawIoTable, 1);
        public static delegate* unmanaged[Cdecl]<IntPtr, byte*, int, int> RawRead =>
            (delegate* unmanaged[Cdecl]<IntPtr, byte*, int, int>)Slot(RawIoTable, 2);
        public static delegate* unmanaged[Cdecl]<IntPtr, int> RawReadByte =>
            (delegate* unmanaged[Cdecl]<IntPtr, int>)Slot(RawIoTable, 3);
        public static delegate* unmanaged[Cdecl]<IntPtr, long, int, long> RawSeek =>
            (delegate* unmanaged[Cdecl]<IntPtr, long, int, long>)Slot(RawIoTable, 4);
        public static delegate* unmanaged[Cdecl]<IntPtr, long, int> RawTruncate =>
            (delegate* unmanaged[Cdecl]<IntPtr, long, int>)Slot(RawIoTable, 5);
        public static delegate* unmanaged[Cdecl]<IntPtr, int> RawFlush =>
            (delegate* unmanaged[Cdecl]<IntPtr, int>)Slot(RawIoTable, 6);
        public static delegate* unmanaged[Cdecl]<IntPtr, int> RawClose =>
            (delegate* unmanaged[Cdecl]<IntPtr, int>)Slot(RawIoTable, 7);
        public static delegate* unmanaged[Cdecl]<IntPtr, int> RawReadable =>
            (delegate* unmanaged[Cdecl]<IntPtr, int>)Slot(RawIoTable, 8);
        public static delegate* unmanaged[Cdecl]<IntPtr, int> RawWritable =>
            (delegate* unmanaged[Cdecl]<IntPtr, int>)Slot(RawIoTable, 9);
        public static delegate* unmanaged[Cdecl]<IntPtr, int> RawSeekable =>
            (delegate* unmanaged[Cdecl]<IntPtr, int>)Slot(RawIoTable, 10);
        public static delegate* unmanaged[Cdecl]<IntPtr, long> RawTell =>
            (delegate* unmanaged[Cdecl]<IntPtr, long>)Slot(RawIoTable, 11);
        public static delegate* unmanaged[Cdecl]<IntPtr, long> RawLength =>
            (delegate* unmanaged[Cdecl]<IntPtr, long>)Slot(RawIoTable, 12);
    }
}
