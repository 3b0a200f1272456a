using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;
using Vexlor.Tandro.Interop;

namespace Vexlor.Tandro.Generic
{
    /// <summary>Host of the drawing module's Point type: System.Drawing.Point.</summary>
    public static unsafe class WrpQr_Point_49E9716C
    {
        /// <summary>1 when the value is a System.Drawing.Point, else 0.</summary>
        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int btp_IsAssignable(VariantArg* value) => CompanionAssignability.Of<System.Drawing.Point>(value);
    }
}
