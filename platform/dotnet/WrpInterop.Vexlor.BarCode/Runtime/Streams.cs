using System;
using System.IO;

namespace Vexlor.Tandro.Interop
{
    /// <summary>Streams handed to .NET by the module's stream converter.</summary>
    public static unsafe class Streams
    {
        public const int KindHandle = 0;

        public static Stream FromVariant(VariantArg* arg)
        {
            if (arg == null)
                throw new ArgumentNullException(nameof(arg));
            if (arg->Kind == KindHandle)
                return Handles.GetOrNull(arg->Value) is Stream stream ? stream
                    : arg->Value == IntPtr.Zero ? null
                    : throw new InvalidCastException("the handle holds no System.IO.Stream");
            throw new NotSupportedException($"stream variant kind {arg->Kind} is not readable here");
        }
    }
}
