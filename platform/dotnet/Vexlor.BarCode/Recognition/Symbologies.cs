using System;
using System.Collections.Generic;
using System.Linq;
using System.Threading;
using Vexlor.BarCode.BarCodeRecognition;
using ZXing;
using WorkerFormat = Vexlor.BarCode.Recognition.Worker.NativeReader.Format;

namespace Vexlor.BarCode.Recognition
{
    /// <summary>
    /// What each <see cref="Symbology"/> is called outside the reader: its decode type
    /// name (the result's type name too), ZXing.Net's format where ZXing.Net's decoders
    /// read it for us, the zxing-cpp worker's format bits where the worker does, and
    /// the general type whose symbols a special type reads.
    /// </summary>
    internal static class Symbologies
    {
        public readonly record struct Row(Symbology Key, string Name, Symbology General, BarcodeFormat? ZXing, WorkerFormat Worker);

        // Built at first use, not by a type initializer: one that failed (no descriptor left to load
        // ZXing.Net's assembly with) would fail every later read of the process.
        private static Row[] s_rows;
        private static Dictionary<string, Symbology> s_byName;

        /// <summary>Every symbology the reader reads, in the order its names are listed. A general
        /// type comes before the special ones that share its symbols.</summary>
        public static IReadOnlyList<Row> All => LazyInitializer.EnsureInitialized(ref s_rows, Table);

