using System;
using System.IO;
using System.Text;
using System.Xml;
using System.Xml.Linq;

namespace Vexlor.BarCode.Xml
{
    /// <summary>
    /// Loads a settings document, bounded: elements nest at most
    /// <see cref="MaxDepth"/> deep and the document holds at most
    /// <see cref="MaxCharacters"/> characters; no DTD, nothing resolved from
    /// outside. The tree is built here in one pass, in time linear in the
    /// document (loading it through XDocument takes time growing with the
    /// square of the nesting).
    /// </summary>
    internal static class XmlInput
    {
        /// <summary>Far deeper than any settings tree.</summary>
        public const int MaxDepth = 64;

        /// <summary>Room for a code text of several megabytes.</summary>
        public const long MaxCharacters = 64L << 20;

        private static readonly XmlReaderSettings s_settings = new()
        {
            DtdProcessing = DtdProcessing.Prohibit,
            XmlResolver = null,
            MaxCharactersInDocument = MaxCharacters,
            IgnoreComments = true,
            IgnoreProcessingInstructions = true,
            IgnoreWhitespace = true,
            CloseInput = false,
        };

        public static XElement Load(Stream stream)
        {
            using XmlReader reader = Open(stream ?? throw new ArgumentNullException(nameof(stream)));
            XElement root = null, open = null;
            while (reader.Read())
            {
                switch (reader.NodeType)
                {
                    case XmlNodeType.Element:
                        if (reader.Depth >= MaxDepth)
                            throw new InvalidDataException($"the settings nest deeper than {MaxDepth} elements (line {LineOf(reader)})");
                        var element = new XElement(XName.Get(reader.LocalName, reader.NamespaceURI));
                        bool empty = reader.IsEmptyElement;
                        while (reader.MoveToNextAttribute())
                            element.Add(new XAttribute(XName.Get(reader.LocalName, reader.NamespaceURI), reader.Value));
                        if (open == null)
                            root = element;
                        else
                            open.Add(element);
                        if (!empty)
                            open = element;
                        break;
                    case XmlNodeType.EndElement:
                        open = open.Parent;
                        break;
                    case XmlNodeType.Text:
                    case XmlNodeType.CDATA:
                    case XmlNodeType.SignificantWhitespace:
                        open?.Add(new XText(reader.Value));
                        break;
                }
            }
            return root ?? throw new InvalidDataException("the settings document has no element");
        }

        /// <summary>A byte-order mark says the encoding, whatever the declaration says (a document
        /// saved again in UTF-16 keeps its declaration of UTF-8): the text goes to the reader decoded.
        /// Without one, the reader finds the encoding from the declaration.</summary>
        private static XmlReader Open(Stream stream)
        {
            var head = new byte[4];
            int n = 0, got;
            while (n < head.Length && (got = stream.Read(head, n, head.Length - n)) > 0)
                n += got;
            var whole = new PrefixedStream(head[..n], stream);
            if (!StartsWithByteOrderMark(head.AsSpan(0, n)))
                return XmlReader.Create(whole, s_settings);
            return XmlReader.Create(new StreamReader(whole, Encoding.UTF8, detectEncodingFromByteOrderMarks: true), s_settings);
        }

        private static bool StartsWithByteOrderMark(ReadOnlySpan<byte> head) =>
            head.StartsWith(stackalloc byte[] { 0xEF, 0xBB, 0xBF }) || head.StartsWith(stackalloc byte[] { 0xFF, 0xFE })
            || head.StartsWith(stackalloc byte[] { 0xFE, 0xFF }) || head.StartsWith(stackalloc byte[] { 0, 0, 0xFE, 0xFF });

        private static int LineOf(XmlReader reader) => reader is IXmlLineInfo line ? line.LineNumber : 0;
    }
}
