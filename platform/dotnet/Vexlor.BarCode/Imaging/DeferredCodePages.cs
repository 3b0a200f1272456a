using System;
using System.Text;

namespace Vexlor.BarCode.Imaging
{
    /// <summary>
    /// The East Asian code pages ZXing.Net looks up when it starts (Shift_JIS,
    /// EUC-JP, GB2312), as the framework's own code-page encodings built on
    /// first use. Without them each lookup fails with an exception, and the
    /// runtime's first exception keeps a new process's first barcode waiting
    /// about 9 ms; building the encodings outright costs more still.
    /// </summary>
    internal sealed class DeferredCodePages : EncodingProvider
    {
        private static readonly object s_registering = new();
        private static volatile bool s_registered;

        /// <summary>Once per process, before ZXing.Net's first use. A caller on
        /// another thread returns only once the provider is in place: ZXing.Net
        /// keeps what its first lookups found for the life of the process.</summary>
        public static void Register()
        {
            if (s_registered)
                return;
            lock (s_registering)
            {
                if (!s_registered)
                {
                    Encoding.RegisterProvider(new DeferredCodePages());
                    s_registered = true;
                }
            }
        }

        // Asked first for every encoding looked up by name, so it compares without allocating.
        public override Encoding GetEncoding(string name) =>
            Is(name, "shift_jis") || Is(name, "sjis") ? new Deferred("shift_jis", 932)
            : Is(name, "euc-jp") ? new Deferred("euc-jp", 51932)
            : Is(name, "gb2312") ? new Deferred("gb2312", 936)
            : null;

        private static bool Is(string name, string known) => string.Equals(name, known, StringComparison.OrdinalIgnoreCase);

        public override Encoding GetEncoding(int codepage) => null;

        /// <summary>The code page, loaded by the framework's provider when text first goes through it.</summary>
        private sealed class Deferred : Encoding
        {
            private readonly string _webName;
            private readonly Lazy<Encoding> _real;

            public Deferred(string webName, int codePage) : base(codePage)
            {
                _webName = webName;
                _real = new Lazy<Encoding>(() => CodePagesEncodingProvider.Instance.GetEncoding(codePage)
                    ?? throw new NotSupportedException($"the {webName} code page is not available"));
            }

            private Encoding Real => _real.Value;

            public override string WebName => _webName;
            public override string EncodingName => _webName;
            public override string HeaderName => _webName;
            public override string BodyName => _webName;
            public override bool IsSingleByte => false;

            public override int GetByteCount(char[] chars, int index, int count) => Real.GetByteCount(chars, index, count);

            public override int GetBytes(char[] chars, int charIndex, int charCount, byte[] bytes, int byteIndex) =>
                Real.GetBytes(chars, charIndex, charCount, bytes, byteIndex);

            public override int GetCharCount(byte[] bytes, int index, int count) => Real.GetCharCount(bytes, index, count);

            public override int GetChars(byte[] bytes, int byteIndex, int byteCount, char[] chars, int charIndex) =>
                Real.GetChars(bytes, byteIndex, byteCount, chars, charIndex);

            public override int GetMaxByteCount(int charCount) => Real.GetMaxByteCount(charCount);
            public override int GetMaxCharCount(int byteCount) => Real.GetMaxCharCount(byteCount);
            public override Encoder GetEncoder() => Real.GetEncoder();
            public override Decoder GetDecoder() => Real.GetDecoder();
            public override byte[] GetPreamble() => Real.GetPreamble();
        }
    }
}
