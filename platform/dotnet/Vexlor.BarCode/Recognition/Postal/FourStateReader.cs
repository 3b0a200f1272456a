using System;
using System.Collections.Generic;
using System.Drawing;
using System.Linq;
using System.Numerics;
using System.Text;
using Vexlor.BarCode.Recognition.Pictures;

namespace Vexlor.BarCode.Recognition.Postal
{
    /// <summary>
    /// Reads Australia Post customer barcodes: 37, 52 or 67 bars of four
    /// states (0 full, 1 ascender, 2 descender, 3 tracker) between the start
    /// and stop pairs 1 3; format control code and delivery point identifier in
    /// the N table, then the customer information field, then four Reed-Solomon
    /// parity symbols over GF(64).
    /// </summary>
    internal static class FourStateReader
    {
        private static readonly int[] s_lengths = { 37, 52, 67 };
        private const string Start = "13", Stop = "13";

        private static readonly string[] s_nTable = { "00", "01", "02", "10", "11", "12", "20", "21", "22", "30" };

        /// <summary>Characters of the C table by their value, the value read as three base-4 bars.</summary>
        private static readonly Dictionary<string, char> s_cTable = BuildCTable();

        private static Dictionary<string, char> BuildCTable()
        {
            const string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
            const string lower = "abcdefghijklmnopqrstuvwxyz";
            string[] upperBars =
            {
                "000", "001", "002", "010", "011", "012", "020", "021", "022", "100", "101", "102", "110",
                "111", "112", "120", "121", "122", "200", "201", "202", "210", "211", "212", "220", "221",
            };
            string[] lowerBars =
            {
                "023", "030", "031", "032", "033", "103", "113", "123", "130", "131", "132", "133", "203",
                "213", "223", "230", "231", "232", "233", "303", "313", "323", "330", "331", "332", "333",
            };
            string[] digitBars = { "222", "300", "301", "302", "310", "311", "312", "320", "321", "322" };
            var table = new Dictionary<string, char> { ["003"] = ' ', ["013"] = '#' };
            for (int i = 0; i < 26; ++i)
            {
                table[upperBars[i]] = letters[i];
                table[lowerBars[i]] = lower[i];
            }
            for (int i = 0; i < 10; ++i)
                table[digitBars[i]] = (char)('0' + i);
            return table;
        }

        /// <summary>The decode types this reader reads.</summary>
        public static readonly Symbology[] Names = new[] { Symbology.AustraliaPost }.Concat(PostalCodes.Names).ToArray();

        /// <summary>Every symbol of the area, standing or turned a quarter: its bars fall into rows apart
        /// from each other (symbols side by side, or beside other ink), each read on its own.</summary>
        public static IEnumerable<Detection> Read(LuminanceImage image, Rectangle area, EngineOptions options,
                                                  IReadOnlyCollection<Symbology> wanted)
        {
            int threshold = Region.Threshold(image, area, out bool flat);
            if (flat)
                yield break;
            foreach (Frame frame in new[] { false, true }.SelectMany(lying => Parts(image, new Frame(area, lying), threshold)))
            {
                bool lying = frame.Lying;
                foreach (List<Bar> bars in Rows(FindBars(image, frame, threshold)))
                {
                    string states = Classify(bars);
                    // Upside down the order reverses and ascenders become descenders.
                    string turned = new string(states.Reverse().Select(c => c switch { '1' => '2', '2' => '1', _ => c }).ToArray());
                    foreach ((string read, bool upsideDown) in new[] { (states, false), (turned, true) })
                    {
                        Detection detection = null;
                        if (wanted.Contains(Symbology.AustraliaPost) && bars.Count >= s_lengths[0])
                            detection = Decode(read, options, bars, upsideDown, image, frame);
                        if (detection == null && PostalCodes.Decode(read, wanted.Contains) is { } postal
                            && (postal.Checked || !lying))
                            detection = Describe(postal, bars, image, frame, upsideDown);
                        if (detection != null)
                        {
                            yield return detection;
                            break;
                        }
                    }
                }
            }
        }

