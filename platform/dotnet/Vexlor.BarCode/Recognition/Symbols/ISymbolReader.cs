using System.Collections.Generic;

namespace Vexlor.BarCode.Recognition.Symbols
{
    /// <summary>A reader of one family of symbologies.</summary>
    internal interface ISymbolReader
    {
        /// <summary>The decode types it reads.</summary>
        IReadOnlyList<Symbology> Names { get; }

        /// <summary>Adds what it finds in the search's area, of the types the search wants.</summary>
        void Read(SymbolSearch search, List<SymbolRead> found);
    }
}
