using System;
using System.Collections.Generic;
using Vexlor.BarCode.Recognition.Primitives;
using Xunit;

namespace Vexlor.BarCode.Tests
{
    public class ScanLineTests
    {
        /// <summary>A row's runs by the definition, a pixel at a time: the threshold of each block of 16 half
        /// way between the darkest and lightest grey of the blocks within two of it (the global one where
        /// they differ by less than the least contrast), an edge where a pixel's side of its threshold
        /// differs from the pixel before, placed where the grey between them meets the threshold.</summary>
        private static (bool FirstDark, List<float> Starts, Func<int, int> Threshold) ByDefinition(byte[] row, int global)
        {
            int Threshold(int x)
            {
                int b = x / 16, min = 255, max = 0;
                for (int i = Math.Max(0, (b - 2) * 16); i < Math.Min(row.Length, (b + 3) * 16); ++i)
                    (min, max) = (Math.Min(min, row[i]), Math.Max(max, row[i]));
                return max - min < GlobalThreshold.MinContrast ? global : (min + max + 1) / 2;
            }
            var starts = new List<float> { 0 };
            bool firstDark = row[0] < Threshold(0), dark = firstDark;
            for (int x = 1; x < row.Length; ++x)
            {
                int t = Threshold(x), v = row[x], before = row[x - 1];
                if (v < t == dark)
                    continue;
                float fraction = before == v ? 0.5f : Math.Clamp((t - 0.5f - before) / (v - before), 0f, 1f);
                starts.Add(x - 0.5f + fraction);
                dark = !dark;
            }
            starts.Add(row.Length);
            return (firstDark, starts, Threshold);
        }

        /// <summary>Rows of noise, of bars with soft edges, and too even to hold any (the global threshold
        /// then), of lengths that fill whole blocks of 16 and that do not, read from within a longer array.</summary>
        [Theory]
        [InlineData("noise")]
        [InlineData("bars")]
        [InlineData("even")]
        public void RunsAreThoseOfTheDefinition(string kind)
        {
            var random = new Random(kind.Length * 7919);
            foreach (int length in new[] { 1, 2, 15, 16, 17, 31, 32, 33, 47, 80, 81, 255, 1000, 1013 })
            {
                for (int trial = 0; trial < 8; ++trial)
                {
                    var row = new byte[length];
                    int level = random.Next(256), width = random.Next(1, 9);
                    for (int x = 0; x < length; ++x)
                    {
                        row[x] = kind switch
                        {
                            "noise" => (byte)random.Next(256),
                            "bars" => (byte)Math.Clamp((x / width % 2 == 0 ? 40 : 210) + random.Next(-30, 31), 0, 255),
                            _ => (byte)Math.Clamp(level + random.Next(-5, 6), 0, 255),
                        };
                    }
                    int global = random.Next(256), offset = random.Next(0, 40);
                    var around = new byte[offset + length + random.Next(0, 40)];
                    random.NextBytes(around);
                    Array.Copy(row, 0, around, offset, length);
                    (bool firstDark, List<float> starts, Func<int, int> threshold) = ByDefinition(row, global);
                    foreach (ScanLine line in new[] { ScanLine.Read(row, global, 3), ScanLine.Read(around, offset, length, global, 3) })
                    {
                        Assert.Equal(length, line.Length);
                        Assert.Equal(firstDark, line.FirstDark);
                        Assert.Equal(starts.Count - 1, line.RunCount);
                        Assert.Equal(starts, line.Starts);
                        for (int x = 0; x < length; ++x)
                        {
                            Assert.Equal(row[x], line.Grey(x));
                            Assert.Equal(row[x] < threshold(x), line.Dark(x));
                        }
                    }
                }
            }
        }
    }
}
