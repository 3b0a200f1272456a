using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;
using Vexlor.Tandro.Interop;

namespace Vexlor.Tandro.Generic
{
    /// <summary>Host of the drawing module's Bitmap type: Vexlor.Drawing.Bitmap.</summary>
    public static unsafe class WrpQr_Bitmap_F62F7BDE
    {
        /// <summary>1 when the value is a Vexlor.Drawing.Bitmap, else 0.</summary>
        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int btp_IsAssignable(IntPtr handle) => CompanionAssignability.Of<Vexlor.Drawing.Bitmap>(handle);
    }
}
