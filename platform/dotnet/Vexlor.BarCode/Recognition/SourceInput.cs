using System;
using System.Collections.Generic;
using System.Drawing;
using Vexlor.BarCode.Recognition.Pictures;

namespace Vexlor.BarCode.Recognition
{
    /// <summary>One pass (binarizer, inversion) of a read, as the engine shows it to the sources.</summary>
    internal readonly record struct ReadPass(bool LocalBinarizer, bool Inverted, bool Always);

    /// <summary>
    /// What the engine shows a source: the picture, the area searched and its sample,
    /// the pass (or, for a source that takes them at once, every pass), the read's
    /// settings and plan. Sources of one pass share one input, and with it what
    /// <see cref="Shared{T}"/> made for the first of them.
    /// </summary>
    internal sealed class SourceInput
    {
        private readonly Func<IReadOnlyList<(Rectangle Bounds, Symbology Symbology)>> _found;
        private readonly Dictionary<Type, object> _shared = new();

        public SourceInput(LuminanceImage image, Rectangle area, Sample sample, IReadOnlyList<ReadPass> passes, int pass,
                           SymbologyPlan plan, EngineOptions options,
                           Func<IReadOnlyList<(Rectangle Bounds, Symbology Symbology)>> found)
        {
            Image = image;
            Area = area;
            Sample = sample;
            Passes = passes;
            Pass = pass < 0 || passes.Count == 0 ? default : passes[pass];
            Plan = plan;
            Options = options;
            _found = found;
        }

        /// <summary>The whole picture's grey levels (0 black, 255 white), never inverted.</summary>
        public LuminanceImage Image { get; }

        /// <summary>The part of the picture to search.</summary>
        public Rectangle Area { get; }

        /// <summary>The area as the decoders see it (scaled, framed, inverted in an inverted pass); null
        /// for a source called once for the area.</summary>
        public Sample Sample { get; }

        /// <summary>Every pass of the sample, for a source that takes them at once.</summary>
        public IReadOnlyList<ReadPass> Passes { get; }

        /// <summary>The pass shown.</summary>
        public ReadPass Pass { get; }

        /// <summary>This pass looks for light symbols on a dark ground.</summary>
        public bool Inverted => Pass.Inverted;

        public SymbologyPlan Plan { get; }

        /// <summary>The settings of the read (quality, checksum, incorrect symbols allowed, ...).</summary>
        public EngineOptions Options { get; }

        /// <summary>Where the symbols the read found so far in the area lie, and their types (as the
        /// sources before this one left them): a source need not look there again, unless such a
        /// symbol may be part of one of its own.</summary>
        public IReadOnlyList<(Rectangle Bounds, Symbology Symbology)> Found => _found();

        /// <summary>True when the read must end now (aborted); throws TimeoutException when it is out of time.</summary>
        public bool Stop() => Engine.Stop(Options);

        /// <summary>What <paramref name="make"/> gives for this input, made by the first source that asks.</summary>
        public T Shared<T>(Func<SourceInput, T> make) where T : class
        {
            lock (_shared)
            {
                if (!_shared.TryGetValue(typeof(T), out object made))
                    _shared[typeof(T)] = made = make(this);
                return (T)made;
            }
        }
    }
}
