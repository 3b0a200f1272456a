using System;

namespace Vexlor.Tandro.Interop
{
    /// <summary>
    /// Elements crossing between .NET collections and Python: a .NET value as
    /// a new Python object, and a Python item read as a .NET value.
    /// </summary>
    public static unsafe class PyElements
    {
        private const int WriteTable = 1, WriteSystemObject = 0;

        /// <summary>
        /// A new reference to the Python form of a .NET value: None, a str,
        /// bool, int, float, Decimal, datetime, timedelta, UUID or one-char
        /// str for the values Python has, a bytearray for bytes, and a
        /// wrapper of the reflection Object type for any other object.
        /// </summary>
        public static IntPtr ToPython(object value)
        {
            IntPtr built = value switch
            {
                null => Python.None(),
                string s => Python.NewStr(s),
                bool b => PyValues.WriteBool(b),
                int i => PyValues.WriteInt32(i),
                uint u => PyValues.WriteUInt32(u),
                long l => PyValues.WriteInt64(l),
                ulong ul => PyValues.WriteUInt64(ul),
                short sh => PyValues.WriteInt32(sh),
                ushort us => PyValues.WriteInt32(us),
                byte by => PyValues.WriteInt32(by),
                sbyte sb => PyValues.WriteInt32(sb),
                double d => PyValues.WriteDouble(d),
                float f => PyValues.WriteDouble(f),
                decimal m => PyValues.WriteDecimal(m),
                char c => PyValues.WriteChar(c),
                DateTime dt => PyValues.WriteDateTime(dt),
                DateTimeOffset dto => PyValues.WriteDateTimeOffset(dto),
                TimeSpan ts => PyValues.WriteTimeSpan(ts),
                Guid g => PyValues.WriteGuid(g),
                byte[] bytes => Python.NewByteArray(bytes),
                _ => WrapObject(value),
            };
            if (built == IntPtr.Zero)
                throw new PyErrorPending(nameof(ToPython));
            return built;
        }

        // The Python side owns the new handle from here on.
        private static IntPtr WrapObject(object value)
        {
            if (Python.StaticTables == null)
                throw new InvalidOperationException("the Python callback tables were not handed over");
            var wrap = (delegate* unmanaged[Cdecl]<IntPtr, IntPtr>)((IntPtr*)Python.StaticTables[WriteTable])[WriteSystemObject];
            return wrap(Handles.Alloc(value));
        }

        /// <summary>
        /// The .NET value of an item that a callback read into a variant. The
        /// item's reference in <paramref name="keep"/> (when there is one) is
        /// released once the value is read.
        /// </summary>
        public static object FromVariant(VariantArg* item, IntPtr keep)
        {
            try
            {
                return Variants.ToObject(item);
            }
            finally
            {
                if (keep != IntPtr.Zero)
                    Python.DecRef(keep);
            }
        }
    }
}
