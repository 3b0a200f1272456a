using System;
using System.Collections;
using System.Collections.Generic;
using System.Linq;
using Vexlor.Tandro.Interop;

namespace Vexlor.Tandro.Generic
{
    /// <summary>
    /// How the elements of one typed collection cross: the element argument
    /// an entry receives, the element slot a Python callback fills, and what
    /// an entry delivers for an element.
    /// </summary>
    public unsafe interface IElementForm<T>
    {
        /// <summary>The element an entry argument stands for.</summary>
        static abstract T Read(IntPtr argument);

        /// <summary>The element a Python element callback wrote into its slot.</summary>
        static abstract T ReadSlot(void* slot);

        /// <summary>A new handle, or a new Python object, for the element.</summary>
        static abstract IntPtr Deliver(T value);

        /// <summary>Whether a .NET value may stand in a collection of T.</summary>
        static abstract bool Accepts(object value);
    }

    /// <summary>Strings: a view of a Python str in, a new Python str out.</summary>
    public unsafe struct StringForm : IElementForm<string>
    {
        public static string Read(IntPtr argument) => ((PyStringArg*)argument)->Decode();

        public static string ReadSlot(void* slot) => throw new NotSupportedException("strings are read as views");

        public static IntPtr Deliver(string value)
        {
            IntPtr built = Python.NewStr(value);
            if (built == IntPtr.Zero)
                throw new PyErrorPending(nameof(Python.NewStr));
            return built;
        }

        public static bool Accepts(object value) => value is null or string;
    }

    /// <summary>Class elements: a borrowed handle in (null for None), a new handle out.</summary>
    public unsafe struct ReferenceForm<T> : IElementForm<T> where T : class
    {
        public static T Read(IntPtr argument) => Handles.GetOrNull<T>(argument);

        public static T ReadSlot(void* slot) => Handles.GetOrNull<T>(*(IntPtr*)slot);

        public static IntPtr Deliver(T value) => Handles.Alloc(value);

        public static bool Accepts(object value) => value is null or T;
    }

    /// <summary>Struct elements of the drawing module: a VariantArg (struct handle) in, a new handle out.</summary>
    public unsafe struct ValueForm<T> : IElementForm<T> where T : struct
    {
        public static T Read(IntPtr argument) => Handles.Get<T>(((VariantArg*)argument)->Value);

        public static T ReadSlot(void* slot) => Handles.Get<T>(((VariantArg*)slot)->Value);

        public static IntPtr Deliver(T value) => Handles.Alloc(value);

        public static bool Accepts(object value) => value is T;
    }

    /// <summary>
    /// The entry bodies of the typed list and array classes over a List&lt;T&gt;
    /// or T[] behind a handle: Python's list operations of
    /// <see cref="ListSemantics"/>, with elements read and delivered by the form.
    /// </summary>
    internal static unsafe class GenericBodies<TCollection, T, TForm>
        where TCollection : class, IList
        where TForm : IElementForm<T>
    {
        private const int Failed = -1;

        private static TCollection Of(IntPtr handle) => Handles.Get<TCollection>(handle);

        private static object Value(IntPtr element) => TForm.Read(element);

        private static IntPtr Deliver(object value) => TForm.Deliver((T)value);

        private static bool Accepts(object value) => TForm.Accepts(value);

        public static int SqLength(IntPtr handle) => Entry.Run(() => Of(handle).Count, Failed);

        public static void Add(IntPtr handle, IntPtr element) => Run(() => Of(handle).Add(Value(element)));

        public static int Remove(IntPtr handle, IntPtr element) =>
            Entry.Run(() => ListSemantics.Remove(Of(handle), Value(element)), Failed);

        public static void Clear(IntPtr handle) => Run(() => Of(handle).Clear());

        public static int SqContains(IntPtr handle, IntPtr element) =>
            Entry.Run(() => ListSemantics.Contains(Of(handle), Value(element)), Failed);

        public static int SqGetItem(IntPtr handle, int index, IntPtr* element) =>
            Entry.Run(() => ListSemantics.GetItem(Of(handle), index, element, Deliver), Failed);

        public static IntPtr SqGetItemNoCheck(IntPtr handle, int index) =>
            Entry.Run(() => ListSemantics.GetItemNoCheck(Of(handle), index, Deliver));

        public static int SqSetItem(IntPtr handle, int index, IntPtr element) =>
            Entry.Run(() => ListSemantics.SetItem(Of(handle), index, Value(element)), Failed);

        public static void SqSetItemNoCheck(IntPtr handle, int index, IntPtr element) =>
            Run(() => Of(handle)[index] = Value(element));

        public static void Insert(IntPtr handle, int index, IntPtr element) =>
            Run(() => ListSemantics.Insert(Of(handle), index, Value(element)));

        public static int RemoveAt(IntPtr handle, int index) =>
            Entry.Run(() => ListSemantics.RemoveAt(Of(handle), index), Failed);

        public static int Pop(IntPtr handle, int indexGiven, int index, IntPtr* element) =>
            Entry.Run(() => ListSemantics.Pop(Of(handle), indexGiven != 0, index, element, Deliver), Failed);

        /// <summary>1 when every item of the .NET source was appended; 0, with nothing appended, otherwise.</summary>
        public static int SqInplaceConcat(IntPtr handle, VariantArg* source) =>
            Entry.Run(() => ListSemantics.InplaceConcat(Of(handle), Variants.ToObject(source), Accepts), Failed);

        public static void SqInplaceRepeat(IntPtr handle, int count) =>
            Run(() => ListSemantics.InplaceRepeat(Of(handle), count));

        public static int MpSetItems(IntPtr handle, VariantArg* source, int start, int count, int step) =>
            Entry.Run(() => ListSemantics.SetItems(Of(handle), Variants.ToObject(source), start, count, step, Accepts), Failed);

        /// <summary>A run of step -1 comes with its lowest index; other steps with the highest.</summary>
        public static void MpRemoveItems(IntPtr handle, int start, int count, int step) => Run(() =>
        {
            if (Of(handle) is List<T> list && step == -1)
                list.RemoveRange(start, count);
            else
                ListSemantics.RemoveItems(Of(handle), start, count, step);
        });

        public static void Reverse(IntPtr handle) => Run(() => ListSemantics.Reverse(Of(handle)));

        public static void Sort(IntPtr handle, int reverse) => Run(() => ListSemantics.Sort(Of(handle), reverse != 0));

        public static int IndexBy(IntPtr handle, int startGiven, int start, int stopGiven, int stop, IntPtr element) =>
            Entry.Run(() => ListSemantics.IndexBy(Of(handle), startGiven != 0, start, stopGiven != 0, stop, Value(element)), Failed);

        public static int CountOf(IntPtr handle, IntPtr element) =>
            Entry.Run(() => ListSemantics.CountOf(Of(handle), Value(element)), Failed);

        /// <summary>The count is the number of items about to be added; more than a list can hold reserves nothing.</summary>
        public static void EnsureCapacity(IntPtr handle, int count) => Run(() =>
        {
            if (count > 0 && Of(handle) is List<T> list && count <= Array.MaxLength - list.Count)
                list.EnsureCapacity(list.Count + count);
        });

        private static void Run(Action body) => ListEntryBodies.Run(body);
    }