        /// <summary>How the area is looked at: as it lies, bars standing; or turned a quarter, the bars lying
        /// across it, their left end up (a picture's rows are then the bars' places, its columns from the
        /// right their heights). A symbol with no check is read standing only: turned a quarter, the lines
        /// of a page's text and the rows of other symbols make rows of bars too.</summary>
        private readonly record struct Frame(Rectangle Area, bool Lying)
        {
            /// <summary>Where a box of the frame lies in the picture: turned, the frame's height v is the
            /// picture's column Left + Right - 1 - v.</summary>
            public Rectangle ToImage(Rectangle box) => !Lying ? box
                : Rectangle.FromLTRB(Area.Left + Area.Right - box.Bottom, box.Left, Area.Left + Area.Right - box.Top, box.Right);

            /// <summary>The symbol's angle, clockwise from reading left to right.</summary>
            public double Angle(bool upsideDown) => (Lying ? 90.0 : 0.0) + (upsideDown ? 180.0 : 0.0);
        }

        /// <summary>The frame's parts apart from each other across its bars: a line with no ink (a row of the
        /// picture for standing bars, a column for lying ones) parts them, as it crosses no four-state symbol.
        /// Symbols one above the other are read apart so, each bar's extent its own symbol's.</summary>
        private static IEnumerable<Frame> Parts(LuminanceImage image, Frame frame, int threshold)
        {
            Rectangle area = frame.Area;
            int across = frame.Lying ? area.Width : area.Height;
            var inked = new bool[across];
            if (frame.Lying)
            {
                // A column with ink anywhere shows it first somewhere from the top.
                int[] firstInk = FirstInk(image, area, threshold, true);
                for (int x = 0; x < across; ++x)
                    inked[x] = firstInk[x] != int.MaxValue;
            }
            else
            {
                for (int y = area.Top; y < area.Bottom; ++y)
                {
                    ReadOnlySpan<byte> row = image.Luminance.AsSpan(y * image.Width + area.Left, area.Width);
                    inked[y - area.Top] = row.IndexOfAnyInRange((byte)0, (byte)(threshold - 1)) >= 0;
                }
            }
            for (int start = -1, i = 0; i <= across; ++i)
            {
                if (i < across && inked[i])
                {
                    if (start < 0)
                        start = i;
                    continue;
                }
                if (start < 0)
                    continue;
                yield return frame with
                {
                    Area = frame.Lying ? Rectangle.FromLTRB(area.Left + start, area.Top, area.Left + i, area.Bottom)
                        : Rectangle.FromLTRB(area.Left, area.Top + start, area.Right, area.Top + i),
                };
                start = -1;
            }
        }

        /// <summary>The bars in rows, a row ending where the space to the next bar is much
        /// wider than the usual distance from bar to bar.</summary>
        private static IEnumerable<List<Bar>> Rows(List<Bar> bars)
        {
            if (bars.Count < 2)
                yield break;
            int[] pitches = bars.Zip(bars.Skip(1), (a, b) => b.Left - a.Left).OrderBy(p => p).ToArray();
            int pitch = Math.Max(1, pitches[pitches.Length / 2]);
            var row = new List<Bar> { bars[0] };
            for (int i = 1; i <= bars.Count; ++i)
            {
                if (i == bars.Count || bars[i].Left - bars[i - 1].Right > 3 * pitch)
                {
                    if (row.Count >= 7)
                        yield return row;
                    row = new List<Bar>();
                }
                if (i < bars.Count)
                    row.Add(bars[i]);
            }
        }

        private static Detection Describe((Symbology Name, string Text, bool Checked) postal, List<Bar> bars,
                                          LuminanceImage image, Frame frame, bool upsideDown)
        {
            Rectangle bounds = frame.ToImage(Rectangle.FromLTRB(bars[0].Left, bars.Min(b => b.Top), bars[^1].Right + 1,
                                                                bars.Max(b => b.Bottom) + 1));
            return new Detection
            {
                Symbology = postal.Name,
                Text = postal.Text,
                Bytes = Encoding.ASCII.GetBytes(postal.Text),
                Corners = Region.Corners(bounds),
                Bounds = bounds,
                Angle = frame.Angle(upsideDown),
                Confidence = postal.Checked ? 100 : 80,
                ReadingQuality = Region.Contrast(image, bounds, false),
            };
        }

