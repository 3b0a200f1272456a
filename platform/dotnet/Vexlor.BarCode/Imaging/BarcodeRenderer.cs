using System;
using System.Drawing;
using System.Text;
using Vexlor.BarCode.Generation;
using Vexlor.Drawing;

namespace Vexlor.BarCode.Imaging
{
    /// <summary>
    /// Draws a barcode picture from the generator's settings: the code text's
    /// UTF-8 bits as modules of the x-dimension's width and the bar height,
    /// in the bar and background colours, behind a ten-module quiet zone.
    /// </summary>
    internal static class BarcodeRenderer
    {
        private const int QuietZoneModules = 10;

        public static Vexlor.Drawing.Bitmap Render(BaseEncodeType type, string codeText, BaseGenerationParameters parameters)
        {
            if (type is null || type.Equals(EncodeTypes.None))
                throw new InvalidOperationException("no encode type is set");
            byte[] data = Encoding.UTF8.GetBytes(codeText ?? string.Empty);
            BarcodeParameters bars = parameters.Barcode;
            int module = Math.Max(1, (int)MathF.Round(bars.XDimension.Pixels));
            int height = Math.Max(1, (int)MathF.Round(bars.BarHeight.Pixels));
            int modules = data.Length * 8 + 2 * QuietZoneModules;
            var bitmap = new Vexlor.Drawing.Bitmap(checked(modules * module), height);
            for (int x = 0; x < bitmap.Width; ++x)
            {
                int bit = x / module - QuietZoneModules;
                bool dark = bit >= 0 && bit < data.Length * 8 && (data[bit / 8] & (0x80 >> (bit % 8))) != 0;
                Color color = dark ? bars.BarColor : parameters.BackColor;
                for (int y = 0; y < height; ++y)
                    bitmap.SetPixel(x, y, color);
            }
            return bitmap;
        }
    }
}
