using System;
using System.IO;

namespace Vexlor.Tandro.Interop
{
    /// <summary>Streams handed to .NET by the module's stream converter.</summary>
    public static unsafe class Streams
    {
        public const int KindHandle = 0;
        public const int KindPythonFile = 2;

        /// <summary>
        /// The stream of a stream argument: the .NET stream behind a handle
        /// (kind 0; null for a null handle), or a <see cref="PyFileStream"/>
        /// over the Python binary file object lent for the call (kind 2),
        /// which must not be kept past the call.
        /// </summary>
        public static Stream FromVariant(VariantArg* arg)
        {
            if (arg == null)
                throw new ArgumentNullException(nameof(arg));
            switch (arg->Kind)
            {
                case KindHandle:
                    return Handles.GetOrNull(arg->Value) switch
                    {
                        null => null,
                        Stream stream => stream,
                        var other => throw new InvalidCastException($"the handle holds {other.GetType().FullName}, not a System.IO.Stream"),
                    };
                case KindPythonFile:
                    return new PyFileStream(arg->Value);
                default:
                    throw new NotSupportedException($"stream variant kind {arg->Kind} is not readable here");
            }
        }

        /// <summary>
        /// The stream of a stream argument for the span of a using block: at
        /// its end a lent Python file object is flushed and let go (never
        /// closed), and a .NET stream is left as it is.
        /// </summary>
        public static StreamArgument Lend(VariantArg* arg) => new StreamArgument(FromVariant(arg));
    }

    /// <summary>See <see cref="Streams.Lend"/>.</summary>
    public readonly struct StreamArgument : IDisposable
    {
        public StreamArgument(Stream stream) => Stream = stream;

        public Stream Stream { get; }

        public void Dispose() => (Stream as PyFileStream)?.Dispose();
    }
}
