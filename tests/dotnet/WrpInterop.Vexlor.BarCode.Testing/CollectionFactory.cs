using System;
using System.Collections;
using System.Collections.Generic;
using System.IO;
using System.Linq;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;
using Vexlor.Tandro.Interop;

namespace Vexlor.Tandro.Testing
{
    /// <summary>
    /// Test-only entries for the built-in wrappers: handles of framework
    /// collections, streams and disposables, and .NET code that drives Python
    /// lists, sequences, iterators and file objects lent to it. Nothing in the
    /// product calls them.
    /// </summary>
    public static unsafe class CollectionFactory
    {
        /// <summary>A CollectionBase of any items.</summary>
        public sealed class Items : CollectionBase
        {
            public Items(IEnumerable<object> items)
            {
                foreach (object item in items)
                    List.Add(item);
            }
        }

        /// <summary>A ReadOnlyCollectionBase of any items.</summary>
        public sealed class ReadOnlyItems : ReadOnlyCollectionBase
        {
            public ReadOnlyItems(IEnumerable<object> items) => InnerList.AddRange(items.ToArray());
        }

        /// <summary>A collection whose count is off by `error` from what it enumerates.</summary>
        public sealed class Miscounted : ReadOnlyCollectionBase
        {
            private readonly int _error;

            public Miscounted(IEnumerable<object> items, int error)
            {
                InnerList.AddRange(items.ToArray());
                _error = error;
            }

            public override int Count => InnerList.Count + _error;
        }

        /// <summary>Counts the calls of Dispose.</summary>
        public sealed class CountingDisposable : IDisposable
        {
            public int Disposed { get; private set; }
            public void Dispose() => Disposed++;
        }

        /// <summary>A stream that cannot seek, or whose CanSeek throws.</summary>
        public sealed class ForwardOnlyStream : MemoryStream
        {
            private readonly bool _throws;

            public ForwardOnlyStream(byte[] data, bool throws) : base(data)
            {
                _throws = throws;
            }

            public override bool CanSeek => _throws ? throw new InvalidOperationException("CanSeek failed") : false;
        }

        private static IEnumerable<object> Yielding(List<object> items)
        {
            foreach (object item in items)
                yield return item;
        }

        /// <summary>
        /// A new handle of a collection of the kind named, holding the items of
        /// a Python list: List&lt;int&gt;, List&lt;string&gt;, int[], string[],
        /// ArrayList, CollectionBase, ReadOnlyCollectionBase, Overcounted,
        /// Undercounted, Enumerable (no ICollection), Enumerator, Disposable,
        /// Nested (an ArrayList of an int[] of the items, a MemoryStream and a
        /// disposable, which Python reads as reflection Objects).
        /// </summary>
        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static IntPtr Make(PyStringArg* kind, VariantArg* items) => Entry.Run(() =>
        {
            var values = (List<object>)Variants.ToObject(items);
            object made = kind->Decode() switch
            {
                "List<int>" => values.Select(Convert.ToInt32).ToList(),
                "List<string>" => values.Cast<string>().ToList(),
                "int[]" => values.Select(Convert.ToInt32).ToArray(),
                "string[]" => values.Cast<string>().ToArray(),
                "Point[]" => values.Cast<System.Drawing.Point>().ToArray(),
                "ArrayList" => new ArrayList(values),
                "CollectionBase" => new Items(values),
                "ReadOnlyCollectionBase" => new ReadOnlyItems(values),
                "Overcounted" => new Miscounted(values, 1),
                "Undercounted" => new Miscounted(values, -1),
                "Enumerable" => Yielding(values),
                "Enumerator" => Yielding(values).GetEnumerator(),
                "Disposable" => new CountingDisposable(),
                "Nested" => new ArrayList { values.Select(Convert.ToInt32).ToArray(), new MemoryStream(), new CountingDisposable() },
                var other => throw new ArgumentException($"no collection kind '{other}'"),
            };
            return Handles.Alloc(made);
        });

        /// <summary>A stream over a copy of the bytes: 0 a MemoryStream, 1 one that cannot seek, 2 one whose CanSeek throws.</summary>
        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static IntPtr MakeStream(PyBytesArg* data, int variant) => Entry.Run(() =>
        {
            byte[] bytes = data->AsSpan().ToArray();
            Stream stream = variant switch
            {
                0 => new MemoryStream(bytes.Length) { Position = 0 },
                _ => new ForwardOnlyStream(bytes, throws: variant == 2),
            };
            if (variant == 0)
            {
                stream.Write(bytes);
                stream.Position = 0;
            }
            return Handles.Alloc(stream);
        });

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int DisposeCount(IntPtr handle) => Entry.Run(() => Handles.Get<CountingDisposable>(handle).Disposed, -1);

