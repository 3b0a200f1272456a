using System.Collections.Generic;

namespace Vexlor.BarCode.Recognition
{
    /// <summary>
    /// A decoder for symbologies of its own, plugged into the engine through
    /// <see cref="SymbolDecoders.All"/>. The engine calls it once for each pass
    /// (picture area, plain or inverted) of a read that asks for one of its names,
    /// on the calling thread or, for areas searched side by side, on a worker.
    /// </summary>
    internal interface ISymbolDecoder
    {
        /// <summary>The decode types it reads.</summary>
        IReadOnlyList<Symbology> Names { get; }

        /// <summary>The symbols of the pass's area, in the coordinates of the whole picture,
        /// each named by one of <see cref="DecoderInput.Wanted"/>. Finding none is no error:
        /// return nothing. Long loops call <see cref="DecoderInput.Stop"/> now and then.</summary>
        IEnumerable<Detection> Read(DecoderInput input);
    }
}
