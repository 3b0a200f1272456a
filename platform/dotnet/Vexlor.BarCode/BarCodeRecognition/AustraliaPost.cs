namespace Vexlor.BarCode.BarCodeRecognition
{
    /// <summary>Turns the customer information field of an Australia Post symbol
    /// (its bar values, 0 to 3) into text, when the field is interpreted as Other.</summary>
    public interface AustraliaPostCustomerInformationDecoder
    {
        string Decode(string customerInformationField);
    }

    /// <summary>How the customer information of Australia Post symbols is read.</summary>
    public sealed class AustraliaPostSettings
    {
        public CustomerInformationInterpretingType CustomerInformationInterpretingType { get; set; }
            = CustomerInformationInterpretingType.CTable;

        /// <summary>Drops the trailing "333" patterns that fill an unused C-table field.</summary>
        public bool IgnoreEndingFillingPatternsForCTable { get; set; }

        public AustraliaPostCustomerInformationDecoder CustomerInformationDecoder { get; set; }

        public override string ToString() =>
            $"AustraliaPostSettings({CustomerInformationInterpretingType}, IgnoreEndingFillingPatternsForCTable={IgnoreEndingFillingPatternsForCTable})";
    }
}
