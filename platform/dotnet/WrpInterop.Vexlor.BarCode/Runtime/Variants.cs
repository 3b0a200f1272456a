using System;
using System.Collections.Generic;

namespace Vexlor.Tandro.Interop
{
    /// <summary>
    /// Reads the .NET value behind a VariantArg. Kinds 0 and 1 hold handles;
    /// the others lend a Python object for the span of the call, read through
    /// the module's callbacks (<see cref="PyValues"/>). A failing callback
    /// throws <see cref="PyErrorPending"/> with its Python exception pending.
    /// </summary>
    public static unsafe class Variants
    {
        public const int KindHandle = 0;
        public const int KindStructHandle = 1;
        public const int KindStr = 2;
        public const int KindBuffer = 3;
        public const int KindBool = 4;
        public const int KindInt = 5;
        public const int KindFloat = 6;
        public const int KindDecimal = 7;
        public const int KindDecimalTuple = 8;
        public const int KindDateTime = 9;
        public const int KindDate = 10;
        public const int KindTime = 11;
        public const int KindTimeDelta = 12;
        public const int KindUuid = 13;
        public const int KindList = 14;
        public const int KindTuple = 15;

        public static object ToObject(VariantArg* arg)
        {
            if (arg == null)
                throw new ArgumentNullException(nameof(arg));
            IntPtr value = arg->Value;
            return arg->Kind switch
            {
                KindHandle or KindStructHandle => Handles.GetOrNull(value),
                KindStr => PyValues.ReadString(value),
                KindBuffer => PyValues.ReadBytes(value),
                KindBool => PyValues.ReadBool(value),
                KindInt => PyValues.ReadInteger(value),
                KindFloat => PyValues.ReadDouble(value),
                KindDecimal => PyValues.ReadDecimal(value),
                KindDecimalTuple => PyValues.ReadDecimalTuple(value),
                KindDateTime => PyValues.ReadDateTime(value),
                KindDate => PyValues.ReadDate(value),
                KindTime => PyValues.ReadTime(value),
                KindTimeDelta => PyValues.ReadTimeSpan(value),
                KindUuid => PyValues.ReadGuid(value),
                KindList => new List<object>(ReadItems(new PyListProxy(value))),
                KindTuple => ReadItems(new PySequenceProxy(value)),
                _ => throw new NotSupportedException($"variant kind {arg->Kind} is not readable here"),
            };
        }

        /// <summary>The items of a list (or tuple), each read as a variant in turn.</summary>
        private static object[] ReadItems(System.Collections.IList items)
        {
            var read = new object[items.Count];
            for (int i = 0; i < read.Length; i++)
                read[i] = items[i];
            return read;
        }
    }
}
