using System;

namespace Vexlor.BarCode.Recognition.Primitives
{
    /// <summary>Element widths as whole modules.</summary>
    internal static class Modules
    {
        /// <summary>Fits the widths to a known total of modules, each at least one; the worst
        /// rounding, in modules, comes back (large for widths that fit no whole modules).</summary>
        public static float Fit(ReadOnlySpan<float> widths, int modules, Span<int> counts) =>
            Fit(widths, modules, counts, float.MaxValue);

        /// <summary>Whether the widths fit the modules with no rounding above <paramref name="slack"/>.</summary>
        public static bool Fits(ReadOnlySpan<float> widths, int modules, Span<int> counts, float slack) =>
            Fit(widths, modules, counts, slack) <= slack;

        /// <summary><see cref="Fit(ReadOnlySpan{float}, int, Span{int})"/>, given up as soon as a width lies further
        /// than <paramref name="giveUp"/> from every whole count (the most a fit ends with is no less): most
        /// runs looked at are no element of the symbol sought.</summary>
        private static float Fit(ReadOnlySpan<float> widths, int modules, Span<int> counts, float giveUp)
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
                if (Math.Abs(widths[i] * scale - counts[i]) > giveUp)
                    return float.MaxValue;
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
