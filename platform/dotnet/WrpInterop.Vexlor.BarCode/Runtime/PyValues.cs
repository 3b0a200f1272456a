using System;

namespace Vexlor.Tandro.Interop
{
    /// <summary>
    /// A callback of the Python module failed and left its Python exception
    /// pending. An entry that meets it returns its neutral value and raises
    /// nothing more: the Python caller sees the original exception.
    /// </summary>
    public sealed class PyErrorPending : Exception
    {
        public PyErrorPending(string callback) : base($"the Python callback '{callback}' failed") { }
    }

    /// <summary>Runs the body of an entry: no exception ever leaves it.</summary>
    public static class Entry
    {
        public static T Run<T>(Func<T> body, T failed = default)
        {
            try
            {
                return body();
            }
            catch (Exception e)
            {
                Python.Raise(e);
                return failed;
            }
        }
    }

    /// <summary>
    /// Reads Python values and builds Python values through the read, write,
    /// buffer and collection tables that the module handed over. Every
    /// method runs on the thread that called into .NET, which holds the
    /// interpreter lock; a failing callback throws <see cref="PyErrorPending"/>.
    /// The objects read are borrowed; every IntPtr returned is a new reference.
    /// </summary>
    public static unsafe class PyValues
    {
        // Tables of Python.StaticTables, and their slots.
        private const int ReadTable = 0, WriteTable = 1, BufferTable = 2, CollectionTable = 4;

        private const int ReadStr = 0, ReadBoolean = 1, ReadLong = 2, ReadFloat = 3, ReadDec = 4,
            ReadDecTuple = 5, ReadDt = 6, ReadD = 7, ReadT = 8, ReadDelta = 9, ReadUuid = 10;

        private const int WriteBoolean = 1, WriteLong = 2, WriteULong = 3, WriteLongLong = 4,
            WriteULongLong = 5, WriteFloat = 6, WriteDec = 7, WriteDt = 8, WriteDto = 9,
            WriteDelta = 10, WriteZone = 11, WriteUuid = 12, WriteCharacter = 13, WriteSysVersion = 14;

        private const int BufferSize = 0, BufferCreate = 1, BufferRead = 2, BufferRelease = 3;
        private const int CollectionUtf16 = 6;

        // Results of the datetime and time readers.
        private const int Naive = 1, Aware = 2;

        private static IntPtr Slot(int table, int slot)
        {
            if (Python.StaticTables == null)
                throw new InvalidOperationException("the Python callback tables were not handed over");
            IntPtr fn = ((IntPtr*)Python.StaticTables[table])[slot];
            if (fn == IntPtr.Zero)
                throw new NotSupportedException($"the Python module offers no callback in slot {slot} of table {table}");
            return fn;
        }

        private static void Check(bool succeeded, string callback)
        {
            if (!succeeded)
                throw new PyErrorPending(callback);
        }

        private static IntPtr Built(IntPtr obj, string callback)
        {
            Check(obj != IntPtr.Zero, callback);
            return obj;
        }

        // Reading ------------------------------------------------------------

        public static string ReadString(IntPtr str)
        {
            PyStringArg view = default;
            Check(((delegate* unmanaged[Cdecl]<IntPtr, PyStringArg*, int>)Slot(ReadTable, ReadStr))(str, &view) == 1,
                nameof(ReadString));
            return view.Decode();
        }

        public static bool ReadBool(IntPtr obj)
        {
            int truth = ((delegate* unmanaged[Cdecl]<IntPtr, int>)Slot(ReadTable, ReadBoolean))(obj);
            Check(truth >= 0, nameof(ReadBool));
            return truth != 0;
        }

        /// <summary>An int as the narrowest of int, long and ulong that holds it.</summary>
        public static object ReadInteger(IntPtr obj)
        {
            ulong raw = 0;
            int width = ((delegate* unmanaged[Cdecl]<IntPtr, ulong*, int>)Slot(ReadTable, ReadLong))(obj, &raw);
            switch (width)
            {
                case 1: return (int)(long)raw;
                case 2: return (long)raw;
                case 3: return raw;
                default: throw new PyErrorPending(nameof(ReadInteger));
            }
        }

