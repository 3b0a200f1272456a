using System;
using System.Buffers.Binary;
using System.Numerics;
using System.Runtime.CompilerServices;
using System.Runtime.Intrinsics;

namespace Vexlor.BarCode.Imaging
{
    /// <summary>
    /// A zlib stream of picture rows, compressed for what barcodes are: runs
    /// of one byte become matches at distance 1, and a row that repeats the
    /// one before it (every row of a linear barcode, every module's rows of a
    /// matrix) one match of the whole row. Deflate's fixed codes need no
    /// tables in the stream, no window to allocate and no search, so the cost
    /// follows the rows that differ, not the picture's size.
    /// </summary>
    internal sealed class ZlibRows
    {
        private const int WindowSize = 32768, MaxMatch = 258, MinMatch = 3, AdlerModulus = 65521;

        // Length codes 257 to 285: the shortest length of each and its extra bits.
        private static readonly ushort[] s_lengthBase =
            { 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 23, 27, 31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258 };
        private static readonly byte[] s_lengthExtra =
            { 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0 };
        private static readonly ushort[] s_distanceBase =
        {
            1, 2, 3, 4, 5, 7, 9, 13, 17, 25, 33, 49, 65, 97, 129, 193, 257, 385, 513, 769, 1025, 1537, 2049, 3073,
            4097, 6145, 8193, 12289, 16385, 24577,
        };
        private static readonly byte[] s_distanceExtra =
            { 0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13 };

        // The fixed code of every literal and length symbol, bits reversed for
        // the stream's low-bit-first order, and of every length's symbol.
        private static readonly (uint Code, int Bits)[] s_symbols = FixedCodes();
        private static readonly byte[] s_lengthSymbol = LengthSymbols();
        private static readonly uint[] s_distanceCodes = DistanceCodes();

        private byte[] _out;
        private int _count;
        private ulong _bits;
        private int _bitCount;
        private uint _s1 = 1, _s2;
        private byte[] _previous;
        private int _lineLength = -1;
        private int _repeats;

        public ZlibRows(int expectedBytes)
        {
            _out = new byte[Math.Max(64, expectedBytes)];
            _out[0] = 0x78;  // deflate, 32K window
            _out[1] = 0x01;  // fastest; with the header a multiple of 31
            _count = 2;
            Put(1, 1);       // the last block
            Put(1, 2);       // fixed codes
        }

        /// <summary>One row, its filter byte first; every row of a picture has one length.</summary>
        public void Row(ReadOnlySpan<byte> line)
        {
            if (_previous != null && line.SequenceEqual(_previous) && line.Length <= WindowSize)
            {
                ++_repeats;
                return;
            }
            FlushRepeats();
            Adler(line);
            Runs(line);
            _previous ??= new byte[line.Length];
            _lineLength = line.Length;
            line.CopyTo(_previous);
        }

        /// <summary>The zlib stream: the block's end, then the Adler-32 of the rows.</summary>
        public ReadOnlySpan<byte> Finish()
        {
            FlushRepeats();
            Reserve(16);
            Symbol(256);
            for (; _bitCount > 0; _bitCount -= 8)
            {
                _out[_count++] = (byte)_bits;
                _bits >>= 8;
            }
            _bitCount = 0;
            BinaryPrimitives.WriteUInt32BigEndian(_out.AsSpan(_count), _s2 << 16 | _s1);
            _count += 4;
            return _out.AsSpan(0, _count);
        }

        /// <summary>Rows equal to the one before them, as matches of a row's length back.</summary>
        private void FlushRepeats()
        {
            if (_repeats == 0)
                return;
            long total = (long)_repeats * _lineLength;
            AdlerRepeated(_previous, _repeats);
            // A match of at most 30 bits for every 258 bytes, a tail of two bytes.
            Reserve(checked((int)(total / MaxMatch * 4 + 16)));
            int distanceCode = DistanceCode(_lineLength);
            while (total > 0)
            {
                int length = (int)Math.Min(MaxMatch, total);
                if (length < MinMatch)
                {
                    // A tail shorter than a match: its bytes, which start where a row starts.
                    int at = (int)(((long)_repeats * _lineLength - total) % _lineLength);
                    for (int i = 0; i < length; ++i)
                        Symbol(_previous[(at + i) % _lineLength]);
                    break;
                }
                if (total - length is > 0 and < MinMatch)
                    length -= MinMatch;  // keep a last match long enough
                Match(length, _lineLength, distanceCode);
                total -= length;
            }
            _repeats = 0;
        }

