using System;
using System.Collections.Generic;

namespace Vexlor.Tandro.Interop
{
    /// <summary>
    /// Reads the .NET value behind a VariantArg. Kinds 0 and 1 hold handles;
    /// the others lend a Python object for the span of the call, read through
    /// the module's read, buffer and collection callbacks
    /// (<see cref="Python.StaticTables"/>).
    /// </summary>
    public static unsafe class Variants
    {
        public const int KindHandle = 0;
        public const int KindStructHandle = 1;
        public const int KindStr = 2;
        public const int KindBuffer = 3;
        public const int KindBool = 4;
        public const int KindInt = 5;
        public const int KindFloat = 6;
        public const int KindDecimal = 7;
        public const int KindDecimalTuple = 8;
        public const int KindDateTime = 9;
        public const int KindDate = 10;
        public const int KindTime = 11;
        public const int KindTimeDelta = 12;
        public const int KindUuid = 13;
        public const int KindList = 14;
        public const int KindTuple = 15;

        // Tables of m_all_statconceptp_pytocsfx, and their slots used here.
        private const int ReadTable = 0, BufferTable = 2, CollectionTable = 4, ListTable = 5, SequenceTable = 6;
        private const int ReadStr = 0, ReadBool = 1, ReadInt = 2, ReadDouble = 3, ReadDecimal = 4,
            ReadDecimalTuple = 5, ReadDateTime = 6, ReadDate = 7, ReadTime = 8, ReadTimeDelta = 9, ReadGuid = 10;
        private const int BufferSize = 0, BufferCreate = 1, BufferRead = 2, BufferRelease = 3;
        private const int ListLength = 0, SequenceLength = 3, GetItem = 0;

        // Widths reported by the int reader.
        private const int FitsInt32 = 1, FitsInt64 = 2, FitsUInt64 = 3;

        private const long TicksMask = 0x3FFFFFFFFFFFFFFF;

        public static object ToObject(VariantArg* arg)
        {
            if (arg == null)
                throw new ArgumentNullException(nameof(arg));
            IntPtr value = arg->Value;
            switch (arg->Kind)
            {
                case KindHandle:
                case KindStructHandle:
                    return Handles.GetOrNull(value);
                case KindStr: return ReadString(value);
                case KindBuffer: return ReadBytes(value);
                case KindBool: return ReadBoolean(value);
                case KindInt: return ReadInteger(value);
                case KindFloat: return ReadFloat(value);
                case KindDecimal: return ReadDecimalValue(value, ReadDecimal);
                case KindDecimalTuple: return ReadDecimalValue(value, ReadDecimalTuple);
                case KindDateTime: return ReadDateTimeValue(value);
                case KindDate: return ReadDateValue(value);
                case KindTime: return ReadTimeValue(value);
                case KindTimeDelta: return ReadTimeSpan(value);
                case KindUuid: return ReadGuidValue(value);
                case KindList: return new List<object>(ReadItems(value, ListLength, ListTable));
                case KindTuple: return ReadItems(value, SequenceLength, SequenceTable);
                default:
                    throw new NotSupportedException($"variant kind {arg->Kind} is not readable here");
            }
        }

        private static IntPtr Slot(int table, int slot, string what)
        {
            IntPtr fn = ((IntPtr*)Python.StaticTables[table])[slot];
            if (fn == IntPtr.Zero)
                throw new NotSupportedException($"the module offers no callback to read {what}");
            return fn;
        }

        /// <summary>A reader's failure: the Python exception it left, taken as text.</summary>
        private static Exception Failed(string what) =>
            new PythonException(Python.TakePendingError() ?? $"reading {what} failed");

        private static string ReadString(IntPtr obj)
        {
            var read = (delegate* unmanaged[Cdecl]<IntPtr, PyStringArg*, int>)Slot(ReadTable, ReadStr, "a str");
            PyStringArg view = default;
            if (read(obj, &view) == 0)
                throw Failed("a str");
            return view.Decode();
        }

        private static bool ReadBoolean(IntPtr obj)
        {
            var read = (delegate* unmanaged[Cdecl]<IntPtr, int>)Slot(ReadTable, ReadBool, "a bool");
            int truth = read(obj);
            if (truth < 0)
                throw Failed("a bool");
            return truth != 0;
        }

        private static object ReadInteger(IntPtr obj)
        {
            var read = (delegate* unmanaged[Cdecl]<IntPtr, ulong*, int>)Slot(ReadTable, ReadInt, "an int");
            ulong bits = 0;
            switch (read(obj, &bits))
            {
                case FitsInt32: return unchecked((int)(long)bits);
                case FitsInt64: return unchecked((long)bits);
                case FitsUInt64: return bits;
                default: throw Failed("an int");
            }
        }

        private static double ReadFloat(IntPtr obj)
        {
            var read = (delegate* unmanaged[Cdecl]<IntPtr, double*, int>)Slot(ReadTable, ReadDouble, "a float");
            double value = 0;
            if (read(obj, &value) == 0)
                throw Failed("a float");
            return value;
        }

