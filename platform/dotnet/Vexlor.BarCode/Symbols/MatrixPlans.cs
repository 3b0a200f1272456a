using System;
using System.Collections.Generic;
using System.Globalization;
using System.Text;
using Vexlor.BarCode.Generation;
using Vexlor.BarCode.Imaging;
using Vexlor.BarCode.Recognition;
using Vexlor.BarCode.Recognition.Symbols;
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
            // A macro symbol on its own (no segment count), which zint 2.11 does not write:
            // its control block is added to the codewords of zint's plain symbol.
            bool alone = macro && pdf.MacroPdf417SegmentsCount == 0;
            Pdf417Common(request, pdf, macro && !alone, p.Text, "PDF417");
            var plan = alone ? new SymbolPlan(MacroAlone(request, pdf)) : new SymbolPlan(request);
            plan.RowModules = 3;
            return plan.Matrix(2);
        }

        /// <summary>
        /// The Macro PDF417 control block of a symbol that is a file of its own:
        /// the segment index, the file ID and, for segment 0, the terminator
        /// that says no segment follows.
        /// </summary>
        private static ZintSymbol MacroAlone(ZintRequest request, Pdf417Parameters pdf)
        {
            int index = 100000 + pdf.MacroPdf417SegmentID;  // five digits in numeric compaction: two codewords
            var block = new List<int> { Pdf417Text.MacroBlock, index / 900, index % 900 };
            int fileId = pdf.MacroPdf417FileID;
            var id = new List<int>();
            do
            {
                id.Insert(0, fileId % 900);
                fileId /= 900;
            }
            while (fileId > 0);
            block.AddRange(id);
            if (pdf.MacroPdf417SegmentID == 0 && pdf.MacroPdf417Terminator != Pdf417MacroTerminator.None)
                block.Add(Pdf417Text.MacroTerminator);
            bool compact = request.Symbology == ZintIds.Pdf417Compact;
            return Rewritten(request, symbol => Pdf417Frame.OfPdf417(symbol, compact), Array.Empty<int>(), block, true);
        }

        /// <summary>
        /// zint's symbol with codewords of ours before and after its data
        /// codewords. When they outgrow it, the frame is that of zint's symbol of
        /// the data with spaces added (as few as make room), its codewords then
        /// replaced by ours and zint's first data.
        /// </summary>
        private static ZintSymbol Rewritten(ZintRequest request, Func<ZintSymbol, Pdf417Frame> frameOf,
                                            IReadOnlyList<int> head, IReadOnlyList<int> tail, bool descriptor)
        {
            Pdf417Frame frame = frameOf(Zint(request));
            var data = new List<int>(head);
            data.AddRange(frame.Data(descriptor));
            int needed = data.Count + tail.Count + (descriptor ? 1 : 0);
            for (int spaces = 2; frame.Capacity < needed; spaces += 2)
            {
                if (spaces > 64)
                    throw new ArgumentException("the data with the codewords added does not fit the largest symbol");
                frame = frameOf(Zint(WithSpaces(request, spaces)));
            }
            return frame.With(data, tail, descriptor);
        }

        /// <summary>zint's symbol; its refusal with zint's reason, as for the symbols zint draws alone.</summary>
        internal static ZintSymbol Zint(ZintRequest request) =>
            ZintEncoder.TryEncode(request, out ZintRefusal refusal)
            ?? throw (refusal.Status is 9 or 11 ? refusal.ToException("libzint") : new ArgumentException(refusal.Reason));

        /// <summary>The request with spaces at the end of its data.</summary>
        private static ZintRequest WithSpaces(ZintRequest request, int spaces)
        {
            var copy = new ZintRequest(request.Symbology)
            {
                Option1 = request.Option1, Option2 = request.Option2, Option3 = request.Option3,
                InputMode = request.InputMode, OutputOptions = request.OutputOptions, Primary = request.Primary,
                StructuredIndex = request.StructuredIndex, StructuredCount = request.StructuredCount,
                StructuredId = request.StructuredId, WantShapes = request.WantShapes,
            };
            copy.Segments.AddRange(request.Segments);
            (byte[] last, int eci) = copy.Segments[^1];
            byte[] longer = new byte[last.Length + spaces];
            last.CopyTo(longer, 0);
            longer.AsSpan(last.Length).Fill((byte)' ');
            copy.Segments[^1] = (longer, eci);
            return copy;
        }

        /// <summary>
        /// GS1 MicroPDF417: the element string (FNC1 as GS between the fields of
        /// variable length) in zint's MicroPDF417, its codewords led by 903, the
        /// first codeword that marks GS1 data. zint checks the GS1 data first.
        /// </summary>
        public static SymbolPlan Gs1MicroPdf417(PlanInput p)
        {
            var check = new ZintRequest(ZintIds.DataMatrix) { InputMode = ZintModes.Gs1 | ZintModes.Gs1Parens };
            Zint(check.Text(p.Text));
            string elements = Gs1Text.ElementString(p.Text)
                ?? throw new ArgumentException("GS1 data is written (AI)data(AI)data...");
            SymbolPlan micro = MicroPdf417(p with { Text = elements });
            ZintSymbol built = Rewritten(micro.Request, Pdf417Frame.OfMicroPdf417, new[] { Gs1First }, Array.Empty<int>(), false);
            return new SymbolPlan(built) { RowModules = 2, Shown = _ => p.Text }.Matrix(2);
        }

        /// <summary>MicroPDF417's first codeword for GS1 data (Code 128 emulation, FNC1 first).</summary>
        private const int Gs1First = 903;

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
                    throw new ArgumentException("a Macro PDF417 file of several symbols has 2 or more segments; leave the number of segments 0 for a symbol on its own");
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
            // A MaxiCode symbol is about an inch wide: modules of fewer than 4 pixels
            // (at 96 dpi) make one too small to read.
            return new SymbolPlan(request) { LeastModule = 4 }.Matrix(1);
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
            return new SymbolPlan(Code16KChecks.Checked(Zint(new ZintRequest(ZintIds.Code16K).Text(text))))
            {
                Misdrawn = symbol => Code16KChecks.Fault(symbol, text),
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
            if (type.TypeName == nameof(EncodeTypes.EAN8) && linear.Length == 8 && CheckDigits.AllDigits(linear))
            {
                // zint takes eight digits for an EAN-13 with its leading zeros left out: an EAN-8 is given without its check digit.
                if (CheckDigits.Gs1(linear.AsSpan(0, 7)) != linear[7])
                    throw new ArgumentException($"the check digit of the EAN-8 {linear} is {CheckDigits.Gs1(linear.AsSpan(0, 7))}");
                linear = linear[..7];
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
