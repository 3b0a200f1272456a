using System;
using System.Drawing;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;
using System.Text;
using Vexlor.BarCode.BarCodeRecognition;
using Vexlor.BarCode.Generation;
using Vexlor.Tandro.Interop;

namespace Vexlor.Tandro.Testing
{
    /// <summary>
    /// Test-only entries: recognition results built as the reader builds them,
    /// so that results, regions and extended parameters can be driven without an
    /// image. Nothing in the product calls them.
    /// </summary>
    public static unsafe class RecognitionProbe
    {
        /// <summary>A new handle of a sample result: variant 0 a QR code with every family
        /// filled, 1 a result whose enumeration values are no members of theirs.</summary>
        [UnmanagedCallersOnly(CallConvs = new[] { typeof(CallConvCdecl) })]
        public static IntPtr SampleResult(int variant)
        {
            try
            {
                return Handles.Alloc(variant == 0 ? Filled() : OutOfRange());
            }
            catch (Exception e)
            {
                return Python.Fail<IntPtr>(e);
            }
        }

        private static BarCodeResult Filled()
        {
            var quadrangle = new Quadrangle(new Point(1, 2), new Point(11, 2), new Point(11, 12), new Point(1, 12));
            var region = new BarCodeRegionParameters(quadrangle, 12.5);
            var extended = new BarCodeExtendedParameters();
            extended.QR.Version = QRVersion.Version05;
            extended.QR.ErrorLevel = QRErrorLevel.LevelQ;
            extended.QR.MicroQRVersion = MicroQRVersion.M2;
            extended.QR.StructuredAppendModeBarCodeIndex = 1;
            extended.QR.MarkFound();
            extended.Code128.Code128DataPortions = new[]
            {
                new Code128DataPortion(Code128SubType.CodeSetB, "ab"),
                new Code128DataPortion(Code128SubType.CodeSetC, "12"),
            };
            extended.Codabar.StartSymbol = CodabarSymbol.B;
            extended.GS1CompositeBar.OneDType = DecodeType.Code128;
            extended.GS1CompositeBar.OneDCodeText = "(01)03412345678900";
            extended.MaxiCode.Mode = MaxiCodeMode.Mode4;
            extended.Pdf417.MacroPdf417TimeStamp = new DateTime(2024, 5, 6, 7, 8, 9);
            extended.Pdf417.MacroPdf417FileName = "file.txt";
            extended.DataMatrix.StructuredAppendFileId = 42;
            extended.Aztec.StructuredAppendFileId = "az-1";
            extended.OneD.Value = "1234";
            extended.OneD.CheckSum = "5";
            const string text = "Grüße QR";
            return new BarCodeResult(DecodeType.QR, text, Encoding.UTF8.GetBytes(text), 0.875,
                                     BarCodeConfidence.Moderate, region, extended);
        }

        private static BarCodeResult OutOfRange()
        {
            var extended = new BarCodeExtendedParameters();
            extended.MaxiCode.Mode = (MaxiCodeMode)1;
            extended.Code128.Code128DataPortions = new[] { new Code128DataPortion((Code128SubType)0, "x") };
            return new BarCodeResult(DecodeType.Code128, "x", new byte[] { 0x78 }, 0.5, (BarCodeConfidence)50,
                                     null, extended);
        }
    }
}
