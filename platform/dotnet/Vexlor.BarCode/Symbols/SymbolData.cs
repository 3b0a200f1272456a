using System;
using System.Collections.Generic;
using System.Globalization;
using System.Text;
using Vexlor.BarCode.Generation;
using Vexlor.BarCode.Recognition.Symbols;
using Vexlor.BarCode.Zint;

namespace Vexlor.BarCode.Symbols
{
    /// <summary>How a code text becomes a symbol's data.</summary>
    internal enum DataStyle
    {
        /// <summary>Text: zint writes it in ISO 8859-1 where it can, else behind
        /// the UTF-8 ECI; an ECI encoding set other than ISO 8859-1 is written.</summary>
        Auto,

        /// <summary>Each character as one byte (code points up to 255).</summary>
        Bytes,

        /// <summary>The text's UTF-8 bytes behind a byte-order mark, as bytes.</summary>
        Utf8Bom,

        /// <summary>The text's UTF-16BE bytes behind a byte-order mark, as bytes.</summary>
        Utf16BeBom,

        /// <summary>In the character set of the ECI encoding set, behind its ECI.</summary>
        Eci,

        /// <summary>The extended code text notation: runs of text behind ECI
        /// designators ("\000026"), a doubled backslash for one.</summary>
        Extended,
    }

    /// <summary>Puts a code text into a request as the data style says.</summary>
    internal static class SymbolData
    {
        public static void Add(ZintRequest request, string text, DataStyle style, ECIEncodings eci, string symbology)
        {
            switch (style)
            {
                case DataStyle.Bytes:
                    request.Bytes(Latin1(text, symbology));
                    break;
                case DataStyle.Utf8Bom:
                    request.Bytes(Concat(new byte[] { 0xEF, 0xBB, 0xBF }, Encoding.UTF8.GetBytes(text)));
                    break;
                case DataStyle.Utf16BeBom:
                    request.Bytes(Concat(new byte[] { 0xFE, 0xFF }, Encoding.BigEndianUnicode.GetBytes(text)));
                    break;
                case DataStyle.Eci:
                    AddText(request, text, EciOf(eci, always: true), symbology);
                    break;
                case DataStyle.Extended:
                    AddExtended(request, text, symbology);
                    break;
                default:
                    AddText(request, text, EciOf(eci, always: false), symbology);
                    break;
            }
        }

        /// <summary>Text for zint to convert, unless zint would change it: a leading U+FEFF, which
        /// zint drops as the byte-order mark of its input, and what the QR family cannot hold without
        /// an ECI (see <see cref="ShiftJisKanji"/>) go as bytes behind an ECI (Shift JIS's where it
        /// holds the text, else UTF-8's), or are refused where the symbology has no ECI; text behind
        /// another ECI goes as its bytes.</summary>
        private static void AddText(ZintRequest request, string text, int eci, string symbology)
        {
            bool bom = text.StartsWith('\uFEFF');
            bool qr = request.Symbology is ZintIds.QrCode or ZintIds.MicroQr or ZintIds.RectMicroQr;
            bool shiftJisBytes = qr && eci == 0 && BeyondLatin1(text) >= 0 && !ShiftJisKanji.HoldsOnly(text);
            if ((bom || shiftJisBytes) && eci is 0 or Utf8Eci)
            {
                if (!ZintIds.TakesEci(request.Symbology))
                {
                    throw new ArgumentException(bom
                        ? $"{symbology} has no ECI to hold the leading U+FEFF, which zint would drop as a byte-order mark"
                        : $"{symbology} has no ECI: beyond ISO 8859-1 it holds Kanji alone (Kanji mode), and zint writes "
                          + "other characters of such a text as Shift JIS bytes, which read as ISO 8859-1");
                }
                // Kanji among other characters keep Kanji mode behind the Shift JIS ECI, zint pairing the bytes.
                if (shiftJisBytes && eci == 0 && TryEncoded(text, EciEncodings.For(ShiftJisEci)) is { } shiftJis)
                {
                    request.Bytes(shiftJis, ShiftJisEci);
                    request.Option3 = ZintModes.FullMultibyte;
                    return;
                }
                request.Bytes(Encoding.UTF8.GetBytes(text), Utf8Eci);
                return;
            }
            // zint's tables of other character sets differ from the reader's here and there (Shift JIS's
            // backslash and tilde, say): the bytes behind another ECI are the reader's own character set's.
            // GB 18030 maps all of Unicode alike, and zint's conversion lets Han Xin use its Chinese modes.
            if (eci is not (0 or Utf8Eci or Gb18030Eci) && EciEncodings.For(eci) is { } charset)
            {
                request.Bytes(Encoded(text, charset, eci), eci);
                return;
            }
            request.Text(text, eci);
        }