        private readonly record struct Bar(int Left, int Right, int Top, int Bottom);

        /// <summary>Runs of the frame's columns with dark pixels, each with its dark extent.</summary>
        private static List<Bar> FindBars(LuminanceImage image, Frame frame, int threshold)
        {
            Rectangle area = frame.Area;
            int along = frame.Lying ? area.Height : area.Width, first = frame.Lying ? area.Top : area.Left;
            // Each column's first and last dark row.
            int[] tops, bottoms;
            if (!frame.Lying)
            {
                tops = FirstInk(image, area, threshold, true);
                bottoms = FirstInk(image, area, threshold, false);
                for (int x = 0; x < along; ++x)
                    bottoms[x] = bottoms[x] == int.MaxValue ? -1 : bottoms[x];
            }
            else
            {
                tops = new int[along];
                bottoms = new int[along];
                Array.Fill(tops, int.MaxValue);
                Array.Fill(bottoms, -1);
                for (int y = area.Top; y < area.Bottom; ++y)
                {
                    // The frame's column is the row; its top is the rightmost ink.
                    ReadOnlySpan<byte> row = image.Luminance.AsSpan(y * image.Width + area.Left, area.Width);
                    int left = FirstDark(row, threshold);
                    if (left >= 0)
                    {
                        int right = LastDark(row, threshold);
                        tops[y - area.Top] = area.Right - 1 - right;
                        bottoms[y - area.Top] = area.Right - 1 - left;
                    }
                }
            }
            var bars = new List<Bar>();
            int start = -1, top = int.MaxValue, bottom = -1;
            for (int u = 0; u <= along; ++u)
            {
                if (u < along && bottoms[u] >= 0)
                {
                    if (start < 0)
                        start = u;
                    top = Math.Min(top, tops[u]);
                    bottom = Math.Max(bottom, bottoms[u]);
                }
                else if (start >= 0)
                {
                    bars.Add(new Bar(first + start, first + u - 1, top, bottom));
                    start = -1;
                    top = int.MaxValue;
                    bottom = -1;
                }
            }
            return bars;
        }

        /// <summary>The first pixel of the row darker than the threshold, -1 for none. A narrow row (a lying frame
        /// as wide as one standing bar: a linear symbol makes dozens) is looked at a pixel at a time, without
        /// the set-up of a search a vector at a time.</summary>
        private static int FirstDark(ReadOnlySpan<byte> row, int threshold)
        {
            if (row.Length >= 32)
                return row.IndexOfAnyInRange((byte)0, (byte)(threshold - 1));
            for (int x = 0; x < row.Length; ++x)
            {
                if (row[x] < threshold)
                    return x;
            }
            return -1;
        }

        /// <summary>The last pixel of the row darker than the threshold, -1 for none (see <see cref="FirstDark"/>).</summary>
        private static int LastDark(ReadOnlySpan<byte> row, int threshold)
        {
            if (row.Length >= 32)
                return row.LastIndexOfAnyInRange((byte)0, (byte)(threshold - 1));
            for (int x = row.Length - 1; x >= 0; --x)
            {
                if (row[x] < threshold)
                    return x;
            }
            return -1;
        }

