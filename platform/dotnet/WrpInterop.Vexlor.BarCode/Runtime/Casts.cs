using System;
using System.Runtime.CompilerServices;

namespace Vexlor.Tandro.Interop
{
    /// <summary>
    /// The cast protocol of every wrapped class T. Cast codes: 0 the object is
    /// no T, 1 it is one (the result is the same object), -1 a failure raised
    /// on the Python side.
    /// </summary>
    public static unsafe class Casts
    {
        public const int NoCast = 0;
        public const int SameObject = 1;
        public const int Failed = -1;

        public static int TypeOf(Type type, IntPtr* typeHandle)
        {
            try
            {
                *typeHandle = Handles.Alloc(type);
                return 1;
            }
            catch (Exception e)
            {
                return Python.Fail<int>(e);
            }
        }

        public static int CastTo<T>(VariantArg* source, IntPtr* result)
        {
            try
            {
                return Cast<T>(Variants.ToObject(source), result);
            }
            catch (Exception e)
            {
                Python.Raise(e);
                return Failed;
            }
        }

        public static int CastAs<T>(IntPtr source, IntPtr* result)
        {
            try
            {
                return Cast<T>(Handles.Get(source), result);
            }
            catch (Exception e)
            {
                Python.Raise(e);
                return Failed;
            }
        }

        /// <summary>The object behind the handle taken as a T, or an InvalidCastException.</summary>
        public static int ReInterpret<T>(IntPtr source, IntPtr* result)
        {
            try
            {
                object value = Handles.GetOrNull(source);
                *result = value is null ? IntPtr.Zero : Handles.Alloc((T)value);
                return 1;
            }
            catch (Exception e)
            {
                return Python.Fail<int>(e);
            }
        }

        public static int IsAssignable<T>(IntPtr source)
        {
            try
            {
                return Handles.Get(source) is T ? 1 : 0;
            }
            catch (Exception e)
            {
                return Python.Fail<int>(e);
            }
        }

        private static int Cast<T>(object value, IntPtr* result)
        {
            if (value is not T typed)
                return NoCast;
            *result = Handles.Alloc(typed);
            return SameObject;
        }
    }

    /// <summary>The cast protocol of every wrapped enumeration E, whose values
    /// travel as their underlying integer V.</summary>
    public static unsafe class EnumCasts
    {
        public static int TypeOf<E>(IntPtr* typeHandle) where E : struct, Enum => Casts.TypeOf(typeof(E), typeHandle);

        public static int CastTo<E, V>(VariantArg* source, V* result) where E : struct, Enum where V : unmanaged
        {
            try
            {
                return Cast<E, V>(Variants.ToObject(source), result);
            }
            catch (Exception e)
            {
                Python.Raise(e);
                return Casts.Failed;
            }
        }

        public static int CastAs<E, V>(IntPtr source, V* result) where E : struct, Enum where V : unmanaged
        {
            try
            {
                return Cast<E, V>(Handles.Get(source), result);
            }
            catch (Exception e)
            {
                Python.Raise(e);
                return Casts.Failed;
            }
        }

        /// <summary>An E, or a number taken as one.</summary>
        public static int ReInterpret<E, V>(IntPtr source, V* result) where E : struct, Enum where V : unmanaged
        {
            try
            {
                E value = (E)Enum.ToObject(typeof(E), Handles.Get(source));
                *result = Unsafe.As<E, V>(ref value);
                return 1;
            }
            catch (Exception e)
            {
                return Python.Fail<int>(e);
            }
        }

        /// <summary>A handle of the boxed .NET value.</summary>
        public static int AsUniEnum<E>(long value, IntPtr* result) where E : struct, Enum
        {
            try
            {
                *result = Handles.Alloc(Enum.ToObject(typeof(E), value));
                return 1;
            }
            catch (Exception e)
            {
                return Python.Fail<int>(e);
            }
        }

        public static int IsAssignable<E>(IntPtr source) where E : struct, Enum => Casts.IsAssignable<E>(source);

        public static int GetType<E>(long value, IntPtr* result) where E : struct, Enum
        {
            try
            {
                *result = Handles.Alloc(Enum.ToObject(typeof(E), value).GetType());
                return 1;
            }
            catch (Exception e)
            {
                return Python.Fail<int>(e);
            }
        }

        private static int Cast<E, V>(object value, V* result) where E : struct, Enum where V : unmanaged
        {
            if (value is not E typed)
                return Casts.NoCast;
            *result = Unsafe.As<E, V>(ref typed);
            return Casts.SameObject;
        }
    }
}
