using System;
using System.IO;
using SkiaSharp;
using Vexlor.BarCode.Generation;

namespace Vexlor.BarCode.Imaging
{
    /// <summary>Writes a layout as an image file: PNG and JPEG through Skia's
    /// codecs, PDF through Skia's PDF document, SVG through our own writer.</summary>
    internal static class ImageWriter
    {
        private const int JpegQuality = 95;

        public static BarCodeImageFormat FormatOf(string filename) =>
            Path.GetExtension(filename ?? string.Empty).ToLowerInvariant() switch
            {
                ".bmp" => BarCodeImageFormat.Bmp,
                ".gif" => BarCodeImageFormat.Gif,
                ".jpg" or ".jpeg" => BarCodeImageFormat.Jpeg,
                ".tif" or ".tiff" => BarCodeImageFormat.Tiff,
                ".emf" => BarCodeImageFormat.Emf,
                ".svg" => BarCodeImageFormat.Svg,
                ".pdf" => BarCodeImageFormat.Pdf,
                _ => BarCodeImageFormat.Png,
            };

        /// <summary>Refuses a format this library cannot write, before anything is drawn.</summary>
        public static void CheckSupported(BarCodeImageFormat format)
        {
            if (format is not (BarCodeImageFormat.Png or BarCodeImageFormat.Jpeg or BarCodeImageFormat.Svg
                or BarCodeImageFormat.Pdf))
            {
                throw new NotSupportedException(
                    $"saving as {format} is not supported: this library writes Png, Jpeg, Svg and Pdf");
            }
        }

        /// <summary>The whole file, so that a stream is written in one piece or not at all.</summary>
        public static byte[] Encode(BarcodeLayout layout, BarCodeImageFormat format)
        {
            CheckSupported(format);
            return format switch
            {
                BarCodeImageFormat.Png => EncodeRaster(layout, SKEncodedImageFormat.Png, 100),
                BarCodeImageFormat.Jpeg => EncodeRaster(layout, SKEncodedImageFormat.Jpeg, JpegQuality),
                BarCodeImageFormat.Svg => SvgWriter.Write(layout),
                _ => EncodePdf(layout),
            };
        }

        private static byte[] EncodeRaster(BarcodeLayout layout, SKEncodedImageFormat format, int quality)
        {
            // JPEG keeps no alpha: a see-through picture goes onto white.
            using SKBitmap raster = SkiaPainter.Raster(layout, onWhite: format == SKEncodedImageFormat.Jpeg);
            using SKData data = raster.Encode(format, quality)
                ?? throw new InvalidOperationException($"Skia could not encode the {raster.Width}x{raster.Height} picture as {format}");
            return data.ToArray();
        }

        /// <summary>One page the size of the picture at its resolution, drawn as vectors.</summary>
        private static byte[] EncodePdf(BarcodeLayout layout)
        {
            float points = 72f / layout.Resolution;
            using var output = new MemoryStream();
            using (SKDocument document = SKDocument.CreatePdf(output, new SKDocumentPdfMetadata { RasterDpi = layout.Resolution })
                ?? throw new InvalidOperationException("Skia could not start a PDF document"))
            {
                SKCanvas page = document.BeginPage(layout.ImageWidth * points, layout.ImageHeight * points);
                page.Scale(points);
                SkiaPainter.Paint(layout, page, background: true);
                document.EndPage();
                document.Close();
            }
            return output.ToArray();
        }
    }
}
