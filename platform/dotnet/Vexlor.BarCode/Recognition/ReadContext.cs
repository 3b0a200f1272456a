using System.Collections.Generic;
using System.Drawing;
using Vexlor.BarCode.Recognition.Primitives;

namespace Vexlor.BarCode.Recognition
{
    /// <summary>
    /// What one read learns once and its samples ask again: the direction of each area's edges, and the
    /// areas shown to our own readers. Made with the read's options (the reader makes them for each read),
    /// it goes when the read is done. Areas are searched side by side: each table takes its lock.
    /// </summary>
    internal sealed class ReadContext
    {
        private readonly HashSet<(Rectangle, bool, double)> _ownSearched = new();

        public EdgeDirections EdgeDirections { get; } = new();

        /// <summary>True the first time the read shows our own readers the area, inverted or not, at the
        /// scale: the engine shows an area again at the same scale (without the symbols found), which tells
        /// those readers nothing new.</summary>
        public bool FirstOwnSearch(Rectangle area, bool inverted, double scale)
        {
            lock (_ownSearched)
                return _ownSearched.Add((area, inverted, scale));
        }
    }
}
