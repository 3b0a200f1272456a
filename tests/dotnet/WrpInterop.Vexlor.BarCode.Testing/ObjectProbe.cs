using System;
using System.Collections;
using System.Globalization;
using System.Linq;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;
using Vexlor.Tandro.Interop;

namespace Vexlor.Tandro.Testing
{
    /// <summary>
    /// Test-only entries for the wrapper object model: handles of small .NET
    /// objects with known string forms, hashes and equality, the live-handle
    /// count, and what .NET reads from a variant. Nothing in the product calls
    /// them.
    /// </summary>
    public static unsafe class ObjectProbe
    {
        /// <summary>How a <see cref="Sample"/> misbehaves.</summary>
        public enum Fault
        {
            None = 0,
            ToStringGivesNull = 1,
            ToStringThrows = 2,
            HashThrows = 3,
            EqualsThrows = 4,
        }

        /// <summary>Equal to another sample of the same text; hashes as told.</summary>
        public sealed class Sample
        {
            private readonly string _text;
            private readonly int _hash;
            private readonly Fault _fault;

            public Sample(string text, int hash, Fault fault)
            {
                _text = text;
                _hash = hash;
                _fault = fault;
            }

            public override string ToString() => _fault switch
            {
                Fault.ToStringGivesNull => null,
                Fault.ToStringThrows => throw new InvalidOperationException($"ToString of {_text} failed"),
                _ => _text,
            };

            public override int GetHashCode() =>
                _fault == Fault.HashThrows ? throw new InvalidOperationException("GetHashCode failed") : _hash;

            public override bool Equals(object other) =>
                _fault == Fault.EqualsThrows ? throw new InvalidOperationException("Equals failed")
                : other is Sample sample && sample._text == _text;
        }

        /// <summary>A struct value, for struct handles.</summary>
        public readonly struct SampleValue
        {
            public SampleValue(int number) => Number = number;
            public int Number { get; }
            public override string ToString() => $"SampleValue({Number})";
        }

        private static IntPtr Guarded(Func<IntPtr> body) => Entry.Run(body, IntPtr.Zero);

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static IntPtr NewSample(PyStringArg* text, int hash, int fault) =>
            Guarded(() => Handles.Alloc(new Sample(text->Decode(), hash, (Fault)fault)));

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static IntPtr NewSampleValue(int number) => Guarded(() => Handles.Alloc(new SampleValue(number)));

        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static long LiveHandles() => Handles.LiveCount;

        /// <summary>Has .NET call init_from_string on a Python codetext lent
        /// as a variant (kind 2), as a generator's stand-in would.</summary>
        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static void InitComplexCodetext(VariantArg* codetext, PyStringArg* text)
        {
            try
            {
                var standIn = PyImplementations.FromVariant<Vexlor.BarCode.ComplexBarcode.IComplexCodetext>(
                    codetext, o => new WrpNs_Vexlor.WrpNs_BarCode.WrpNs_ComplexBarcode.PyImpl_IComplex_E442B892(o));
                try
                {
                    standIn.InitFromString(text->Decode());
                }
                finally
                {
                    (standIn as IDisposable)?.Dispose();
                }
            }
            catch (Exception e)
            {
                Python.Raise(e);
            }
        }

        /// <summary>Runs .NET's collector and finalizers; the number of Python
        /// references they queued for release under the interpreter lock.</summary>
        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static int CollectGarbage()
        {
            GC.Collect();
            GC.WaitForPendingFinalizers();
            return PyReferences.PendingCount;
        }

        /// <summary>"TypeFullName|text" of the value .NET reads from the variant, as a new str.</summary>
        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static IntPtr Describe(VariantArg* value) =>
            Guarded(() => Interop.Python.NewStr(DescribeValue(Variants.ToObject(value))));

        /// <summary>"TypeFullName|text" of the object behind a handle.</summary>
        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static IntPtr DescribeHandle(IntPtr handle) =>
            Guarded(() => Interop.Python.NewStr(DescribeValue(Handles.Get(handle))));

        /// <summary>A new handle of the value .NET reads from the variant.</summary>
        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static IntPtr Echo(VariantArg* value) => Guarded(() => Handles.Alloc(Variants.ToObject(value)));

        /// <summary>A new handle of the object behind a handle, which stays the caller's.</summary>
        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static IntPtr EchoHandle(IntPtr handle) => Guarded(() => Handles.Alloc(Handles.Get(handle)));

        /// <summary>A new handle of the System.Type named, such as "System.Drawing.Point".</summary>
        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static IntPtr TypeNamed(PyStringArg* name) =>
            Guarded(() => Handles.Alloc(Type.GetType(name->Decode(), throwOnError: true)));

        private static string DescribeValue(object value) =>
            value is null ? "null" : $"{value.GetType().FullName}|{Text(value)}";

        private static string Text(object value) => value switch
        {
            byte[] bytes => Convert.ToHexString(bytes),
            DateTime time => $"{time:o} {time.Kind}",
            DateTimeOffset time => time.ToString("o", CultureInfo.InvariantCulture),
            PyTime time => $"{time.TimeOfDay:c} offset {time.UtcOffset?.ToString("c") ?? "none"}",
            TimeSpan span => span.ToString("c", CultureInfo.InvariantCulture),
            double number => number.ToString("R", CultureInfo.InvariantCulture),
            IList items => "[" + string.Join(", ", items.Cast<object>().Select(DescribeValue)) + "]",
            IFormattable formattable => formattable.ToString(null, CultureInfo.InvariantCulture),
            _ => value.ToString(),
        };
    }
}
