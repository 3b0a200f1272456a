using System;

namespace Vexlor.BarCode.ComplexBarcode
{
    /// <summary>The address of a QR bill's creditor or debtor: structured
    /// (street, house number, postal code and town) or in two combined lines.</summary>
    public sealed class Address : IEquatable<Address>
    {
        public string Name { get; set; }
        public string AddressLine1 { get; set; }
        public string AddressLine2 { get; set; }
        public string Street { get; set; }
        public string HouseNo { get; set; }
        public string PostalCode { get; set; }
        public string Town { get; set; }
        public string CountryCode { get; set; }

        /// <summary>Which fields are filled decides the form.</summary>
        public AddressType Type
        {
            get
            {
                bool combined = Filled(AddressLine1) || Filled(AddressLine2);
                bool structured = Filled(Street) || Filled(HouseNo) || Filled(PostalCode) || Filled(Town);
                return (combined, structured) switch
                {
                    (true, true) => AddressType.Conflicting,
                    (true, false) => AddressType.CombinedElements,
                    (false, true) => AddressType.Structured,
                    _ => AddressType.Undetermined,
                };
            }
        }

        internal bool IsEmpty =>
            Type == AddressType.Undetermined && !Filled(Name) && !Filled(CountryCode);

        public void Clear()
        {
            Name = AddressLine1 = AddressLine2 = Street = HouseNo = PostalCode = Town = CountryCode = null;
        }

        public bool Equals(Address other) =>
            other is not null && Same(Name, other.Name) && Same(AddressLine1, other.AddressLine1)
            && Same(AddressLine2, other.AddressLine2) && Same(Street, other.Street) && Same(HouseNo, other.HouseNo)
            && Same(PostalCode, other.PostalCode) && Same(Town, other.Town) && Same(CountryCode, other.CountryCode);

        public override bool Equals(object obj) => Equals(obj as Address);

        public override int GetHashCode() => HashCode.Combine(Norm(Name), Norm(Street), Norm(Town), Norm(AddressLine1));

        public override string ToString() => $"Address({Name}, {Type})";

        internal static bool Filled(string text) => !string.IsNullOrEmpty(text);
        internal static string Norm(string text) => text ?? string.Empty;
        private static bool Same(string a, string b) => Norm(a) == Norm(b);
    }

    /// <summary>One alternative payment scheme of a QR bill: its instruction line.</summary>
    public sealed class AlternativeScheme : IEquatable<AlternativeScheme>
    {
        public AlternativeScheme()
        {
        }

        public AlternativeScheme(string instruction) => Instruction = instruction;

        public string Instruction { get; set; }

        public bool Equals(AlternativeScheme other) =>
            other is not null && Address.Norm(Instruction) == Address.Norm(other.Instruction);

        public override bool Equals(object obj) => Equals(obj as AlternativeScheme);
        public override int GetHashCode() => Address.Norm(Instruction).GetHashCode();
        public override string ToString() => $"AlternativeScheme({Instruction})";
    }
}