        /// <summary>The row's bytes, a run of four or more as a byte and matches at
        /// distance 1, the bytes between runs as literals.</summary>
        private void Runs(ReadOnlySpan<byte> line)
        {
            Reserve(line.Length * 9 / 8 + 16);  // at most a literal's nine bits a byte
            int i = 0;
            while (i < line.Length)
            {
                int run = NextRun(line, i);
                Literals(line[i..run]);
                if (run == line.Length)
                    return;
                byte value = line[run];
                int other = line[(run + 1)..].IndexOfAnyExcept(value);
                int end = other < 0 ? line.Length : run + 1 + other;
                Symbol(value);
                int rest = end - run - 1;
                while (rest >= MinMatch)
                {
                    int length = Math.Min(MaxMatch, rest);
                    if (rest - length is > 0 and < MinMatch)
                        length -= MinMatch;
                    Match(length, 1, 0);
                    rest -= length;
                }
                for (; rest > 0; --rest)
                    Symbol(value);
                i = end;
            }
        }

        /// <summary>Where the next four equal bytes from the index start, else the
        /// line's length; sixteen places are looked at a step.</summary>
        private static int NextRun(ReadOnlySpan<byte> line, int from)
        {
            int i = from;
            if (Vector128.IsHardwareAccelerated)
            {
                for (; i + 19 <= line.Length; i += 16)
                {
                    Vector128<byte> a = Vector128.Create(line.Slice(i, 16)), b = Vector128.Create(line.Slice(i + 1, 16));
                    Vector128<byte> c = Vector128.Create(line.Slice(i + 2, 16)), d = Vector128.Create(line.Slice(i + 3, 16));
                    uint starts = (Vector128.Equals(a, b) & Vector128.Equals(b, c) & Vector128.Equals(c, d)).ExtractMostSignificantBits();
                    if (starts != 0)
                        return i + BitOperations.TrailingZeroCount(starts);
                }
            }
            for (; i + 3 < line.Length; ++i)
            {
                if (line[i] == line[i + 1] && line[i] == line[i + 2] && line[i] == line[i + 3])
                    return i;
            }
            return line.Length;
        }

        /// <summary>Bytes as literals, the bit buffer held in locals.</summary>
        private void Literals(ReadOnlySpan<byte> bytes)
        {
            ulong bits = _bits;
            int bitCount = _bitCount, count = _count;
            byte[] output = _out;
            (uint Code, int Bits)[] symbols = s_symbols;
            foreach (byte b in bytes)
            {
                (uint code, int length) = symbols[b];
                bits |= (ulong)code << bitCount;
                bitCount += length;
                if (bitCount >= 32)
                {
                    BinaryPrimitives.WriteUInt32LittleEndian(output.AsSpan(count, 4), (uint)bits);
                    count += 4;
                    bits >>= 32;
                    bitCount -= 32;
                }
            }
            _bits = bits;
            _bitCount = bitCount;
            _count = count;
        }

        private void Match(int length, int distance, int distanceCode)
        {
            int lengthCode = s_lengthSymbol[length];
            Symbol(257 + lengthCode);
            Put((uint)(length - s_lengthBase[lengthCode]), s_lengthExtra[lengthCode]);
            Put(s_distanceCodes[distanceCode], 5);
            Put((uint)(distance - s_distanceBase[distanceCode]), s_distanceExtra[distanceCode]);
        }

        private static int DistanceCode(int distance)
        {
            int code = 0;
            while (code + 1 < s_distanceBase.Length && s_distanceBase[code + 1] <= distance)
                ++code;
            return code;
        }

        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        private void Symbol(int symbol)
        {
            (uint code, int bits) = s_symbols[symbol];
            Put(code, bits);
        }

