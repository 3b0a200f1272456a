using System;
using System.Collections.Concurrent;
using System.Collections.Generic;
using System.Drawing;
using System.Text;
using Vexlor.BarCode.BarCodeRecognition;
using Vexlor.BarCode.Generation;

namespace Vexlor.BarCode.Recognition
{
    /// <summary>Turns what the engine found into results, with the extended
    /// parameters of the symbol's family filled from what its decoder reported.</summary>
    internal static class ResultBuilder
    {
        private static readonly HashSet<Symbology> s_checkDigitLast = new()
        {
            Symbology.EAN13, Symbology.EAN8, Symbology.UPCA, Symbology.UPCE, Symbology.ISBN, Symbology.ISSN, Symbology.ISMN,
            Symbology.ITF14, Symbology.DeutschePostIdentcode, Symbology.DeutschePostLeitcode, Symbology.PZN, Symbology.Code32,
            Symbology.ItalianPost25, Symbology.OPC,
        };

        /// <summary>Each symbology's decode type, once found: the search by name compares every type's
        /// name made anew, which cost more than the rest of a result.</summary>
        private static readonly ConcurrentDictionary<Symbology, SingleDecodeType> s_types = new();

        /// <summary>The values an enum defines, gathered once: Enum.IsDefined, given a type or not, cost a QR
        /// symbol's result 2.4 us.</summary>
        private static class Defined<T> where T : struct, Enum
        {
            public static readonly HashSet<int> Values = new(Array.ConvertAll(Enum.GetValues<T>(), v => Convert.ToInt32(v)));
        }

        public static BarCodeResult Build(Detection found, ChecksumValidation checksum)
        {
            SingleDecodeType type = s_types.GetOrAdd(found.Symbology, s => DecodeType.FindSingle(Symbologies.NameOf(s))
                ?? throw new InvalidOperationException($"no decode type is named {s}"));
            Point[] c = found.Corners;
            var region = new BarCodeRegionParameters(new Quadrangle(c[0], c[1], c[2], c[3]), found.Angle, c);
            var extended = new BarCodeExtendedParameters();
            string text = found.Text;
            Fill(extended, found, type, checksum, ref text);
            return new BarCodeResult(type, text, found.Bytes, found.ReadingQuality, (BarCodeConfidence)found.Confidence,
                                     region, extended);
        }

        /// <summary>The structured-append position (from 0), count and file id, when the symbol has them.</summary>
        private static bool Sequence(SymbolDetails details, out int index, out int count, out string id)
        {
            (index, count, id) = details.Sequence ?? new StructuredAppend(-1, 0, "");
            return index >= 0 && count > 0;
        }

