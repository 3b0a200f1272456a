using System;
using System.Globalization;
using System.Text;
using Vexlor.BarCode.Generation;
using Vexlor.BarCode.Imaging;
using Vexlor.BarCode.Zint;

namespace Vexlor.BarCode.Symbols
{
    /// <summary>The plans of the two-dimensional and stacked symbologies.</summary>
    internal static class MatrixPlans
    {
        public static SymbolPlan Qr(PlanInput p, bool gs1)
        {
            QrParameters qr = p.Bars.QR;
            bool rect = p.Type.Equals(EncodeTypes.RectMicroQR);
            bool micro = !rect && (p.Type.Equals(EncodeTypes.MicroQR) || qr.QrEncodeType == QREncodeType.ForceMicroQr
                                   || qr.Version >= QRVersion.VersionM1);
            int zint = rect ? ZintIds.RectMicroQr : micro ? ZintIds.MicroQr : ZintIds.QrCode;
            string name = rect ? "rectangular Micro QR" : micro ? "Micro QR" : "QR";
            var request = new ZintRequest(zint);
            request.Option1 = (rect, micro, qr.ErrorLevel) switch
            {
                // Rectangular Micro QR has levels M and H only: L rises to M, Q to H.
                (true, _, QRErrorLevel.LevelL or QRErrorLevel.LevelM) => 2,
                (true, _, _) => 4,
                (_, true, QRErrorLevel.LevelH) => throw new ArgumentException("Micro QR has error levels L, M and Q only, not LevelH"),
                _ => (int)qr.ErrorLevel + 1,
            };
            if (rect)
                request.Option2 = (int)qr.RectMicroQrVersion;
            else if (micro)
                request.Option2 = qr.MicroQRVersion != MicroQRVersion.Auto ? (int)qr.MicroQRVersion
                    : qr.Version >= QRVersion.VersionM1 ? qr.Version - QRVersion.VersionM1 + 1 : 0;
            else
                request.Option2 = (int)qr.Version;

            QrStructuredAppendParameters append = qr.StructuredAppend;
            if (append.TotalCount > 0)
            {
                if (zint != ZintIds.QrCode)
                    throw new ArgumentException($"{name} has no structured append; only QR Code has");
                request.StructuredIndex = append.SequenceIndicator + 1;
                request.StructuredCount = append.TotalCount;
                request.StructuredId = append.ParityByte.ToString(CultureInfo.InvariantCulture);
            }
            AddData(request, gs1, p.Text, Style(qr.EncodeMode), qr.ECIEncoding, name);
            return new SymbolPlan(request).Matrix(rect || micro ? 2 : 4);
        }

        /// <summary>GS1 data ("(AI)data..."), or the code text as the encode mode and ECI say.</summary>
        private static void AddData(ZintRequest request, bool gs1, string text, DataStyle style, ECIEncodings eci, string name)
        {
            if (gs1)
            {
                request.InputMode = ZintModes.Gs1 | ZintModes.Gs1Parens;
                request.Text(text);
            }
            else
            {
                SymbolData.Add(request, text, style, eci, name);
            }
        }

        private static DataStyle Style(QREncodeMode mode) => mode switch
        {
            QREncodeMode.Bytes or QREncodeMode.Binary => DataStyle.Bytes,
            QREncodeMode.Utf8bom => DataStyle.Utf8Bom,
            QREncodeMode.Utf16bebom => DataStyle.Utf16BeBom,
            QREncodeMode.EciEncoding or QREncodeMode.Eci => DataStyle.Eci,
            QREncodeMode.ExtendedCodetext or QREncodeMode.Extended => DataStyle.Extended,
            _ => DataStyle.Auto,
        };