        private static Row[] Table()
        {
            static Row Both(Symbology key, BarcodeFormat zxing, WorkerFormat worker, Symbology? general = null) =>
                new(key, key.ToString(), general ?? key, zxing, worker);
            static Row Managed(Symbology key, BarcodeFormat? zxing = null) => new(key, key.ToString(), key, zxing, WorkerFormat.None);
            static Row Own(Symbology key) => new(key, key.ToString(), key, null, WorkerFormat.None);
            Row[] rows =
            {
                Both(Symbology.QR, BarcodeFormat.QR_CODE, WorkerFormat.QRCode),
                Both(Symbology.GS1QR, BarcodeFormat.QR_CODE, WorkerFormat.QRCode, Symbology.QR),
                Both(Symbology.HIBCQRLIC, BarcodeFormat.QR_CODE, WorkerFormat.QRCode, Symbology.QR),
                Both(Symbology.HIBCQRPAS, BarcodeFormat.QR_CODE, WorkerFormat.QRCode, Symbology.QR),
                Both(Symbology.DataMatrix, BarcodeFormat.DATA_MATRIX, WorkerFormat.DataMatrix),
                Both(Symbology.GS1DataMatrix, BarcodeFormat.DATA_MATRIX, WorkerFormat.DataMatrix, Symbology.DataMatrix),
                Both(Symbology.HIBCDataMatrixLIC, BarcodeFormat.DATA_MATRIX, WorkerFormat.DataMatrix, Symbology.DataMatrix),
                Both(Symbology.HIBCDataMatrixPAS, BarcodeFormat.DATA_MATRIX, WorkerFormat.DataMatrix, Symbology.DataMatrix),
                Both(Symbology.Aztec, BarcodeFormat.AZTEC, WorkerFormat.Aztec),
                Both(Symbology.GS1Aztec, BarcodeFormat.AZTEC, WorkerFormat.Aztec, Symbology.Aztec),
                Both(Symbology.HIBCAztecLIC, BarcodeFormat.AZTEC, WorkerFormat.Aztec, Symbology.Aztec),
                Both(Symbology.HIBCAztecPAS, BarcodeFormat.AZTEC, WorkerFormat.Aztec, Symbology.Aztec),
                Both(Symbology.Pdf417, BarcodeFormat.PDF_417, WorkerFormat.Pdf417),
                Both(Symbology.MacroPdf417, BarcodeFormat.PDF_417, WorkerFormat.Pdf417, Symbology.Pdf417),
                Both(Symbology.CompactPdf417, BarcodeFormat.PDF_417, WorkerFormat.Pdf417, Symbology.Pdf417),
                Both(Symbology.MaxiCode, BarcodeFormat.MAXICODE, WorkerFormat.MaxiCode),
                Both(Symbology.Code128, BarcodeFormat.CODE_128, WorkerFormat.Code128),
                Both(Symbology.GS1Code128, BarcodeFormat.CODE_128, WorkerFormat.Code128, Symbology.Code128),
                Both(Symbology.HIBCCode128LIC, BarcodeFormat.CODE_128, WorkerFormat.Code128, Symbology.Code128),
                Both(Symbology.HIBCCode128PAS, BarcodeFormat.CODE_128, WorkerFormat.Code128, Symbology.Code128),
                Both(Symbology.EAN14, BarcodeFormat.CODE_128, WorkerFormat.Code128, Symbology.Code128),
                Both(Symbology.SCC14, BarcodeFormat.CODE_128, WorkerFormat.Code128, Symbology.Code128),
                Both(Symbology.SSCC18, BarcodeFormat.CODE_128, WorkerFormat.Code128, Symbology.Code128),
                Both(Symbology.AustralianPosteParcel, BarcodeFormat.CODE_128, WorkerFormat.Code128, Symbology.Code128),
                Both(Symbology.SwissPostParcel, BarcodeFormat.CODE_128, WorkerFormat.Code128, Symbology.Code128),
                Both(Symbology.Code39, BarcodeFormat.CODE_39, WorkerFormat.Code39),
                Both(Symbology.Code39FullASCII, BarcodeFormat.CODE_39, WorkerFormat.Code39, Symbology.Code39),
                Both(Symbology.HIBCCode39LIC, BarcodeFormat.CODE_39, WorkerFormat.Code39, Symbology.Code39),
                Both(Symbology.HIBCCode39PAS, BarcodeFormat.CODE_39, WorkerFormat.Code39, Symbology.Code39),
                Both(Symbology.VIN, BarcodeFormat.CODE_39, WorkerFormat.Code39, Symbology.Code39),
                Both(Symbology.PZN, BarcodeFormat.CODE_39, WorkerFormat.Code39, Symbology.Code39),
                Both(Symbology.Code32, BarcodeFormat.CODE_39, WorkerFormat.Code39, Symbology.Code39),
                Both(Symbology.Code93, BarcodeFormat.CODE_93, WorkerFormat.Code93),
                Both(Symbology.Codabar, BarcodeFormat.CODABAR, WorkerFormat.Codabar),
                Both(Symbology.EAN13, BarcodeFormat.EAN_13, WorkerFormat.EAN13),
                Both(Symbology.ISBN, BarcodeFormat.EAN_13, WorkerFormat.EAN13, Symbology.EAN13),
                Both(Symbology.ISSN, BarcodeFormat.EAN_13, WorkerFormat.EAN13, Symbology.EAN13),
                Both(Symbology.ISMN, BarcodeFormat.EAN_13, WorkerFormat.EAN13, Symbology.EAN13),
                Both(Symbology.EAN8, BarcodeFormat.EAN_8, WorkerFormat.EAN8),
                Both(Symbology.UPCA, BarcodeFormat.UPC_A, WorkerFormat.UPCA),
                Both(Symbology.UPCE, BarcodeFormat.UPC_E, WorkerFormat.UPCE),
                Both(Symbology.Interleaved2of5, BarcodeFormat.ITF, WorkerFormat.ITF),
                Both(Symbology.ITF14, BarcodeFormat.ITF, WorkerFormat.ITF, Symbology.Interleaved2of5),
                Both(Symbology.ITF6, BarcodeFormat.ITF, WorkerFormat.ITF, Symbology.Interleaved2of5),
                Both(Symbology.DeutschePostIdentcode, BarcodeFormat.ITF, WorkerFormat.ITF, Symbology.Interleaved2of5),
                Both(Symbology.DeutschePostLeitcode, BarcodeFormat.ITF, WorkerFormat.ITF, Symbology.Interleaved2of5),
                Both(Symbology.ItalianPost25, BarcodeFormat.ITF, WorkerFormat.ITF, Symbology.Interleaved2of5),
                Both(Symbology.OPC, BarcodeFormat.ITF, WorkerFormat.ITF, Symbology.Interleaved2of5),
                Managed(Symbology.MSI),
                Managed(Symbology.Standard2of5),
                Managed(Symbology.IATA2of5),
                Managed(Symbology.Matrix2of5),
                Managed(Symbology.DataLogic2of5),
                Managed(Symbology.Code11),
                Managed(Symbology.PatchCode),
                Managed(Symbology.Pharmacode, BarcodeFormat.PHARMA_CODE),
                Own(Symbology.OneCode),
                Own(Symbology.AustraliaPost),
                Own(Symbology.Postnet),
                Own(Symbology.Planet),
                Own(Symbology.RM4SCC),
                Own(Symbology.DutchKIX),
                Own(Symbology.Mailmark),
                Own(Symbology.DatabarOmniDirectional),
                Own(Symbology.DatabarTruncated),
                Own(Symbology.DatabarStacked),
                Own(Symbology.DatabarStackedOmniDirectional),
                Own(Symbology.DatabarLimited),
                Own(Symbology.DatabarExpanded),
                Own(Symbology.DatabarExpandedStacked),
                Own(Symbology.MicroPdf417),
                Own(Symbology.GS1MicroPdf417),
                Own(Symbology.Code16K),
                Own(Symbology.CodablockF),
                Own(Symbology.MicroQR),
                Own(Symbology.RectMicroQR),
                Own(Symbology.DotCode),
                Own(Symbology.GS1DotCode),
                Own(Symbology.HanXin),
                Own(Symbology.GS1CompositeBar),
            };
            // A row per member, in its order: a symbology's row is found by its value.
            if (rows.Where((row, i) => (int)row.Key != i).Any() || rows.Length != Enum.GetValues<Symbology>().Length)
                throw new InvalidOperationException("the symbology table does not follow the enumeration");
            return rows;
        }

