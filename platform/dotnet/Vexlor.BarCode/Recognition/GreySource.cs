using System;
using ZXing;

namespace Vexlor.BarCode.Recognition
{
    /// <summary>
    /// Grey levels, row by row, as ZXing.Net's decoders read them, over an array the caller keeps: a crop
    /// is a view of it. ZXing.Net's own sources of this kind each allocate a second array of the picture's
    /// size that they never use, and a read where nothing is found makes many samples.
    /// </summary>
    internal sealed class GreySource : LuminanceSource
    {
        private readonly byte[] _pixels;
        private readonly int _stride, _left, _top;

        public GreySource(byte[] pixels, int width, int height) : this(pixels, width, 0, 0, width, height)
        {
        }

        private GreySource(byte[] pixels, int stride, int left, int top, int width, int height) : base(width, height)
        {
            _pixels = pixels;
            _stride = stride;
            _left = left;
            _top = top;
        }

        public override byte[] getRow(int y, byte[] row)
        {
            if (y < 0 || y >= Height)
                throw new ArgumentException($"row {y} lies outside the picture");
            if (row == null || row.Length < Width)
                row = new byte[Width];
            Buffer.BlockCopy(_pixels, (_top + y) * _stride + _left, row, 0, Width);
            return row;
        }

        /// <summary>The grey levels of the whole picture: the array itself where it is no crop.</summary>
        public override byte[] Matrix
        {
            get
            {
                if (_left == 0 && _top == 0 && _stride == Width && _pixels.Length == Width * Height)
                    return _pixels;
                var matrix = new byte[Width * Height];
                for (int y = 0; y < Height; ++y)
                    Buffer.BlockCopy(_pixels, (_top + y) * _stride + _left, matrix, y * Width, Width);
                return matrix;
            }
        }

        public override bool CropSupported => true;

        public override LuminanceSource crop(int left, int top, int width, int height)
        {
            if (left < 0 || top < 0 || width < 0 || height < 0 || left + width > Width || top + height > Height)
                throw new ArgumentException("the crop does not fit within the picture");
            return new GreySource(_pixels, _stride, _left + left, _top + top, width, height);
        }

        public override bool RotateSupported => true;

        /// <summary>A copy turned a quarter counter-clockwise: the picture's first column is its last row.</summary>
        public override LuminanceSource rotateCounterClockwise()
        {
            var turned = new byte[Width * Height];
            for (int y = 0; y < Height; ++y)
            {
                int row = (_top + y) * _stride + _left;
                for (int x = 0; x < Width; ++x)
                    turned[(Width - 1 - x) * Height + y] = _pixels[row + x];
            }
            return new GreySource(turned, Height, Width);
        }

        public override bool InversionSupported => true;

        public override LuminanceSource invert() => new InvertedLuminanceSource(this);
    }
}