        public static SymbolPlan DataMatrix(PlanInput p, bool gs1)
        {
            DataMatrixParameters matrix = p.Bars.DataMatrix;
            if (matrix.EccType is not (DataMatrixEccType.EccAuto or DataMatrixEccType.Ecc200))
            {
                throw new NotSupportedException(
                    $"DataMatrix with {matrix.EccType} cannot be generated: zint writes ECC 200 only");
            }
            var request = new ZintRequest(ZintIds.DataMatrix);
            request.Option2 = DataMatrixSize(matrix);
            if (request.Option2 == 0)
                request.Option3 = ZintModes.DataMatrixSquare;
            if (matrix.IsReaderProgramming)
                request.OutputOptions |= ZintModes.ReaderInit;
            if (matrix.StructuredAppendBarcodesCount > 0)
            {
                request.StructuredIndex = matrix.StructuredAppendBarcodeId;
                request.StructuredCount = matrix.StructuredAppendBarcodesCount;
                if (matrix.StructuredAppendFileId > 0)
                {
                    // Two codewords of 1 to 254, which zint takes as first * 1000 + second.
                    int id = matrix.StructuredAppendFileId - 1;
                    request.StructuredId = ((id / 254 + 1) * 1000 + id % 254 + 1).ToString(CultureInfo.InvariantCulture);
                }
            }
            string text = WithMacro(p.Text, matrix.MacroCharacters);
            AddData(request, gs1, text, matrix.EncodeMode switch
            {
                DataMatrixEncodeMode.Bytes or DataMatrixEncodeMode.Binary => DataStyle.Bytes,
                DataMatrixEncodeMode.Eci => DataStyle.Eci,
                DataMatrixEncodeMode.ExtendedCodetext or DataMatrixEncodeMode.Extended => DataStyle.Extended,
                _ => DataStyle.Auto,
            }, matrix.ECIEncoding, "Data Matrix");
            return new SymbolPlan(request).Matrix(2);
        }

        /// <summary>zint's number of the size asked for (0: the smallest that
        /// fits): by version, or by columns and rows (one alone asks for a square).</summary>
        private static int DataMatrixSize(DataMatrixParameters matrix)
        {
            if (matrix.Version >= DataMatrixVersion.Ecc200_10x10)
                return matrix.Version - DataMatrixVersion.Ecc200_10x10 + 1;
            int columns = matrix.Columns, rows = matrix.Rows;
            if (columns == 0 && rows == 0)
                return 0;
            columns = columns > 0 ? columns : rows;
            rows = rows > 0 ? rows : columns;
            if (Enum.TryParse($"Ecc200_{rows}x{columns}", out DataMatrixVersion version)
                || Enum.TryParse($"Dmre{rows}x{columns}", out version))
                return version - DataMatrixVersion.Ecc200_10x10 + 1;
            throw new ArgumentException($"Data Matrix has no symbol of {columns} columns and {rows} rows");
        }

        /// <summary>The message header and trailer of macro 05 or 06, which zint
        /// writes as the one macro codeword.</summary>
        private static string WithMacro(string text, MacroCharacter macro) => macro switch
        {
            MacroCharacter.Macro05 => "[)>\u001e05\u001d" + text + "\u001e\u0004",
            MacroCharacter.Macro06 => "[)>\u001e06\u001d" + text + "\u001e\u0004",
            _ => text,
        };

