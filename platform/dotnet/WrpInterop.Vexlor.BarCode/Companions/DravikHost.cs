using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;
using Vexlor.Tandro.Interop;

namespace Vexlor.Tandro.Companions
{
    /// <summary>Entries of the reflection module vexlor.dravik (conventions: <see cref="CompanionHost"/>).</summary>
    public static unsafe class DravikHost
    {
        /// <summary>Type.FullName of a System.Type handle, length -1 when it is null.</summary>
        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int TypeFullName(IntPtr handle, char* buffer, int capacity, int* length) =>
            CompanionHost.Guard(() =>
                CompanionHost.WriteText(Handles.Get<Type>(handle).FullName, buffer, capacity, length));
    }
}