        /// <summary>Each column's first dark row of the area, from the top or from the bottom; int.MaxValue
        /// for a column with none. Rows are passed a vector at a time, and a column looked at alone only
        /// where it first shows ink: on a busy picture most columns do so within a few rows.</summary>
        private static int[] FirstInk(LuminanceImage image, Rectangle area, int threshold, bool fromTop)
        {
            int width = area.Width, left = width;
            var rows = new int[width];
            Array.Fill(rows, int.MaxValue);
            var seen = new byte[width];
            var dark = new Vector<byte>((byte)Math.Clamp(threshold, 0, 255));
            for (int i = 0; i < area.Height && left > 0; ++i)
            {
                int y = fromTop ? area.Top + i : area.Bottom - 1 - i;
                ReadOnlySpan<byte> row = image.Luminance.AsSpan(y * image.Width + area.Left, width);
                for (int x = 0; x < width; x += Vector<byte>.Count)
                {
                    int lanes = Math.Min(Vector<byte>.Count, width - x);
                    if (lanes == Vector<byte>.Count && Vector.AndNot(Vector.LessThan(new Vector<byte>(row.Slice(x)), dark),
                                                                     new Vector<byte>(seen, x)) == Vector<byte>.Zero)
                        continue;
                    for (int k = x; k < x + lanes; ++k)
                    {
                        if (seen[k] == 0 && row[k] < threshold)
                        {
                            rows[k] = y;
                            seen[k] = 255;
                            --left;
                        }
                    }
                }
            }
            return rows;
        }

        /// <summary>Each bar's state from where it ends against the tracker band that all bars share.</summary>
        private static string Classify(List<Bar> bars)
        {
            int highest = bars.Min(b => b.Top), lowest = bars.Max(b => b.Bottom);
            int bandTop = bars.Max(b => b.Top), bandBottom = bars.Min(b => b.Bottom);
            int ascends = (highest + bandTop) / 2, descends = (lowest + bandBottom + 1) / 2;
            var states = new StringBuilder(bars.Count);
            foreach (Bar bar in bars)
            {
                bool up = bar.Top <= ascends && bandTop > highest;
                bool down = bar.Bottom >= descends && bandBottom < lowest;
                states.Append(up && down ? '0' : up ? '1' : down ? '2' : '3');
            }
            return states.ToString();
        }

        private static Detection Decode(string states, EngineOptions options, List<Bar> bars, bool upsideDown,
                                        LuminanceImage image, Frame frame)
        {
            // The symbol is the first run of a valid length that starts and ends with the guard pairs.
            for (int at = 0; at < states.Length; ++at)
            {
                foreach (int length in s_lengths)
                {
                    if (at + length > states.Length || string.CompareOrdinal(states, at, Start, 0, 2) != 0
                        || string.CompareOrdinal(states, at + length - 2, Stop, 0, 2) != 0)
                        continue;
                    Detection found = DecodeSymbol(states.Substring(at, length), options, bars,
                                                   upsideDown ? states.Length - at - length : at, image, frame, upsideDown);
                    if (found != null)
                        return found;
                }
            }
            return null;
        }

        private static Detection DecodeSymbol(string symbol, EngineOptions options, List<Bar> bars, int first,
                                              LuminanceImage image, Frame frame, bool upsideDown)
        {
            // Bars all alike between the guards: a comb, whose parity of all zeros would hold.
            if (symbol.AsSpan(2, symbol.Length - 4).IndexOfAnyExcept(symbol[2]) < 0)
                return null;
            string fcc = NDigits(symbol.Substring(2, 4));
            string dpid = NDigits(symbol.Substring(6, 16));
            if (fcc == null || dpid == null)
                return null;
            string field = symbol.Substring(22, symbol.Length - 22 - 14);
            bool paritySound = ParityOf(symbol[2..^14]).SequenceEqual(Symbols(symbol.Substring(symbol.Length - 14, 12)));
            int confidence = 100;
            if (options.Checksum == Choice.Off)
                confidence = paritySound ? 100 : 80;
            else if (!paritySound)
            {
                if (!options.AllowIncorrect)
                    return null;
                confidence = 0;
            }
            if (!paritySound && frame.Lying)
                return null;
            // The standard format's single bar is a filler: it has no field, which a decoder sees as null.
            string information = symbol.Length == 37 ? Interpret(null, options) : Interpret(field, options);
            Bar left = bars[first], right = bars[first + symbol.Length - 1];
            var span = bars.Skip(first).Take(symbol.Length).ToList();
            Rectangle bounds = frame.ToImage(Rectangle.FromLTRB(left.Left, span.Min(b => b.Top), right.Right + 1,
                                                                span.Max(b => b.Bottom) + 1));
            string text = fcc + dpid + information;
            return new Detection
            {
                Symbology = Symbology.AustraliaPost,
                Text = text,
                Bytes = Encoding.ASCII.GetBytes(symbol),
                Corners = Region.Corners(bounds),
                Bounds = bounds,
                Angle = frame.Angle(upsideDown),
                Confidence = confidence,
                ReadingQuality = Region.Contrast(image, bounds, false),
            };
        }

