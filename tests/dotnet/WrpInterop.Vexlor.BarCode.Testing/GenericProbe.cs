using System;
using System.Linq;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;
using Vexlor.Tandro.Generic;
using Vexlor.Tandro.Interop;

namespace Vexlor.Tandro.Testing
{
    /// <summary>
    /// Test-only entries for the typed collections: a second handle of an
    /// object, and .NET code that takes a typed array argument. Nothing in
    /// the product calls them.
    /// </summary>
    public static unsafe class GenericProbe
    {
        /// <summary>A new handle of the object behind a handle.</summary>
        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static IntPtr Alias(IntPtr handle) => Entry.Run(() => Handles.Alloc(Handles.Get(handle)));

        /// <summary>"x,y,w,h" of each rectangle of a Rectangle[] argument, joined by ';' ("null" for a null array).</summary>
        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static IntPtr DescribeRectangles(VariantArg* areas) => Entry.Run(() =>
        {
            System.Drawing.Rectangle[] read = SiApiArray_2AD3CFDB.FromArgument(areas);
            string text = read is null ? "null" : string.Join(";", read.Select(r => $"{r.X},{r.Y},{r.Width},{r.Height}"));
            return Python.NewStr(text);
        });
    }
}
