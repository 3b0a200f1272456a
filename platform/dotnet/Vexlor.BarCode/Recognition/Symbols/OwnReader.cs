using System;
using System.Collections.Generic;
using System.Drawing;
using System.Linq;
using Vexlor.BarCode.Recognition.Pictures;

namespace Vexlor.BarCode.Recognition.Symbols
{
    /// <summary>
    /// One of our own readers, for the symbologies the general decoders do not read. Each
    /// runs once for each inversion of an area, on the search the readers of the pass share
    /// (<see cref="OwnSearch"/>), and sees what the readers before it found there.
    /// </summary>
    internal abstract class OwnReader : ISymbolSource
    {
        public abstract IReadOnlyCollection<Symbology> Reads { get; }

        public SourceSchedule Schedule => SourceSchedule.EachInversion;

        public IReadOnlyList<Detection> Read(SourceInput input, IReadOnlyCollection<Symbology> wanted)
        {
            OwnSearch shared = input.Shared(OwnSearch.Of);
            if (shared == null || input.Stop())
                return Array.Empty<Detection>();
            int before = shared.Found.Count;
            Read(shared.Search, shared.Found);
            return shared.Found.Skip(before).Select(read => Describe(input.Image, read, input.Inverted)).ToList();
        }

        /// <summary>Adds what it finds in the search's area, of the types the search wants.</summary>
        protected abstract void Read(SymbolSearch search, List<SymbolRead> found);

        private static Detection Describe(LuminanceImage image, SymbolRead read, bool inverted)
        {
            Point[] corners = read.Corners.Select(p => new Point(
                Math.Clamp((int)Math.Round(p.X), 0, image.Width - 1),
                Math.Clamp((int)Math.Round(p.Y), 0, image.Height - 1))).ToArray();
            Rectangle bounds = Rectangle.FromLTRB(corners.Min(p => p.X), corners.Min(p => p.Y),
                                                  corners.Max(p => p.X) + 1, corners.Max(p => p.Y) + 1);
            double degrees = Math.Atan2(read.Corners[1].Y - read.Corners[0].Y, read.Corners[1].X - read.Corners[0].X)
                             * 180.0 / Math.PI;
            return new Detection
            {
                Symbology = read.Symbology,
                Text = read.Text,
                Bytes = read.Bytes,
                Corners = corners,
                Bounds = bounds,
                Angle = Math.Round(degrees < 0 ? degrees + 360.0 : degrees, 2),
                Confidence = 100,
                ReadingQuality = Region.Contrast(image, bounds, inverted),
                Details = read.Details,
                Supersedes = read.Supersedes,
            };
        }
    }
}
