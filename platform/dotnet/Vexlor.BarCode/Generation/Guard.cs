using System;

namespace Vexlor.BarCode.Generation
{
    /// <summary>The argument checks of the parameter setters, with the
    /// exceptions a .NET library raises for values out of their range.</summary>
    internal static class Guard
    {
        public static int InRange(int value, int min, int max, string name) =>
            value >= min && value <= max ? value
                : throw new ArgumentOutOfRangeException(name, value, $"{name} must be from {min} to {max}");

        /// <summary>0 for "chosen automatically", else a value from min to max.</summary>
        public static int AutoOrInRange(int value, int min, int max, string name) =>
            value == 0 || (value >= min && value <= max) ? value
                : throw new ArgumentOutOfRangeException(name, value, $"{name} must be 0 (automatic) or from {min} to {max}");

        public static int AtLeast(int value, int min, string name) =>
            value >= min ? value
                : throw new ArgumentOutOfRangeException(name, value, $"{name} must be at least {min}");

        /// <summary>A ratio: 0 for "chosen automatically", else positive and finite.</summary>
        public static float Ratio(float value, string name) =>
            value >= 0 && float.IsFinite(value) ? value
                : throw new ArgumentOutOfRangeException(name, value, $"{name} must be a finite number not below 0");

        public static T NotNull<T>(T value, string name) where T : class =>
            value ?? throw new ArgumentNullException(name, $"{name} cannot be null");
    }
}