        private static void Fill(BarCodeExtendedParameters extended, Detection found, SingleDecodeType type,
                                 ChecksumValidation checksum, ref string text)
        {
            Symbology name = found.Symbology;
            SymbolDetails details = found.Details;
            if (type.Class == DecodeClass.OneD)
            {
                OneDExtendedParameters oneD = extended.OneD;
                bool lastIsCheck = s_checkDigitLast.Contains(name);
                oneD.Value = lastIsCheck && text.Length > 1 ? text[..^1] : text;
                oneD.CheckSum = lastIsCheck && text.Length > 1 ? text[^1..] : details.CheckCharacters ?? "";
                // A checked Code 39 symbol leaves its check character out of the text.
                if (name is Symbology.Code39 or Symbology.Code39FullASCII && checksum == ChecksumValidation.On)
                    oneD.CheckSum = Code39Check(text);
                oneD.MarkFound();
            }
            // Special types (GS1, HIBC, logistics numbers) fill their general type's parameters.
            switch (Symbologies.GeneralOf(name))
            {
                case Symbology.Code128:
                    extended.Code128.Code128DataPortions = Code128Portions(details.Codewords);
                    extended.Code128.MarkFound();
                    break;
                case Symbology.QR or Symbology.MicroQR or Symbology.RectMicroQR:
                    QRExtendedParameters qr = extended.QR;
                    qr.ErrorLevel = details.ErrorLevel switch
                    {
                        "M" => QRErrorLevel.LevelM,
                        "Q" => QRErrorLevel.LevelQ,
                        "H" => QRErrorLevel.LevelH,
                        _ => QRErrorLevel.LevelL,
                    };
                    int version = details.Version;
                    if (name == Symbology.MicroQR && Defined<MicroQRVersion>.Values.Contains(version))
                        qr.MicroQRVersion = (MicroQRVersion)version;
                    else if (name == Symbology.RectMicroQR && Defined<RectMicroQRVersion>.Values.Contains(version))
                        qr.RectMicroQRVersion = (RectMicroQRVersion)version;
                    else if (Defined<QRVersion>.Values.Contains(version))
                        qr.Version = (QRVersion)version;
                    if (Sequence(details, out int index, out int count, out string id))
                    {
                        qr.StructuredAppendModeBarCodeIndex = index;
                        qr.StructuredAppendModeBarCodesQuantity = count;
                        qr.StructuredAppendModeParityData = int.TryParse(id, out int parity) ? parity : -1;
                    }
                    qr.MarkFound();
                    break;
                case Symbology.Pdf417:
                    Pdf417ExtendedParameters pdf = extended.Pdf417;
                    if (details.Macro is { } macro)
                        FillMacro(pdf, macro);
                    else if (Sequence(details, out int segment, out int segments, out string file))
                    {
                        pdf.MacroPdf417FileID = file;
                        pdf.MacroPdf417SegmentID = segment;
                        pdf.MacroPdf417SegmentsCount = segments;
                        pdf.MacroPdf417Terminator = segments > 0 && segment == segments - 1;
                    }
                    pdf.IsReaderInitialization = details.ReaderInitialization;
                    pdf.MarkFound();
                    break;
                case Symbology.MicroPdf417 or Symbology.GS1MicroPdf417:
                    FillMicroPdf417(extended.Pdf417, details);
                    break;
                case Symbology.MaxiCode:
                    int mode = details.MaxiCodeMode ?? 4;
                    if (Defined<MaxiCodeMode>.Values.Contains(mode))
                        extended.MaxiCode.Mode = (MaxiCodeMode)mode;
                    if (Sequence(details, out int maxiIndex, out int maxiCount, out _))
                    {
                        extended.MaxiCode.StructuredAppendModeBarcodeId = maxiIndex + 1;
                        extended.MaxiCode.StructuredAppendModeBarcodesCount = maxiCount;
                    }
                    extended.MaxiCode.MarkFound();
                    break;
                case Symbology.DataMatrix:
                    DataMatrixExtendedParameters dm = extended.DataMatrix;
                    if (Sequence(details, out int dmIndex, out int dmCount, out string dmFile))
                    {
                        dm.StructuredAppendBarcodeId = dmIndex + 1;
                        dm.StructuredAppendBarcodesCount = dmCount;
                        dm.StructuredAppendFileId = int.TryParse(dmFile, out int fileId) ? fileId : 0;
                    }
                    dm.IsReaderProgramming = details.ReaderInitialization;
                    dm.MarkFound();
                    break;
                case Symbology.Aztec:
                    AztecExtendedParameters aztec = extended.Aztec;
                    if (Sequence(details, out int azIndex, out int azCount, out string azFile))
                    {
                        aztec.StructuredAppendBarcodeId = azIndex + 1;
                        aztec.StructuredAppendBarcodesCount = azCount;
                        aztec.StructuredAppendFileId = azFile;
                    }
                    aztec.IsReaderInitialization = details.ReaderInitialization;
                    aztec.MarkFound();
                    break;
                case Symbology.DotCode or Symbology.GS1DotCode:
                    DotCodeExtendedParameters dot = extended.DotCode;
                    if (Sequence(details, out int dotIndex, out int dotCount, out _))
                    {
                        dot.StructuredAppendModeBarcodeId = dotIndex + 1;
                        dot.StructuredAppendModeBarcodesCount = dotCount;
                    }
                    dot.IsReaderInitialization = details.ReaderInitialization;
                    dot.MarkFound();
                    break;
                case Symbology.GS1CompositeBar when details.Composite is { } parts:
                    GS1CompositeBarExtendedParameters composite = extended.GS1CompositeBar;
                    composite.OneDType = DecodeType.FindSingle(Symbologies.NameOf(parts.LinearType)) ?? DecodeType.None;
                    composite.OneDCodeText = parts.LinearText;
                    composite.TwoDType = DecodeType.FindSingle(Symbologies.NameOf(parts.TwoDType)) ?? DecodeType.None;
                    composite.TwoDCodeText = parts.TwoDText;
                    composite.MarkFound();
                    break;
                case Symbology.DatabarOmniDirectional or Symbology.DatabarExpanded or Symbology.DatabarTruncated
                    or Symbology.DatabarStacked or Symbology.DatabarStackedOmniDirectional or Symbology.DatabarLimited
                    or Symbology.DatabarExpandedStacked:
                    extended.DataBar.Is2DCompositeComponent = details.CompositeLinked;
                    extended.DataBar.MarkFound();
                    break;
                case Symbology.Codabar when text.Length >= 2:
                    // The decoder reports the start and stop characters with the data.
                    if (Enum.TryParse(text[..1], out CodabarSymbol start) && Enum.TryParse(text[^1..], out CodabarSymbol stop))
                    {
                        extended.Codabar.StartSymbol = start;
                        extended.Codabar.StopSymbol = stop;
                        text = text[1..^1];
                        extended.OneD.Value = text;
                    }
                    extended.Codabar.MarkFound();
                    break;
            }
        }

