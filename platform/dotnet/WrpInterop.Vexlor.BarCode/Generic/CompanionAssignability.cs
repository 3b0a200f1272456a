using System;
using Vexlor.Tandro.Interop;

namespace Vexlor.Tandro.Generic
{
    /// <summary>
    /// The one test behind the companion-type hosts: whether the .NET value
    /// behind an argument can stand for a companion type. A failure is raised
    /// on the Python side and reads as "not assignable".
    /// </summary>
    internal static unsafe class CompanionAssignability
    {
        public static int Of<T>(VariantArg* value) => Entry.Run(() => Variants.ToObject(value) is T ? 1 : 0);

        public static int Of<T>(IntPtr handle) => Entry.Run(() => Handles.GetOrNull(handle) is T ? 1 : 0);
    }
}