        public static double ReadDouble(IntPtr obj)
        {
            double value = 0;
            Check(((delegate* unmanaged[Cdecl]<IntPtr, double*, int>)Slot(ReadTable, ReadFloat))(obj, &value) == 1,
                nameof(ReadDouble));
            return value;
        }

        public static decimal ReadDecimal(IntPtr obj) => ReadDecimalSlot(obj, ReadDec);

        public static decimal ReadDecimalTuple(IntPtr obj) => ReadDecimalSlot(obj, ReadDecTuple);

        private static decimal ReadDecimalSlot(IntPtr obj, int slot)
        {
            PyDecimalArg value = default;
            Check(((delegate* unmanaged[Cdecl]<IntPtr, PyDecimalArg*, int>)Slot(ReadTable, slot))(obj, &value) == 1,
                nameof(ReadDecimal));
            return value.ToDecimal();
        }

        /// <summary>A naive datetime as an unspecified DateTime, an aware one as a DateTimeOffset.</summary>
        public static object ReadDateTime(IntPtr obj)
        {
            PyDateTimeArg value = default;
            int awareness = ((delegate* unmanaged[Cdecl]<IntPtr, PyDateTimeArg*, int>)Slot(ReadTable, ReadDt))(obj, &value);
            switch (awareness)
            {
                case Naive: return value.ToDateTime();
                case Aware: return value.ToDateTimeOffset();
                default: throw new PyErrorPending(nameof(ReadDateTime));
            }
        }

        /// <summary>A date as its midnight, kind unspecified.</summary>
        public static DateTime ReadDate(IntPtr obj)
        {
            long ticks = 0;
            Check(((delegate* unmanaged[Cdecl]<IntPtr, long*, int>)Slot(ReadTable, ReadD))(obj, &ticks) == 1,
                nameof(ReadDate));
            return new DateTime(ticks, DateTimeKind.Unspecified);
        }

        public static PyTime ReadTime(IntPtr obj)
        {
            PyDateTimeArg value = default;
            int awareness = ((delegate* unmanaged[Cdecl]<IntPtr, PyDateTimeArg*, int>)Slot(ReadTable, ReadT))(obj, &value);
            switch (awareness)
            {
                case Naive: return new PyTime(new TimeSpan(value.Ticks), null);
                case Aware: return new PyTime(new TimeSpan(value.Ticks), new TimeSpan(value.Offset));
                default: throw new PyErrorPending(nameof(ReadTime));
            }
        }

        public static TimeSpan ReadTimeSpan(IntPtr obj)
        {
            long ticks = 0;
            Check(((delegate* unmanaged[Cdecl]<IntPtr, long*, int>)Slot(ReadTable, ReadDelta))(obj, &ticks) == 1,
                nameof(ReadTimeSpan));
            return new TimeSpan(ticks);
        }

        public static Guid ReadGuid(IntPtr obj)
        {
            byte* bytes = stackalloc byte[16];
            Check(((delegate* unmanaged[Cdecl]<IntPtr, byte*, int>)Slot(ReadTable, ReadUuid))(obj, bytes) == 1,
                nameof(ReadGuid));
            return GuidWire.Read(bytes);
        }

        /// <summary>A copy of a bytes-like object's bytes; its buffer is held only during the copy.</summary>
        public static byte[] ReadBytes(IntPtr obj)
        {
            int size = ((delegate* unmanaged[Cdecl]<int>)Slot(BufferTable, BufferSize))();
            byte* view = stackalloc byte[size];
            ((delegate* unmanaged[Cdecl]<byte*, void>)Slot(BufferTable, BufferCreate))(view);
            var arg = new PyBytesArg { View = (IntPtr)view };
            try
            {
                Check(((delegate* unmanaged[Cdecl]<IntPtr, PyBytesArg*, int>)Slot(BufferTable, BufferRead))(obj, &arg) == 1,
                    nameof(ReadBytes));
                return arg.AsSpan().ToArray();
            }
            finally
            {
                if (arg.Acquired != 0)
                    ((delegate* unmanaged[Cdecl]<byte*, void>)Slot(BufferTable, BufferRelease))(view);
            }
        }

