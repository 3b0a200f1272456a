using System;

namespace Vexlor.BarCode
{
    /// <summary>How a member is written to XML: as an attribute or an element, under which name, and
    /// which value is its default (left out of the document).</summary>
    [AttributeUsage(AttributeTargets.Property | AttributeTargets.Field | AttributeTargets.Class)]
    public sealed class XmlSerializationAttribute : Attribute
    {
        public XmlSerializationType Type { get; set; } = XmlSerializationType.Element;
        public string Name { get; set; }
        public object DefaultValue { get; set; }

        public override string ToString() => $"XmlSerialization({Type}, {Name ?? "<null>"}, {DefaultValue ?? "<null>"})";
    }
}
