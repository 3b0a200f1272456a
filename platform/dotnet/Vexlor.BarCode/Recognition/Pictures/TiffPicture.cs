using System;
using System.IO;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace Vexlor.BarCode.Recognition.Pictures
{
    /// <summary>
    /// Decodes TIFF pictures with the system's libtiff (4.5 or newer,
    /// Debian's libtiff6), which knows the format's many compressions (fax
    /// G3 and G4, LZW, PackBits, Deflate, JPEG) and photometric kinds. The
    /// file is read from memory through callbacks that cannot fail, libtiff's
    /// messages go to a per-file handler rather than to standard error, the
    /// size the header claims is checked before any pixel memory is taken,
    /// and libtiff's own allocations are capped.
    /// </summary>
    internal static unsafe class TiffPicture
    {
        /// <summary>The most libtiff may take in one allocation (a strip, a tile, a table).</summary>
        private const long MaxLibraryAllocation = 256L << 20;

        private const uint ImageWidthTag = 256, ImageLengthTag = 257;
        private const int OrientationTopLeft = 1;
        private const int MessageBytes = 256;

        /// <summary>"II*\0" or "MM\0*", and BigTIFF's "II+\0" or "MM\0+".</summary>
        public static bool IsTiff(ReadOnlySpan<byte> data) =>
            data.Length >= 4 && ((data[0] == 'I' && data[1] == 'I' && data[3] == 0 && data[2] is 42 or 43)
                                 || (data[0] == 'M' && data[1] == 'M' && data[2] == 0 && data[3] is 42 or 43));

        /// <summary>The first image of the file as ABGR words (R in the low
        /// byte), top row first. <paramref name="checkSize"/> refuses a size
        /// before its pixels are allocated.</summary>
        public static (int Width, int Height, uint[] Abgr) Read(ReadOnlySpan<byte> data, string source, Action<long, long> checkSize)
        {
            Library tiff = Library.Instance
                ?? throw new NotSupportedException(
                    $"the image {source} is a TIFF picture, which needs libtiff 4.5 or newer (Debian's libtiff6) to be read; it was not found");
            var file = new MemoryFile();
            fixed (byte* bytes = data)
            {
                file.Data = bytes;
                file.Length = data.Length;
                IntPtr options = tiff.OptionsAlloc();
                if (options == IntPtr.Zero)
                    throw new OutOfMemoryException("libtiff could not allocate its options");
                IntPtr handle;
                try
                {
                    tiff.OptionsSetMaxSingleMemAlloc(options, (IntPtr)MaxLibraryAllocation);
                    tiff.OptionsSetErrorHandler(options, &OnError, &file);
                    tiff.OptionsSetWarningHandler(options, &OnWarning, IntPtr.Zero);
                    // "m": read through the callbacks below, never through a file mapping of libtiff's own.
                    handle = tiff.ClientOpenExt("picture"u8, "rm"u8, &file, &ReadProc, &WriteProc, &SeekProc,
                                                &CloseProc, &SizeProc, &MapProc, &UnmapProc, options);
                }
                finally
                {
                    tiff.OptionsFree(options);
                }
                if (handle == IntPtr.Zero)
                    throw new ArgumentException($"the image {source} is not a TIFF picture that can be read{Reason(ref file)}");
                try
                {
                    uint width = 0, height = 0;
                    if (tiff.GetField(handle, ImageWidthTag, &width) != 1 || tiff.GetField(handle, ImageLengthTag, &height) != 1
                        || width == 0 || height == 0)
                    {
                        throw new ArgumentException($"the image {source} has no pixels");
                    }
                    checkSize(width, height);
                    var abgr = new uint[checked((long)width * height)];
                    fixed (uint* pixels = abgr)
                    {
                        if (tiff.ReadRgbaImageOriented(handle, width, height, pixels, OrientationTopLeft, 1) != 1)
                            throw new InvalidDataException($"the image {source} could not be decoded completely{Reason(ref file)}");
                    }
                    return ((int)width, (int)height, abgr);
                }
                finally
                {
                    tiff.Close(handle);
                }
            }
        }

        private static string Reason(ref MemoryFile file)
        {
            fixed (byte* message = file.Message)
            {
                string text = Marshal.PtrToStringUTF8((IntPtr)message);
                return string.IsNullOrEmpty(text) ? string.Empty : $": {text}";
            }
        }

        /// <summary>The picture's bytes and where libtiff reads, and the first
        /// error libtiff reported; lives on the reader's stack for the call.</summary>
        private struct MemoryFile
        {
            public byte* Data;
            public long Length;
            public long Position;
            public fixed byte Message[MessageBytes];
        }

        // libtiff's callbacks: plain arithmetic on the memory file, nothing that can throw.

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        private static IntPtr ReadProc(IntPtr client, IntPtr buffer, IntPtr size)
        {
            var file = (MemoryFile*)client;
            long wanted = (long)size, left = file->Length - file->Position;
            long count = Math.Max(0, Math.Min(wanted, left));
            Buffer.MemoryCopy(file->Data + file->Position, (void*)buffer, count, count);
            file->Position += count;
            return (IntPtr)count;
        }

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        private static IntPtr WriteProc(IntPtr client, IntPtr buffer, IntPtr size) => (IntPtr)(-1);

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        private static ulong SeekProc(IntPtr client, ulong offset, int whence)
        {
            var file = (MemoryFile*)client;
            long target = whence switch
            {
                0 => (long)offset,                    // SEEK_SET
                1 => file->Position + (long)offset,   // SEEK_CUR
                2 => file->Length + (long)offset,     // SEEK_END
                _ => -1,
            };
            if (target < 0)
                return ulong.MaxValue;  // (toff_t)-1: refused
            file->Position = target;
            return (ulong)target;
        }

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        private static int CloseProc(IntPtr client) => 0;

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        private static ulong SizeProc(IntPtr client) => (ulong)((MemoryFile*)client)->Length;

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        private static int MapProc(IntPtr client, IntPtr* data, ulong* size) => 0;

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        private static void UnmapProc(IntPtr client, IntPtr data, ulong size)
        {
        }

        /// <summary>Keeps libtiff's first error, formatted, for the exception; 1: handled here.</summary>
        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        private static int OnError(IntPtr tif, IntPtr client, IntPtr module, IntPtr format, IntPtr arguments)
        {
            var file = (MemoryFile*)client;
            if (file != null && file->Message[0] == 0)
            {
                delegate* unmanaged[Cdecl]<byte*, nuint, IntPtr, IntPtr, int> vsnprintf = Library.Vsnprintf;
                if (vsnprintf != null)
                    vsnprintf(file->Message, MessageBytes, format, arguments);
            }
            return 1;
        }

        /// <summary>Warnings (unknown tags and the like) change nothing for the reader.</summary>
        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        private static int OnWarning(IntPtr tif, IntPtr client, IntPtr module, IntPtr format, IntPtr arguments) => 1;

        /// <summary>libtiff's entries, looked up once; null when the library
        /// (or a version with per-file handlers) is not installed.</summary>
        private sealed class Library
        {
            public static readonly Library Instance = Load();

            /// <summary>The C library's, to format a message; bound before any callback can need it.</summary>
            public static readonly delegate* unmanaged[Cdecl]<byte*, nuint, IntPtr, IntPtr, int> Vsnprintf = LoadVsnprintf();

            public delegate* unmanaged[Cdecl]<IntPtr> OptionsAlloc;
            public delegate* unmanaged[Cdecl]<IntPtr, void> OptionsFree;
            public delegate* unmanaged[Cdecl]<IntPtr, IntPtr, void> OptionsSetMaxSingleMemAlloc;
            public delegate* unmanaged[Cdecl]<IntPtr, delegate* unmanaged[Cdecl]<IntPtr, IntPtr, IntPtr, IntPtr, IntPtr, int>, void*, void> OptionsSetErrorHandler;
            public delegate* unmanaged[Cdecl]<IntPtr, delegate* unmanaged[Cdecl]<IntPtr, IntPtr, IntPtr, IntPtr, IntPtr, int>, IntPtr, void> OptionsSetWarningHandler;
            /// <summary>TIFFClientOpenExt, typed where it is called.</summary>
            public IntPtr ClientOpenExtEntry;
            public delegate* unmanaged[Cdecl]<IntPtr, uint, uint*, int> GetField;
            public delegate* unmanaged[Cdecl]<IntPtr, uint, uint, uint*, int, int, int> ReadRgbaImageOriented;
            public delegate* unmanaged[Cdecl]<IntPtr, void> Close;

            public IntPtr ClientOpenExt(ReadOnlySpan<byte> name, ReadOnlySpan<byte> mode, MemoryFile* file,
                delegate* unmanaged[Cdecl]<IntPtr, IntPtr, IntPtr, IntPtr> read,
                delegate* unmanaged[Cdecl]<IntPtr, IntPtr, IntPtr, IntPtr> write,
                delegate* unmanaged[Cdecl]<IntPtr, ulong, int, ulong> seek,
                delegate* unmanaged[Cdecl]<IntPtr, int> close,
                delegate* unmanaged[Cdecl]<IntPtr, ulong> size,
                delegate* unmanaged[Cdecl]<IntPtr, IntPtr*, ulong*, int> map,
                delegate* unmanaged[Cdecl]<IntPtr, IntPtr, ulong, void> unmap,
                IntPtr options)
            {
                // Both strings end in NUL for C: copied with one.
                Span<byte> cName = stackalloc byte[name.Length + 1], cMode = stackalloc byte[mode.Length + 1];
                name.CopyTo(cName);
                mode.CopyTo(cMode);
                var open = (delegate* unmanaged[Cdecl]<byte*, byte*, void*,
                    delegate* unmanaged[Cdecl]<IntPtr, IntPtr, IntPtr, IntPtr>,
                    delegate* unmanaged[Cdecl]<IntPtr, IntPtr, IntPtr, IntPtr>,
                    delegate* unmanaged[Cdecl]<IntPtr, ulong, int, ulong>,
                    delegate* unmanaged[Cdecl]<IntPtr, int>,
                    delegate* unmanaged[Cdecl]<IntPtr, ulong>,
                    delegate* unmanaged[Cdecl]<IntPtr, IntPtr*, ulong*, int>,
                    delegate* unmanaged[Cdecl]<IntPtr, IntPtr, ulong, void>,
                    IntPtr, IntPtr>)ClientOpenExtEntry;
                fixed (byte* n = cName, m = cMode)
                    return open(n, m, file, read, write, seek, close, size, map, unmap, options);
            }

            private static Library Load()
            {
                if (!NativeLibrary.TryLoad("libtiff.so.6", out IntPtr library))
                    return null;
                IntPtr Entry(string name) => NativeLibrary.TryGetExport(library, name, out IntPtr address) ? address : IntPtr.Zero;
                string[] names =
                {
                    "TIFFOpenOptionsAlloc", "TIFFOpenOptionsFree", "TIFFOpenOptionsSetMaxSingleMemAlloc",
                    "TIFFOpenOptionsSetErrorHandlerExtR", "TIFFOpenOptionsSetWarningHandlerExtR", "TIFFClientOpenExt",
                    "TIFFGetField", "TIFFReadRGBAImageOriented", "TIFFClose",
                };
                var entries = new IntPtr[names.Length];
                for (int i = 0; i < names.Length; ++i)
                {
                    entries[i] = Entry(names[i]);
                    if (entries[i] == IntPtr.Zero)
                        return null;
                }
                return new Library
                {
                    OptionsAlloc = (delegate* unmanaged[Cdecl]<IntPtr>)entries[0],
                    OptionsFree = (delegate* unmanaged[Cdecl]<IntPtr, void>)entries[1],
                    OptionsSetMaxSingleMemAlloc = (delegate* unmanaged[Cdecl]<IntPtr, IntPtr, void>)entries[2],
                    OptionsSetErrorHandler = (delegate* unmanaged[Cdecl]<IntPtr, delegate* unmanaged[Cdecl]<IntPtr, IntPtr, IntPtr, IntPtr, IntPtr, int>, void*, void>)entries[3],
                    OptionsSetWarningHandler = (delegate* unmanaged[Cdecl]<IntPtr, delegate* unmanaged[Cdecl]<IntPtr, IntPtr, IntPtr, IntPtr, IntPtr, int>, IntPtr, void>)entries[4],
                    ClientOpenExtEntry = entries[5],
                    GetField = (delegate* unmanaged[Cdecl]<IntPtr, uint, uint*, int>)entries[6],
                    ReadRgbaImageOriented = (delegate* unmanaged[Cdecl]<IntPtr, uint, uint, uint*, int, int, int>)entries[7],
                    Close = (delegate* unmanaged[Cdecl]<IntPtr, void>)entries[8],
                };
            }

            private static delegate* unmanaged[Cdecl]<byte*, nuint, IntPtr, IntPtr, int> LoadVsnprintf() =>
                NativeLibrary.TryLoad("libc.so.6", out IntPtr libc) && NativeLibrary.TryGetExport(libc, "vsnprintf", out IntPtr entry)
                    ? (delegate* unmanaged[Cdecl]<byte*, nuint, IntPtr, IntPtr, int>)entry
                    : null;
        }
    }
}