        public static SymbolPlan Aztec(PlanInput p, bool gs1)
        {
            AztecParameters aztec = p.Bars.Aztec;
            if (aztec.SymbolMode == AztecSymbolMode.Rune)
            {
                if (!int.TryParse(p.Text, NumberStyles.None, CultureInfo.InvariantCulture, out int rune) || rune > 255)
                    throw new ArgumentException("an Aztec rune holds a number from 0 to 255");
                return new SymbolPlan(new ZintRequest(ZintIds.AztecRune).Text(rune.ToString(CultureInfo.InvariantCulture))).Matrix(2);
            }
            var request = new ZintRequest(ZintIds.Aztec);
            // zint's levels: 10, 23, 36 and 50 % of the symbol (and 3 codewords).
            request.Option1 = aztec.ErrorLevel <= 10 ? 1 : aztec.ErrorLevel <= 23 ? 2 : aztec.ErrorLevel <= 36 ? 3 : 4;
            int layers = aztec.LayersCount;
            if (aztec.SymbolMode == AztecSymbolMode.Compact && layers > 4)
                throw new ArgumentException($"a compact Aztec symbol has 1 to 4 layers, not {layers}");
            if (layers > 0)
                request.Option2 = aztec.SymbolMode == AztecSymbolMode.Compact ? layers : layers + 4;
            if (aztec.IsReaderInitialization)
                request.OutputOptions |= ZintModes.ReaderInit;
            if (aztec.StructuredAppendBarcodesCount > 0)
            {
                request.StructuredIndex = aztec.StructuredAppendBarcodeId;
                request.StructuredCount = aztec.StructuredAppendBarcodesCount;
                request.StructuredId = aztec.StructuredAppendFileId.Length > 0 ? aztec.StructuredAppendFileId : null;
            }
            AddData(request, gs1, p.Text, aztec.EncodeMode switch
            {
                AztecEncodeMode.Bytes or AztecEncodeMode.Binary => DataStyle.Bytes,
                AztecEncodeMode.Eci => DataStyle.Eci,
                AztecEncodeMode.ExtendedCodetext or AztecEncodeMode.Extended => DataStyle.Extended,
                _ => DataStyle.Auto,
            }, aztec.ECIEncoding, "Aztec");
            if (!gs1)
                RefuseLeadingAztecSeparator(request);
            var plan = new SymbolPlan(request).Matrix(2);
            // A symbol mode without a layer count: the smallest of that mode that fits.
            if (layers == 0 && aztec.SymbolMode is AztecSymbolMode.Compact or AztecSymbolMode.FullRange)
                plan.Sizes = aztec.SymbolMode == AztecSymbolMode.Compact ? (1, 4) : (5, 36);
            return plan;
        }

        /// <summary>zint writes GS as FNC1 in Aztec, which as the first character marks GS1 data and after
        /// one letter or two digits an application indicator: there a reader finds no GS.</summary>
        private static void RefuseLeadingAztecSeparator(ZintRequest request)
        {
            byte[] data = request.Segments[0].Data;
            bool leading = data.Length > 0 && data[0] == 0x1D
                           || data.Length > 1 && data[1] == 0x1D && char.IsAsciiLetter((char)data[0])
                           || data.Length > 2 && data[2] == 0x1D && char.IsAsciiDigit((char)data[0]) && char.IsAsciiDigit((char)data[1]);
            if (leading)
            {
                throw new ArgumentException(
                    "zint writes GS as Aztec's FNC1, which first, after one letter or after two digits marks GS1 data or "
                    + "an application indicator: a GS there is read as no character");
            }
        }

        public static SymbolPlan Pdf417(PlanInput p, bool macro)
        {
            Pdf417Parameters pdf = p.Bars.Pdf417;
            CheckPdf417Unsupported(pdf);
            var request = new ZintRequest(pdf.Truncate ? ZintIds.Pdf417Compact : ZintIds.Pdf417)
            {
                Option1 = (int)pdf.ErrorLevel,
                Option2 = pdf.Columns,
                Option3 = pdf.Rows,
            };
            Pdf417Common(request, pdf, macro, p.Text, "PDF417");
            return new SymbolPlan(request) { RowModules = 3 }.Matrix(2);
        }

        public static SymbolPlan MicroPdf417(PlanInput p)
        {
            Pdf417Parameters pdf = p.Bars.Pdf417;
            CheckPdf417Unsupported(pdf);
            if (pdf.Columns > 4)
                throw new ArgumentException($"MicroPDF417 has 1 to 4 data columns, not {pdf.Columns}");
            var request = new ZintRequest(ZintIds.MicroPdf417) { Option2 = pdf.Columns };
            Pdf417Common(request, pdf, macro: false, p.Text, "MicroPDF417");
            return new SymbolPlan(request) { RowModules = 2 }.Matrix(2);
        }

