using System;
using System.Globalization;
using System.Linq;
using System.Reflection;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;
using Vexlor.Tandro.Interop;

namespace Vexlor.Tandro.Testing
{
    /// <summary>
    /// Test-only entries for the value conversions. Each takes a value in its
    /// wire form, rebuilds the real .NET value and hands it back through the
    /// module's write callbacks, so a value goes Python -> converter -> .NET ->
    /// callback -> Python. Others read a Python object through the read
    /// callbacks, or describe what .NET made of a value in .NET's own text.
    /// Nothing in the product calls them.
    /// </summary>
    public static unsafe class EchoProbe
    {
        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static IntPtr EchoBool(int value) => Entry.Run(() => PyValues.WriteBool(value != 0));

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static IntPtr EchoSByte(sbyte value) => Entry.Run(() => PyValues.WriteInt32(value));

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static IntPtr EchoByte(byte value) => Entry.Run(() => PyValues.WriteUInt32(value));

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static IntPtr EchoInt16(short value) => Entry.Run(() => PyValues.WriteInt32(value));

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static IntPtr EchoUInt16(ushort value) => Entry.Run(() => PyValues.WriteUInt32(value));

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static IntPtr EchoInt32(int value) => Entry.Run(() => PyValues.WriteInt32(value));

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static IntPtr EchoUInt32(uint value) => Entry.Run(() => PyValues.WriteUInt32(value));

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static IntPtr EchoInt64(long value) => Entry.Run(() => PyValues.WriteInt64(value));

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static IntPtr EchoUInt64(ulong value) => Entry.Run(() => PyValues.WriteUInt64(value));

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static IntPtr EchoDouble(double value) => Entry.Run(() => PyValues.WriteDouble(value));

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static IntPtr EchoSingle(float value) => Entry.Run(() => PyValues.WriteDouble(value));

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static IntPtr EchoString(PyStringArg* text) => Entry.Run(() => Python.NewStr(text->Decode()));

        /// <summary>The .NET length (UTF-16 units) of the string, -1 for null.</summary>
        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static IntPtr StringLength(PyStringArg* text) =>
            Entry.Run(() => PyValues.WriteInt32(text->Decode()?.Length ?? -1));

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static IntPtr EchoPath(PyEphStrArg* text) => Entry.Run(() => Python.NewStr(text->Decode()));

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static IntPtr EchoChar(ushort unit) => Entry.Run(() => PyValues.WriteChar((char)unit));

        /// <summary>A bytearray copy of the bytes, None when the argument was None.</summary>
        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static IntPtr EchoBytes(PyBytesArg* bytes) =>
            Entry.Run(() => bytes->Acquired == 0 ? Python.None() : Python.NewByteArray(bytes->AsSpan()));

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static IntPtr EchoGuid(byte* bytes16) => Entry.Run(() => PyValues.WriteGuid(GuidWire.Read(bytes16)));

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static IntPtr GuidText(byte* bytes16) => Entry.Run(() => Python.NewStr(GuidWire.Read(bytes16).ToString()));

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static IntPtr EchoVersion(PySysVersionArg* version) =>
            Entry.Run(() => PyValues.WriteVersion(version->ToVersion()));

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static IntPtr VersionText(PySysVersionArg* version) =>
            Entry.Run(() => Python.NewStr(version->ToVersion()?.ToString()));

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static IntPtr EchoDateTime(long word) =>
            Entry.Run(() => PyValues.WriteDateTime(PyDateTimeArg.UnpackDateTime(word)));

        /// <summary>A DateTime of the given ticks and kind Local.</summary>
        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static IntPtr EchoLocalDateTime(long ticks) =>
            Entry.Run(() => PyValues.WriteDateTime(new DateTime(ticks, DateTimeKind.Local)));

