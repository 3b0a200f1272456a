using System;
using System.Linq;
using Vexlor.BarCode.Imaging;
using Xunit;

namespace Vexlor.BarCode.Tests
{
    public class ByteRunsTests
    {
        public static TheoryData<int> Lengths => new() { 0, 1, 15, 16, 17, 31, 32, 33, 64, 65, 1000 };

        [Theory]
        [MemberData(nameof(Lengths))]
        public void FillSetsTheSpanAloneWithinItsArray(int length)
        {
            var bytes = Enumerable.Repeat((byte)7, length + 6).ToArray();
            ByteRuns.Fill(bytes.AsSpan(3, length), 200);
            Assert.Equal(new byte[] { 7, 7, 7 }, bytes[..3]);
            Assert.All(bytes[3..^3], b => Assert.Equal(200, b));
            Assert.Equal(new byte[] { 7, 7, 7 }, bytes[^3..]);
        }

        /// <summary>A third level at every place of spans across the vector width, the two levels
        /// alike or not; none anywhere reads as -1.</summary>
        [Theory]
        [MemberData(nameof(Lengths))]
        public void IndexOfNeitherFindsTheFirstThirdLevel(int length)
        {
            var random = new Random(length);
            foreach ((byte first, byte second) in new[] { ((byte)0, (byte)255), ((byte)9, (byte)9) })
            {
                byte[] bytes = Enumerable.Range(0, length).Select(_ => random.Next(2) == 0 ? first : second).ToArray();
                Assert.Equal(-1, ByteRuns.IndexOfNeither(bytes, first, second));
                for (int at = 0; at < length; ++at)
                {
                    byte[] third = (byte[])bytes.Clone();
                    third[at] = 128;
                    if (at + 1 < length)
                        third[length - 1] = 128;
                    Assert.Equal(at, ByteRuns.IndexOfNeither(third, first, second));
                }
            }
        }
    }
}
