using System;
using System.Collections.Generic;
using System.Linq;
using Vexlor.BarCode.Generation;
using ZXing;
using ZXing.Aztec;
using ZXing.Common;
using ZXing.Datamatrix;
using ZXing.OneD;
using ZXing.PDF417;
using ZXing.QrCode;

namespace Vexlor.BarCode.Imaging
{
    /// <summary>The modules of one encoded symbol, without its quiet zone.</summary>
    internal sealed class EncodedSymbol
    {
        public EncodedSymbol(BitMatrix modules, bool linear, int quietZone, string humanReadable, bool hasBearers)
        {
            Modules = modules;
            IsLinear = linear;
            QuietZone = quietZone;
            HumanReadable = humanReadable;
            HasBearers = hasBearers;
        }

        /// <summary>Dark modules are set; a linear symbol has one row.</summary>
        public BitMatrix Modules { get; }

        /// <summary>Bars drawn at the bar height rather than square modules.</summary>
        public bool IsLinear { get; }

        /// <summary>Modules of background kept on every side, for the reader.</summary>
        public int QuietZone { get; }

        /// <summary>The text printed under a linear symbol: the code text with
        /// the check digit the symbology adds.</summary>
        public string HumanReadable { get; }

        /// <summary>ITF-14's bearer bars belong around it.</summary>
        public bool HasBearers { get; }
    }

    /// <summary>Encodes a code text in a symbology through ZXing.Net's writers.</summary>
    internal static class SymbolEncoder
    {
        /// <summary>How one encode type is written: the writer's format, the
        /// quiet zone in modules, and the code text as the writer wants it.</summary>
        private sealed record Symbology(BarcodeFormat Format, int QuietZone, Func<string, string> Prepare,
                                        char? Gs1Separator = null)
        {
            public bool IsLinear => Format is not (BarcodeFormat.QR_CODE or BarcodeFormat.DATA_MATRIX
                or BarcodeFormat.AZTEC or BarcodeFormat.PDF_417);
        }

        private const int LinearQuietZone = 10;

        private static readonly Dictionary<BaseEncodeType, Symbology> s_symbologies = new()
        {
            [EncodeTypes.QR] = new(BarcodeFormat.QR_CODE, 4, null),
            [EncodeTypes.DataMatrix] = new(BarcodeFormat.DATA_MATRIX, 2, null),
            [EncodeTypes.Aztec] = new(BarcodeFormat.AZTEC, 2, null),
            [EncodeTypes.Pdf417] = new(BarcodeFormat.PDF_417, 2, null),
            [EncodeTypes.Code128] = new(BarcodeFormat.CODE_128, LinearQuietZone, null),
            // GS1: the writer's own FNC1 escape in Code 128; GS, as the standards write it, in the matrix codes.
            [EncodeTypes.GS1Code128] = new(BarcodeFormat.CODE_128, LinearQuietZone, null, '\u00f1'),
            [EncodeTypes.GS1DataMatrix] = new(BarcodeFormat.DATA_MATRIX, 2, null, '\u001d'),
            [EncodeTypes.GS1QR] = new(BarcodeFormat.QR_CODE, 4, null, '\u001d'),
            [EncodeTypes.Code39] = new(BarcodeFormat.CODE_39, LinearQuietZone, StandardCode39),
            [EncodeTypes.Code39FullASCII] = new(BarcodeFormat.CODE_39, LinearQuietZone, null),
            [EncodeTypes.Code93] = new(BarcodeFormat.CODE_93, LinearQuietZone, null),
            [EncodeTypes.Codabar] = new(BarcodeFormat.CODABAR, LinearQuietZone, null),  // start and stop: see Encode
            [EncodeTypes.EAN13] = new(BarcodeFormat.EAN_13, LinearQuietZone, t => WithCheckDigit(t, 13)),
            [EncodeTypes.EAN8] = new(BarcodeFormat.EAN_8, LinearQuietZone, t => WithCheckDigit(t, 8)),
            [EncodeTypes.UPCA] = new(BarcodeFormat.UPC_A, LinearQuietZone, t => WithCheckDigit(t, 12)),
            [EncodeTypes.UPCE] = new(BarcodeFormat.UPC_E, LinearQuietZone, UpcE),
            [EncodeTypes.Interleaved2of5] = new(BarcodeFormat.ITF, LinearQuietZone, Digits),
            [EncodeTypes.ITF14] = new(BarcodeFormat.ITF, LinearQuietZone, t => WithCheckDigit(t, 14)),
            [EncodeTypes.MSI] = new(BarcodeFormat.MSI, LinearQuietZone, Digits),
            // HIBC: the label text, flag and check character included, in the plain symbology.
            [EncodeTypes.HIBCCode128LIC] = new(BarcodeFormat.CODE_128, LinearQuietZone, null),
            [EncodeTypes.HIBCCode128PAS] = new(BarcodeFormat.CODE_128, LinearQuietZone, null),
            [EncodeTypes.HIBCCode39LIC] = new(BarcodeFormat.CODE_39, LinearQuietZone, StandardCode39),
            [EncodeTypes.HIBCCode39PAS] = new(BarcodeFormat.CODE_39, LinearQuietZone, StandardCode39),
            [EncodeTypes.HIBCDataMatrixLIC] = new(BarcodeFormat.DATA_MATRIX, 2, null),
            [EncodeTypes.HIBCDataMatrixPAS] = new(BarcodeFormat.DATA_MATRIX, 2, null),
            [EncodeTypes.HIBCQRLIC] = new(BarcodeFormat.QR_CODE, 4, null),
            [EncodeTypes.HIBCQRPAS] = new(BarcodeFormat.QR_CODE, 4, null),
            [EncodeTypes.HIBCAztecLIC] = new(BarcodeFormat.AZTEC, 2, null),
            [EncodeTypes.HIBCAztecPAS] = new(BarcodeFormat.AZTEC, 2, null),
        };

