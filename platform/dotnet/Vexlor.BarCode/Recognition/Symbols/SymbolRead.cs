using System.Collections.Generic;
using System.Drawing;
using System.Linq;

namespace Vexlor.BarCode.Recognition.Symbols
{
    /// <summary>What one of our own symbol readers found, in the coordinates of the picture read.</summary>
    internal sealed class SymbolRead
    {
        /// <summary>The decode type read.</summary>
        public Symbology Symbology { get; init; }

        public string Text { get; init; }

        /// <summary>The data as bytes, before it was made text.</summary>
        public byte[] Bytes { get; init; }

        /// <summary>The symbol's corners clockwise from its top left as read.</summary>
        public PointF[] Corners { get; init; }

        /// <summary>What else the symbol says.</summary>
        public SymbolDetails Details { get; init; } = new();

        /// <summary>The symbologies whose symbols within this one's bounds are its own rows.</summary>
        public IReadOnlyCollection<Symbology> Supersedes { get; init; } = System.Array.Empty<Symbology>();

        public RectangleF Bounds
        {
            get
            {
                float left = Corners.Min(p => p.X), top = Corners.Min(p => p.Y);
                return RectangleF.FromLTRB(left, top, Corners.Max(p => p.X), Corners.Max(p => p.Y));
            }
        }

        /// <summary>Adds the symbol unless the same one, read again from other lines, is there already.</summary>
        public void AddTo(List<SymbolRead> found)
        {
            RectangleF bounds = Bounds;
            if (!found.Any(f => f.Text == Text && f.Bounds.IntersectsWith(bounds)))
                found.Add(this);
        }
    }
}
