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
        public static int Of<T>(VariantArg* value) => Guarded(() => Variants.ToObject(value) is T);

        public static int Of<T>(IntPtr handle) => Guarded(() => Handles.GetOrNull(handle) is T);

        private static int Guarded(Func<bool> test)
        {
            try
            {
                return test() ? 1 : 0;
            }
            catch (Exception e)
            {
                Python.Raise(e);
                return 0;
            }
        }
    }
}
