using System;
using System.Runtime.InteropServices;
using System.Threading;

namespace Vexlor.Tandro.Interop
{
    /// <summary>
    /// Every .NET object handed to native code travels as a GCHandle turned
    /// into a pointer. The registry knows which handles are live, so a null,
    /// stale or forged pointer is refused with an exception instead of being
    /// dereferenced, and tests can prove each handle is released exactly once.
    /// </summary>
    public static class Handles
    {
        private static readonly HandleSet s_live = new();
        private static long s_allocated;
        private static long s_freed;

        /// <summary>A new handle for the object; null gives IntPtr.Zero.</summary>
        public static IntPtr Alloc(object value)
        {
            if (value is null)
                return IntPtr.Zero;
            IntPtr handle = GCHandle.ToIntPtr(GCHandle.Alloc(value));
            s_live.Add(handle);
            Interlocked.Increment(ref s_allocated);
            return handle;
        }

        public static object Get(IntPtr handle)
        {
            if (handle == IntPtr.Zero)
                throw new ArgumentNullException(nameof(handle), "null .NET handle");
            if (!s_live.Contains(handle))
                throw new ArgumentException($"unknown .NET handle 0x{handle.ToInt64():x}", nameof(handle));
            return GCHandle.FromIntPtr(handle).Target;
        }

        /// <summary>The object behind a handle, null for IntPtr.Zero.</summary>
        public static object GetOrNull(IntPtr handle) => handle == IntPtr.Zero ? null : Get(handle);

        /// <summary>The T behind a handle, null for IntPtr.Zero.</summary>
        public static T GetOrNull<T>(IntPtr handle) where T : class => handle == IntPtr.Zero ? null : Get<T>(handle);

        public static T Get<T>(IntPtr handle)
        {
            object value = Get(handle);
            if (value is T typed)
                return typed;
            throw new InvalidCastException(
                $"handle holds {value?.GetType().FullName ?? "null"}, not {typeof(T).FullName}");
        }

        public static void Free(IntPtr handle)
        {
            if (handle == IntPtr.Zero)
                throw new ArgumentNullException(nameof(handle), "null .NET handle");
            if (!s_live.Remove(handle))
                throw new ArgumentException($"unknown or already released .NET handle 0x{handle.ToInt64():x}", nameof(handle));
            GCHandle.FromIntPtr(handle).Free();
            Interlocked.Increment(ref s_freed);
        }

        public static long LiveCount => s_live.Count;
        public static long AllocatedCount => Interlocked.Read(ref s_allocated);
        public static long FreedCount => Interlocked.Read(ref s_freed);
    }
}
