using System;
using System.Collections.Generic;
using System.Drawing;
using System.IO;
using System.Linq;
using System.Runtime.CompilerServices;
using Vexlor.BarCode.Common;
using Vexlor.BarCode.Recognition;
using Vexlor.BarCode.Recognition.Execution;
using Vexlor.BarCode.Recognition.Pictures;
using Vexlor.BarCode.Xml;

namespace Vexlor.BarCode.BarCodeRecognition
{
    /// <summary>
    /// Reads the barcodes of a picture: a bitmap, an image file or a stream,
    /// optionally only within areas of it and only of some decode types. The
    /// picture is decoded when it is given (a stream is read to its end then
    /// and never kept); reading runs on the calling thread.
    /// </summary>
    public sealed class BarCodeReader : IDisposable
    {
        private LuminanceImage _image;
        private Rectangle[] _areas;
        private BaseDecodeType[] _decodeTypes;  // null: every symbology the library reads
        private QualitySettings _quality = QualitySettings.NormalQuality;
        private BarCodeResult[] _found = Array.Empty<BarCodeResult>();
        private int _timeout;
        private volatile bool _aborted;
        private bool _disposed;

        public BarCodeReader() => SetTypes(null);

        public BarCodeReader(Vexlor.Drawing.Bitmap image) : this() => SetBarCodeImage(image);

        public BarCodeReader(Vexlor.Drawing.Bitmap image, params BaseDecodeType[] decodeTypes) : this(image) =>
            SetTypes(decodeTypes);

        public BarCodeReader(Vexlor.Drawing.Bitmap image, BaseDecodeType type) : this(image) => SetTypes(One(type));

        public BarCodeReader(Vexlor.Drawing.Bitmap image, Rectangle area, params BaseDecodeType[] decodeTypes) : this()
        {
            SetBarCodeImage(image, area);
            SetTypes(decodeTypes);
        }

        public BarCodeReader(Vexlor.Drawing.Bitmap image, Rectangle area, BaseDecodeType type) : this()
        {
            SetBarCodeImage(image, area);
            SetTypes(One(type));
        }

        public BarCodeReader(Vexlor.Drawing.Bitmap image, Rectangle[] areas, params BaseDecodeType[] decodeTypes) : this()
        {
            SetBarCodeImage(image, areas);
            SetTypes(decodeTypes);
        }

        public BarCodeReader(Vexlor.Drawing.Bitmap image, Rectangle[] areas, BaseDecodeType type) : this()
        {
            SetBarCodeImage(image, areas);
            SetTypes(One(type));
        }

        public BarCodeReader(string filename) : this() => SetBarCodeImage(filename);

        public BarCodeReader(string filename, params BaseDecodeType[] decodeTypes) : this(filename) => SetTypes(decodeTypes);

        public BarCodeReader(string filename, BaseDecodeType type) : this(filename) => SetTypes(One(type));

        public BarCodeReader(Stream stream) : this() => SetBarCodeImage(stream);

        public BarCodeReader(Stream stream, BaseDecodeType type) : this(stream) => SetTypes(One(type));

        public BarCodeReader(Stream stream, params BaseDecodeType[] decodeTypes) : this(stream) => SetTypes(decodeTypes);

        public static ProcessorSettings ProcessorSettings => ProcessorSettings.Instance;

        /// <summary>Milliseconds a read may take; 0 for no limit.</summary>
        public int Timeout
        {
            get => _timeout;
            set => _timeout = value >= 0 ? value
                : throw new ArgumentOutOfRangeException(nameof(value), value, "the timeout cannot be negative");
        }

        public BarCodeResult[] FoundBarCodes => _found.ToArray();

        public int FoundCount => _found.Length;

        public QualitySettings QualitySettings
        {
            get => _quality;
            set => _quality = value ?? throw new ArgumentNullException(nameof(value), "a reader needs quality settings");
        }

        public BarcodeSettings BarcodeSettings { get; } = new();

        /// <summary>A null bitmap leaves the reader without a picture.</summary>
        public void SetBarCodeImage(Vexlor.Drawing.Bitmap value)
        {
            _image = value == null ? null : LuminanceImage.FromBitmap(value);
            _areas = null;
        }

