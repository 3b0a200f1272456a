using System;
using System.Collections;

namespace Vexlor.Tandro.Interop
{
    /// <summary>What the IList proxies over Python lists and sequences share.</summary>
    public abstract class PyIndexedProxy : PyLent
    {
        protected PyIndexedProxy(IntPtr obj) : base(obj) { }

        public abstract int Count { get; }
        public abstract object this[int index] { get; set; }
        public bool IsSynchronized => false;
        public object SyncRoot => this;

        public void CopyTo(Array array, int index)
        {
            for (int i = 0, count = Count; i < count; i++)
                array.SetValue(this[i], index + i);
        }

        /// <summary>Reads the length anew at each step, as Python iteration of a sequence does.</summary>
        public IEnumerator GetEnumerator()
        {
            for (int i = 0; i < Count; i++)
                yield return this[i];
        }

        protected int Length(int count)
        {
            Check(count >= 0, "len");
            return count;
        }

        /// <summary>-2 is the object's IndexError, turned into the .NET exception.</summary>
        protected void ElementCode(int code, int index, string callback)
        {
            if (code == -2)
            {
                Python.TakePendingError();
                throw new ArgumentOutOfRangeException(nameof(index), index, "index out of range");
            }
            Check(code == 0, callback);
        }
    }

    /// <summary>
    /// An IList over a Python list lent for one call; every operation reads
    /// or changes the Python list itself.
    /// </summary>
    public sealed unsafe class PyListProxy : PyIndexedProxy, IList
    {
        public PyListProxy(IntPtr list) : base(list) { }

        public override int Count => Length(PyTables.ListLength(Object));

        public bool IsFixedSize => false;
        public bool IsReadOnly => false;

        public override object this[int index]
        {
            get
            {
                VariantArg item = default;
                IntPtr keep = IntPtr.Zero;
                ElementCode(PyTables.ListGetItem(Object, index, &keep, &item), index, "getitem");
                return PyElements.FromVariant(&item, keep);
            }
            set => ElementCode(PyTables.ListSetItem(Object, index, PyElements.ToPython(value)), index, "setitem");
        }

        public int Add(object value)
        {
            int count = PyTables.ListAdd(Object, PyElements.ToPython(value));
            Check(count >= 0, "append");
            return count - 1;
        }

        public void Insert(int index, object value)
        {
            // list.insert would take a negative or too large index as Python does.
            if (index < 0 || index > Count)
                throw new ArgumentOutOfRangeException(nameof(index), index, "insertion index out of range");
            ElementCode(PyTables.ListInsert(Object, index, PyElements.ToPython(value)), index, "insert");
        }

        public void Remove(object value)
        {
            // IList.Remove of a missing value does nothing; list.remove raises.
            int index = IndexOf(value);
            if (index >= 0)
                RemoveAt(index);
        }

        public void RemoveAt(int index)
        {
            // list.pop would count a negative index from the end.
            if (index < 0)
                throw new ArgumentOutOfRangeException(nameof(index), index, "list index out of range");
            ElementCode(PyTables.RemoveAt(Object, index), index, "pop");
        }

        public void Clear() => Check(PyTables.Clear(Object) == 0, "clear");

        public bool Contains(object value)
        {
            int found = PyTables.ListContains(Object, PyElements.ToPython(value));
            Check(found >= 0, "index");
            return found == 1;
        }

        public int IndexOf(object value)
        {
            int index = PyTables.ListIndexOf(Object, PyElements.ToPython(value));
            Check(index >= -1, "index");
            return index;
        }

    }

    /// <summary>A read-only IList over a Python sequence lent for one call.</summary>
    public sealed unsafe class PySequenceProxy : PyIndexedProxy, IList
    {
        public PySequenceProxy(IntPtr sequence) : base(sequence) { }

        public override int Count => Length(PyTables.SequenceLength(Object));

        public bool IsFixedSize => true;
        public bool IsReadOnly => true;

        public override object this[int index]
        {
            get
            {
                VariantArg item = default;
                IntPtr keep = IntPtr.Zero;
                ElementCode(PyTables.SequenceGetItem(Object, index, &keep, &item), index, "getitem");
                return PyElements.FromVariant(&item, keep);
            }
            set => throw new NotSupportedException("a Python sequence is read-only here");
        }

        public bool Contains(object value)
        {
            int found = PyTables.SequenceContains(Object, PyElements.ToPython(value));
            Check(found >= 0, "==");
            return found == 1;
        }

        public int IndexOf(object value)
        {
            int index = PyTables.SequenceIndexOf(Object, PyElements.ToPython(value));
            Check(index >= -1, "==");
            return index;
        }

        public int Add(object value) => throw new NotSupportedException("a Python sequence is read-only here");
        public void Insert(int index, object value) => throw new NotSupportedException("a Python sequence is read-only here");
        public void Remove(object value) => throw new NotSupportedException("a Python sequence is read-only here");
        public void RemoveAt(int index) => throw new NotSupportedException("a Python sequence is read-only here");
        public void Clear() => throw new NotSupportedException("a Python sequence is read-only here");
    }
}