        /// <summary>A str through its UTF-16 form (the collection table's text reader).</summary>
        public static string ReadUtf16(IntPtr str)
        {
            IntPtr keep = IntPtr.Zero;
            int count = 0;
            byte* data = null;
            Check(((delegate* unmanaged[Cdecl]<IntPtr, IntPtr*, int*, byte**, int>)Slot(CollectionTable, CollectionUtf16))(
                str, &keep, &count, &data) == 1, nameof(ReadUtf16));
            try
            {
                return new string((char*)data, 0, count);
            }
            finally
            {
                Python.DecRef(keep);
            }
        }

        // Building -----------------------------------------------------------

        // The write slots that take their .NET value as a record.
        private static IntPtr WriteRecord(int slot, void* record, string callback) =>
            Built(((delegate* unmanaged[Cdecl]<void*, IntPtr>)Slot(WriteTable, slot))(record), callback);

        public static IntPtr WriteBool(bool value) =>
            Built(((delegate* unmanaged[Cdecl]<int, IntPtr>)Slot(WriteTable, WriteBoolean))(value ? 1 : 0),
                nameof(WriteBool));

        public static IntPtr WriteInt32(int value) =>
            Built(((delegate* unmanaged[Cdecl]<int, IntPtr>)Slot(WriteTable, WriteLong))(value), nameof(WriteInt32));

        public static IntPtr WriteUInt32(uint value) =>
            Built(((delegate* unmanaged[Cdecl]<uint, IntPtr>)Slot(WriteTable, WriteULong))(value), nameof(WriteUInt32));

        public static IntPtr WriteInt64(long value) =>
            Built(((delegate* unmanaged[Cdecl]<long, IntPtr>)Slot(WriteTable, WriteLongLong))(value), nameof(WriteInt64));

        public static IntPtr WriteUInt64(ulong value) =>
            Built(((delegate* unmanaged[Cdecl]<ulong, IntPtr>)Slot(WriteTable, WriteULongLong))(value), nameof(WriteUInt64));

        public static IntPtr WriteDouble(double value) =>
            Built(((delegate* unmanaged[Cdecl]<double, IntPtr>)Slot(WriteTable, WriteFloat))(value), nameof(WriteDouble));

        public static IntPtr WriteDecimal(decimal value)
        {
            PyDecimalArg record = PyDecimalArg.From(value);
            return WriteRecord(WriteDec, &record, nameof(WriteDecimal));
        }

        /// <summary>Unspecified: naive; UTC: aware in UTC; local: aware at the local offset.</summary>
        public static IntPtr WriteDateTime(DateTime value)
        {
            PyDateTimeArg record = PyDateTimeArg.From(value);
            return WriteRecord(WriteDt, &record, nameof(WriteDateTime));
        }

        public static IntPtr WriteDateTimeOffset(DateTimeOffset value)
        {
            PyDateTimeArg record = PyDateTimeArg.From(value);
            return WriteRecord(WriteDto, &record, nameof(WriteDateTimeOffset));
        }

        public static IntPtr WriteTimeSpan(TimeSpan value) =>
            Built(((delegate* unmanaged[Cdecl]<long, IntPtr>)Slot(WriteTable, WriteDelta))(value.Ticks),
                nameof(WriteTimeSpan));

        /// <summary>A datetime.timezone of the offset, named unless the name is null.</summary>
        public static IntPtr WriteTimeZone(TimeSpan offset, string name)
        {
            var build = (delegate* unmanaged[Cdecl]<char*, int, long, IntPtr>)Slot(WriteTable, WriteZone);
            fixed (char* chars = name)
                return Built(build(chars, name?.Length ?? -1, offset.Ticks), nameof(WriteTimeZone));
        }

        public static IntPtr WriteGuid(Guid value)
        {
            byte* bytes = stackalloc byte[16];
            GuidWire.Write(value, bytes);
            return WriteRecord(WriteUuid, bytes, nameof(WriteGuid));
        }

        public static IntPtr WriteChar(char value) =>
            Built(((delegate* unmanaged[Cdecl]<ushort, IntPtr>)Slot(WriteTable, WriteCharacter))(value), nameof(WriteChar));

        /// <summary>A version tuple, or None for null.</summary>
        public static IntPtr WriteVersion(Version value)
        {
            PySysVersionArg record = PySysVersionArg.From(value);
            return WriteRecord(WriteSysVersion, &record, nameof(WriteVersion));
        }
    }
}
