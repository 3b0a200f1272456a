using System.Linq;
using Vexlor.BarCode.Recognition.Symbols;
using Xunit;

namespace Vexlor.BarCode.Tests
{
    /// <summary>The block table of Han Xin Code's 84 versions: each version holds as many codewords at
    /// every error correction level, more than the version before, and a higher level keeps back more.</summary>
    public class HanXinTableTests
    {
        private static (int total, int data, int check) Level(int version, int level)
        {
            int at = ((version - 1) * 4 + level) * 9;
            int total = 0, data = 0, check = 0;
            for (int kind = 0; kind < 3; ++kind)
            {
                int count = HanXinTables.Blocks[at + 3 * kind];
                data += count * HanXinTables.Blocks[at + 3 * kind + 1];
                check += count * HanXinTables.Blocks[at + 3 * kind + 2];
            }
            total = data + check;
            return (total, data, check);
        }

        [Fact]
        public void EachVersionHoldsTheSameCodewordsAtEveryLevel()
        {
            Assert.Equal(84 * 4 * 9, HanXinTables.Blocks.Length);
            int before = 0;
            for (int version = 1; version <= 84; ++version)
            {
                var levels = Enumerable.Range(0, 4).Select(level => Level(version, level)).ToArray();
                Assert.All(levels, l => Assert.Equal(levels[0].total, l.total));
                Assert.True(levels[0].total > before, $"version {version}");
                for (int level = 1; level < 4; ++level)
                    Assert.True(levels[level].check > levels[level - 1].check, $"version {version} level {level + 1}");
                before = levels[0].total;
            }
            Assert.Equal(25, Level(1, 0).total);  // version 1: 23 x 23 modules, 25 codewords
        }
    }
}
