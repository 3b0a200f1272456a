using System.Collections.Generic;
using System.Threading;

namespace Vexlor.BarCode.Recognition
{
    /// <summary>
    /// Every source of detections, one line each, in the order they run and are
    /// trusted: a symbology is read by the first source that reads it, and where
    /// that one fails on a picture, by the next. A new reader goes into its folder
    /// and gets a line here.
    /// </summary>
    internal static class SymbolSources
    {
        // Made at first use (see Symbologies).
        private static ISymbolSource[] s_all;

        public static IReadOnlyList<ISymbolSource> All => LazyInitializer.EnsureInitialized(ref s_all, () => new ISymbolSource[]
        {
            new Worker.WorkerSource(),
            new Linear.LineSource(),
            new Whole.WholePictureSource(),
            new Symbols.DataBarReader(),
            new Symbols.DataBarExpandedReader(),
            new Symbols.MicroPdf417Reader(),
            new Symbols.Code16KReader(),
            new Symbols.CodablockFReader(),
            new Symbols.MicroQrReader(),
            new Symbols.RectMicroQrReader(),
            new Symbols.DotCodeReader(),
            new Symbols.HanXinReader(),
            new Symbols.CompositeComponentReader(),
            new Postal.FourStateSource(),
        });
    }
}