        private static void Pdf417Common(ZintRequest request, Pdf417Parameters pdf, bool macro, string text, string name)
        {
            if (pdf.IsReaderInitialization)
                request.OutputOptions |= ZintModes.ReaderInit;
            if (macro || pdf.MacroPdf417SegmentsCount > 0)
            {
                if (pdf.MacroPdf417SegmentsCount < 2)
                    throw new ArgumentException("a Macro PDF417 symbol needs the number of segments (2 or more): zint 2.11 always writes it");
                request.StructuredIndex = pdf.MacroPdf417SegmentID + 1;
                request.StructuredCount = pdf.MacroPdf417SegmentsCount;
                request.StructuredId = FileIdCodewords(pdf.MacroPdf417FileID);
            }
            SymbolData.Add(request, WithMacro(text, pdf.MacroCharacters), pdf.EncodeMode switch
            {
                Pdf417EncodeMode.Binary => DataStyle.Bytes,
                Pdf417EncodeMode.Eci => DataStyle.Eci,
                Pdf417EncodeMode.Extended => DataStyle.Extended,
                _ => DataStyle.Auto,
            }, pdf.ECIEncoding, name);
        }

        /// <summary>The file ID as its codewords of base 900, three digits each, as zint takes them.</summary>
        private static string FileIdCodewords(int fileId)
        {
            var digits = new StringBuilder();
            do
            {
                digits.Insert(0, (fileId % 900).ToString("D3", CultureInfo.InvariantCulture));
                fileId /= 900;
            }
            while (fileId > 0);
            return digits.ToString();
        }

        /// <summary>The PDF417 settings zint 2.11 cannot write are refused rather than dropped.</summary>
        private static void CheckPdf417Unsupported(Pdf417Parameters pdf)
        {
            string what = pdf.MacroPdf417FileName.Length > 0 ? "a macro file name"
                : pdf.MacroPdf417TimeStamp != default ? "a macro time stamp"
                : pdf.MacroPdf417Sender.Length > 0 ? "a macro sender"
                : pdf.MacroPdf417Addressee.Length > 0 ? "a macro addressee"
                : pdf.MacroPdf417FileSize > 0 ? "a macro file size"
                : pdf.MacroPdf417Checksum > 0 ? "a macro checksum"
                : pdf.MacroPdf417Terminator == Pdf417MacroTerminator.Set ? "a macro terminator"
                : pdf.MacroPdf417ECIEncoding != ECIEncodings.Iso8859_1 ? "an ECI encoding of the macro fields"
                : pdf.IsCode128Emulation ? "Code 128 emulation"
                : pdf.IsLinked ? "a linked (composite) symbol"
                : pdf.Pdf417CompactionMode != Pdf417CompactionMode.Auto ? $"{pdf.Pdf417CompactionMode} compaction alone"
                : null;
            if (what != null)
            {
                throw new NotSupportedException(
                    $"PDF417 with {what} cannot be generated: zint 2.11 writes the macro segment index, count and file ID, "
                    + "and chooses the compaction itself");
            }
        }

        public static SymbolPlan MaxiCode(PlanInput p)
        {
            MaxiCodeParameters maxi = p.Bars.MaxiCode;
            var request = new ZintRequest(ZintIds.MaxiCode) { Option1 = (int)maxi.Mode, WantShapes = true };
            if (maxi.StructuredAppendModeBarcodesCount > 0)
            {
                request.StructuredIndex = maxi.StructuredAppendModeBarcodeId;
                request.StructuredCount = maxi.StructuredAppendModeBarcodesCount;
            }
            string text = p.Text;
            if (maxi.Mode is MaxiCodeMode.Mode2 or MaxiCodeMode.Mode3)
                (request.Primary, text) = MaxiCodePrimary(text);
            DataStyle style = maxi.EncodeMode switch
            {
                MaxiCodeEncodeMode.Bytes or MaxiCodeEncodeMode.Binary => DataStyle.Bytes,
                MaxiCodeEncodeMode.Eci => DataStyle.Eci,
                MaxiCodeEncodeMode.ExtendedCodetext or MaxiCodeEncodeMode.Extended => DataStyle.Extended,
                _ => DataStyle.Auto,
            };
            if (text.Length == 0)
                throw new ArgumentException("zint 2.11 writes no MaxiCode symbol without a (secondary) message");
            SymbolData.Add(request, text, style, maxi.ECIEncoding, "MaxiCode");
            return new SymbolPlan(request).Matrix(1);
        }

