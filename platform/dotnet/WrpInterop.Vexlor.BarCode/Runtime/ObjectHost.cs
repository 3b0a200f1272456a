using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace Vexlor.Tandro.Interop
{
    /// <summary>String form, hash, equality, run-time type and disposal of any
    /// .NET object behind a handle. Object and struct handles are served alike:
    /// a struct handle holds its boxed value.</summary>
    public static unsafe class ObjectHost
    {
        private static int ToString(IntPtr handle, IntPtr* result)
        {
            try
            {
                // A ToString() that gives no string is no string form at all:
                // the module then shows its own.
                string form = Handles.Get(handle).ToString();
                if (form is null)
                    return 0;
                IntPtr text = Python.NewStr(form);
                if (text == IntPtr.Zero)
                    return 0;
                *result = text;
                return 1;
            }
            catch (Exception e)
            {
                Python.Raise(e);
                return 0;
            }
        }

        private static int HashOf(IntPtr handle)
        {
            try
            {
                return Handles.Get(handle).GetHashCode();
            }
            catch (Exception e)
            {
                Python.Raise(e);
                return -1;
            }
        }

        private static int EqualsOf(IntPtr handle, VariantArg* other)
        {
            try
            {
                return Equals(Handles.Get(handle), Variants.ToObject(other)) ? 1 : 0;
            }
            catch (Exception e)
            {
                Python.Raise(e);
                return 0;
            }
        }

        private static int TypeOf(IntPtr handle, IntPtr* typeHandle)
        {
            try
            {
                *typeHandle = Handles.Alloc(Handles.Get(handle).GetType());
                return 1;
            }
            catch (Exception e)
            {
                Python.Raise(e);
                return 0;
            }
        }

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int ToStringOfObj(IntPtr handle, IntPtr* result) => ToString(handle, result);

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int ToStringOfStc(IntPtr handle, IntPtr* result) => ToString(handle, result);

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int GetHashOfObj(IntPtr handle) => HashOf(handle);

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int GetHashOfStc(IntPtr handle) => HashOf(handle);

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int IsEqualsOfObj(IntPtr handle, VariantArg* other) => EqualsOf(handle, other);

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int IsEqualsOfStc(IntPtr handle, VariantArg* other) => EqualsOf(handle, other);

        /// <summary>1 when the object is an instance of the System.Type in the variant.</summary>
        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int IsTypeOf(IntPtr handle, VariantArg* type)
        {
            try
            {
                return Variants.ToObject(type) is Type t && t.IsInstanceOfType(Handles.Get(handle)) ? 1 : 0;
            }
            catch (Exception e)
            {
                Python.Raise(e);
                return 0;
            }
        }

        /// <summary>The full type name of the variant's value, as a new str.</summary>
        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int GetTypeName(VariantArg* value, IntPtr* name)
        {
            try
            {
                IntPtr text = Python.NewStr(Variants.ToObject(value)?.GetType().FullName);
                if (text == IntPtr.Zero)
                    return 0;
                *name = text;
                return 1;
            }
            catch (Exception e)
            {
                Python.Raise(e);
                return 0;
            }
        }

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int GetObjType(IntPtr handle, IntPtr* typeHandle) => TypeOf(handle, typeHandle);

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int GetStcType(IntPtr handle, IntPtr* typeHandle) => TypeOf(handle, typeHandle);

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static void Dispose(IntPtr handle)
        {
            try
            {
                (Handles.Get(handle) as IDisposable)?.Dispose();
            }
            catch (Exception e)
            {
                Python.Raise(e);
            }
        }
    }
}
