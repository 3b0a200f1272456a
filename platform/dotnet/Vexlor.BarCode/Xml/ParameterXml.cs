using System;
using System.Drawing;
using System.Globalization;
using System.Linq;
using System.Reflection;
using System.Xml.Linq;
using Vexlor.BarCode.Generation;

namespace Vexlor.BarCode.Xml
{
    /// <summary>
    /// Writes and reads a parameter tree as XML: one element per property,
    /// leaf values as text, groups as nested elements. Reading sets every
    /// writable leaf and descends into every group, so a tree round-trips.
    /// A read-only leaf is left out (it is another view of a written one),
    /// except a Unit, whose length is written through the unit itself.
    /// </summary>
    internal static class ParameterXml
    {
        public static XElement Write(string name, object group)
        {
            var element = new XElement(name);
            foreach (PropertyInfo property in PropertiesOf(group.GetType()))
            {
                object value = property.GetValue(group);
                if (value is null)
                    continue;
                if (!IsLeaf(property.PropertyType))
                    element.Add(Write(property.Name, value));
                else if (property.CanWrite || property.PropertyType == typeof(Unit))
                    element.Add(new XElement(property.Name, Format(value)));
            }
            return element;
        }

        public static void Read(XElement element, object group)
        {
            foreach (XElement child in element.Elements())
            {
                PropertyInfo property = group.GetType().GetProperty(child.Name.LocalName);
                if (property is null)
                    throw new InvalidOperationException($"{group.GetType().Name} has no setting '{child.Name}'");
                if (property.PropertyType == typeof(Unit))
                    ((Unit)property.GetValue(group)).Pixels = float.Parse(child.Value, CultureInfo.InvariantCulture);
                else if (IsLeaf(property.PropertyType))
                    property.SetValue(group, Parse(property.PropertyType, child.Value));
                else
                    Read(child, property.GetValue(group));
            }
        }

        // A property of an interface type holds code (a decoder), not a setting.
        private static PropertyInfo[] PropertiesOf(Type type) =>
            type.GetProperties(BindingFlags.Public | BindingFlags.Instance)
                .Where(p => p.GetIndexParameters().Length == 0 && p.CanRead && !p.PropertyType.IsInterface)
                .ToArray();

        private static bool IsLeaf(Type type) =>
            type.IsPrimitive || type.IsEnum || type == typeof(string) || type == typeof(Color) || type == typeof(Unit)
            || type == typeof(DateTime) || type == typeof(CMYKColor) || typeof(BaseEncodeType).IsAssignableFrom(type);

        private static string Format(object value) => value switch
        {
            Color color => color.ToArgb().ToString("X8", CultureInfo.InvariantCulture),
            Unit unit => unit.Pixels.ToString("R", CultureInfo.InvariantCulture),
            float f => f.ToString("R", CultureInfo.InvariantCulture),
            double d => d.ToString("R", CultureInfo.InvariantCulture),
            DateTime t => t.ToString("O", CultureInfo.InvariantCulture),
            BaseEncodeType encodeType => encodeType.TypeName,
            IFormattable f => f.ToString(null, CultureInfo.InvariantCulture),
            _ => value.ToString(),
        };

        private static object Parse(Type type, string text)
        {
            if (type == typeof(Color))
                return Color.FromArgb(int.Parse(text, NumberStyles.HexNumber, CultureInfo.InvariantCulture));
            if (type.IsEnum)
                return Enum.Parse(type, text);
            if (type == typeof(DateTime))
                return DateTime.Parse(text, CultureInfo.InvariantCulture, DateTimeStyles.RoundtripKind);
            if (type == typeof(CMYKColor))
                return CMYKColor.Parse(text);
            if (typeof(BaseEncodeType).IsAssignableFrom(type))
                return BaseEncodeType.Parse(text);
            return Convert.ChangeType(text, type, CultureInfo.InvariantCulture);
        }
    }
}
