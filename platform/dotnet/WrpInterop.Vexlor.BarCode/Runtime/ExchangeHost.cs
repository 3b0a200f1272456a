using System;
using System.Collections.Generic;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace Vexlor.Tandro.Interop
{
    /// <summary>
    /// Receives the Python module's callbacks at start-up, releases handles
    /// and starts the .NET-side services.
    /// </summary>
    public static unsafe class ExchangeHost
    {
        private static readonly List<string> s_handOver = new();

        /// <summary>The setters in the order the module called them.</summary>
        public static IReadOnlyList<string> HandOverOrder => s_handOver;
        public static bool ServicesStarted { get; private set; }

        private static void Received(string setter) => s_handOver.Add(setter);

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static IntPtr GetTypeName(IntPtr handle)
        {
            try
            {
                return Python.NewStr(Handles.Get(handle).GetType().FullName);
            }
            catch (Exception e)
            {
                Python.Raise(e);
                return IntPtr.Zero;
            }
        }

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static void SetExceptionCallback(IntPtr fn)
        {
            Python.ExceptionCallback = (delegate* unmanaged[Cdecl]<IntPtr, IntPtr, void>)fn;
            Received(nameof(SetExceptionCallback));
        }

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static void SetCatchAndClearErrorCallback(IntPtr fn)
        {
            Python.CatchAndClearError = (delegate* unmanaged[Cdecl]<IntPtr*, PyStringArg*, int>)fn;
            Received(nameof(SetCatchAndClearErrorCallback));
        }

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static void SetU16StrBuilderCallback(IntPtr fn)
        {
            Python.U16BufferBuilder = (delegate* unmanaged[Cdecl]<char*, int, IntPtr>)fn;
            Received(nameof(SetU16StrBuilderCallback));
        }

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static void SetPyStrBuilderCallback(IntPtr fn)
        {
            Python.StrBuilder = (delegate* unmanaged[Cdecl]<char*, int, IntPtr>)fn;
            Received(nameof(SetPyStrBuilderCallback));
        }

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static void SetPyUnraisableStrBuilderCallback(IntPtr fn)
        {
            Python.UnraisableStrBuilder = (delegate* unmanaged[Cdecl]<char*, int, IntPtr>)fn;
            Received(nameof(SetPyUnraisableStrBuilderCallback));
        }

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static void SetPyBytesBuilderCallback(IntPtr fn)
        {
            Python.BytesBuilder = (delegate* unmanaged[Cdecl]<byte*, int, IntPtr>)fn;
            Received(nameof(SetPyBytesBuilderCallback));
        }

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static void SetPyObjApiCallbacks(IntPtr table)
        {
            Python.ObjectApi = (IntPtr*)table;
            Received(nameof(SetPyObjApiCallbacks));
        }

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static void SetPyStaticCallbacks(IntPtr tables)
        {
            Python.StaticTables = (IntPtr*)tables;
            Received(nameof(SetPyStaticCallbacks));
        }

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static void SetPyGenericCallbacks(IntPtr tables)
        {
            Python.GenericTables = (IntPtr*)tables;
            Received(nameof(SetPyGenericCallbacks));
        }

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static void SetPyToCsReglTpFx(IntPtr table)
        {
            Python.InterfaceMethods = (IntPtr*)table;
            Received(nameof(SetPyToCsReglTpFx));
        }

        /// <summary>Releases one handle; bound twice, for object and for struct handles.</summary>
        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static void FreeInstance(IntPtr handle)
        {
            try
            {
                Handles.Free(handle);
                // Called from Python, so the interpreter lock is held here.
                PyReferences.ReleasePending();
            }
            catch (Exception e)
            {
                Python.Raise(e);
            }
        }

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int InitServices()
        {
            ServicesStarted = true;
            Received(nameof(InitServices));
            ForkHandling.Start();
            return 0;
        }

        /// <summary>A new handle of the boxed copy of a struct handle's value.</summary>
        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static IntPtr BoxStcTarget(IntPtr handle)
        {
            try
            {
                object value = Handles.Get(handle);
                if (!value.GetType().IsValueType)
                    throw new ArgumentException("handle does not hold a struct value", nameof(handle));
                // A copy of the box, so the two handles never share one value.
                return Handles.Alloc(System.Runtime.CompilerServices.RuntimeHelpers.GetObjectValue(value));
            }
            catch (Exception e)
            {
                Python.Raise(e);
                return IntPtr.Zero;
            }
        }
    }
}