        /// <summary>What .NET holds: the items of an enumerable, appended to the Python list `into`.</summary>
        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int Contents(IntPtr handle, IntPtr into) => Entry.Run(() => AppendTo(into, Handles.Get<IEnumerable>(handle)));

        /// <summary>The bytes of a memory stream, as a bytearray.</summary>
        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static IntPtr StreamContents(IntPtr handle) =>
            Entry.Run(() => Python.NewByteArray(Handles.Get<MemoryStream>(handle).ToArray()));

        /// <summary>Whether a stream was closed (a closed MemoryStream can no longer read).</summary>
        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int IsClosed(IntPtr handle) => Entry.Run(() => Handles.Get<Stream>(handle).CanRead ? 0 : 1, -1);

        // Driving Python objects ---------------------------------------------

        /// <summary>Writes the bytes into the stream in chunks of at most `chunk`; a lent Python file is flushed at the end.</summary>
        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int WriteTo(VariantArg* target, PyBytesArg* data, int chunk) => Entry.Run(() =>
        {
            byte[] bytes = data->AsSpan().ToArray();
            using StreamArgument argument = Streams.Lend(target);
            for (int done = 0; done < bytes.Length; done += chunk)
                argument.Stream.Write(bytes, done, Math.Min(chunk, bytes.Length - done));
            return 1;
        });

        /// <summary>Writes the bytes one WriteByte at a time.</summary>
        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int WriteBytewise(VariantArg* target, PyBytesArg* data) => Entry.Run(() =>
        {
            byte[] bytes = data->AsSpan().ToArray();
            using StreamArgument argument = Streams.Lend(target);
            foreach (byte value in bytes)
                argument.Stream.WriteByte(value);
            return 1;
        });

        /// <summary>
        /// The bytes read to the end, from `position` when it is not negative,
        /// in reads of at most `chunk` bytes (0: one ReadByte at a time).
        /// </summary>
        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static IntPtr ReadFrom(VariantArg* source, long position, int chunk) => Entry.Run(() =>
        {
            using StreamArgument argument = Streams.Lend(source);
            Stream stream = argument.Stream;
            if (position >= 0)
                stream.Position = position;
            var read = new MemoryStream();
            if (chunk == 0)
            {
                for (int value; (value = stream.ReadByte()) >= 0;)
                    read.WriteByte((byte)value);
            }
            else
            {
                var buffer = new byte[chunk];
                for (int n; (n = stream.Read(buffer, 0, chunk)) > 0;)
                    read.Write(buffer, 0, n);
            }
            return Python.NewByteArray(read.ToArray());
        });

        /// <summary>"readable,writable,seekable,length,position" of a stream; the length "-" when it has none.</summary>
        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static IntPtr Describe(VariantArg* source) => Entry.Run(() =>
        {
            Stream stream = Streams.FromVariant(source);
            bool seekable = stream.CanSeek;
            string length = seekable ? stream.Length.ToString() : "-";
            string position = seekable ? stream.Position.ToString() : "-";
            return Python.NewStr($"{stream.CanRead},{stream.CanWrite},{seekable},{length},{position}");
        });

        /// <summary>The Length of a lent file object; its error stays pending on failure.</summary>
        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static long LengthOf(VariantArg* source) => PyTables.RawLength(source->Value);

        /// <summary>Truncates a lent file object to `size`.</summary>
        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int Truncate(VariantArg* source, long size) => Entry.Run(() =>
        {
            Streams.FromVariant(source).SetLength(size);
            return 1;
        });

        /// <summary>The close callback's code for a lent file object; its error stays pending.</summary>
        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int CloseCode(VariantArg* source) => PyTables.RawClose(source->Value);

        /// <summary>The items of a list argument read element by element, appended to `into`.</summary>
        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int ReadList(VariantArg* source, IntPtr into) => Entry.Run(() =>
        {
            IList list = PyCollections.ListFromVariant(source);
            var items = new List<object>();
            for (int i = 0; i < list.Count; i++)
                items.Add(list[i]);
            return AppendTo(into, items);
        });