        /// <summary>The Pdf417 family's parameters from what our MicroPDF417 reader found.</summary>
        private static void FillMicroPdf417(Pdf417ExtendedParameters pdf, SymbolDetails details)
        {
            FillMacro(pdf, details.Macro ?? new MacroPdf417Fields());
            pdf.IsReaderInitialization = details.ReaderInitialization;
            pdf.IsLinked = details.Linked;
            pdf.IsCode128Emulation = details.Code128Emulation;
            pdf.MarkFound();
        }

        /// <summary>The Macro PDF417 parameters from the control block's fields.</summary>
        private static void FillMacro(Pdf417ExtendedParameters pdf, MacroPdf417Fields macro)
        {
            pdf.MacroPdf417FileID = macro.FileId;
            pdf.MacroPdf417SegmentID = macro.SegmentIndex;
            pdf.MacroPdf417SegmentsCount = macro.SegmentCount;
            pdf.MacroPdf417FileName = macro.FileName;
            pdf.MacroPdf417FileSize = (int)Math.Clamp(macro.FileSize, -1, int.MaxValue);
            pdf.MacroPdf417Sender = macro.Sender;
            pdf.MacroPdf417Addressee = macro.Addressee;
            pdf.MacroPdf417Checksum = macro.Checksum;
            pdf.MacroPdf417Terminator = macro.Terminator;
            // Up to the last second of year 9999, the latest a date holds.
            if (macro.TimeStamp > 0 && macro.TimeStamp < 253402300800L)
                pdf.MacroPdf417TimeStamp = DateTimeOffset.FromUnixTimeSeconds(macro.TimeStamp).UtcDateTime;
        }

        private const string Code39Alphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%";

        /// <summary>The modulo 43 check character of Code 39 data.</summary>
        private static string Code39Check(string text)
        {
            int sum = 0;
            foreach (char c in text)
            {
                int value = Code39Alphabet.IndexOf(c);
                if (value < 0)
                    return "";
                sum += value;
            }
            return Code39Alphabet[sum % 43].ToString();
        }

        /// <summary>The runs of a Code 128 symbol by code set, from its code words
        /// (start, data, check, stop) as the decoder reports them.</summary>
        private static Code128DataPortion[] Code128Portions(byte[] codes)
        {
            var portions = new List<Code128DataPortion>();
            if (codes == null || codes.Length < 3 || codes[0] < 103 || codes[0] > 105)
                return portions.ToArray();
            Code128SubType set = (Code128SubType)(codes[0] - 102);
            var data = new StringBuilder();
            void Switch(Code128SubType next)
            {
                if (data.Length > 0)
                    portions.Add(new Code128DataPortion(set, data.ToString()));
                data.Clear();
                set = next;
            }
            // The last two code words are the check and the stop.
            int end = codes[^1] == 106 ? codes.Length - 2 : codes.Length - 1;
            for (int i = 1; i < end; ++i)
            {
                int code = codes[i];
                if (set == Code128SubType.CodeSetC)
                {
                    if (code < 100)
                        data.Append(code.ToString("00"));
                    else if (code == 100)
                        Switch(Code128SubType.CodeSetB);
                    else if (code == 101)
                        Switch(Code128SubType.CodeSetA);
                    continue;
                }
                if (code < 96)
                {
                    data.Append(set == Code128SubType.CodeSetA && code >= 64 ? (char)(code - 64) : (char)(code + 32));
                    continue;
                }
                if (code == 99)
                    Switch(Code128SubType.CodeSetC);
                else if (code == 100 && set == Code128SubType.CodeSetA)
                    Switch(Code128SubType.CodeSetB);
                else if (code == 101 && set == Code128SubType.CodeSetB)
                    Switch(Code128SubType.CodeSetA);
                // FNC1 to FNC4 and Shift carry no data of their own.
            }
            Switch(set);
            return portions.ToArray();
        }
    }
}
