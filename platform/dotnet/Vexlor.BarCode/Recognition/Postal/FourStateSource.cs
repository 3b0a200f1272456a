using System.Collections.Generic;
using System.Linq;

namespace Vexlor.BarCode.Recognition.Postal
{
    /// <summary>The height-modulated postal symbologies (<see cref="FourStateReader"/>), read once for
    /// each area after the other sources, on the calling thread: reading an Australia Post customer
    /// field may call a customer decoder written in Python.</summary>
    internal sealed class FourStateSource : ISymbolSource
    {
        public IReadOnlyCollection<Symbology> Reads => FourStateReader.Names;

        public SourceSchedule Schedule => SourceSchedule.EachArea;

        public IReadOnlyList<Detection> Read(SourceInput input, IReadOnlyCollection<Symbology> wanted) =>
            FourStateReader.Read(input.Image, input.Area, input.Options, wanted).ToList();
    }
}
