using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;
using Vexlor.Tandro.Interop;

namespace Vexlor.Tandro.Companions
{
    /// <summary>
    /// Entries shared by the companion Python modules (sollen, dravik, caltrix):
    /// release of the handles they own, and the string form, hash and equality
    /// of the .NET values behind them.
    ///
    /// Entry convention: every entry returns 1 on success and 0 when a .NET
    /// exception was caught; the caller then reads the exception through
    /// <see cref="LastError"/>. Results travel through pointer arguments.
    /// </summary>
    public static unsafe class CompanionHost
    {
        // Error classes reported by LastError; the native side maps them to
        // ValueError, IndexError and RuntimeError.
        private const int ErrorOther = 0;
        private const int ErrorArgument = 1;
        private const int ErrorIndex = 2;

        [ThreadStatic] private static Exception t_lastError;

        /// <summary>
        /// Runs one entry's body; no exception ever leaves an entry, the last
        /// one is kept per thread for <see cref="LastError"/>.
        /// </summary>
        internal static int Guard(Action body)
        {
            try
            {
                body();
                return 1;
            }
            catch (Exception e)
            {
                t_lastError = e;
                return 0;
            }
        }

        /// <summary>
        /// Copies up to <paramref name="capacity"/> UTF-16 units of the text
        /// and stores its full length (-1 for null), so the caller can retry
        /// with a buffer large enough.
        /// </summary>
        internal static void WriteText(string text, char* buffer, int capacity, int* length)
        {
            if (text is null)
            {
                *length = -1;
                return;
            }
            text.AsSpan(0, Math.Min(text.Length, capacity)).CopyTo(new Span<char>(buffer, capacity));
            *length = text.Length;
        }

        /// <summary>
        /// "ExceptionType: message" of the last failed entry of this thread;
        /// returns its error class. Reading does not clear it: the next
        /// failure replaces it.
        /// </summary>
        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int LastError(char* buffer, int capacity, int* length)
        {
            try
            {
                Exception e = t_lastError;
                string text = e is null ? "no .NET error recorded" : $"{e.GetType().FullName}: {e.Message}";
                WriteText(text, buffer, capacity, length);
                return e switch
                {
                    IndexOutOfRangeException => ErrorIndex,
                    ArgumentException => ErrorArgument,
                    _ => ErrorOther,
                };
            }
            catch
            {
                // Nothing may leave an entry: not even a write through a null length.
                if (length != null)
                    *length = 0;
                return ErrorOther;
            }
        }

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int FreeHandle(IntPtr handle) => Guard(() => Handles.Free(handle));

        /// <summary>The value's ToString(), length -1 when it returns null.</summary>
        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int ToText(IntPtr handle, char* buffer, int capacity, int* length) =>
            Guard(() => WriteText(Handles.Get(handle).ToString(), buffer, capacity, length));

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int AreEqual(IntPtr left, IntPtr right, int* result) =>
            Guard(() => *result = Handles.Get(left).Equals(Handles.Get(right)) ? 1 : 0);

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int HashCode(IntPtr handle, int* result) =>
            Guard(() => *result = Handles.Get(handle).GetHashCode());
    }
}