        private static Row RowOf(Symbology key) => All[(int)key];

        /// <summary>The decode type name, as DecodeType and the results name it.</summary>
        public static string NameOf(Symbology key) => RowOf(key).Name;

        /// <summary>The symbology of a decode type name; false for a type the reader does not read.</summary>
        public static bool TryFind(string name, out Symbology key) =>
            LazyInitializer.EnsureInitialized(ref s_byName, () => All.ToDictionary(r => r.Name, r => r.Key))
                .TryGetValue(name, out key);

        /// <summary>The general type whose symbols a special type reads (QR for GS1QR, EAN13 for ISBN);
        /// a type of its own is itself. Readings of one general type in one place are one symbol.</summary>
        public static Symbology GeneralOf(Symbology key) => RowOf(key).General;

        /// <summary>ZXing.Net's format for the symbology, null where ZXing.Net does not read it.</summary>
        public static BarcodeFormat? ZXingOf(Symbology key) => RowOf(key).ZXing;

        /// <summary>The worker's format bits for the symbology, None where the worker does not read it.</summary>
        public static WorkerFormat WorkerOf(Symbology key) => RowOf(key).Worker;

        /// <summary>The general type of what ZXing.Net reports as a format.</summary>
        public static Symbology OfZXing(BarcodeFormat format) => All.First(r => r.ZXing == format).Key;

        /// <summary>The general type of what the worker reports as a format.</summary>
        public static Symbology OfWorker(WorkerFormat format) => All.First(r => r.Worker == format).Key;

        /// <summary>A matrix symbology (read over a binarized picture, with each binarizer); the others
        /// are read along lines, binarized alike whatever the pass.</summary>
        public static bool IsMatrix(Symbology key) => (WorkerOf(key) & Worker.NativeReader.Matrix) != 0;

        private static HashSet<Symbology> s_twoDimensional;

        /// <summary>A two-dimensional symbology, as its decode type is classed: a grid of modules, or rows of
        /// a few modules' height stacked; the others are one row of bars (linear and postal ones).</summary>
        public static bool IsTwoDimensional(Symbology key) => LazyInitializer.EnsureInitialized(ref s_twoDimensional,
            () => All.Where(r => DecodeType.FindSingle(r.Name) is { } type && DecodeType.Is2D(type)).Select(r => r.Key).ToHashSet())
            .Contains(key);
    }
}
