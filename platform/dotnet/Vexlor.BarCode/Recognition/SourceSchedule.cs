namespace Vexlor.BarCode.Recognition
{
    /// <summary>When in a read the engine calls a source.</summary>
    internal enum SourceSchedule
    {
        /// <summary>Once for each sample, with every pass at once (the worker: the picture crosses once).</summary>
        AllPasses,

        /// <summary>In each pass of a sample (binarizer, inversion): its matrix symbologies in every pass,
        /// the ones read along lines (binarized alike in every pass) in the first of each inversion.</summary>
        EachPass,

        /// <summary>In the first pass of each inversion, on the picture as it is (never enlarged): readers
        /// that make their own thresholds.</summary>
        EachInversion,

        /// <summary>Once for each area, after the other sources, on the calling thread (it may call a
        /// customer decoder written in Python).</summary>
        EachArea,
    }
}