        /// <summary>The text in the character set, which must hold every character as itself.</summary>
        private static byte[] Encoded(string text, Encoding charset, int eci) => TryEncoded(text, charset)
            ?? throw new ArgumentException($"the character set of ECI {eci} ({charset.WebName}) does not hold every character of the text");

        /// <summary>The text in the character set; null when it does not hold every character as itself.</summary>
        private static byte[] TryEncoded(string text, Encoding charset)
        {
            if (charset == null)
                return null;
            var strict = (Encoding)charset.Clone();
            strict.EncoderFallback = EncoderFallback.ExceptionFallback;
            try
            {
                byte[] bytes = strict.GetBytes(text);
                return charset.GetString(bytes) == text ? bytes : null;
            }
            catch (EncoderFallbackException)
            {
                return null;
            }
        }

        private const int ShiftJisEci = 20, Utf8Eci = 26, Gb18030Eci = 32;

        /// <summary>The ECI number to write: none for ISO 8859-1 (the symbols'
        /// default) unless always, none for None.</summary>
        public static int EciOf(ECIEncodings eci, bool always)
        {
            // The usual ECIs first: the runtime's check reads the enumeration's
            // members by reflection, compiled at run time in a new process.
            if (eci is not (ECIEncodings.None or ECIEncodings.Iso8859_1 or ECIEncodings.Utf8) && !Enum.IsDefined(eci))
                throw new ArgumentException($"{eci} names no ECI encoding");
            return eci == ECIEncodings.None || (eci == ECIEncodings.Iso8859_1 && !always) ? 0 : (int)eci;
        }

        /// <summary>Where the first character beyond ISO 8859-1 (U+00FF) stands; -1 for none.</summary>
        public static int BeyondLatin1(string text) => text.AsSpan().IndexOfAnyExceptInRange('\0', '\u00ff');

        private static byte[] Latin1(string text, string symbology)
        {
            int beyond = BeyondLatin1(text);
            if (beyond >= 0)
                throw new ArgumentException($"'{text[beyond]}' is no byte: {symbology}'s bytes mode takes characters up to U+00FF");
            var bytes = new byte[text.Length];
            for (int i = 0; i < text.Length; ++i)
                bytes[i] = (byte)text[i];
            return bytes;
        }

        private static byte[] Concat(byte[] a, byte[] b)
        {
            var joined = new byte[a.Length + b.Length];
            a.CopyTo(joined, 0);
            b.CopyTo(joined, a.Length);
            return joined;
        }

