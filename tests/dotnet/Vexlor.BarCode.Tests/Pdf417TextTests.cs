using Vexlor.BarCode.Recognition.Symbols;
using Xunit;

namespace Vexlor.BarCode.Tests
{
    /// <summary>The PDF417 family's data codewords to text: each compaction mode, its switches and
    /// codewords that break the encodation's rules.</summary>
    public class Pdf417TextTests
    {
        public static TheoryData<int[], string> Messages() => new()
        {
            // Text compaction: two values a codeword (H, latch to lower, e l l o).
            { new[] { 7 * 30 + 27, 4 * 30 + 11, 11 * 30 + 14 }, "Hello" },
            // Mixed (28) for digits, then punctuation by shift (29): "A1!"
            { new[] { 0 * 30 + 28, 1 * 30 + 29, 10 * 30 + 29 }, "A1!" },
            // Numeric compaction, the encodation standard's example.
            { new[] { 902, 1, 624, 434, 632, 282, 200 }, "000213298174000" },
            // Byte compaction of whole groups (924): six bytes in five codewords.
            { new[] { 924, 163, 179, 507, 603, 522 }, "abcdef" },
            // Byte compaction (901) whose last group holds one byte a codeword, then a byte shift from text.
            { new[] { 901, 97, 98, 900, 913, 99 }, "abc" },
            // An ECI (927) naming UTF-8 (26) in front of bytes.
            { new[] { 927, 26, 901, 0xC3, 0xA9 }, "\u00e9" },
        };

        [Theory]
        [MemberData(nameof(Messages))]
        public void CodewordsDecodeToTheirText(int[] data, string expected)
        {
            Pdf417Text.Message message = Pdf417Text.Decode(data, micro: false);
            Assert.NotNull(message);
            Assert.Equal(expected, message.Text);
        }

        [Theory]
        [InlineData(new[] { 913 })]             // a byte shift with no byte after it
        [InlineData(new[] { 1, 927 })]          // an ECI without its number
        [InlineData(new[] { 902, 1, 923 })]     // no such codeword in the data
        public void CodewordsBreakingTheRulesGiveNoMessage(int[] data) => Assert.Null(Pdf417Text.Decode(data, micro: false));

        [Fact]
        public void MicroPdf417sFirstCodewordCanSignalCode128Emulation()
        {
            Pdf417Text.Message message = Pdf417Text.Decode(new[] { 903, 1 }, micro: true);
            Assert.Equal("AB", message.Text);
            Assert.True(message.Gs1);
            Assert.True(message.Details.Code128Emulation);
            Assert.False(message.Details.Linked);
        }
    }
}
