using System;
using System.Collections.Generic;
using System.Drawing;
using ZXing.Common;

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
        /// <summary>The decode types it reads, as DecodeType names them ("MicroQR", "DotCode", ...).</summary>
        IReadOnlyList<string> Names { get; }

        /// <summary>The symbols of the pass's area, in the coordinates of the whole picture,
        /// each named by one of <see cref="DecoderInput.Wanted"/>. Finding none is no error:
        /// return nothing. Long loops call <see cref="DecoderInput.Stop"/> now and then.</summary>
        IEnumerable<Detection> Read(DecoderInput input);
    }

    /// <summary>What a plugged-in decoder is shown in one pass.</summary>
    internal sealed class DecoderInput
    {
        private readonly Func<bool> _stop;
        private BitMatrix _binary;

        internal DecoderInput(LuminanceImage image, Rectangle area, bool inverted, EngineOptions options,
                              IReadOnlyCollection<string> wanted, Func<bool> stop,
                              IReadOnlyList<(Rectangle Bounds, string Symbology)> found = null)
        {
            Found = found ?? Array.Empty<(Rectangle, string)>();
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
        public IReadOnlyCollection<string> Wanted { get; }

        /// <summary>Where the symbols the read found so far in the area lie, and their types: a decoder
        /// need not look there again, unless such a symbol may be part of one of its own.</summary>
        public IReadOnlyList<(Rectangle Bounds, string Symbology)> Found { get; }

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

    /// <summary>Keys of <see cref="Detection.Details"/> that fill the extended parameters of a
    /// result, for any decoder: the engine's own and plugged-in ones.</summary>
    internal static class DetailKeys
    {
        /// <summary>string: the error correction level as the symbology names it ("L", "M", "Q", "H", "5", ...).</summary>
        public const string ErrorLevel = "ErrorLevel";

        /// <summary>int: the symbol's version (QR 1-40, Micro QR 1-4, rMQR 1-32, ...).</summary>
        public const string Version = "Version";

        /// <summary>int: position of the symbol in a structured-append sequence, from 0.</summary>
        public const string SequenceIndex = "SequenceIndex";

        /// <summary>int: how many symbols the structured-append sequence holds.</summary>
        public const string SequenceSize = "SequenceSize";

        /// <summary>string: the structured-append file identifier (QR parity, Aztec or Data Matrix file id).</summary>
        public const string SequenceId = "SequenceId";

        /// <summary>bool: the symbol programs or initialises the reader.</summary>
        public const string ReaderInitialization = "ReaderInitialization";

        /// <summary>string: the symbology identifier, "]Q1", "]C1", ...</summary>
        public const string SymbologyIdentifier = "SymbologyIdentifier";

        /// <summary>byte[]: the code words of a linear symbol, start to stop (Code 128's code sets).</summary>
        public const string Codewords = "Codewords";

        /// <summary>string: the check characters a linear symbol carries apart from its data (Code 11).</summary>
        public const string CheckCharacters = "CheckCharacters";

        /// <summary>int: MaxiCode mode 2-6.</summary>
        public const string MaxiCodeMode = "MaxiCodeMode";

        /// <summary>Rectangle: the box about the lines that read a linear symbol, before its region grew to
        /// the bars' ends (which may reach a symbol printed right above or below).</summary>
        public const string ReadSpan = "ReadSpan";

        /// <summary>int: how many scan lines read a linear symbol alike.</summary>
        public const string Lines = "Lines";

        /// <summary>bool: a linear symbol read from one row of a stacked symbol (rules part it from the
        /// rows about it): the stacked symbol, unread, not a symbol of its own.</summary>
        public const string StackedRow = "StackedRow";

        /// <summary>string[]: the symbologies whose symbols within this one's bounds are its own rows
        /// (Code 128 for Codablock-F), which the read then leaves out.</summary>
        public const string Supersedes = "Supersedes";
    }
}