        /// <summary>
        /// A structured carrier message, as the MaxiCode codetexts compose it:
        /// optionally the header "[)>" RS "01" GS and a two-digit year, then the
        /// postal code, country code and service class, each closed by GS, then
        /// the rest. zint takes the three as its primary message; the header
        /// stays in front of the rest, where zint expects it.
        /// </summary>
        private static (string Primary, string Secondary) MaxiCodePrimary(string text)
        {
            const string header = "[)>\u001e01\u001d";
            string prefix = string.Empty, body = text;
            if (text.StartsWith(header, StringComparison.Ordinal) && text.Length >= header.Length + 2)
            {
                prefix = text[..(header.Length + 2)];
                body = text[(header.Length + 2)..];
            }
            string[] fields = body.Split('\u001d', 4);
            if (fields.Length < 3 || fields[1].Length != 3 || fields[2].Length != 3
                || !CheckDigits.AllDigits(fields[1]) || !CheckDigits.AllDigits(fields[2]))
            {
                throw new ArgumentException(
                    "MaxiCode modes 2 and 3 carry a structured message: postal code, 3-digit country code and "
                    + "3-digit service class, each followed by GS (\\x1d), then the rest");
            }
            return (fields[0] + fields[1] + fields[2], prefix + (fields.Length > 3 ? fields[3] : string.Empty));
        }

        public static SymbolPlan DotCode(PlanInput p, bool gs1)
        {
            DotCodeParameters dot = p.Bars.DotCode;
            if (dot.Rows > 0)
                throw new NotSupportedException("DotCode with a set number of rows cannot be generated: zint 2.11 sets the columns, the rows follow");
            var request = new ZintRequest(ZintIds.DotCode) { Option2 = dot.Columns, WantShapes = true };
            if (dot.IsReaderInitialization)
                request.OutputOptions |= ZintModes.ReaderInit;
            if (dot.StructuredAppendModeBarcodesCount > 0)
            {
                request.StructuredIndex = dot.StructuredAppendModeBarcodeId;
                request.StructuredCount = dot.StructuredAppendModeBarcodesCount;
            }
            AddData(request, gs1, p.Text, dot.EncodeMode switch
            {
                DotCodeEncodeMode.Bytes or DotCodeEncodeMode.Binary => DataStyle.Bytes,
                DotCodeEncodeMode.Eci => DataStyle.Eci,
                DotCodeEncodeMode.ExtendedCodetext or DotCodeEncodeMode.Extended => DataStyle.Extended,
                _ => DataStyle.Auto,
            }, dot.ECIEncoding, "DotCode");
            return new SymbolPlan(request).Matrix(3);
        }

        public static SymbolPlan HanXin(PlanInput p)
        {
            HanXinParameters hanXin = p.Bars.HanXin;
            var request = new ZintRequest(ZintIds.HanXin)
            {
                Option1 = (int)hanXin.ErrorLevel + 1,
                Option2 = (int)hanXin.Version,
            };
            ECIEncodings eci = hanXin.EncodeMode == HanXinEncodeMode.Unicode ? ECIEncodings.Utf8 : hanXin.ECIEncoding;
            HanXinEncodeMode mode = hanXin.EncodeMode;
            // Without an ECI zint writes every character beyond ASCII as GB 18030, in byte mode where
            // no Chinese mode holds it, and says so nowhere in the symbol, so a reader takes those bytes
            // for ISO 8859-1: the GB 18030 ECI says it.
            if (mode == HanXinEncodeMode.Auto && SymbolData.EciOf(eci, always: false) == 0 && !Ascii.IsValid(p.Text))
                (mode, eci) = (HanXinEncodeMode.Eci, ECIEncodings.Gb18030);
            SymbolData.Add(request, p.Text, mode switch
            {
                HanXinEncodeMode.Binary => DataStyle.Bytes,
                HanXinEncodeMode.Eci or HanXinEncodeMode.Unicode => DataStyle.Eci,
                HanXinEncodeMode.Extended => DataStyle.Extended,
                _ => DataStyle.Auto,
            }, eci, "Han Xin");
            return new SymbolPlan(request).Matrix(3);
        }

