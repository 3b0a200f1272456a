using System;
using System.Runtime.InteropServices;

namespace Vexlor.Tandro.Interop
{
    /// <summary>
    /// A String argument that may have been made from a path or bytes first:
    /// the view, and the str made for it, which the Python side releases.
    /// </summary>
    [StructLayout(LayoutKind.Sequential)]
    public struct PyEphStrArg
    {
        public PyStringArg View;
        public IntPtr Temporary;

        public string Decode() => View.Decode();
    }

    /// <summary>A byte[] argument: a view of a Python buffer's own memory.</summary>
    [StructLayout(LayoutKind.Sequential)]
    public unsafe struct PyBytesArg
    {
        public int Acquired;
        public IntPtr View;
        public byte* Data;
        public int Length;

        /// <summary>The bytes; empty for None. Valid for the one call only.</summary>
        public ReadOnlySpan<byte> AsSpan() => Data == null ? ReadOnlySpan<byte>.Empty : new ReadOnlySpan<byte>(Data, Length);

        /// <summary>A copy of the bytes; null for None.</summary>
        public byte[] ToArrayOrNull() => Data == null ? null : AsSpan().ToArray();
    }

    /// <summary>A by-reference parameter: the caller's list, the element converter and its slot.</summary>
    [StructLayout(LayoutKind.Sequential)]
    public struct PyParamByRef
    {
        public IntPtr List;
        public IntPtr Converter;
        public IntPtr Slot;
    }

    /// <summary>A System.Version: Count -1 for null, else 2 to 4 parts.</summary>
    [StructLayout(LayoutKind.Sequential)]
    public unsafe struct PySysVersionArg
    {
        public int Count;
        public fixed int Parts[4];

        public Version ToVersion()
        {
            switch (Count)
            {
                case -1: return null;
                case 2: return new Version(Parts[0], Parts[1]);
                case 3: return new Version(Parts[0], Parts[1], Parts[2]);
                case 4: return new Version(Parts[0], Parts[1], Parts[2], Parts[3]);
                default: throw new ArgumentException($"a version has 2 to 4 parts, not {Count}");
            }
        }

        public static PySysVersionArg From(Version version)
        {
            var record = new PySysVersionArg { Count = -1 };
            if (version is null)
                return record;
            // Build and Revision are -1 when the version does not have them.
            record.Count = version.Revision >= 0 ? 4 : version.Build >= 0 ? 3 : 2;
            record.Parts[0] = version.Major;
            record.Parts[1] = version.Minor;
            record.Parts[2] = version.Build;
            record.Parts[3] = version.Revision;
            return record;
        }
    }

    /// <summary>
    /// A DateTime or DateTimeOffset: ticks with the DateTimeKind in the top two
    /// bits (0 unspecified, 1 UTC, 2 and 3 local), and the UTC offset in ticks.
    /// </summary>
    [StructLayout(LayoutKind.Sequential)]
    public struct PyDateTimeArg
    {
        public long Ticks;
        public long Offset;

        private const int KindShift = 62;
        private const long TicksMask = (1L << KindShift) - 1;

        /// <summary>The DateTime of a ticks word with its kind bits.</summary>
        public static DateTime UnpackDateTime(long word)
        {
            var kind = ((ulong)word >> KindShift) switch
            {
                0 => DateTimeKind.Unspecified,
                1 => DateTimeKind.Utc,
                _ => DateTimeKind.Local,
            };
            return new DateTime(word & TicksMask, kind);
        }

        public static long PackDateTime(DateTime value)
        {
            long kind = value.Kind switch
            {
                DateTimeKind.Utc => 1,
                DateTimeKind.Local => 2,
                _ => 0,
            };
            return value.Ticks | kind << KindShift;
        }

        /// <summary>A DateTime; a local one carries its UTC offset for Python.</summary>
        public static PyDateTimeArg From(DateTime value) => new PyDateTimeArg
        {
            Ticks = PackDateTime(value),
            Offset = value.Kind == DateTimeKind.Local ? TimeZoneInfo.Local.GetUtcOffset(value).Ticks : 0,
        };

        public static PyDateTimeArg From(DateTimeOffset value) =>
            new PyDateTimeArg { Ticks = value.Ticks, Offset = value.Offset.Ticks };

        public DateTime ToDateTime() => UnpackDateTime(Ticks);

        public DateTimeOffset ToDateTimeOffset() => new DateTimeOffset(Ticks & TicksMask, new TimeSpan(Offset));
    }

    /// <summary>A System.Decimal as the four words of decimal.GetBits.</summary>
    [StructLayout(LayoutKind.Sequential)]
    public struct PyDecimalArg
    {
        public uint Lo;
        public uint Mid;
        public uint Hi;
        public uint Flags;

        public decimal ToDecimal() => new decimal(new[] { (int)Lo, (int)Mid, (int)Hi, (int)Flags });

        public static PyDecimalArg From(decimal value)
        {
            int[] bits = decimal.GetBits(value);
            return new PyDecimalArg { Lo = (uint)bits[0], Mid = (uint)bits[1], Hi = (uint)bits[2], Flags = (uint)bits[3] };
        }
    }

    /// <summary>A Python time: its time of day and, when aware, its UTC offset.</summary>
    public readonly record struct PyTime(TimeSpan TimeOfDay, TimeSpan? UtcOffset);

    /// <summary>A System.Guid travels as its 16 bytes, the order of uuid.UUID.bytes_le.</summary>
    public static unsafe class GuidWire
    {
        public static Guid Read(byte* bytes16) => new Guid(new ReadOnlySpan<byte>(bytes16, 16));

        public static void Write(Guid value, byte* bytes16)
        {
            if (!value.TryWriteBytes(new Span<byte>(bytes16, 16)))
                throw new InvalidOperationException("a Guid takes 16 bytes");
        }
    }
}
