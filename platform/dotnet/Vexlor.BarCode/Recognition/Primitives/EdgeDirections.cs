using System.Collections.Generic;
using System.Drawing;

namespace Vexlor.BarCode.Recognition.Primitives
{
    /// <summary>
    /// <see cref="Orientation.Across"/> of each area and scale of a read's picture, found once: our own
    /// readers look for light symbols on dark ground in the area inverted, whose edges run as the picture's
    /// do (its gradients are theirs negated, the sums squares of them), and the turned looks of an area
    /// where nothing was found ask for the same direction again. One for each read (see ReadContext).
    /// </summary>
    internal sealed class EdgeDirections
    {
        private readonly Dictionary<(Rectangle, double), (double, double)> _known = new();

        /// <summary>The direction of the edges of the read's <paramref name="area"/> at the scale, shown as
        /// <paramref name="within"/> of <paramref name="picture"/>: the area's pixels at that scale, inverted or
        /// not, with nothing painted over.</summary>
        public (double Degrees, double Agreement) Across(Rectangle area, double scale, GreyImage picture, Rectangle within)
        {
            lock (_known)
            {
                if (_known.TryGetValue((area, scale), out var direction))
                    return direction;
            }
            (double, double) found = Orientation.Across(picture, within);
            lock (_known)
                _known[(area, scale)] = found;
            return found;
        }
    }
}
