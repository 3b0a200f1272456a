using System;
using Vexlor.BarCode.Recognition.Execution;

namespace Vexlor.BarCode.Recognition
{
    internal enum Choice
    {
        Auto,
        Off,
        On,
    }

    /// <summary>How a customer-information field of an Australia Post symbol is turned into text.</summary>
    internal enum CustomerField
    {
        CTable,
        NTable,
        Other,
    }

    /// <summary>Everything the settings objects of a reader decide, as the engine uses it.</summary>
    internal sealed class EngineOptions
    {
        /// <summary>Extra passes: rotated and harder searches (quality High, deconvolution Slow).</summary>
        public bool TryHarder { get; init; }

        /// <summary>Only the first pass that the image needs (quality Low).</summary>
        public bool SinglePass { get; init; }

        /// <summary>Auto: inverted only when nothing was found; On: inverted too; Off: never.</summary>
        public Choice Inverse { get; init; }

        /// <summary>Auto: the local binarizer, then the global one; On: local only; Off: global only.</summary>
        public Choice ComplexBackground { get; init; }

        /// <summary>The factor the picture is resampled by before the search (module size hint).</summary>
        public double Scale { get; init; } = 1.0;

        /// <summary>The factor an area is read again by when nothing was found in it; null for none. An
        /// enlargement is kept within a budget of pixels and skipped in a single pass; a smaller one is not.</summary>
        public double? ScaleWhenNothingFound { get; init; }

        /// <summary>Check digits: Auto keeps each symbology's default.</summary>
        public Choice Checksum { get; init; }

        /// <summary>Symbols whose check fails are still reported, with no confidence.</summary>
        public bool AllowIncorrect { get; init; }

        public bool StripFnc { get; init; }

        /// <summary>How many areas may be searched at once.</summary>
        public int Parallelism { get; init; } = 1;

        /// <summary>The time the read may take, checked between passes and within them.</summary>
        public ReadBudget Budget { get; init; }

        /// <summary>Asked between passes: a true answer ends the read with what was found.</summary>
        public Func<bool> Aborted { get; init; } = () => false;

        public CustomerField CustomerField { get; init; }

        public bool IgnoreEndingFillers { get; init; }

        /// <summary>What the read learns once for all its samples; the options are made for each read.</summary>
        public ReadContext Context { get; } = new();

        /// <summary>Turns a customer-information field (bar values 0-3) into text when the
        /// field is interpreted as Other; null leaves the bar values as they are.</summary>
        public Func<string, string> CustomerDecoder { get; init; }
    }
}
