using System;

namespace Vexlor.BarCode.Common
{
    /// <summary>
    /// How many processor cores a read may use, for every reader of the
    /// process: with additional threads allowed, the areas of a picture are
    /// searched in parallel, each on a core of its own, while anything that
    /// calls back into the caller's code stays on the calling thread.
    /// </summary>
    public sealed class ProcessorSettings
    {
        private int _cores = Environment.ProcessorCount;
        // None by default: a read runs on the calling thread alone unless more are allowed.
        private int _additionalThreads;

        internal static ProcessorSettings Instance { get; } = new();

        private ProcessorSettings()
        {
        }

        public bool UseAllCores { get; set; } = true;

        public int UseOnlyThisCoresCount
        {
            get => _cores;
            set => _cores = value > 0 ? value
                : throw new ArgumentOutOfRangeException(nameof(value), value, "at least one core is needed");
        }

        public int MaxAdditionalAllowedThreads
        {
            get => _additionalThreads;
            set => _additionalThreads = value >= 0 ? value
                : throw new ArgumentOutOfRangeException(nameof(value), value, "the number of threads cannot be negative");
        }

        /// <summary>How many areas may be searched at once: the calling thread and the additional threads, within the cores.</summary>
        internal int Parallelism => Math.Max(1, Math.Min(UseAllCores ? Environment.ProcessorCount : _cores,
                                                         1 + _additionalThreads));

        public override string ToString() =>
            $"ProcessorSettings(UseAllCores={UseAllCores}, UseOnlyThisCoresCount={_cores}, MaxAdditionalAllowedThreads={_additionalThreads})";
    }
}