        /// <summary>The encode types this library can draw, in index order.</summary>
        public static IEnumerable<BaseEncodeType> Supported => s_symbologies.Keys.OrderBy(t => t.TypeIndex);

        public static EncodedSymbol Encode(BaseEncodeType type, string codeText, RenderSettings settings)
        {
            if (type is null || type.Equals(EncodeTypes.None))
                throw new InvalidOperationException("no encode type is set");
            if (!s_symbologies.TryGetValue(type, out Symbology symbology))
                throw new NotSupportedException(
                    $"the {type.TypeName} symbology cannot be generated: this library encodes only "
                    + string.Join(", ", Supported.Select(t => t.TypeName)));
            if (symbology.Format == BarcodeFormat.DATA_MATRIX
                && settings.DataMatrixEccType is not (DataMatrixEccType.EccAuto or DataMatrixEccType.Ecc200))
            {
                throw new NotSupportedException(
                    $"DataMatrix with {settings.DataMatrixEccType} cannot be generated: this library writes ECC 200 only");
            }
            string text = codeText ?? string.Empty;
            try
            {
                if (symbology.Prepare != null)
                    text = symbology.Prepare(text);
                if (symbology.Gs1Separator is char separator)
                    text = Gs1ElementString.From(text, separator);
                if (symbology.Format == BarcodeFormat.CODABAR && !HasCodabarGuards(text))
                    text = $"{(char)settings.CodabarStartSymbol}{text}{(char)settings.CodabarStopSymbol}";
                BitMatrix modules = symbology.Format == BarcodeFormat.PDF_417 && settings.Pdf417Columns == 0
                                    && settings.Pdf417Rows > 0
                    ? Pdf417WithRows(text, settings)
                    : Writer(symbology.Format, OptionsFor(symbology, text, settings)).Encode(text);
                bool itf = symbology.Format == BarcodeFormat.ITF;
                // GS1 text is shown as written, with its identifiers in brackets.
                string shown = symbology.Gs1Separator is null ? text : codeText;
                return new EncodedSymbol(modules, symbology.IsLinear, itf ? settings.ItfQuietZone : symbology.QuietZone,
                                         shown, type.Equals(EncodeTypes.ITF14));
            }
            catch (Exception e) when (e is ArgumentException or WriterException or System.FormatException)
            {
                throw new ArgumentException($"{type.TypeName} cannot encode \"{codeText}\": {e.Message}", e);
            }
        }