        public static SymbolPlan Code16K(PlanInput p)
        {
            Code16KParameters code16k = p.Bars.Code16K;
            string text = p.Text;
            return new SymbolPlan(new ZintRequest(ZintIds.Code16K).Text(text))
            {
                Misdrawn = symbol => Code16KCheck.Fault(symbol, text),
                BindsRows = true,
                ShowsCodeText = false,
                QuietLeft = code16k.QuietZoneLeftCoef,
                QuietRight = code16k.QuietZoneRightCoef,
            };
        }

        public static SymbolPlan CodablockF(PlanInput p)
        {
            CodablockParameters codablock = p.Bars.Codablock;
            var request = new ZintRequest(ZintIds.CodablockF) { Option1 = codablock.Rows, Option2 = codablock.Columns };
            return new SymbolPlan(request.Text(p.Text)) { BindsRows = true, ShowsCodeText = false };
        }

        /// <summary>
        /// A GS1 composite symbol, its code text the linear component's data and
        /// the two-dimensional component's GS1 data, joined by "|": the linear
        /// component of the type the composite settings name.
        /// </summary>
        public static SymbolPlan Composite(PlanInput p)
        {
            GS1CompositeBarParameters composite = p.Bars.GS1CompositeBar;
            int bar = p.Text.IndexOf('|');
            if (bar <= 0 || bar == p.Text.Length - 1)
                throw new ArgumentException("a GS1 composite code text is the linear component's data and the 2D component's GS1 data, joined by \"|\"");
            string linear = p.Text[..bar], twoD = p.Text[(bar + 1)..];
            BaseEncodeType type = composite.LinearComponentType;
            int zint = type.TypeName switch
            {
                nameof(EncodeTypes.EAN13) or nameof(EncodeTypes.EAN8) => ZintIds.EanComposite,
                nameof(EncodeTypes.UPCA) => ZintIds.UpcAComposite,
                nameof(EncodeTypes.UPCE) => ZintIds.UpcEComposite,
                nameof(EncodeTypes.GS1Code128) => ZintIds.Gs1_128Composite,
                nameof(EncodeTypes.DatabarOmniDirectional) or nameof(EncodeTypes.DatabarTruncated) => ZintIds.DataBarOmniComposite,
                nameof(EncodeTypes.DatabarLimited) => ZintIds.DataBarLimitedComposite,
                nameof(EncodeTypes.DatabarExpanded) => ZintIds.DataBarExpandedComposite,
                nameof(EncodeTypes.DatabarStacked) => ZintIds.DataBarStackedComposite,
                nameof(EncodeTypes.DatabarStackedOmniDirectional) => ZintIds.DataBarStackedOmniComposite,
                nameof(EncodeTypes.DatabarExpandedStacked) => ZintIds.DataBarExpandedStackedComposite,
                _ => throw new ArgumentException($"{type.TypeName} cannot be the linear component of a composite symbol"),
            };
            if (zint is ZintIds.DataBarOmniComposite or ZintIds.DataBarLimitedComposite or ZintIds.DataBarStackedComposite
                or ZintIds.DataBarStackedOmniComposite)
            {
                linear = LinearPlans.Stripped(linear);
                if (linear.StartsWith("(01)", StringComparison.Ordinal))
                    linear = linear[4..];
            }
            if (composite.TwoDComponentType == TwoDComponentType.CcC && zint != ZintIds.Gs1_128Composite)
                throw new ArgumentException("the CC-C component goes with a GS1-128 linear component only");
            var request = new ZintRequest(zint)
            {
                Option1 = (int)composite.TwoDComponentType,
                InputMode = ZintModes.Gs1 | ZintModes.Gs1Parens,
                Primary = linear,
            };
            return new SymbolPlan(request.Text(twoD));
        }
    }
}
