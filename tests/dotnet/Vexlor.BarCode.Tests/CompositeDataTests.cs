using System;
using System.Linq;
using System.Numerics;
using Vexlor.BarCode.Recognition.Symbols;
using Xunit;

namespace Vexlor.BarCode.Tests
{
    /// <summary>A composite's 2D component data: CC-A's base-928 codewords to bits, and the bit stream's
    /// three encodation methods to element strings (FNC1 as the separator).</summary>
    public class CompositeDataTests
    {
        private static bool[] Bits(string ones) => ones.Where(c => c != ' ').Select(c => c == '1').ToArray();

        public static TheoryData<string, string> Streams() => new()
        {
            // "0" general-purpose: (10) as the digit pair 1 0, a latch to the alphanumeric set, A, B, padding.
            { "0 0010011 0000 100000 100001 00100", "10AB" },
            // "10" date and lot: 99-01-02 as (11), then the lot's letters L O T.
            { "10 1001010010000010 0 0000 101011 101110 110011 00100", "1199010210LOT" },
            // "10" with a date as (17) and FNC1 after it: no lot; (21) 04 follows, then padding.
            { "10 1001010010000010 1 0000 01111 0011111 0001100 0000 00100", "179901022104" },
            // "10" "11": no date, the lot alone.
            { "10 11 0000 100000 00100 00100", "10A" },
            // "11" AI 90, alphanumeric, (21) after it, 3 and N (common letter 7), A, FNC1, then (21)'s digits 1 2.
            { "11 0 10 00011 0111 100000 01111 0010101 0000 00100", "903NA\u001d2112" },
            // "11" AI 90 of capitals and digits: no number, Q (common letter 9), X, 7, FNC1 ending the field.
            { "11 11 0 00000 1001 10111 111011 11111 0000 00100", "90QX7" },
            // "11" AI 90 of digits, (8004) after it: 999 and the letter E written in full, digits 1 2, FNC1, 5 6.
            { "11 10 11 11111 1111100111 00100 0010101 1111011 1010100 0000 00100", "90999E12\u001d800456" },
        };

        [Theory]
        [MemberData(nameof(Streams))]
        public void BitStreamsDecodeToElementStrings(string bits, string expected) =>
            Assert.Equal(expected, CompositeData.Decode(Bits(bits)));

        [Theory]
        [InlineData("11 0 0 11111 0000000001 11111 0000")] // a letter past Z
        [InlineData("11 0 0 11111 1111101000 00000 0000")] // a number past 999
        [InlineData("0 0000 111111 111111")]             // no such alphanumeric value
        public void BitStreamsBreakingTheRulesGiveNothing(string bits) => Assert.Null(CompositeData.Decode(Bits(bits)));

        [Fact]
        public void Base928CodewordsHoldTenBitsEachLessOneAGroup()
        {
            var random = new Random(7);
            foreach (int length in new[] { 59, 78, 88, 108, 167, 197 })
            {
                bool[] bits = Enumerable.Range(0, length).Select(_ => random.Next(2) == 1).ToArray();
                // Every 69 bits, and the last few, a base-928 number of as many codewords as tens of bits, plus one.
                var codewords = new System.Collections.Generic.List<int>();
                for (int at = 0; at < length; at += 69)
                {
                    int count = Math.Min(69, length - at);
                    BigInteger value = bits.Skip(at).Take(count).Aggregate(BigInteger.Zero, (v, b) => v * 2 + (b ? 1 : 0));
                    int[] group = new int[count / 10 + 1];
                    for (int i = group.Length - 1; i >= 0; --i, value /= 928)
                        group[i] = (int)(value % 928);
                    codewords.AddRange(group);
                }
                Assert.Equal(bits, CompositeData.FromBase928(codewords.ToArray()));
            }
            Assert.Null(CompositeData.FromBase928(new[] { 600 }));  // one codeword holds nine bits: below 512
            Assert.Null(CompositeData.FromBase928(new[] { 928 }));
        }
    }
}
