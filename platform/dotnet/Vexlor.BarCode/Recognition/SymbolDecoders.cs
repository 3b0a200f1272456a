using System.Collections.Generic;
using System.Linq;

namespace Vexlor.BarCode.Recognition
{
    /// <summary>The plugged-in decoders, one line each: a decode type named by one of
    /// them becomes readable and its decoder runs in every pass that asks for it.</summary>
    internal static class SymbolDecoders
    {
        public static readonly ISymbolDecoder[] All =
        {
            new Symbols.OwnSymbolDecoder(),
        };

        /// <summary>The decoder that reads a decode type, null for none.</summary>
        public static ISymbolDecoder For(Symbology name) => All.FirstOrDefault(d => d.Names.Contains(name));
    }
}
