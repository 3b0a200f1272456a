using System;
using System.Collections.Concurrent;
using System.Collections.Generic;
using System.IO;
using System.Linq;
using SkiaSharp;

namespace Vexlor.BarCode.Imaging
{
    /// <summary>
    /// Typefaces for the human-readable text. The dependency-free Skia build
    /// has no font manager of its own, so the font folders are read here:
    /// each font file once, to learn its family and style.
    /// </summary>
    internal static class FontLibrary
    {
        /// <summary>Taken when the asked family is not installed: Debian's fonts-dejavu-core.</summary>
        public const string FallbackFamily = "DejaVu Sans";

        private static readonly Lazy<List<(string Family, int Weight, int Width, bool Italic, string Path)>> s_files = new(IndexFonts);
        private static readonly ConcurrentDictionary<(string, bool, bool), SKTypeface> s_typefaces = new();

        /// <summary>The typeface nearest to the family and style asked for;
        /// InvalidOperationException when no font file is installed at all.</summary>
        public static SKTypeface Find(string family, bool bold, bool italic) =>
            s_typefaces.GetOrAdd((family ?? string.Empty, bold, italic), key => Load(key.Item1, key.Item2, key.Item3));

        private static SKTypeface Load(string family, bool bold, bool italic)
        {
            var files = s_files.Value;
            var candidates = files.Where(f => f.Family.Equals(family, StringComparison.OrdinalIgnoreCase)).ToList();
            if (candidates.Count == 0)
                candidates = files.Where(f => f.Family.Equals(FallbackFamily, StringComparison.OrdinalIgnoreCase)).ToList();
            if (candidates.Count == 0)
                candidates = files;
            if (candidates.Count == 0)
                throw new InvalidOperationException(
                    "no font file was found for the human-readable text (looked in " + string.Join(", ", Folders())
                    + "); install one, such as Debian's fonts-dejavu-core, or set the code text location to None");
            // The nearest weight to regular or bold, of normal width, upright or italic as asked.
            int weight = bold ? (int)SKFontStyleWeight.Bold : (int)SKFontStyleWeight.Normal;
            var best = candidates
                .OrderBy(f => (f.Italic != italic ? 10000 : 0) + Math.Abs(f.Weight - weight)
                              + 100 * Math.Abs(f.Width - (int)SKFontStyleWidth.Normal))
                .ThenBy(f => f.Path, StringComparer.Ordinal)
                .First();
            return SKTypeface.FromFile(best.Path)
                ?? throw new InvalidOperationException($"the font file {best.Path} cannot be read");
        }

        private static IEnumerable<string> Folders()
        {
            string home = Environment.GetFolderPath(Environment.SpecialFolder.UserProfile);
            yield return "/usr/share/fonts";
            yield return "/usr/local/share/fonts";
            if (!string.IsNullOrEmpty(home))
            {
                yield return Path.Combine(home, ".local", "share", "fonts");
                yield return Path.Combine(home, ".fonts");
            }
        }

        private static List<(string, int, int, bool, string)> IndexFonts()
        {
            var found = new List<(string, int, int, bool, string)>();
            foreach (string folder in Folders().Where(Directory.Exists))
            {
                IEnumerable<string> paths = Directory.EnumerateFiles(folder, "*.*", new EnumerationOptions
                {
                    RecurseSubdirectories = true,
                    IgnoreInaccessible = true,
                });
                foreach (string path in paths.Where(p => p.EndsWith(".ttf", StringComparison.OrdinalIgnoreCase)
                                                         || p.EndsWith(".otf", StringComparison.OrdinalIgnoreCase)))
                {
                    using SKTypeface face = SKTypeface.FromFile(path);
                    if (face is null || string.IsNullOrEmpty(face.FamilyName))
                        continue;
                    found.Add((face.FamilyName, face.FontWeight, face.FontWidth, face.FontSlant != SKFontStyleSlant.Upright, path));
                }
            }
            return found;
        }
    }
}
