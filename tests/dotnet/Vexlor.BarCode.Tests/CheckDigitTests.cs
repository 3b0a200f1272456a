using System;
using Vexlor.BarCode.ComplexBarcode;
using Vexlor.BarCode.Recognition;
using Vexlor.BarCode.Symbols;
using Xunit;

namespace Vexlor.BarCode.Tests
{
    /// <summary>Check digits against numbers printed on real goods and published examples.</summary>
    public class CheckDigitTests
    {
        [Theory]
        [InlineData("400638133393", '1')]   // EAN-13 4006381333931
        [InlineData("03600029145", '2')]    // UPC-A 036000291452
        [InlineData("978030640615", '7')]   // ISBN 978-0-306-40615-7
        public void Gs1CheckDigitIsTheOnePrinted(string digits, char expected)
        {
            Assert.Equal(expected, CheckDigits.Gs1(digits));
            Assert.True(Classification.Gs1CheckHolds(digits + expected));
            Assert.False(Classification.Gs1CheckHolds(digits + (char)('0' + (expected - '0' + 1) % 10)));
        }

        [Theory]
        [InlineData("7992739871", '3')]  // the usual Luhn example, 79927398713
        [InlineData("0", '0')]
        public void LuhnCheckDigit(string digits, char expected) => Assert.Equal(expected, CheckDigits.Luhn(digits));

        [Fact]
        public void HibcCheckCharacterIsModulo43OverTheCode39Alphabet()
        {
            Assert.Equal(43, HibcText.Alphabet.Length);
            Assert.Equal('G', HibcText.CheckCharacter("+A123BJC5D6E71"));  // +A123BJC5D6E71G
            Assert.Equal('%', HibcText.CheckCharacter("%"));
            Assert.Throws<ArgumentException>(() => HibcText.CheckCharacter("a"));
        }
    }
}