        private static decimal ReadDecimalValue(IntPtr obj, int slot)
        {
            var read = (delegate* unmanaged[Cdecl]<IntPtr, int*, int>)Slot(ReadTable, slot, "a Decimal");
            // lo, mid, hi, flags: the layout decimal.GetBits uses.
            int* words = stackalloc int[4] { 0, 0, 0, 0 };
            if (read(obj, words) == 0)
                throw Failed("a Decimal");
            return new decimal(new ReadOnlySpan<int>(words, 4));
        }

        /// <summary>A naive datetime as a DateTime of its kind bits; an aware one as a DateTimeOffset.</summary>
        private static object ReadDateTimeValue(IntPtr obj)
        {
            var read = (delegate* unmanaged[Cdecl]<IntPtr, long*, int>)Slot(ReadTable, ReadDateTime, "a datetime");
            long* parts = stackalloc long[2] { 0, 0 };
            switch (read(obj, parts))
            {
                case 1: return DateTimeOfWord(parts[0]);
                case 2: return new DateTimeOffset(parts[0] & TicksMask, TimeSpan.FromTicks(parts[1]));
                default: throw Failed("a datetime");
            }
        }

        private static DateTime ReadDateValue(IntPtr obj)
        {
            var read = (delegate* unmanaged[Cdecl]<IntPtr, long*, int>)Slot(ReadTable, ReadDate, "a date");
            long ticks = 0;
            if (read(obj, &ticks) == 0)
                throw Failed("a date");
            return new DateTime(ticks, DateTimeKind.Unspecified);
        }

        /// <summary>A time of day as a TimeOnly of its wall clock; an aware time's offset does not travel.</summary>
        private static TimeOnly ReadTimeValue(IntPtr obj)
        {
            var read = (delegate* unmanaged[Cdecl]<IntPtr, long*, int>)Slot(ReadTable, ReadTime, "a time");
            long* parts = stackalloc long[2] { 0, 0 };
            if (read(obj, parts) == 0)
                throw Failed("a time");
            return new TimeOnly(parts[0] & TicksMask);
        }

        private static TimeSpan ReadTimeSpan(IntPtr obj)
        {
            var read = (delegate* unmanaged[Cdecl]<IntPtr, long*, int>)Slot(ReadTable, ReadTimeDelta, "a timedelta");
            long ticks = 0;
            if (read(obj, &ticks) == 0)
                throw Failed("a timedelta");
            return TimeSpan.FromTicks(ticks);
        }

        private static Guid ReadGuidValue(IntPtr obj)
        {
            var read = (delegate* unmanaged[Cdecl]<IntPtr, byte*, int>)Slot(ReadTable, ReadGuid, "a UUID");
            byte* bytesLe = stackalloc byte[16];
            if (read(obj, bytesLe) == 0)
                throw Failed("a UUID");
            return new Guid(new ReadOnlySpan<byte>(bytesLe, 16));
        }

        /// <summary>A copy of the bytes of a bytes-like object, its buffer held only while copying.</summary>
        private static byte[] ReadBytes(IntPtr obj)
        {
            var size = (delegate* unmanaged[Cdecl]<int>)Slot(BufferTable, BufferSize, "a buffer");
            var create = (delegate* unmanaged[Cdecl]<byte*, void>)Slot(BufferTable, BufferCreate, "a buffer");
            var read = (delegate* unmanaged[Cdecl]<IntPtr, BufferView*, int>)Slot(BufferTable, BufferRead, "a buffer");
            var release = (delegate* unmanaged[Cdecl]<byte*, void>)Slot(BufferTable, BufferRelease, "a buffer");
            byte* storage = stackalloc byte[size()];
            create(storage);
            BufferView view = default;
            view.View = storage;
            try
            {
                if (read(obj, &view) == 0)
                    throw Failed("a buffer");
                return new ReadOnlySpan<byte>(view.Data, view.Length).ToArray();
            }
            finally
            {
                if (view.Acquired == 1)
                    release(storage);
            }
        }

        /// <summary>The items of a list (or tuple), each read as a variant in turn.</summary>
        private static object[] ReadItems(IntPtr obj, int lengthSlot, int itemTable)
        {
            var length = (delegate* unmanaged[Cdecl]<IntPtr, int>)Slot(CollectionTable, lengthSlot, "a sequence");
            var getItem = (delegate* unmanaged[Cdecl]<IntPtr, int, VariantArg*, int>)Slot(itemTable, GetItem, "a sequence");
            int count = length(obj);
            if (count < 0)
                throw Failed("a sequence");
            var items = new object[count];
            for (int i = 0; i < count; i++)
            {
                VariantArg item = default;
                if (getItem(obj, i, &item) != 0)
                    throw Failed("a sequence item");
                items[i] = ToObject(&item);
            }
            return items;
        }

        private static DateTime DateTimeOfWord(long word)
        {
            DateTimeKind kind = (word >> 62 & 3) switch
            {
                0 => DateTimeKind.Unspecified,
                1 => DateTimeKind.Utc,
                _ => DateTimeKind.Local,
            };
            return new DateTime(word & TicksMask, kind);
        }

        /// <summary>The buffer record of a bytes-like variant (PyBytesArg of the module).</summary>
        [System.Runtime.InteropServices.StructLayout(System.Runtime.InteropServices.LayoutKind.Sequential)]
        private struct BufferView
        {
            public int Acquired;
            public byte* View;
            public byte* Data;
            public int Length;
        }
    }
}