        /// <summary>Runs of text, each behind the ECI designator before it; a
        /// control element the symbology's builder writes is honoured where zint
        /// can write it (see the callers), any other is refused by name.</summary>
        private static void AddExtended(ZintRequest request, string text, string symbology)
        {
            var run = new StringBuilder();
            var runs = new List<(string Text, int Eci)>();
            int eci = 0;
            void Flush()
            {
                if (run.Length > 0)
                    runs.Add((run.ToString(), eci));
                run.Clear();
            }
            for (int i = 0; i < text.Length; ++i)
            {
                char c = text[i];
                if (c != '\\')
                {
                    run.Append(c);
                    continue;
                }
                if (i + 1 < text.Length && text[i + 1] == '\\')
                {
                    run.Append('\\');
                    ++i;
                }
                else if (i + 6 < text.Length && CheckDigits.AllDigits(text.AsSpan(i + 1, 6)))
                {
                    Flush();
                    eci = int.Parse(text.AsSpan(i + 1, 6), CultureInfo.InvariantCulture);
                    i += 6;
                }
                else if (i + 1 < text.Length && text[i + 1] == '<' && text.IndexOf('>', i) is int close and > 0)
                {
                    string control = text[(i + 2)..close];
                    if (!ExtendedControls.Apply(request, control, symbology))
                    {
                        throw new NotSupportedException(
                            $"the control element \\<{control}> of the extended code text cannot be written in {symbology} by zint 2.11");
                    }
                    Flush();
                    i = close;
                }
                else
                {
                    throw new ArgumentException($"a lone backslash at {i} of the extended code text: write \\\\ for one");
                }
            }
            Flush();
            if (runs.Count == 0)
                throw new ArgumentException("the extended code text holds no data");
            // Where zint would change a run (see AddText), every run goes as its bytes: zint takes
            // all of a request's data as text or all as bytes.
            bool asBytes = runs.Exists(r => r.Text.StartsWith('\uFEFF') || r.Eci == 0 && BeyondLatin1(r.Text) >= 0
                                            || r.Eci is not (0 or Utf8Eci or Gb18030Eci) && EciEncodings.For(r.Eci) != null);
            foreach ((string data, int runEci) in runs)
            {
                if (!asBytes)
                    request.Text(data, runEci);
                else if (runEci == 0 && BeyondLatin1(data) is int at and >= 0)
                    throw new ArgumentException($"'{data[at]}' stands in a run without an ECI, which holds ISO 8859-1 only: put the run behind an ECI");
                else if (EciEncodings.For(runEci == 0 ? 3 : runEci) is { } charset)
                    request.Bytes(Encoded(data, charset, runEci == 0 ? 3 : runEci), runEci);
                else
                    throw new ArgumentException($"ECI {runEci} names no character set known here to write the run \"{data}\" in");
            }
        }
    }

    /// <summary>The control elements of extended code texts that zint can write.</summary>
    internal static class ExtendedControls
    {
        /// <summary>Applies the control to the request; false when zint cannot write it.</summary>
        public static bool Apply(ZintRequest request, string control, string symbology)
        {
            string name = control, argument = null;
            int colon = control.IndexOf(':');
            if (colon >= 0)
            {
                name = control[..colon];
                argument = control[(colon + 1)..];
            }
            switch (name)
            {
                case "FNC3" when argument == "INIT" && request.Symbology == ZintIds.DotCode:
                    request.OutputOptions |= ZintModes.ReaderInit;
                    return true;
                case "SA" when request.Symbology == ZintIds.DotCode && argument is not null:
                    string[] parts = argument.Split('/');
                    if (parts.Length == 2 && int.TryParse(parts[0], out int id) && int.TryParse(parts[1], out int count))
                    {
                        request.StructuredIndex = id;
                        request.StructuredCount = count;
                        return true;
                    }
                    return false;
                // Han Xin's regions and Data Matrix's encodation modes are hints:
                // zint chooses the modes itself, the data stay as written.
                case "AUTO" or "BINARY" or "URI" or "TEXT" or "NUMERIC" or "UNICODE" or "REGION1" or "REGION2"
                    or "GB18030-2" or "GB18030-4" when request.Symbology == ZintIds.HanXin && argument is null:
                    return true;
                case "MODE" when request.Symbology == ZintIds.DataMatrix:
                    return true;
                default:
                    return false;
            }
        }
    }
}
