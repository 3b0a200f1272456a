using System;

namespace Vexlor.Tandro.Interop
{
    /// <summary>
    /// The cast entries every built-in wrapper class binds, for the .NET type
    /// T it stands for. Cast codes: 1 cast (a null reference included), 0 no
    /// cast, -1 failed with the error raised on the Python side.
    /// </summary>
    internal static unsafe class BuiltinCasts<T> where T : class
    {
        private const int Cast = 1, NoCast = 0, Failed = -1;

        /// <summary>Whether the wrapper's value can be used as a T.</summary>
        public static int IsAssignable(VariantArg* value) => Entry.Run(() => Variants.ToObject(value) is T ? 1 : 0);

        public static int IsAssignable(IntPtr handle) => Entry.Run(() => Handles.GetOrNull(handle) is T ? 1 : 0);

        /// <summary>A new handle of typeof(T).</summary>
        public static int TypeOf(IntPtr* type) => Entry.Run(() =>
        {
            *type = Handles.Alloc(typeof(T));
            return 1;
        });

        /// <summary>A cast of the value, as C# casts: a null reference casts too.</summary>
        public static int CastTo(VariantArg* value, IntPtr* result) =>
            Entry.Run(() => Convert(Variants.ToObject(value), result, nullCasts: true), Failed);

        /// <summary>The `as` of the value: only an object that is a T.</summary>
        public static int CastAs(VariantArg* value, IntPtr* result) =>
            Entry.Run(() => Convert(Variants.ToObject(value), result, nullCasts: false), Failed);

        public static int CastAs(IntPtr handle, IntPtr* result) =>
            Entry.Run(() => Convert(Handles.GetOrNull(handle), result, nullCasts: false), Failed);

        /// <summary>The object behind the handle, which must be a T, under a new handle.</summary>
        public static int ReInterpretObj(IntPtr handle, IntPtr* result) => Entry.Run(() =>
        {
            *result = IntPtr.Zero;
            object value = Handles.GetOrNull(handle);
            if (value is null)
                return 1;
            if (value is not T)
                throw new InvalidCastException($"{value.GetType().FullName} is not {typeof(T).FullName}");
            *result = Handles.Alloc(value);
            return 1;
        });

        private static int Convert(object value, IntPtr* result, bool nullCasts)
        {
            *result = IntPtr.Zero;
            if (value is null)
                return nullCasts ? Cast : NoCast;
            if (value is not T)
                return NoCast;
            *result = Handles.Alloc(value);
            return Cast;
        }
    }
}
