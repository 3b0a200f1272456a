using Vexlor.BarCode.Generation;

namespace Vexlor.BarCode.ComplexBarcode
{
    /// <summary>A structured payload that composes the text its symbology carries and parses it back.</summary>
    public interface IComplexCodetext
    {
        string GetConstructedCodetext();
        void InitFromString(string constructedCodetext);
        BaseEncodeType GetBarcodeType();
    }
}
