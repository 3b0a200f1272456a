using System;
using System.Collections.Generic;
using System.Drawing;
using System.Text;
using Vexlor.BarCode.BarCodeRecognition;
using Vexlor.BarCode.Generation;
using ZXing;
using ZXing.PDF417;

namespace Vexlor.BarCode.Recognition
{
    /// <summary>Turns what the engine found into results, with the extended
    /// parameters of the symbol's family filled from what its decoder reported.</summary>
    internal static class ResultBuilder
    {
        private static readonly HashSet<string> s_checkDigitLast = new()
        {
            "EAN13", "EAN8", "UPCA", "UPCE", "ISBN", "ISSN", "ISMN", "ITF14", "DeutschePostIdentcode", "DeutschePostLeitcode",
            "PZN", "Code32", "ItalianPost25", "OPC",
        };

        public static BarCodeResult Build(Detection found, ChecksumValidation checksum)
        {
            SingleDecodeType type = DecodeType.FindSingle(found.Symbology)
                ?? throw new InvalidOperationException($"no decode type is named {found.Symbology}");
            Point[] c = found.Corners;
            var region = new BarCodeRegionParameters(new Quadrangle(c[0], c[1], c[2], c[3]), found.Angle, c);
            var extended = new BarCodeExtendedParameters();
            string text = found.Text;
            Fill(extended, found, type, checksum, ref text);
            return new BarCodeResult(type, text, found.Bytes, found.ReadingQuality, (BarCodeConfidence)found.Confidence,
                                     region, extended);
        }

        private static T Detail<T>(Detection found, ResultMetadataType key, T otherwise) => Detail(found, key.ToString(), otherwise);

        private static T Detail<T>(Detection found, string key, T otherwise) =>
            found.Details.TryGetValue(key, out object value) && value is T typed ? typed : otherwise;

        /// <summary>The structured-append position (from 0), count and file id, when the symbol has them.</summary>
        private static bool Sequence(Detection found, out int index, out int count, out string id)
        {
            index = Detail(found, DetailKeys.SequenceIndex, -1);
            count = Detail(found, DetailKeys.SequenceSize, 0);
            id = Detail(found, DetailKeys.SequenceId, "");
            return index >= 0 && count > 0;
        }

