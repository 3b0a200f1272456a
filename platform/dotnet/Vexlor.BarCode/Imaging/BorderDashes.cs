using Vexlor.BarCode.Generation;

namespace Vexlor.BarCode.Imaging
{
    /// <summary>The dash pattern of a border style, in multiples of the
    /// border's width: on, off, on, off...; null for a solid line.</summary>
    internal static class BorderDashes
    {
        public static float[] Of(BorderDashStyle style, float width)
        {
            float[] pattern = style switch
            {
                BorderDashStyle.Dash => new[] { 3f, 1f },
                BorderDashStyle.Dot => new[] { 1f, 1f },
                BorderDashStyle.DashDot => new[] { 3f, 1f, 1f, 1f },
                BorderDashStyle.DashDotDot => new[] { 3f, 1f, 1f, 1f, 1f, 1f },
                _ => null,
            };
            if (pattern is null)
                return null;
            for (int i = 0; i < pattern.Length; ++i)
                pattern[i] *= width;
            return pattern;
        }
    }
}
