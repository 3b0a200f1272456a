using System;
using System.Linq;
using System.Text;

namespace Vexlor.BarCode.BarCodeRecognition
{
    /// <summary>One recognised barcode: what it says, what it is and where it lies.</summary>
    public sealed class BarCodeResult : IEquatable<BarCodeResult>
    {
        /// <summary>A result as the reader found it.</summary>
        internal BarCodeResult(SingleDecodeType codeType, string codeText, byte[] codeBytes, double readingQuality,
                               BarCodeConfidence confidence, BarCodeRegionParameters region,
                               BarCodeExtendedParameters extended)
        {
            CodeType = codeType ?? throw new ArgumentNullException(nameof(codeType));
            CodeText = codeText;
            CodeBytes = codeBytes;
            ReadingQuality = readingQuality;
            Confidence = confidence;
            Region = region ?? new BarCodeRegionParameters(Quadrangle.Empty, 0);
            Extended = extended ?? new BarCodeExtendedParameters();
        }

        /// <summary>A copy of another result.</summary>
        public BarCodeResult(BarCodeResult result)
            : this(Required(result).CodeType, result.CodeText, result.CodeBytes?.ToArray(), result.ReadingQuality,
                   result.Confidence, result.Region, result.Extended?.Copy())
        {
        }

        private static BarCodeResult Required(BarCodeResult result) =>
            result ?? throw new ArgumentNullException(nameof(result));

        /// <summary>The raw bytes decoded in the named encoding; the code text for no name.</summary>
        public string GetCodeText(string encoding)
        {
            if (encoding == null || CodeBytes == null)
                return CodeText;
            return Encoding.GetEncoding(encoding).GetString(CodeBytes);
        }

        public bool Equals(BarCodeResult other) =>
            other is not null && CodeType.Equals(other.CodeType) && CodeText == other.CodeText
            && (CodeBytes ?? Array.Empty<byte>()).SequenceEqual(other.CodeBytes ?? Array.Empty<byte>())
            && Region.Equals(other.Region);

        public override bool Equals(object obj) => Equals(obj as BarCodeResult);
        public override int GetHashCode() => HashCode.Combine(CodeType, CodeText, Region);

        public object Clone() => new BarCodeResult(this);

        public double ReadingQuality { get; }
        public BarCodeConfidence Confidence { get; }
        public string CodeText { get; }
        public byte[] CodeBytes { get; }
        public SingleDecodeType CodeType { get; }
        public string CodeTypeName => CodeType.TypeName;
        public BarCodeRegionParameters Region { get; }
        public BarCodeExtendedParameters Extended { get; }

        public override string ToString() => $"{CodeTypeName}: {CodeText}";
    }
}
