using System;

namespace Vexlor.Tandro.Interop
{
    /// <summary>Reads the .NET value behind a VariantArg.</summary>
    public static unsafe class Variants
    {
        public const int KindHandle = 0;
        public const int KindStructHandle = 1;

        public static object ToObject(VariantArg* arg)
        {
            if (arg == null)
                throw new ArgumentNullException(nameof(arg));
            switch (arg->Kind)
            {
                case KindHandle:
                case KindStructHandle:
                    return Handles.GetOrNull(arg->Value);
                default:
                    throw new NotSupportedException($"variant kind {arg->Kind} is not readable here");
            }
        }
    }
}
