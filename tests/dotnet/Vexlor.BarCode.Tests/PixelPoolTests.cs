using System.Collections.Generic;
using Vexlor.BarCode.Recognition.Pictures;
using Xunit;

namespace Vexlor.BarCode.Tests
{
    public class PixelPoolTests
    {
        [Fact]
        public void ABufferGivenBackIsHandedOutAgainForItsLengthOnly()
        {
            // Lengths no other test asks for: the pool is the process's.
            byte[] given = PixelPool.Rent(123_457);
            PixelPool.Return(given);
            byte[] other = PixelPool.Rent(123_458);
            Assert.NotSame(given, other);
            Assert.Equal(123_458, other.Length);
            Assert.Same(given, PixelPool.Rent(123_457));
            // Taken out, it is no longer kept: the next of its length is another.
            Assert.NotSame(given, PixelPool.Rent(123_457));
        }

        [Fact]
        public void LargeBuffersAreNotKeptAndTheKeptStayWithinTheirCap()
        {
            byte[] large = PixelPool.Rent(PixelPool.LargestKept + 1);
            PixelPool.Return(large);
            Assert.NotSame(large, PixelPool.Rent(PixelPool.LargestKept + 1));
            var returned = new List<byte[]>();
            for (int i = 0; i < 2 * PixelPool.MostKept / PixelPool.LargestKept + 2; ++i)
                returned.Add(PixelPool.Rent(PixelPool.LargestKept - i));
            foreach (byte[] buffer in returned)
            {
                PixelPool.Return(buffer);
                Assert.InRange(PixelPool.KeptBytes, 0, PixelPool.MostKept);
            }
            // The latest given back are those kept.
            Assert.Same(returned[^1], PixelPool.Rent(returned[^1].Length));
            Assert.NotSame(returned[0], PixelPool.Rent(returned[0].Length));
        }

        [Fact]
        public void MemoryGivenBackAfterALargeReadLeavesNothingKept()
        {
            byte[] given = PixelPool.Rent(98_765);
            PixelPool.Return(given);
            PictureMemory.GiveBack();
            Assert.NotSame(given, PixelPool.Rent(98_765));
        }
    }
}
