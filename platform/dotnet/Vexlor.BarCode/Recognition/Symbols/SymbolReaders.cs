using System.Collections.Generic;
using System.Linq;

namespace Vexlor.BarCode.Recognition.Symbols
{
    /// <summary>Our own readers, for the symbologies the general decoders do not read.</summary>
    internal static class SymbolReaders
    {
        public static readonly IReadOnlyList<ISymbolReader> All = new ISymbolReader[]
        {
            new DataBarReader(),
            new DataBarExpandedReader(),
            new MicroPdf417Reader(),
            new Code16KReader(),
            new CodablockFReader(),
            new MicroQrReader(),
            new RectMicroQrReader(),
            new DotCodeReader(),
            new HanXinReader(),
            new CompositeComponentReader(),
        };

        public static IEnumerable<string> Names => All.SelectMany(r => r.Names);

        /// <summary>Runs the readers that read any of the wanted types over the search's area.</summary>
        public static List<SymbolRead> Read(SymbolSearch search)
        {
            var found = new List<SymbolRead>();
            foreach (ISymbolReader reader in All)
            {
                if (!reader.Names.Any(search.Wants) || search.Stop())
                    continue;
                reader.Read(search, found);
            }
            return found;
        }
    }
}