        public void SetBarCodeImage(Vexlor.Drawing.Bitmap value, params Rectangle[] areas)
        {
            SetBarCodeImage(value);
            _areas = areas?.ToArray();
        }

        public void SetBarCodeImage(Vexlor.Drawing.Bitmap value, Rectangle area) => SetBarCodeImage(value, new[] { area });

        public void SetBarCodeImage(string filename)
        {
            _image = LuminanceImage.FromFile(filename);
            _areas = null;
        }

        public void SetBarCodeImage(Stream stream)
        {
            _image = LuminanceImage.FromStream(stream);
            _areas = null;
        }

        public void SetBarCodeReadType(params SingleDecodeType[] barcodeTypes) => SetTypes(barcodeTypes);

        public void SetBarCodeReadType(BaseDecodeType type) => SetTypes(One(type));

        /// <summary>Ends a read in progress (from code it calls back) with what it found so far.</summary>
        public void Abort() => _aborted = true;

        public BarCodeResult[] ReadBarCodes()
        {
            // The timeout counts from here: a first read's one-time work (the plan's tables, the
            // decoders' first use) is part of the read and runs within its time.
            var budget = new ReadBudget(_timeout);
            CheckNotDisposed();
            if (_image == null)
                throw new InvalidOperationException("the reader has no picture to read: set one first");
            SpareDescriptors.CheckBeforeFirstRead();
            _aborted = false;
            // Everything the read uses is taken now: a read given up at its timeout may still be ending.
            IReadOnlyList<BaseDecodeType> types = _decodeTypes;
            LuminanceImage image = _image;
            Rectangle[] areas = _areas;
            EngineOptions options = Options(budget);
            List<Detection> found;
            try
            {
                found = budget.Run(() => Engine.Read(image, areas, PlanFor(types), options));
            }
            finally
            {
                // The copies a large picture's read made are garbage now, and hold hundreds of megabytes.
                if (PictureMemory.IsLarge(image))
                    PictureMemory.GiveBack();
            }
            _found = Results(found);
            SpareDescriptors.ReadDone();
            return (BarCodeResult[])_found.Clone();
        }

        // A method of its own: a method's first call loads the assemblies it refers to (here System.Linq, which
        // nothing before a first read may have loaded), and that must come after the check for spare descriptors.
        [MethodImpl(MethodImplOptions.NoInlining)]
        private BarCodeResult[] Results(List<Detection> found) =>
            found.Select(d => ResultBuilder.Build(d, BarcodeSettings.ChecksumValidation)).ToArray();

        /// <summary>The plans of a read of every type (key "") and of one single type (its name), once made: the
        /// plan's key, made anew from the names, cost a read of a small picture some 10 us. Built at first use,
        /// not by a type initializer: a reader is made before the first read's check for spare descriptors.</summary>
        private static System.Collections.Concurrent.ConcurrentDictionary<string, SymbologyPlan> s_plans;

        private static SymbologyPlan PlanFor(IReadOnlyList<BaseDecodeType> types)
        {
            if (types is null or [SingleDecodeType])
            {
                var plans = System.Threading.LazyInitializer.EnsureInitialized(
                    ref s_plans, () => new System.Collections.Concurrent.ConcurrentDictionary<string, SymbologyPlan>());
                string name = types == null ? "" : ((SingleDecodeType)types[0]).TypeName;
                // A plan that throws (a type not read) is not kept: each read throws anew.
                return plans.GetOrAdd(name, _ => types == null
                    ? SymbologyPlan.For(Array.Empty<string>(), SymbologyPlan.ReadableNames)
                    : PlanOf(types));
            }
            return PlanOf(types);
        }

        private static SymbologyPlan PlanOf(IReadOnlyList<BaseDecodeType> types)
        {
            var named = types.OfType<SingleDecodeType>().Select(t => t.TypeName).ToList();
            var inSets = types.OfType<MultiDecodeType>().SelectMany(s => s.Singles).Select(t => t.TypeName).ToList();
            SymbologyPlan plan = SymbologyPlan.For(named, inSets);
            // A set of which nothing can be read is refused like types named one by one.
            return plan.IsEmpty && inSets.Count > 0 ? SymbologyPlan.For(named.Concat(inSets), Array.Empty<string>()) : plan;
        }

