using System;
using System.Collections.Generic;
using System.Globalization;
using System.Linq;
using System.Text;

namespace Vexlor.BarCode.Generation
{
    /// <summary>
    /// The notation of extended code texts. A backslash starts every control
    /// element, so a literal backslash is doubled: "\" and six digits is an ECI
    /// designator, "\&lt;NAME&gt;" or "\&lt;NAME:ARGUMENT&gt;" a named control
    /// element (a function character, an encode-mode switch, a structured-append
    /// header).
    /// </summary>
    public static class ExtendedCodetext
    {
        public const int MaxEciDesignator = 999999;

        public static string Text(string text) =>
            (text ?? throw new ArgumentNullException(nameof(text))).Replace("\\", "\\\\");

        public static string Eci(int designator) =>
            "\\" + Guard.InRange(designator, 0, MaxEciDesignator, "ECI designator").ToString("D6", CultureInfo.InvariantCulture);

        public static string Control(string name, string argument = null) =>
            argument is null ? $"\\<{name}>" : $"\\<{name}:{argument}>";
    }

    /// <summary>Composes an extended code text piece by piece.</summary>
    public abstract class ExtCodetextBuilder
    {
        private readonly List<string> _pieces = new List<string>();

        /// <summary>Starts over with an empty code text.</summary>
        public virtual void Clear() => _pieces.Clear();

        public void AddPlainCodetext(string codetext) => Add(ExtendedCodetext.Text(codetext));

        /// <summary>Text in the character set that the ECI encoding names.</summary>
        public void AddECICodetext(ECIEncodings eciEncoding, string codetext) =>
            Add(EciDesignator(eciEncoding) + ExtendedCodetext.Text(codetext));

        public abstract string GetExtendedCodetext();

        protected bool IsEmpty => _pieces.Count == 0;

        protected void Add(string piece) => _pieces.Add(piece);

        protected string Compose() => string.Concat(_pieces);

        protected static string EciDesignator(ECIEncodings encoding) =>
            encoding == ECIEncodings.None || !Enum.IsDefined(encoding)
                ? throw new ArgumentException($"'{encoding}' names no ECI encoding", nameof(encoding))
                : ExtendedCodetext.Eci((int)encoding);
    }

    public sealed class AztecExtCodetextBuilder : ExtCodetextBuilder
    {
        public override string GetExtendedCodetext() => Compose();
    }

    public sealed class MaxiCodeExtCodetextBuilder : ExtCodetextBuilder
    {
        public override string GetExtendedCodetext() => Compose();
    }

    public sealed class DataMatrixExtCodetextBuilder : ExtCodetextBuilder
    {
        public void AddECICodetextWithEncodeMode(ECIEncodings eciEncoding, DataMatrixEncodeMode encodeMode, string codetext) =>
            Add(EciDesignator(eciEncoding) + Mode(encodeMode) + ExtendedCodetext.Text(codetext));

        public void AddCodetextWithEncodeMode(DataMatrixEncodeMode encodeMode, string codetext) =>
            Add(Mode(encodeMode) + ExtendedCodetext.Text(codetext));

        public override string GetExtendedCodetext() => Compose();

        private static string Mode(DataMatrixEncodeMode mode)
        {
            if (!Enum.IsDefined(mode) || mode is DataMatrixEncodeMode.ExtendedCodetext or DataMatrixEncodeMode.Extended)
                throw new ArgumentException($"'{mode}' is no encode mode of a code text segment", nameof(mode));
            return ExtendedCodetext.Control("MODE", mode.ToString().ToUpperInvariant());
        }
    }

    public sealed class DotCodeExtCodetextBuilder : ExtCodetextBuilder
    {
        private const int MaxSymbols = 35;
        private bool _structuredAppend;

        public void AddFNC1FormatIdentifier() => Add(ExtendedCodetext.Control("FNC1"));

        public void AddFNC3SymbolSeparator() => Add(ExtendedCodetext.Control("FNC3"));

        public void AddFNC3ReaderInitialization() => Add(ExtendedCodetext.Control("FNC3", "INIT"));

