using System;

namespace Vexlor.BarCode.Generation
{
    // A property named with the symbology's prefix is the same setting as its
    // unprefixed partner, under the name older versions of the API used.

    public sealed class AustralianPostParameters
    {
        private readonly Unit _shortBarHeight = Unit.Length(20);

        /// <summary>The height of the tracker bars.</summary>
        public Unit ShortBarHeight
        {
            get => _shortBarHeight;
            set => _shortBarHeight.CopyFrom(value);
        }

        public Unit AustralianPostShortBarHeight { get => ShortBarHeight; set => ShortBarHeight = value; }

        /// <summary>How the customer-information field's characters are encoded.</summary>
        public CustomerInformationInterpretingType EncodingTable { get; set; } = CustomerInformationInterpretingType.CTable;

        public CustomerInformationInterpretingType AustralianPostEncodingTable
        {
            get => EncodingTable;
            set => EncodingTable = value;
        }
    }

    public sealed class PostalParameters
    {
        private readonly Unit _shortBarHeight = Unit.Length(20);

        /// <summary>The height of the short bars of the two-height postal symbologies.</summary>
        public Unit ShortBarHeight
        {
            get => _shortBarHeight;
            set => _shortBarHeight.CopyFrom(value);
        }

        public Unit PostalShortBarHeight { get => ShortBarHeight; set => ShortBarHeight = value; }
    }
}
