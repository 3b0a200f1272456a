using System.Collections.Generic;

namespace Vexlor.BarCode.Recognition
{
    /// <summary>
    /// A source of detections: the zxing-cpp worker, ZXing.Net's decoders, the line
    /// scanner, each of our own readers, the four-state reader. Each says which
    /// symbologies it reads and when in a read it runs; <see cref="SymbolSources"/>
    /// lists them, and the engine shows each the pictures its schedule asks for.
    /// </summary>
    internal interface ISymbolSource
    {
        /// <summary>The general types it reads (the plan tells their special types apart).</summary>
        IReadOnlyCollection<Symbology> Reads { get; }

        /// <summary>When the engine calls it.</summary>
        SourceSchedule Schedule { get; }

        /// <summary>The symbols of <paramref name="wanted"/> in what the input shows, in the coordinates
        /// of the whole picture; none found is no error. Null when the source failed on the picture:
        /// the next source that reads those symbologies reads them instead.</summary>
        IReadOnlyList<Detection> Read(SourceInput input, IReadOnlyCollection<Symbology> wanted);
    }
}
