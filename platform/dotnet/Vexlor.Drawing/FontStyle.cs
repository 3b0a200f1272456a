using System;

namespace Vexlor.Drawing
{
    /// <summary>Style of a font; the values combine.</summary>
    [Flags]
    public enum FontStyle
    {
        Regular = 0,
        Bold = 1,
        Italic = 2,
        Underline = 4,
        Strikeout = 8,
    }
}
