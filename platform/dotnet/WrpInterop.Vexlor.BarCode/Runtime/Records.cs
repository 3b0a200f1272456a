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
                    return Encoding.UTF32.GetString((byte*)Data, checked(Length * 4));
                default:
                    throw new ArgumentException($"unknown str width {BytesPerChar}");
            }
        }
    }
}