        /// <summary>The round-trip text of the DateTime and its kind: "o|Kind".</summary>
        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static IntPtr DateTimeText(long word) =>
            Entry.Run(() => Python.NewStr(Describe(PyDateTimeArg.UnpackDateTime(word))));

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static IntPtr EchoDateTimeOffset(PyDateTimeArg* value) =>
            Entry.Run(() => PyValues.WriteDateTimeOffset(value->ToDateTimeOffset()));

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static IntPtr DateTimeOffsetText(PyDateTimeArg* value) =>
            Entry.Run(() => Python.NewStr(Describe(value->ToDateTimeOffset())));

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static IntPtr EchoTimeSpan(long ticks) => Entry.Run(() => PyValues.WriteTimeSpan(new TimeSpan(ticks)));

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static IntPtr MakeTimeZone(long offsetTicks, PyStringArg* name) =>
            Entry.Run(() => PyValues.WriteTimeZone(new TimeSpan(offsetTicks), name->Decode()));

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static IntPtr EchoDecimal(PyDecimalArg* value) => Entry.Run(() => PyValues.WriteDecimal(value->ToDecimal()));

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static IntPtr DecimalText(PyDecimalArg* value) => Entry.Run(() => Python.NewStr(Describe(value->ToDecimal())));

        // Reading Python objects ------------------------------------------------

        // The read table's slots, then the buffer reader and the UTF-16 reader.
        private const int ReadsBytes = 11, ReadsUtf16 = 12;

        /// <summary>Reads the object through one reader and builds it back.</summary>
        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static IntPtr ReadBack(IntPtr obj, int reader) => Entry.Run(() => Build(Read(obj, reader)));

        /// <summary>"Type:text" of what one reader made of the object.</summary>
        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static IntPtr DescribeRead(IntPtr obj, int reader) =>
            Entry.Run(() =>
            {
                object value = Read(obj, reader);
                return Python.NewStr($"{value.GetType().Name}:{Describe(value)}");
            });

        private static object Read(IntPtr obj, int reader) => reader switch
        {
            0 => PyValues.ReadString(obj),
            1 => PyValues.ReadBool(obj),
            2 => PyValues.ReadInteger(obj),
            3 => PyValues.ReadDouble(obj),
            4 => PyValues.ReadDecimal(obj),
            5 => PyValues.ReadDecimalTuple(obj),
            6 => PyValues.ReadDateTime(obj),
            7 => PyValues.ReadDate(obj),
            8 => PyValues.ReadTime(obj),
            9 => PyValues.ReadTimeSpan(obj),
            10 => PyValues.ReadGuid(obj),
            ReadsBytes => PyValues.ReadBytes(obj),
            ReadsUtf16 => PyValues.ReadUtf16(obj),
            _ => throw new ArgumentOutOfRangeException(nameof(reader)),
        };

        private static IntPtr Build(object value) => value switch
        {
            string s => Python.NewStr(s),
            bool b => PyValues.WriteBool(b),
            int i => PyValues.WriteInt32(i),
            long l => PyValues.WriteInt64(l),
            ulong u => PyValues.WriteUInt64(u),
            double d => PyValues.WriteDouble(d),
            decimal m => PyValues.WriteDecimal(m),
            DateTime dt => PyValues.WriteDateTime(dt),
            DateTimeOffset dto => PyValues.WriteDateTimeOffset(dto),
            PyTime t => PyValues.WriteTimeSpan(t.TimeOfDay),
            TimeSpan ts => PyValues.WriteTimeSpan(ts),
            Guid g => PyValues.WriteGuid(g),
            byte[] bytes => Python.NewByteArray(bytes),
            _ => throw new NotSupportedException(value.GetType().FullName),
        };

        private static string Describe(object value) => value switch
        {
            DateTime dt => $"{dt.ToString("o", CultureInfo.InvariantCulture)}|{dt.Kind}",
            DateTimeOffset dto => dto.ToString("o", CultureInfo.InvariantCulture),
            byte[] bytes => Convert.ToHexString(bytes),
            IFormattable formattable => formattable.ToString(null, CultureInfo.InvariantCulture),
            _ => value.ToString(),
        };

        // Record layouts --------------------------------------------------------

        /// <summary>"size:offset,offset,..." of a record, its fields in declaration order.</summary>
        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static IntPtr RecordLayout(PyStringArg* name) =>
            Entry.Run(() =>
            {
                string fullName = "Vexlor.Tandro.Interop." + name->Decode();
                Type record = typeof(PyStringArg).Assembly.GetType(fullName, throwOnError: true);
                var offsets = record.GetFields(BindingFlags.Instance | BindingFlags.Public)
                    .OrderBy(field => field.MetadataToken)
                    .Select(field => Marshal.OffsetOf(record, field.Name).ToString());
                return Python.NewStr($"{Marshal.SizeOf(record)}:{string.Join(",", offsets)}");
            });
    }
}
