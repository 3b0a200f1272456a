using System;
using System.Buffers.Binary;

namespace Vexlor.BarCode.Imaging
{
    /// <summary>
    /// CRC-32 (ISO-HDLC, as PNG chunks carry it), eight bytes a step through
    /// eight tables: a table look-up a byte, with no step waiting on the one
    /// before it within the eight.
    /// </summary>
    internal static class Crc32
    {
        private static readonly uint[] s_tables = Tables();

        /// <summary>The CRC carried on over the bytes; start from 0xFFFFFFFF and
        /// invert the last.</summary>
        public static uint Append(uint crc, ReadOnlySpan<byte> data)
        {
            uint[] t = s_tables;
            while (data.Length >= 8)
            {
                uint low = BinaryPrimitives.ReadUInt32LittleEndian(data) ^ crc;
                uint high = BinaryPrimitives.ReadUInt32LittleEndian(data[4..]);
                crc = t[7 * 256 + (low & 0xFF)] ^ t[6 * 256 + ((low >> 8) & 0xFF)]
                    ^ t[5 * 256 + ((low >> 16) & 0xFF)] ^ t[4 * 256 + (low >> 24)]
                    ^ t[3 * 256 + (high & 0xFF)] ^ t[2 * 256 + ((high >> 8) & 0xFF)]
                    ^ t[256 + ((high >> 16) & 0xFF)] ^ t[high >> 24];
                data = data[8..];
            }
            foreach (byte b in data)
                crc = t[(crc ^ b) & 0xFF] ^ (crc >> 8);
            return crc;
        }

        private static uint[] Tables()
        {
            var t = new uint[8 * 256];
            for (uint n = 0; n < 256; ++n)
            {
                uint c = n;
                for (int k = 0; k < 8; ++k)
                    c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
                t[n] = c;
            }
            // Table k: the CRC of the byte followed by k zero bytes.
            for (int n = 0; n < 256; ++n)
            {
                for (int k = 1; k < 8; ++k)
                    t[k * 256 + n] = t[(k - 1) * 256 + n] >> 8 ^ t[t[(k - 1) * 256 + n] & 0xFF];
            }
            return t;
        }
    }
}
