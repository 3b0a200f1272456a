using System;
using System.Collections;
using System.Linq;

namespace Vexlor.Tandro.Interop
{
    /// <summary>
    /// A typed array argument: a .NET array handle (kind 0, null allowed), or a
    /// Python list (kind 2) or other sequence (kind 3) lent for the call, whose
    /// items are read now, each as the .NET object behind it.
    /// </summary>
    public static unsafe class ArrayArguments
    {
        public const int KindHandle = 0, KindList = 2, KindSequence = 3;

        public static T[] Read<T>(VariantArg* arg)
        {
            if (arg == null)
                throw new ArgumentNullException(nameof(arg));
            return arg->Kind switch
            {
                KindHandle => FromObject<T>(Handles.GetOrNull(arg->Value)),
                KindList => Items<T>(new PyListProxy(arg->Value)),
                KindSequence => Items<T>(new PySequenceProxy(arg->Value)),
                _ => throw new NotSupportedException($"array argument kind {arg->Kind} is not readable"),
            };
        }

        private static T[] FromObject<T>(object value) => value switch
        {
            null => null,
            T[] array => array,
            IEnumerable items => items.Cast<T>().ToArray(),
            _ => throw new InvalidCastException($"{value.GetType()} is no array of {typeof(T)}"),
        };

        private static T[] Items<T>(IList items)
        {
            var read = new T[items.Count];
            for (int i = 0; i < read.Length; i++)
            {
                object item = items[i];
                read[i] = item is null ? default
                    : item is T typed ? typed : throw new InvalidCastException($"item {i} is no {typeof(T).Name}");
            }
            return read;
        }
    }
}