        /// <summary>Marks the symbol as number barcodeId (from 1) of barcodesCount (2 to 35); once per code text.</summary>
        public void AddStructuredAppendMode(int barcodeId, int barcodesCount)
        {
            Guard.InRange(barcodesCount, 2, MaxSymbols, nameof(barcodesCount));
            Guard.InRange(barcodeId, 1, barcodesCount, nameof(barcodeId));
            if (_structuredAppend)
                throw new InvalidOperationException("the code text already has a structured-append header");
            _structuredAppend = true;
            Add(ExtendedCodetext.Control("SA", string.Create(CultureInfo.InvariantCulture, $"{barcodeId}/{barcodesCount}")));
        }

        public override string GetExtendedCodetext() => Compose();

        public override void Clear()
        {
            base.Clear();
            _structuredAppend = false;
        }
    }

    public sealed class QrExtCodetextBuilder : ExtCodetextBuilder
    {
        private bool _fnc1;

        /// <summary>Marks the data as GS1 formatted; must come first.</summary>
        public void AddFNC1FirstPosition()
        {
            RequireStart();
            Add(ExtendedCodetext.Control("FNC1"));
            _fnc1 = true;
        }

        /// <summary>Marks the data as formatted by an industry application whose
        /// indicator is one letter or two digits; must come first.</summary>
        public void AddFNC1SecondPosition(string codetext)
        {
            if (codetext is null)
                throw new ArgumentNullException(nameof(codetext));
            bool indicator = (codetext.Length == 1 && char.IsAsciiLetter(codetext[0]))
                || (codetext.Length == 2 && codetext.All(char.IsAsciiDigit));
            if (!indicator)
                throw new ArgumentException($"'{codetext}' is no application indicator (one letter or two digits)",
                    nameof(codetext));
            RequireStart();
            Add(ExtendedCodetext.Control("FNC1", codetext));
            _fnc1 = true;
        }

        /// <summary>Ends a variable-length field of FNC1 data.</summary>
        public void AddFNC1GroupSeparator()
        {
            if (!_fnc1)
                throw new InvalidOperationException("a group separator needs an FNC1 position first");
            Add(ExtendedCodetext.Control("GS"));
        }

        public override string GetExtendedCodetext() => Compose();

        public override void Clear()
        {
            base.Clear();
            _fnc1 = false;
        }

        private void RequireStart()
        {
            if (!IsEmpty)
                throw new InvalidOperationException("an FNC1 position must come first in the code text");
        }
    }

    /// <summary>Composes a Han Xin Code text of segments, each in the encoding region it names.</summary>
    public sealed class HanXinExtCodetextBuilder
    {
        private readonly StringBuilder _text = new StringBuilder();

        /// <summary>Text in the character set of an ECI designator (0 to 999999).</summary>
        public void AddECI(string text, int encoding)
        {
            // Both pieces are made before either is added: a refused argument leaves the text as it was.
            string designator = ExtendedCodetext.Eci(encoding);
            string escaped = ExtendedCodetext.Text(text);
            _text.Append(designator).Append(escaped);
        }

        public void AddAuto(string text) => Segment("AUTO", text);
        public void AddBinary(string text) => Segment("BINARY", text);
        public void AddURI(string text) => Segment("URI", text);
        public void AddText(string text) => Segment("TEXT", text);

        public void AddNumeric(string text)
        {
            if (text is not null && !text.All(char.IsAsciiDigit))
                throw new ArgumentException("a numeric segment holds digits only", nameof(text));
            Segment("NUMERIC", text);
        }

        public void AddUnicode(string text) => Segment("UNICODE", text);
        public void AddCommonChineseRegionOne(string text) => Segment("REGION1", text);
        public void AddCommonChineseRegionTwo(string text) => Segment("REGION2", text);
        public void AddGB18030TwoByte(string text) => Segment("GB18030-2", text);
        public void AddGB18030FourByte(string text) => Segment("GB18030-4", text);
        public void AddGS1(string text) => Segment("GS1", text);

        public string GetExtendedCodetext() => _text.ToString();

        private void Segment(string region, string text)
        {
            // The text is escaped (and refused when null) before the region is added.
            string escaped = ExtendedCodetext.Text(text);
            _text.Append(ExtendedCodetext.Control(region)).Append(escaped);
        }
    }
}