        /// <summary>The customer information as the settings ask: C table, N table, or through the decoder.</summary>
        private static string Interpret(string field, EngineOptions options)
        {
            if (field == null)
                return options.CustomerField == CustomerField.Other ? options.CustomerDecoder?.Invoke(null) ?? "" : "";
            switch (options.CustomerField)
            {
                case CustomerField.NTable:
                    var digits = new StringBuilder();
                    for (int i = 0; i + 1 < field.Length; i += 2)
                    {
                        int digit = Array.IndexOf(s_nTable, field.Substring(i, 2));
                        if (digit < 0)
                            break;  // a filler ends the digits
                        digits.Append((char)('0' + digit));
                    }
                    return digits.ToString();
                case CustomerField.CTable:
                    var text = new StringBuilder();
                    for (int i = 0; i + 2 < field.Length; i += 3)
                        text.Append(s_cTable.TryGetValue(field.Substring(i, 3), out char c) ? c : '?');
                    string decoded = text.ToString();
                    // "333" is both the letter z and the pattern that fills an unused field.
                    return options.IgnoreEndingFillers ? decoded.TrimEnd('z') : decoded;
                default:
                    return options.CustomerDecoder != null ? options.CustomerDecoder(field) ?? string.Empty : field;
            }
        }

        private static string NDigits(string pairs)
        {
            var digits = new StringBuilder();
            for (int i = 0; i < pairs.Length; i += 2)
            {
                int digit = Array.IndexOf(s_nTable, pairs.Substring(i, 2));
                if (digit < 0)
                    return null;
                digits.Append((char)('0' + digit));
            }
            return digits.ToString();
        }

        private static int[] Symbols(string bars)
        {
            var symbols = new int[bars.Length / 3];
            for (int i = 0; i < symbols.Length; ++i)
                symbols[i] = (bars[3 * i] - '0') * 16 + (bars[3 * i + 1] - '0') * 4 + (bars[3 * i + 2] - '0');
            return symbols;
        }

        // GF(64) over x^6 + x + 1; the generator's roots are a^1 to a^4.
        private static readonly int[] s_exp = new int[128];
        private static readonly int[] s_log = new int[64];

        static FourStateReader()
        {
            int x = 1;
            for (int i = 0; i < 63; ++i)
            {
                s_exp[i] = x;
                s_log[x] = i;
                x <<= 1;
                if ((x & 64) != 0)
                    x ^= 0x43;
            }
            for (int i = 63; i < 128; ++i)
                s_exp[i] = s_exp[i - 63];
        }

        private static int Multiply(int a, int b) => a == 0 || b == 0 ? 0 : s_exp[s_log[a] + s_log[b]];

        private static int[] ParityOf(string body)
        {
            var generator = new List<int> { 1 };
            for (int i = 1; i <= 4; ++i)
            {
                var next = new int[generator.Count + 1];
                for (int j = 0; j < generator.Count; ++j)
                {
                    next[j] ^= generator[j];
                    next[j + 1] ^= Multiply(generator[j], s_exp[i]);
                }
                generator = next.ToList();
            }
            var remainder = new int[4];
            foreach (int symbol in Symbols(body))
            {
                int feedback = symbol ^ remainder[0];
                Array.Copy(remainder, 1, remainder, 0, 3);
                remainder[3] = 0;
                for (int k = 0; k < 4; ++k)
                    remainder[k] ^= Multiply(feedback, generator[k + 1]);
            }
            return remainder;
        }
    }
}