        public bool ExportToXml(string xmlFile)
        {
            using var file = Files.Create(xmlFile ?? throw new ArgumentNullException(nameof(xmlFile)));
            return ExportToXml(file);
        }

        public bool ExportToXml(Stream xmlStream)
        {
            ReaderXml.Write(this, xmlStream ?? throw new ArgumentNullException(nameof(xmlStream)));
            return true;
        }

        public static BarCodeReader ImportFromXml(string xmlFile)
        {
            using var file = Files.OpenRead(xmlFile ?? throw new ArgumentNullException(nameof(xmlFile)));
            return ImportFromXml(file);
        }

        public static BarCodeReader ImportFromXml(Stream xmlStream) =>
            ReaderXml.Read(xmlStream ?? throw new ArgumentNullException(nameof(xmlStream)));

        /// <summary>The decode types as set, for the settings file.</summary>
        internal IReadOnlyList<BaseDecodeType> DecodeTypes =>
            _decodeTypes ?? new BaseDecodeType[] { DecodeType.AllSupportedTypes };

        internal void SetDecodeTypes(IEnumerable<BaseDecodeType> types) => SetTypes(types?.ToArray());

        public void Dispose()
        {
            bool large = PictureMemory.IsLarge(_image);
            _disposed = true;
            _image = null;
            _found = Array.Empty<BarCodeResult>();
            if (large)
                PictureMemory.GiveBack();
        }

        public override string ToString() =>
            $"BarCodeReader({(_image == null ? "no picture" : $"{_image.Width}x{_image.Height}")}, {string.Join(", ", DecodeTypes.Select(t => t.ToString()))})";

        private void CheckNotDisposed()
        {
            if (_disposed)
                throw new ObjectDisposedException(nameof(BarCodeReader));
        }

        private static BaseDecodeType[] One(BaseDecodeType type) => type == null ? null : new[] { type };

        /// <summary>No decode types read every symbology the library reads.</summary>
        private void SetTypes(BaseDecodeType[] types)
        {
            // Plain array work, no System.Linq: a reader is made before the first read's check for spare
            // descriptors, and loading an assembly takes one.
            if (types != null && Array.IndexOf(types, null) >= 0)
                throw new ArgumentNullException(nameof(types), "a decode type in the list is null");
            _decodeTypes = types is { Length: > 0 } ? (BaseDecodeType[])types.Clone() : null;
        }

        private EngineOptions Options(ReadBudget budget)
        {
            QualitySettings q = _quality;
            BarcodeSettings b = BarcodeSettings;
            AustraliaPostSettings post = b.AustraliaPost;
            AustraliaPostCustomerInformationDecoder decoder = post.CustomerInformationDecoder;
            return new EngineOptions
            {
                TryHarder = q.BarcodeQuality == BarcodeQualityMode.High || q.Deconvolution == DeconvolutionMode.Slow,
                SinglePass = q.BarcodeQuality == BarcodeQualityMode.Low || q.Deconvolution == DeconvolutionMode.Fast,
                Inverse = QualitySettings.ChoiceOf(q.InverseImage),
                ComplexBackground = QualitySettings.ChoiceOf(q.ComplexBackground),
                Scale = q.Scale,
                ScaleWhenNothingFound = q.ScaleWhenNothingFound,
                AllowIncorrect = q.AllowIncorrectBarcodes,
                Checksum = b.ChecksumValidation switch
                {
                    ChecksumValidation.On => Choice.On,
                    ChecksumValidation.Off => Choice.Off,
                    _ => Choice.Auto,
                },
                StripFnc = b.StripFNC,
                Budget = budget,
                Aborted = () => _aborted,
                Parallelism = ProcessorSettings.Instance.Parallelism,
                CustomerField = post.CustomerInformationInterpretingType switch
                {
                    CustomerInformationInterpretingType.NTable => CustomerField.NTable,
                    CustomerInformationInterpretingType.Other => CustomerField.Other,
                    _ => CustomerField.CTable,
                },
                IgnoreEndingFillers = post.IgnoreEndingFillingPatternsForCTable,
                // A decoder may be written in Python: it runs on the calling thread, which holds the interpreter.
                CustomerDecoder = decoder == null ? null : text => budget.OnCaller(decoder.Decode, text),
            };
        }
    }
}