    /// <summary>The enumerable and enumerator entries of the typed collections.</summary>
    internal static unsafe class GenericEnumeration<T, TForm> where TForm : IElementForm<T>
    {
        private const int Failed = -1, Element = 0, End = 1;

        /// <summary>A new handle of an enumerator over the collection.</summary>
        public static int GetEnumerator(IntPtr handle, VariantArg* result) => Entry.Run(() =>
        {
            result->Kind = Variants.KindHandle;
            result->Value = Handles.Alloc(Handles.Get<IEnumerable<T>>(handle).GetEnumerator());
            return 0;
        }, Failed);

        public static int MoveNext(IntPtr handle, IntPtr* element) => Entry.Run(() =>
        {
            IEnumerator<T> enumerator = Handles.Get<IEnumerator<T>>(handle);
            if (!enumerator.MoveNext())
                return End;
            *element = TForm.Deliver(enumerator.Current);
            return Element;
        }, Failed);
    }

    /// <summary>
    /// A typed list or array argument: a .NET object (kind 0), or a Python
    /// list (kind 2) or sequence (kind 3) lent for the call, read now item by
    /// item through the element callbacks of its element type. Each element
    /// is resolved as soon as its callback returns, before Python code can run
    /// again and drop the item that lends it.
    /// </summary>
    internal static unsafe class GenericArguments<T, TForm> where TForm : IElementForm<T>
    {
        private const int KindList = 2, KindSequence = 3;

        public static T[] ToArray(VariantArg* argument, int listSlot, int sequenceSlot)
        {
            switch (argument->Kind)
            {
                case KindList:
                    return ReadList(argument->Value, listSlot);
                case KindSequence:
                    return ReadSequence(argument->Value, sequenceSlot);
                default:
                    object value = Handles.GetOrNull(argument->Value);
                    return value is null or T[] ? (T[])value : ((IEnumerable<T>)value).ToArray();
            }
        }

        public static List<T> ToList(VariantArg* argument, int listSlot, int sequenceSlot)
        {
            switch (argument->Kind)
            {
                case KindList:
                    return new List<T>(ReadList(argument->Value, listSlot));
                case KindSequence:
                    return new List<T>(ReadSequence(argument->Value, sequenceSlot));
                default:
                    object value = Handles.GetOrNull(argument->Value);
                    return value is null or List<T> ? (List<T>)value : new List<T>((IEnumerable<T>)value);
            }
        }

        private static IntPtr Callback(int slot)
        {
            if (Python.GenericTables == null)
                throw new InvalidOperationException("the Python element callbacks were not handed over");
            IntPtr fn = slot < 0 ? IntPtr.Zero : ((IntPtr*)Python.GenericTables[slot])[0];
            if (fn == IntPtr.Zero)
                throw new NotSupportedException($"the Python module offers no element callback in slot {slot}");
            return fn;
        }

        private static T[] ReadList(IntPtr list, int slot)
        {
            var read = (delegate* unmanaged[Cdecl]<IntPtr, int, void*, int>)Callback(slot);
            int count = Count(PyTables.ListLength(list));
            var items = new T[count];
            for (int i = 0; i < count; i++)
            {
                VariantArg element = default;
                Code(read(list, i, &element), i);
                items[i] = TForm.ReadSlot(&element);
            }
            return items;
        }

        private static T[] ReadSequence(IntPtr sequence, int slot)
        {
            var read = (delegate* unmanaged[Cdecl]<IntPtr, int, IntPtr*, void*, int>)Callback(slot);
            int count = Count(PyTables.SequenceLength(sequence));
            var items = new T[count];
            for (int i = 0; i < count; i++)
            {
                VariantArg element = default;
                IntPtr item = IntPtr.Zero;
                Code(read(sequence, i, &item, &element), i);
                try
                {
                    items[i] = TForm.ReadSlot(&element);
                }
                finally
                {
                    Python.DecRef(item);
                }
            }
            return items;
        }

        private static int Count(int count) => count >= 0 ? count : throw new PyErrorPending("len");

        /// <summary>-2 (IndexError) and -1 leave the Python exception pending: it surfaces to the caller.</summary>
        private static void Code(int code, int index)
        {
            if (code != 0)
                throw new PyErrorPending($"element {index}");
        }
    }
}
