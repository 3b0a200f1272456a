using System;
using System.Collections;
using System.Collections.Generic;
using System.Linq;

namespace Vexlor.Tandro.Interop
{
    /// <summary>
    /// Python's list operations over a .NET IList (arrays and array lists
    /// included), as the list wrappers of the Python module ask for them.
    /// Values are compared with object.Equals; element results are new
    /// Python objects, or what a typed wrapper's `deliver` makes of them.
    /// </summary>
    internal static unsafe class ListSemantics
    {
        // Element codes.
        public const int Done = 0, Empty = 1, OutOfRange = 2;

        private static bool InRange(IList list, int index) => index >= 0 && index < list.Count;

        public static int GetItem(IList list, int index, IntPtr* item, Func<object, IntPtr> deliver = null)
        {
            if (!InRange(list, index))
                return OutOfRange;
            *item = (deliver ?? PyElements.ToPython)(list[index]);
            return Done;
        }

        public static IntPtr GetItemNoCheck(IList list, int index, Func<object, IntPtr> deliver = null) =>
            (deliver ?? PyElements.ToPython)(list[index]);

        public static int SetItem(IList list, int index, object value)
        {
            if (!InRange(list, index))
                return OutOfRange;
            list[index] = value;
            return Done;
        }

        public static int RemoveAt(IList list, int index)
        {
            if (!InRange(list, index))
                return OutOfRange;
            list.RemoveAt(index);
            return Done;
        }

        /// <summary>Removes and returns the item at index (the last when not given).</summary>
        public static int Pop(IList list, bool indexGiven, int index, IntPtr* item, Func<object, IntPtr> deliver = null)
        {
            int count = list.Count;
            if (count == 0)
                return Empty;
            if (!indexGiven)
                index = count - 1;
            else if (index < 0)
                index += count;
            if (index < 0 || index >= count)
                return OutOfRange;
            object value = list[index];
            list.RemoveAt(index);
            *item = (deliver ?? PyElements.ToPython)(value);
            return Done;
        }

        /// <summary>Inserts as list.insert does: a negative index counts from the end, any index is clamped.</summary>
        public static void Insert(IList list, int index, object value)
        {
            int count = list.Count;
            if (index < 0)
                index = Math.Max(index + count, 0);
            list.Insert(Math.Min(index, count), value);
        }

        public static int Remove(IList list, object value)
        {
            int index = IndexOf(list, value, 0, list.Count);
            if (index < 0)
                return 0;
            list.RemoveAt(index);
            return 1;
        }

        /// <summary>The first index of value in [start, stop), bounds as in a slice; -1 when absent.</summary>
        public static int IndexBy(IList list, bool startGiven, int start, bool stopGiven, int stop, object value)
        {
            int count = list.Count;
            start = startGiven ? Bound(start, count) : 0;
            stop = stopGiven ? Bound(stop, count) : count;
            return IndexOf(list, value, start, stop);
        }

        private static int Bound(int index, int count) => index < 0 ? Math.Max(index + count, 0) : Math.Min(index, count);

        private static int IndexOf(IList list, object value, int start, int stop)
        {
            for (int i = start; i < stop && i < list.Count; i++)
                if (Equals(list[i], value))
                    return i;
            return -1;
        }

        public static int Contains(IEnumerable items, object value) => items.Cast<object>().Any(item => Equals(item, value)) ? 1 : 0;

        public static int CountOf(IEnumerable items, object value) => items.Cast<object>().Count(item => Equals(item, value));

        /// <summary>
        /// Assigns the source's items to start, start + step, ...; 0, with
        /// nothing written, when the source is no list of count items the
        /// list accepts.
        /// </summary>
        public static int SetItems(IList list, object source, int start, int count, int step, Func<object, bool> accepts = null)
        {
            if (source is not IList items || items.Count != count)
                return 0;
            // A copy first: the source may be the list itself.
            object[] values = items.Cast<object>().ToArray();
            if (accepts != null && !values.All(accepts))
                return 0;
            for (int j = 0; j < count; j++)
                list[start + j * step] = values[j];
            return 1;
        }

        /// <summary>Removes count items from start down by a negative step.</summary>
        public static void RemoveItems(IList list, int start, int count, int step)
        {
            for (int j = 0; j < count; j++)
                list.RemoveAt(start + j * step);
        }

        /// <summary>
        /// Appends every item of another .NET enumerable; 0, with nothing
        /// appended, when other is none or holds an item the list does not
        /// accept (the caller then appends item by item itself).
        /// </summary>
        public static int InplaceConcat(IList list, object other, Func<object, bool> accepts = null)
        {
            if (other is not IEnumerable items || other is string)
                return 0;
            object[] values = items.Cast<object>().ToArray();
            if (accepts != null && !values.All(accepts))
                return 0;
            foreach (object item in values)
                list.Add(item);
            return 1;
        }

        /// <summary>The list repeated in place: count copies of its items, none for count ≤ 0.</summary>
        public static void InplaceRepeat(IList list, int count)
        {
            if (count <= 0)
            {
                list.Clear();
                return;
            }
            object[] items = list.Cast<object>().ToArray();
            long total = (long)items.Length * count;
            if (total > Array.MaxLength)
                throw new OutOfMemoryException($"a list of {total} items is too large");
            for (int c = 1; c < count; c++)
                foreach (object item in items)
                    list.Add(item);
        }

        public static void Reverse(IList list) => Store(list, list.Cast<object>().Reverse().ToArray());

        /// <summary>A stable sort by the items' own ordering, as list.sort; strings by code point, as Python orders them.</summary>
        public static void Sort(IList list, bool reverse)
        {
            IEnumerable<object> items = list.Cast<object>();
            Store(list, (reverse ? items.OrderByDescending(item => item, s_pythonOrder) : items.OrderBy(item => item, s_pythonOrder)).ToArray());
        }

        private static readonly Comparer<object> s_pythonOrder = Comparer<object>.Create((x, y) =>
            x is string a && y is string b ? CompareCodePoints(a, b) : Comparer<object>.Default.Compare(x, y));

        /// <summary>Orders two strings by their code points (the default string order follows the culture).</summary>
        private static int CompareCodePoints(string a, string b)
        {
            for (int i = 0; i < a.Length && i < b.Length;)
            {
                int x = CodePointAt(a, i), y = CodePointAt(b, i);
                if (x != y)
                    return x.CompareTo(y);
                i += x > char.MaxValue ? 2 : 1;
            }
            return a.Length.CompareTo(b.Length);
        }

        /// <summary>A lone surrogate stands for itself, as in a Python str.</summary>
        private static int CodePointAt(string s, int i) => char.IsSurrogatePair(s, i) ? char.ConvertToUtf32(s[i], s[i + 1]) : s[i];

        private static void Store(IList list, object[] items)
        {
            for (int i = 0; i < items.Length; i++)
                list[i] = items[i];
        }
    }
}
