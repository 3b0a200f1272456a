using Vexlor.BarCode.Generation;

namespace Vexlor.BarCode.ComplexBarcode
{
    public sealed partial class ComplexCodetextReader
    {
        /// <summary>A structured carrier message for modes 2 and 3, a plain one for 4 to 6.</summary>
        public static MaxiCodeCodetext TryDecodeMaxiCode(MaxiCodeMode maxiCodeMode, string encodedCodetext) =>
            MaxiCodeCodetext.TryParse(maxiCodeMode, encodedCodetext);

        /// <summary>A combined, primary-data or secondary-data codetext, as the text holds.</summary>
        public static HIBCLICComplexCodetext TryDecodeHIBCLIC(string encodedCodetext) =>
            HIBCLICComplexCodetext.TryParse(encodedCodetext);

        public static HIBCPASCodetext TryDecodeHIBCPAS(string encodedCodetext) =>
            HIBCPASCodetext.TryParse(encodedCodetext);

        public static USADriveIdCodetext TryDecodeUSADriveId(string encodedCodetext) =>
            USADriveIdCodetext.TryParse(encodedCodetext);
    }
}