        /// <summary>Bits into the stream, whose room the caller has reserved.</summary>
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        private void Put(uint value, int bits)
        {
            _bits |= (ulong)value << _bitCount;
            _bitCount += bits;
            if (_bitCount >= 32)
            {
                BinaryPrimitives.WriteUInt32LittleEndian(_out.AsSpan(_count, 4), (uint)_bits);
                _count += 4;
                _bits >>= 32;
                _bitCount -= 32;
            }
        }

        private void Reserve(int bytes)
        {
            if (_count + bytes > _out.Length)
                Array.Resize(ref _out, Math.Max(_out.Length * 2, _count + bytes));
        }

        /// <summary>Adler-32 over the bytes, sixteen at a time: sixteen zeros, most
        /// of a filtered row, leave the first sum as it is and add it to the
        /// second sixteen times. The sums are 64 bits wide, so the modulus
        /// waits for 64 KiB.</summary>
        private void Adler(ReadOnlySpan<byte> data)
        {
            ulong s1 = _s1, s2 = _s2;
            while (data.Length > 0)
            {
                int n = Math.Min(data.Length, 1 << 16), i = 0;
                for (; i + 16 <= n; i += 16)
                {
                    if (Vector128.Create(data.Slice(i, 16)) == Vector128<byte>.Zero)
                    {
                        s2 += 16 * s1;
                        continue;
                    }
                    for (int k = i; k < i + 16; ++k)
                    {
                        s1 += data[k];
                        s2 += s1;
                    }
                }
                for (; i < n; ++i)
                {
                    s1 += data[i];
                    s2 += s1;
                }
                s1 %= AdlerModulus;
                s2 %= AdlerModulus;
                data = data[n..];
            }
            _s1 = (uint)s1;
            _s2 = (uint)s2;
        }

        /// <summary>Adler-32 over a row the given times: the row's sums are taken
        /// once, and each repeat adds them (the second sum also the row's
        /// length times the first).</summary>
        private void AdlerRepeated(ReadOnlySpan<byte> row, int times)
        {
            ulong total = 0, weighted = 0;
            for (int i = 0; i < row.Length; ++i)
            {
                total += row[i];
                weighted += (ulong)(row.Length - i) * row[i];
            }
            total %= AdlerModulus;
            weighted %= AdlerModulus;
            ulong s1 = _s1, s2 = _s2, length = (ulong)row.Length % AdlerModulus;
            for (int k = 0; k < times; ++k)
            {
                s2 = (s2 + length * s1 + weighted) % AdlerModulus;
                s1 = (s1 + total) % AdlerModulus;
            }
            _s1 = (uint)s1;
            _s2 = (uint)s2;
        }

        private static (uint, int)[] FixedCodes()
        {
            var codes = new (uint, int)[288];
            for (int symbol = 0; symbol < 288; ++symbol)
            {
                // Each range's first code, its length and its first symbol (not a tuple of three: the
                // runtime compiles that type's constructor at its first use in each process).
                int start = symbol switch { < 144 => 0, < 256 => 144, < 280 => 256, _ => 280 };
                uint first = symbol switch { < 144 => 0x30u, < 256 => 0x190u, < 280 => 0u, _ => 0xC0u };
                int bits = symbol switch { < 144 => 8, < 256 => 9, < 280 => 7, _ => 8 };
                codes[symbol] = (Reverse(first + (uint)(symbol - start), bits), bits);
            }
            return codes;
        }

        /// <summary>The five bits of each distance code, reversed.</summary>
        private static uint[] DistanceCodes()
        {
            var codes = new uint[s_distanceBase.Length];
            for (int code = 0; code < codes.Length; ++code)
                codes[code] = Reverse((uint)code, 5);
            return codes;
        }

        private static byte[] LengthSymbols()
        {
            var symbols = new byte[MaxMatch + 1];
            for (int length = MinMatch; length <= MaxMatch; ++length)
            {
                int code = 0;
                while (code + 1 < s_lengthBase.Length && s_lengthBase[code + 1] <= length)
                    ++code;
                symbols[length] = (byte)code;
            }
            return symbols;
        }

        private static uint Reverse(uint value, int bits)
        {
            uint reversed = 0;
            for (int i = 0; i < bits; ++i)
            {
                reversed = reversed << 1 | (value & 1);
                value >>= 1;
            }
            return reversed;
        }
    }
}