        private static void Fill(BarCodeExtendedParameters extended, Detection found, SingleDecodeType type,
                                 ChecksumValidation checksum, ref string text)
        {
            string name = found.Symbology;
            if (type.Class == DecodeClass.OneD)
            {
                OneDExtendedParameters oneD = extended.OneD;
                bool lastIsCheck = s_checkDigitLast.Contains(name);
                oneD.Value = lastIsCheck && text.Length > 1 ? text[..^1] : text;
                oneD.CheckSum = lastIsCheck && text.Length > 1 ? text[^1..] : Detail(found, DetailKeys.CheckCharacters, "");
                // A checked Code 39 symbol leaves its check character out of the text.
                if (name.StartsWith("Code39") && checksum == ChecksumValidation.On)
                    oneD.CheckSum = Code39Check(text);
                oneD.MarkFound();
            }
            switch (name)
            {
                case "Code128" or "GS1Code128" or "HIBCCode128LIC" or "HIBCCode128PAS" or "EAN14" or "SCC14" or "SSCC18"
                    or "AustralianPosteParcel" or "SwissPostParcel":
                    extended.Code128.Code128DataPortions = Code128Portions(Detail<byte[]>(found, DetailKeys.Codewords, null));
                    extended.Code128.MarkFound();
                    break;
                case "QR" or "GS1QR" or "HIBCQRLIC" or "HIBCQRPAS" or "MicroQR" or "RectMicroQR":
                    QRExtendedParameters qr = extended.QR;
                    qr.ErrorLevel = Detail(found, DetailKeys.ErrorLevel, "L") switch
                    {
                        "M" => QRErrorLevel.LevelM,
                        "Q" => QRErrorLevel.LevelQ,
                        "H" => QRErrorLevel.LevelH,
                        _ => QRErrorLevel.LevelL,
                    };
                    int version = Detail(found, DetailKeys.Version, 0);
                    if (name == "MicroQR" && Enum.IsDefined(typeof(MicroQRVersion), version))
                        qr.MicroQRVersion = (MicroQRVersion)version;
                    else if (name == "RectMicroQR" && Enum.IsDefined(typeof(RectMicroQRVersion), version))
                        qr.RectMicroQRVersion = (RectMicroQRVersion)version;
                    else if (Enum.IsDefined(typeof(QRVersion), version))
                        qr.Version = (QRVersion)version;
                    if (Sequence(found, out int index, out int count, out string id))
                    {
                        qr.StructuredAppendModeBarCodeIndex = index;
                        qr.StructuredAppendModeBarCodesQuantity = count;
                        qr.StructuredAppendModeParityData = int.TryParse(id, out int parity) ? parity : -1;
                    }
                    qr.MarkFound();
                    break;
                case "Pdf417" or "MacroPdf417" or "CompactPdf417":
                    Pdf417ExtendedParameters pdf = extended.Pdf417;
                    if (Detail<PDF417ResultMetadata>(found, ResultMetadataType.PDF417_EXTRA_METADATA, null) is { } macro)
                    {
                        pdf.MacroPdf417FileID = macro.FileId ?? "";
                        pdf.MacroPdf417SegmentID = macro.SegmentIndex;
                        pdf.MacroPdf417SegmentsCount = macro.SegmentCount;
                        pdf.MacroPdf417FileName = macro.FileName ?? "";
                        pdf.MacroPdf417FileSize = (int)macro.FileSize;
                        pdf.MacroPdf417Sender = macro.Sender ?? "";
                        pdf.MacroPdf417Addressee = macro.Addressee ?? "";
                        pdf.MacroPdf417Checksum = macro.Checksum;
                        pdf.MacroPdf417Terminator = macro.IsLastSegment;
                        if (macro.Timestamp > 0)
                            pdf.MacroPdf417TimeStamp = DateTimeOffset.FromUnixTimeSeconds(macro.Timestamp).UtcDateTime;
                    }
                    else if (Sequence(found, out int segment, out int segments, out string file))
                    {
                        pdf.MacroPdf417FileID = file;
                        pdf.MacroPdf417SegmentID = segment;
                        pdf.MacroPdf417SegmentsCount = segments;
                        pdf.MacroPdf417Terminator = segments > 0 && segment == segments - 1;
                    }
                    pdf.IsReaderInitialization = Detail(found, DetailKeys.ReaderInitialization, false);
                    pdf.MarkFound();
                    break;
                case "MicroPdf417" or "GS1MicroPdf417":
                    FillMicroPdf417(extended.Pdf417, found);
                    break;
                case "MaxiCode":
                    int mode = Detail(found, DetailKeys.MaxiCodeMode, 4);
                    if (Enum.IsDefined(typeof(MaxiCodeMode), mode))
                        extended.MaxiCode.Mode = (MaxiCodeMode)mode;
                    if (Sequence(found, out int maxiIndex, out int maxiCount, out _))
                    {
                        extended.MaxiCode.StructuredAppendModeBarcodeId = maxiIndex + 1;
                        extended.MaxiCode.StructuredAppendModeBarcodesCount = maxiCount;
                    }
                    extended.MaxiCode.MarkFound();
                    break;
                case "DataMatrix" or "GS1DataMatrix" or "HIBCDataMatrixLIC" or "HIBCDataMatrixPAS":
                    DataMatrixExtendedParameters dm = extended.DataMatrix;
                    if (Sequence(found, out int dmIndex, out int dmCount, out string dmFile))
                    {
                        dm.StructuredAppendBarcodeId = dmIndex + 1;
                        dm.StructuredAppendBarcodesCount = dmCount;
                        dm.StructuredAppendFileId = int.TryParse(dmFile, out int fileId) ? fileId : 0;
                    }
                    dm.IsReaderProgramming = Detail(found, DetailKeys.ReaderInitialization, false);
                    dm.MarkFound();
                    break;
                case "Aztec" or "GS1Aztec" or "HIBCAztecLIC" or "HIBCAztecPAS":
                    AztecExtendedParameters aztec = extended.Aztec;
                    if (Sequence(found, out int azIndex, out int azCount, out string azFile))
                    {
                        aztec.StructuredAppendBarcodeId = azIndex + 1;
                        aztec.StructuredAppendBarcodesCount = azCount;
                        aztec.StructuredAppendFileId = azFile;
                    }
                    aztec.IsReaderInitialization = Detail(found, DetailKeys.ReaderInitialization, false);
                    aztec.MarkFound();
                    break;
                case "DotCode" or "GS1DotCode":
                    DotCodeExtendedParameters dot = extended.DotCode;
                    if (Sequence(found, out int dotIndex, out int dotCount, out _))
                    {
                        dot.StructuredAppendModeBarcodeId = dotIndex + 1;
                        dot.StructuredAppendModeBarcodesCount = dotCount;
                    }
                    dot.IsReaderInitialization = Detail(found, DetailKeys.ReaderInitialization, false);
                    dot.MarkFound();
                    break;
                case Symbols.CompositeJoin.Name:
                    GS1CompositeBarExtendedParameters composite = extended.GS1CompositeBar;
                    composite.OneDType = DecodeType.FindSingle(Detail(found, Symbols.CompositeJoin.OneDType, "")) ?? DecodeType.None;
                    composite.OneDCodeText = Detail(found, Symbols.CompositeJoin.OneDText, "");
                    composite.TwoDType = DecodeType.FindSingle(Detail(found, Symbols.CompositeJoin.TwoDType, "")) ?? DecodeType.None;
                    composite.TwoDCodeText = Detail(found, Symbols.CompositeJoin.TwoDText, "");
                    composite.MarkFound();
                    break;
                case "DatabarOmniDirectional" or "DatabarExpanded" or "DatabarTruncated" or "DatabarStacked"
                    or "DatabarStackedOmniDirectional" or "DatabarLimited" or "DatabarExpandedStacked":
                    extended.DataBar.Is2DCompositeComponent = Detail(found, Symbols.DetailNames.CompositeLinked, false);
                    extended.DataBar.MarkFound();
                    break;
                case "Codabar" when text.Length >= 2:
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
        private static void FillMicroPdf417(Pdf417ExtendedParameters pdf, Detection found)
        {
            pdf.MacroPdf417FileID = Detail(found, DetailKeys.SequenceId, "");
            pdf.MacroPdf417SegmentID = Detail(found, DetailKeys.SequenceIndex, -1);
            pdf.MacroPdf417SegmentsCount = Detail(found, DetailKeys.SequenceSize, -1);
            pdf.MacroPdf417FileName = Detail(found, Symbols.DetailNames.MacroFileName, "");
            pdf.MacroPdf417FileSize = (int)Math.Clamp(Detail(found, Symbols.DetailNames.MacroFileSize, -1L), -1, int.MaxValue);
            pdf.MacroPdf417Sender = Detail(found, Symbols.DetailNames.MacroSender, "");
            pdf.MacroPdf417Addressee = Detail(found, Symbols.DetailNames.MacroAddressee, "");
            pdf.MacroPdf417Checksum = Detail(found, Symbols.DetailNames.MacroChecksum, -1);
            pdf.MacroPdf417Terminator = Detail(found, Symbols.DetailNames.MacroTerminator, false);
            long stamp = Detail(found, Symbols.DetailNames.MacroTimeStamp, 0L);
            if (stamp > 0 && stamp < 253402300800L)
                pdf.MacroPdf417TimeStamp = DateTimeOffset.FromUnixTimeSeconds(stamp).UtcDateTime;
            pdf.IsReaderInitialization = Detail(found, DetailKeys.ReaderInitialization, false);
            pdf.IsLinked = Detail(found, Symbols.DetailNames.Linked, false);
            pdf.IsCode128Emulation = Detail(found, Symbols.DetailNames.Code128Emulation, false);
            pdf.MarkFound();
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
