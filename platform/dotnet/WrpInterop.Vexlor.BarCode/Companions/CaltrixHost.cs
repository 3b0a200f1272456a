using System;
using System.Drawing;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;
using Vexlor.Tandro.Interop;

namespace Vexlor.Tandro.Companions
{
    /// <summary>
    /// Entries of the drawing module vexlor.caltrix (conventions:
    /// <see cref="CompanionHost"/>). Color, Point and Rectangle travel as boxed
    /// System.Drawing structs; a bitmap is a <see cref="CaltrixBitmap"/>.
    /// </summary>
    public static unsafe class CaltrixHost
    {
        // Index of each value type, the same numbering by which the barcode
        // module names the drawing value types: Color 0, Point 1, Rectangle 2.
        private static readonly Type[] s_structTypes = { typeof(Color), typeof(Point), typeof(Rectangle) };

        /// <summary>A new handle of the System.Type of the value type at that index.</summary>
        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int StructType(int index, IntPtr* result) =>
            CompanionHost.Guard(() => *result = Handles.Alloc(s_structTypes[index]));

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int ColorFromArgb(int argb, IntPtr* result) =>
            CompanionHost.Guard(() => *result = Handles.Alloc(Color.FromArgb(argb)));

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int ColorFromComponents(int alpha, int red, int green, int blue, IntPtr* result) =>
            CompanionHost.Guard(() => *result = Handles.Alloc(Color.FromArgb(alpha, red, green, blue)));

        /// <summary>Color.FromName: a known colour for a known name.</summary>
        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int ColorFromName(char* name, int length, IntPtr* result) =>
            CompanionHost.Guard(() => *result = Handles.Alloc(Color.FromName(new string(name, 0, length))));

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int ColorArgb(IntPtr handle, int* argb) =>
            CompanionHost.Guard(() => *argb = Handles.Get<Color>(handle).ToArgb());

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int ColorName(IntPtr handle, char* buffer, int capacity, int* length) =>
            CompanionHost.Guard(() => CompanionHost.WriteText(Handles.Get<Color>(handle).Name, buffer, capacity, length));

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int PointNew(int x, int y, IntPtr* result) =>
            CompanionHost.Guard(() => *result = Handles.Alloc(new Point(x, y)));

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int PointParts(IntPtr handle, int* x, int* y) =>
            CompanionHost.Guard(() =>
            {
                Point point = Handles.Get<Point>(handle);
                *x = point.X;
                *y = point.Y;
            });

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int RectangleNew(int x, int y, int width, int height, IntPtr* result) =>
            CompanionHost.Guard(() => *result = Handles.Alloc(new Rectangle(x, y, width, height)));

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int RectangleParts(IntPtr handle, int* x, int* y, int* width, int* height) =>
            CompanionHost.Guard(() =>
            {
                Rectangle rectangle = Handles.Get<Rectangle>(handle);
                *x = rectangle.X;
                *y = rectangle.Y;
                *width = rectangle.Width;
                *height = rectangle.Height;
            });

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int BitmapNew(int width, int height, IntPtr* result) =>
            CompanionHost.Guard(() => *result = Handles.Alloc(new CaltrixBitmap(width, height)));

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int BitmapSize(IntPtr handle, int* width, int* height) =>
            CompanionHost.Guard(() =>
            {
                CaltrixBitmap bitmap = Handles.Get<CaltrixBitmap>(handle);
                *width = bitmap.Width;
                *height = bitmap.Height;
            });

        /// <summary>A new Color handle of the pixel at (x, y).</summary>
        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int BitmapGetPixel(IntPtr handle, int x, int y, IntPtr* color) =>
            CompanionHost.Guard(() => *color = Handles.Alloc(Handles.Get<CaltrixBitmap>(handle).GetPixel(x, y)));

        /// <summary>Sets the pixel from a Color handle, which stays the caller's.</summary>
        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int BitmapSetPixel(IntPtr handle, int x, int y, IntPtr color) =>
            CompanionHost.Guard(() => Handles.Get<CaltrixBitmap>(handle).SetPixel(x, y, Handles.Get<Color>(color)));
    }
}