        /// <summary>The items of an enumerable argument, appended to `into`.</summary>
        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int ReadEnumerable(VariantArg* source, IntPtr into) => Entry.Run(() =>
        {
            var items = new List<object>();
            IEnumerator enumerator = PyCollections.EnumerableFromVariant(source).GetEnumerator();
            try
            {
                while (enumerator.MoveNext())
                    items.Add(enumerator.Current);
            }
            finally
            {
                (enumerator as IDisposable)?.Dispose();
            }
            return AppendTo(into, items);
        });

        /// <summary>The items left in an enumerator argument, appended to `into`.</summary>
        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int ReadEnumerator(VariantArg* source, IntPtr into) => Entry.Run(() =>
        {
            IEnumerator enumerator = PyCollections.EnumeratorFromVariant(source);
            var items = new List<object>();
            while (enumerator.MoveNext())
                items.Add(enumerator.Current);
            return AppendTo(into, items);
        });

        /// <summary>
        /// The element callback's own code for item `index` of a Python list
        /// (kind 2) or sequence (kind 3); on 0 the item, as .NET read it, in *item.
        /// </summary>
        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int ItemCode(VariantArg* source, int index, IntPtr* item)
        {
            VariantArg read = default;
            IntPtr keep = IntPtr.Zero;
            int code = source->Kind == PyCollections.KindPython
                ? PyTables.ListGetItem(source->Value, index, &keep, &read)
                : PyTables.SequenceGetItem(source->Value, index, &keep, &read);
            if (code != 0)
                return code;
            try
            {
                *item = PyElements.ToPython(PyElements.FromVariant(&read, keep));
                return 0;
            }
            catch (PyErrorPending)
            {
                return -1;
            }
            catch (Exception e)
            {
                Python.Raise(e);
                return -1;
            }
        }

        /// <summary>
        /// The search callbacks' own codes for a Python list (kind 2) or
        /// sequence (kind 3): `which` 0 membership, 1 index; errors stay pending.
        /// </summary>
        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int SearchCode(VariantArg* source, int which, VariantArg* value)
        {
            IntPtr wanted;
            try
            {
                wanted = PyElements.ToPython(Variants.ToObject(value));
            }
            catch (Exception e)
            {
                Python.Raise(e);
                return -100;
            }
            bool list = source->Kind == PyCollections.KindPython;
            return which == 0
                ? (list ? PyTables.ListContains(source->Value, wanted) : PyTables.SequenceContains(source->Value, wanted))
                : (list ? PyTables.ListIndexOf(source->Value, wanted) : PyTables.SequenceIndexOf(source->Value, wanted));
        }

        /// <summary>The collection callbacks' own codes: 0 list length, 1 remove at `index`, 3 sequence length, 5 object length.</summary>
        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int CollectionCode(VariantArg* source, int slot, int index) => slot switch
        {
            0 => PyTables.ListLength(source->Value),
            1 => PyTables.RemoveAt(source->Value, index),
            3 => PyTables.SequenceLength(source->Value),
            5 => PyTables.ObjectLength(source->Value),
            _ => -100,
        };

        /// <summary>
        /// One IList operation on a list argument, with `index` and `value` as
        /// it needs them: 0 Count, 1 get, 2 set, 3 Add, 4 Insert, 5 Remove,
        /// 6 Contains, 7 IndexOf, 8 RemoveAt, 9 Clear. The operation's result
        /// as a Python object (None for none).
        /// </summary>
        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static IntPtr ListOp(VariantArg* source, int op, int index, VariantArg* value) => Entry.Run(() =>
        {
            IList list = PyCollections.ListFromVariant(source);
            object result = null;
            switch (op)
            {
                case 0: result = list.Count; break;
                case 1: result = list[index]; break;
                case 2: list[index] = Variants.ToObject(value); break;
                case 3: result = list.Add(Variants.ToObject(value)); break;
                case 4: list.Insert(index, Variants.ToObject(value)); break;
                case 5: list.Remove(Variants.ToObject(value)); break;
                case 6: result = list.Contains(Variants.ToObject(value)); break;
                case 7: result = list.IndexOf(Variants.ToObject(value)); break;
                case 8: list.RemoveAt(index); break;
                case 9: list.Clear(); break;
                default: throw new ArgumentOutOfRangeException(nameof(op));
            }
            return PyElements.ToPython(result);
        });

        // Appends through the list callback: .NET has no builder of lists.
        private static int AppendTo(IntPtr list, IEnumerable items)
        {
            foreach (object item in items.Cast<object>().ToList())
            {
                if (PyTables.ListAdd(list, PyElements.ToPython(item)) < 0)
                    throw new PyErrorPending("append");
            }
            return 1;
        }
    }
}
