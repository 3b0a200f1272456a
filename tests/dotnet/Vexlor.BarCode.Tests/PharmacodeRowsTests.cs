using System;
using System.Collections.Generic;
using Vexlor.BarCode.Recognition.Linear;
using Xunit;
using ZXing.Common;
using ZXing.OneD;

namespace Vexlor.BarCode.Tests
{
    public class PharmacodeRowsTests
    {
        /// <summary>A line of the given runs, light first.</summary>
        private static BitArray Line(IEnumerable<int> runs)
        {
            var widths = new List<int>(runs);
            int size = 0;
            foreach (int w in widths)
                size += w;
            var row = new BitArray(size);
            int x = 0;
            for (int i = 0; i < widths.Count; ++i)
            {
                if (i % 2 == 1)
                    row.setRange(x, x + widths[i]);
                x += widths[i];
            }
            return row;
        }

        /// <summary>Bars of one or three modules (a module of 1 to 4 pixels) between gaps of two, with
        /// margins, widths off by a pixel here and there, and some with stray runs beside the bars.</summary>
        private static List<int> Symbol(Random random, int bars)
        {
            int module = random.Next(1, 5);
            int Jitter() => random.Next(8) == 0 ? random.Next(-1, 2) : 0;
            var runs = new List<int>();
            if (random.Next(4) == 0)
            {
                for (int i = random.Next(1, 6) * 2; i > 0; --i)
                    runs.Add(random.Next(1, 4 * module + 1));
            }
            runs.Add(random.Next(2, 12) * module);
            for (int b = 0; b < bars; ++b)
            {
                if (b > 0)
                    runs.Add(Math.Max(1, 2 * module + Jitter()));
                runs.Add(Math.Max(1, module * (random.Next(2) == 0 ? 1 : 3) + Jitter()));
            }
            runs.Add(random.Next(2, 12) * module);
            if (random.Next(4) == 0)
            {
                for (int i = random.Next(1, 6) * 2; i > 0; --i)
                    runs.Add(random.Next(1, 4 * module + 1));
            }
            return runs;
        }

        private static List<int> Noise(Random random)
        {
            var runs = new List<int>();
            for (int i = random.Next(1, 400); i > 0; --i)
                runs.Add(random.Next(1, random.Next(2, 12)));
            return runs;
        }

        /// <summary>The gate says a line may read exactly where ZXing.Net's decoder reads it: on symbols of 1 to 20
        /// bars (it reads 2 to 16), near-symbols and noise.</summary>
        [Theory]
        [InlineData("symbol")]
        [InlineData("noise")]
        public void GateAgreesWithTheDecoder(string kind)
        {
            var random = new Random(kind.Length * 104729);
            var decoder = new PharmaCodeReader();
            int read = 0, rows = 4000;
            for (int trial = 0; trial < rows; ++trial)
            {
                BitArray row = Line(kind == "symbol" ? Symbol(random, random.Next(1, 21)) : Noise(random));
                bool reads;
                try
                {
                    reads = decoder.decodeRow(0, row, null) != null;
                }
                catch (OverflowException)
                {
                    reads = false;
                }
                Assert.True(reads == PharmacodeRows.MayRead(row), $"{kind} {trial}: the decoder {(reads ? "reads" : "does not read")} {row}");
                read += reads ? 1 : 0;
            }
            if (kind == "symbol")
                Assert.InRange(read, rows / 8, rows);
        }
    }
}
