using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;
using Vexlor.Tandro.Interop;

namespace Vexlor.Tandro.Generic
{
    /// <summary>Host of the drawing module's Rectangle type: System.Drawing.Rectangle.</summary>
    public static unsafe class WrpQr_Rectangl_2C7C4A35
    {
        /// <summary>1 when the value is a System.Drawing.Rectangle, else 0.</summary>
        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int btp_IsAssignable(VariantArg* value) => CompanionAssignability.Of<System.Drawing.Rectangle>(value);
    }
}
