using System;
using System.IO;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace Vexlor.Tandro.Interop
{
    /// <summary>Entries of the stream wrapper: System.IO.Stream.</summary>
    public static unsafe class SiApiStream
    {
        private static Stream StreamOf(IntPtr handle) => Handles.Get<Stream>(handle);

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int CanRead(IntPtr handle) => Entry.Run(() => StreamOf(handle).CanRead ? 1 : 0);

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int CanSeek(IntPtr handle) => Entry.Run(() => StreamOf(handle).CanSeek ? 1 : 0);

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int CanWrite(IntPtr handle) => Entry.Run(() => StreamOf(handle).CanWrite ? 1 : 0);

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static long Length(IntPtr handle) => Entry.Run(() => StreamOf(handle).Length, -1L);

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static long Position(IntPtr handle) => Entry.Run(() => StreamOf(handle).Position, -1L);

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static void Close(IntPtr handle) => ListEntryBodies.Run(() => StreamOf(handle).Close());

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static void Flush(IntPtr handle) => ListEntryBodies.Run(() => StreamOf(handle).Flush());

        /// <summary>The number of bytes read, 0 at the end of the stream.</summary>
        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int Read(IntPtr handle, byte* buffer, int count) =>
            Entry.Run(() => StreamOf(handle).Read(new Span<byte>(buffer, count)), -1);

        /// <summary>whence: 0 from the start, 1 from the position, 2 from the end.</summary>
        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static long Seek(IntPtr handle, long offset, int whence) =>
            Entry.Run(() => StreamOf(handle).Seek(offset, (SeekOrigin)whence), -1L);

        /// <summary>The new length, which is the position when no size is given (as truncate() does).</summary>
        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static long SetLength(IntPtr handle, int noSize, long size) => Entry.Run(() =>
        {
            Stream stream = StreamOf(handle);
            long length = noSize != 0 ? stream.Position : size;
            stream.SetLength(length);
            return length;
        }, -1L);

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static void Write(IntPtr handle, byte* buffer, int count) =>
            ListEntryBodies.Run(() => StreamOf(handle).Write(new ReadOnlySpan<byte>(buffer, count)));

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int btp_IsAssignable(IntPtr handle) => BuiltinCasts<Stream>.IsAssignable(handle);

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int btp_TypeOf(IntPtr* type) => BuiltinCasts<Stream>.TypeOf(type);

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int btp_CastTo(VariantArg* value, IntPtr* result) => BuiltinCasts<Stream>.CastTo(value, result);

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int btp_ReInterpretObj(IntPtr handle, IntPtr* result) => BuiltinCasts<Stream>.ReInterpretObj(handle, result);

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int btp_CastAs(IntPtr handle, IntPtr* result) => BuiltinCasts<Stream>.CastAs(handle, result);
    }
}