        private static BarcodeWriterPixelData Writer(BarcodeFormat format, EncodingOptions options) =>
            new BarcodeWriterPixelData { Format = format, Options = options };

        /// <summary>PDF417 of a fixed number of rows: the writer pads the rows
        /// only for a fixed number of columns, so the fewest that fit are taken.</summary>
        private static BitMatrix Pdf417WithRows(string text, RenderSettings settings)
        {
            for (int columns = 1; ; ++columns)
            {
                var options = Pdf417Options(CharsetFor(text), settings);
                options.Dimensions = new ZXing.PDF417.Internal.Dimensions(columns, columns, settings.Pdf417Rows, settings.Pdf417Rows);
                options.Margin = 0;
                try
                {
                    return Writer(BarcodeFormat.PDF_417, options).Encode(text);
                }
                catch (WriterException) when (columns < 30)
                {
                }
            }
        }

        /// <summary>ZXing writes ISO-8859-1 unless told; other text goes as UTF-8 behind its ECI.</summary>
        private static string CharsetFor(string text) => text.All(c => c < 0x80) ? null : "UTF-8";

        /// <summary>The writer's options: no margin (the quiet zone is drawn
        /// here), the smallest matrix, and the symbology's own settings.</summary>
        private static EncodingOptions OptionsFor(Symbology symbology, string text, RenderSettings settings)
        {
            BarcodeFormat format = symbology.Format;
            string charset = CharsetFor(text);
            EncodingOptions options = format switch
            {
                BarcodeFormat.QR_CODE => new QrCodeEncodingOptions
                {
                    CharacterSet = charset,
                    ErrorCorrection = settings.QrErrorLevel switch
                    {
                        QRErrorLevel.LevelM => ZXing.QrCode.Internal.ErrorCorrectionLevel.M,
                        QRErrorLevel.LevelQ => ZXing.QrCode.Internal.ErrorCorrectionLevel.Q,
                        QRErrorLevel.LevelH => ZXing.QrCode.Internal.ErrorCorrectionLevel.H,
                        _ => ZXing.QrCode.Internal.ErrorCorrectionLevel.L,
                    },
                },
                BarcodeFormat.PDF_417 => Pdf417Options(charset, settings),
                BarcodeFormat.DATA_MATRIX => DataMatrixOptions(charset, settings),
                BarcodeFormat.AZTEC => new AztecEncodingOptions
                {
                    CharacterSet = charset,
                    ErrorCorrection = settings.AztecErrorLevel,
                    Layers = settings.AztecLayers > 0 ? settings.AztecLayers : null,
                },
                BarcodeFormat.CODE_128 => Code128Options(settings.Code128EncodeMode),
                _ => new EncodingOptions(),
            };
            options.Margin = 0;
            options.PureBarcode = true;
            if (symbology.Gs1Separator != null)
            {
                options.GS1Format = true;
                // Only the writer's compact Data Matrix encoder knows GS1.
                if (options is DatamatrixEncodingOptions matrix)
                    matrix.CompactEncoding = true;
            }
            return options;
        }

        /// <summary>A single code set when asked for; otherwise the writer
        /// chooses among all three (it has no two-set mode).</summary>
        private static Code128EncodingOptions Code128Options(Code128EncodeMode mode)
        {
            var options = new Code128EncodingOptions();
            if (mode is Code128EncodeMode.CodeA or Code128EncodeMode.CodeB or Code128EncodeMode.CodeC)
            {
                options.ForceCodeset = mode switch
                {
                    Code128EncodeMode.CodeA => Code128EncodingOptions.Codesets.A,
                    Code128EncodeMode.CodeB => Code128EncodingOptions.Codesets.B,
                    _ => Code128EncodingOptions.Codesets.C,
                };
            }
            return options;
        }

