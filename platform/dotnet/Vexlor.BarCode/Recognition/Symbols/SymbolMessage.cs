using System.Collections.Generic;
using System.Text;

namespace Vexlor.BarCode.Recognition.Symbols
{
    /// <summary>A symbol's message as it is decoded: text, the bytes behind it, and what else it says.</summary>
    internal sealed class SymbolMessage
    {
        private readonly StringBuilder _text = new();
        private readonly List<byte> _bytes = new();

        /// <summary>The character set byte data is in: ISO 8859-1, the symbols' default, until an ECI
        /// names another. A set the symbol does not state is never guessed.</summary>
        public Encoding Encoding { get; set; } = System.Text.Encoding.Latin1;

        public bool Gs1 { get; set; }

        public SymbolDetails Details { get; } = new();

        public void Ascii(string text)
        {
            _text.Append(text);
            _bytes.AddRange(System.Text.Encoding.ASCII.GetBytes(text));
        }

        public void Text(string text, byte[] bytes)
        {
            _text.Append(text);
            _bytes.AddRange(bytes);
        }

        public void Bytes(byte[] bytes) => Text(Encoding.GetString(bytes), bytes);

        public string String => _text.ToString();

        public byte[] AllBytes => _bytes.ToArray();
    }
}
