using System;
using System.Runtime.InteropServices;
using System.Text;

namespace Vexlor.Tandro.Interop
{
    /// <summary>One argument of an object, stream, collection or interface parameter.</summary>
    [StructLayout(LayoutKind.Sequential)]
    public struct VariantArg
    {
        public int Kind;
        public IntPtr Value;
    }

    /// <summary>A view of a Python str's own characters (1, 2 or 4 bytes each).</summary>
    [StructLayout(LayoutKind.Sequential)]
    public unsafe struct PyStringArg
    {
        public int Length;
        public int BytesPerChar;
        public void* Data;

        /// <summary>The text, or null for a view of None. Never reads past Length.</summary>
        public string Decode()
        {
            if (Length < 0)
                return null;
            if (Length == 0)
                return string.Empty;
            switch (BytesPerChar)
            {
                case 1:
                    return Encoding.Latin1.GetString((byte*)Data, Length);
                case 2:
                    return new string((char*)Data, 0, Length);
                case 4:
                    return DecodeUcs4((uint*)Data, Length);
                default:
                    throw new ArgumentException($"unknown str width {BytesPerChar}");
            }
        }

        // Code points above U+FFFF become surrogate pairs; a lone surrogate
        // code point stays a lone UTF-16 unit, as Python holds it.
        private static string DecodeUcs4(uint* codePoints, int length)
        {
            int units = length;
            for (int i = 0; i < length; i++)
            {
                if (codePoints[i] > 0x10FFFF)
                    throw new ArgumentException($"not a code point: 0x{codePoints[i]:x}");
                if (codePoints[i] > 0xFFFF)
                    units++;
            }
            return string.Create(units, (IntPtr)codePoints, (chars, state) =>
            {
                uint* source = (uint*)state;
                int j = 0;
                for (int i = 0; i < length; i++)
                {
                    uint codePoint = source[i];
                    if (codePoint <= 0xFFFF)
                    {
                        chars[j++] = (char)codePoint;
                        continue;
                    }
                    codePoint -= 0x10000;
                    chars[j++] = (char)(0xD800 + (codePoint >> 10));
                    chars[j++] = (char)(0xDC00 + (codePoint & 0x3FF));
                }
            });
        }
    }
}
