using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;
using Vexlor.Tandro.Interop;

namespace Vexlor.Tandro.Testing
{
    /// <summary>
    /// Test-only entries: they exercise the error bridge and the builder
    /// callbacks before any API type exists. Nothing in the product calls them.
    /// </summary>
    public static unsafe class BridgeProbe
    {
        /// <summary>Throws, and so reports through the exception callback.</summary>
        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int ThrowInvalidOperation(PyStringArg* message)
        {
            try
            {
                throw new InvalidOperationException(message->Decode());
            }
            catch (Exception e)
            {
                Interop.Python.Raise(e);
                return 0;
            }
        }

        /// <summary>Reports an exception whose two texts are missing.</summary>
        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static void RaiseWithoutTexts() => Interop.Python.ExceptionCallback(IntPtr.Zero, IntPtr.Zero);

        /// <summary>The str builder (or its unraisable form) over raw UTF-16 units.</summary>
        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static IntPtr BuildStr(char* units, int count, int unraisable) =>
            unraisable != 0 ? Interop.Python.UnraisableStrBuilder(units, count) : Interop.Python.StrBuilder(units, count);

        /// <summary>A str decoded from the view on the .NET side and built again.</summary>
        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static IntPtr EchoStr(PyStringArg* text) => Interop.Python.NewStr(text->Decode());

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static IntPtr BuildByteArray(byte* data, int count) =>
            Interop.Python.NewByteArray(new ReadOnlySpan<byte>(data, count));

        /// <summary>Takes the pending Python error as text: the catch-and-clear
        /// code, and the text (built again as a str) in *text.</summary>
        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int TakePendingError(IntPtr* text)
        {
            IntPtr keep = IntPtr.Zero;
            PyStringArg view = default;
            int rc = Interop.Python.CatchAndClearError(&keep, &view);
            if (rc == 0)
            {
                *text = Interop.Python.NewStr(view.Decode());
                Interop.Python.DecRef(keep);
            }
            return rc;
        }

        /// <summary>The ExchangeHost setters in the order they were called, comma-separated.</summary>
        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static IntPtr HandOverOrder() => Interop.Python.NewStr(string.Join(",", Interop.ExchangeHost.HandOverOrder));

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static long LiveHandles() => Interop.Handles.LiveCount;

        /// <summary>Runs .NET's collector and finalizers, then releases the Python
        /// references they let go of: what .NET no longer reaches holds nothing.
        /// Called from Python, so the interpreter lock is held here.</summary>
        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static void CollectGarbage()
        {
            // Twice: objects kept by the first round's finalizable ones go in the second.
            for (int i = 0; i < 2; ++i)
            {
                GC.Collect();
                GC.WaitForPendingFinalizers();
            }
            PyReferences.ReleasePending();
        }

        /// <summary>A new handle of a new object, for the leak checks' own test.</summary>
        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static IntPtr NewHandle() => Interop.Handles.Alloc(new object());

        /// <summary>The cheapest possible entry: the floor of a .NET call.</summary>
        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int EchoInt(int value) => value;
    }
}
