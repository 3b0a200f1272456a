using System;

namespace Vexlor.BarCode.Recognition.Primitives
{
    /// <summary>Element widths as whole modules.</summary>
    internal static class Modules
    {
        /// <summary>Fits the widths to a known total of modules, each at least one; the worst
        /// rounding, in modules, comes back (large for widths that fit no whole modules).</summary>
        public static float Fit(ReadOnlySpan<float> widths, int modules, Span<int> counts)
        {
            float total = 0;
            foreach (float w in widths)
                total += w;
            if (total <= 0)
                return float.MaxValue;
            float scale = modules / total;
            int sum = 0;
            for (int i = 0; i < widths.Length; ++i)
            {
                counts[i] = Math.Max(1, (int)Math.Round(widths[i] * scale));
                sum += counts[i];
            }
            while (sum != modules)
            {
                int best = -1;
                float bestError = float.MinValue;
                for (int i = 0; i < widths.Length; ++i)
                {
                    float error = (widths[i] * scale - counts[i]) * Math.Sign(modules - sum);
                    if (error > bestError && (sum < modules || counts[i] > 1))
                    {
                        best = i;
                        bestError = error;
                    }
                }
                if (best < 0)
                    return float.MaxValue;
                counts[best] += Math.Sign(modules - sum);
                sum += Math.Sign(modules - sum);
            }
            float worst = 0;
            for (int i = 0; i < widths.Length; ++i)
                worst = Math.Max(worst, Math.Abs(widths[i] * scale - counts[i]));
            return worst;
        }
    }
}
