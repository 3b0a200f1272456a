using System;

namespace Vexlor.Tandro.Interop
{
    /// <summary>
    /// Item read and assignment by position of an indexed .NET collection, for
    /// the item slots of its wrapper. Result codes: 0 done, 2 no element at the
    /// index (the Python side raises IndexError), -1 a failure raised on the
    /// Python side.
    /// </summary>
    public static unsafe class Items
    {
        public const int Done = 0;
        public const int NoItem = 2;
        public const int Failed = -1;

        public static int Read<T>(IntPtr self, int index, IntPtr* result, Func<T, int> count, Func<T, int, object> get)
        {
            try
            {
                T target = Handles.Get<T>(self);
                if (index < 0 || index >= count(target))
                    return NoItem;
                *result = Handles.Alloc(get(target, index));
                return Done;
            }
            catch (Exception e)
            {
                Python.Raise(e);
                return Failed;
            }
        }

        public static int Write<T, E>(IntPtr self, int index, IntPtr element, Func<T, int> count, Action<T, int, E> set)
            where E : class
        {
            try
            {
                T target = Handles.Get<T>(self);
                if (index < 0 || index >= count(target))
                    return NoItem;
                set(target, index, Handles.GetOrNull<E>(element));
                return Done;
            }
            catch (Exception e)
            {
                Python.Raise(e);
                return Failed;
            }
        }
    }
}