        /// <summary>Square unless both sides are given; a side alone fixes the other for a square.</summary>
        private static DatamatrixEncodingOptions DataMatrixOptions(string charset, RenderSettings settings)
        {
            var options = new DatamatrixEncodingOptions
            {
                CharacterSet = charset,
                SymbolShape = ZXing.Datamatrix.Encoder.SymbolShapeHint.FORCE_SQUARE,
            };
            int columns = settings.DataMatrixColumns, rows = settings.DataMatrixRows;
            if (columns > 0 || rows > 0)
            {
                columns = columns > 0 ? columns : rows;
                rows = rows > 0 ? rows : columns;
                if (columns != rows)
                    options.SymbolShape = ZXing.Datamatrix.Encoder.SymbolShapeHint.FORCE_RECTANGLE;
                options.MinSize = new Dimension(columns, rows);
                options.MaxSize = new Dimension(columns, rows);
            }
            return options;
        }

        private static PDF417EncodingOptions Pdf417Options(string charset, RenderSettings settings)
        {
            var options = new PDF417EncodingOptions
            {
                CharacterSet = charset,
                // Both count the levels 0 to 8 alike.
                ErrorCorrection = (ZXing.PDF417.Internal.PDF417ErrorCorrectionLevel)(int)settings.Pdf417ErrorLevel,
                Compact = settings.Pdf417Truncate,
                Compaction = settings.Pdf417Compaction switch
                {
                    Pdf417CompactionMode.Text => ZXing.PDF417.Internal.Compaction.TEXT,
                    Pdf417CompactionMode.Numeric => ZXing.PDF417.Internal.Compaction.NUMERIC,
                    Pdf417CompactionMode.Binary => ZXing.PDF417.Internal.Compaction.BYTE,
                    _ => ZXing.PDF417.Internal.Compaction.AUTO,
                },
            };
            int columns = settings.Pdf417Columns, rows = settings.Pdf417Rows;
            if (columns > 0 || rows > 0)
            {
                // A fixed count is both the least and the most; zero leaves it free.
                options.Dimensions = new ZXing.PDF417.Internal.Dimensions(
                    columns > 0 ? columns : 1, columns > 0 ? columns : 30,
                    rows > 0 ? rows : 3, rows > 0 ? rows : 90);
            }
            return options;
        }

        private static string Digits(string text) =>
            text.Length > 0 && text.All(char.IsAsciiDigit) ? text
                : throw new ArgumentException("the code text must be digits only");

        /// <summary>The code text of a fixed-length GS1 number, its check digit
        /// appended when only that is missing.</summary>
        private static string WithCheckDigit(string text, int length)
        {
            Digits(text);
            if (text.Length == length - 1)
                return text + CheckDigit(text);
            if (text.Length != length)
                throw new ArgumentException($"the code text must be {length - 1} digits, or {length} with the check digit");
            return text;
        }

        /// <summary>UPC-E: number system 0 or 1, six digits, the check digit
        /// (computed from the UPC-A it stands for when missing).</summary>
        private static string UpcE(string text)
        {
            Digits(text);
            if (text.Length == 6)
                text = "0" + text;
            if (text.Length == 7)
                text += CheckDigit(UPCEReader.convertUPCEtoUPCA(text + "0")[..^1]);
            if (text.Length != 8 || text[0] is not ('0' or '1'))
                throw new ArgumentException("the code text must be 6 to 8 digits, the first of 8 being 0 or 1");
            return text;
        }

        /// <summary>Whether the text carries its own start and stop characters.</summary>
        private static bool HasCodabarGuards(string text) =>
            text.Length >= 2 && "ABCDTN*E".Contains(char.ToUpperInvariant(text[0]))
                             && "ABCDTN*E".Contains(char.ToUpperInvariant(text[^1]));

        /// <summary>The GS1 modulo-10 check digit of a digit string.</summary>
        internal static char CheckDigit(string digits)
        {
            int sum = 0;
            for (int i = 0; i < digits.Length; ++i)
            {
                int digit = digits[digits.Length - 1 - i] - '0';
                sum += i % 2 == 0 ? digit * 3 : digit;
            }
            return (char)('0' + (10 - sum % 10) % 10);
        }

        /// <summary>Code 39 without the full-ASCII pairs: the writer would fall
        /// back to them silently.</summary>
        private static string StandardCode39(string text)
        {
            const string alphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%";
            foreach (char c in text)
            {
                if (!alphabet.Contains(c))
                    throw new ArgumentException(
                        $"'{c}' is not in the Code 39 alphabet; use Code39FullASCII for any ASCII text");
            }
            return text;
        }
    }
}
