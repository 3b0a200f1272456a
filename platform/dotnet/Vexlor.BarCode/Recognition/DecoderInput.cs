using System;
using System.Collections.Generic;
using System.Drawing;
using Vexlor.BarCode.Recognition.Pictures;
using ZXing.Common;

namespace Vexlor.BarCode.Recognition
{
    /// <summary>What a plugged-in decoder is shown in one pass.</summary>
    internal sealed class DecoderInput
    {
        private readonly Func<bool> _stop;
        private BitMatrix _binary;

        internal DecoderInput(LuminanceImage image, Rectangle area, bool inverted, EngineOptions options,
                              IReadOnlyCollection<Symbology> wanted, Func<bool> stop,
                              IReadOnlyList<(Rectangle Bounds, Symbology Symbology)> found = null)
        {
            Found = found ?? Array.Empty<(Rectangle, Symbology)>();
            Image = image;
            Area = area;
            Inverted = inverted;
            Options = options;
            Wanted = wanted;
            _stop = stop;
        }

        /// <summary>The whole picture's grey levels (0 black, 255 white), never inverted.</summary>
        public LuminanceImage Image { get; }

        /// <summary>The part of the picture to search.</summary>
        public Rectangle Area { get; }

        /// <summary>This pass looks for light symbols on a dark ground: <see cref="this[int, int]"/>
        /// and <see cref="Binary"/> are inverted, so ink is dark there as in any other pass.</summary>
        public bool Inverted { get; }

        /// <summary>The settings of the read (quality, checksum, incorrect symbols allowed, ...).</summary>
        public EngineOptions Options { get; }

        /// <summary>The names asked for among the decoder's own.</summary>
        public IReadOnlyCollection<Symbology> Wanted { get; }

        /// <summary>Where the symbols the read found so far in the area lie, and their types: a decoder
        /// need not look there again, unless such a symbol may be part of one of its own.</summary>
        public IReadOnlyList<(Rectangle Bounds, Symbology Symbology)> Found { get; }

        /// <summary>Grey level at a point of the picture as this pass sees it (inverted in an inverted pass).</summary>
        public byte this[int x, int y] => Inverted ? (byte)(255 - Image[x, y]) : Image[x, y];

        /// <summary>The area binarized with the local (hybrid) binarizer, made on first use:
        /// bit (x, y) set for ink at picture point (Area.X + x, Area.Y + y).</summary>
        public BitMatrix Binary => _binary ??= Binarize();

        /// <summary>True when the read must end now (aborted); throws TimeoutException when it is out of time.</summary>
        public bool Stop() => _stop();

        private BitMatrix Binarize()
        {
            ZXing.LuminanceSource source = new ZXing.PlanarYUVLuminanceSource(
                Image.Luminance, Image.Width, Image.Height, Area.X, Area.Y, Area.Width, Area.Height, false);
            if (Inverted)
                source = source.invert();
            return new HybridBinarizer(source).BlackMatrix;
        }
    }
}
