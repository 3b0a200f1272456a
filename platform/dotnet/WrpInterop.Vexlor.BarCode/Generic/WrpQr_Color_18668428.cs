using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;
using Vexlor.Tandro.Interop;

namespace Vexlor.Tandro.Generic
{
    /// <summary>Host of the drawing module's Color type: System.Drawing.Color.</summary>
    public static unsafe class WrpQr_Color_18668428
    {
        /// <summary>1 when the value is a System.Drawing.Color, else 0.</summary>
        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int btp_IsAssignable(VariantArg* value) => CompanionAssignability.Of<System.Drawing.Color>(value);
    }
}
