using ZXing;

namespace Vexlor.BarCode.Recognition.Execution
{
    /// <summary>
    /// The picture as the decoders see it, checking the read's budget at every
    /// row, whole picture and turned or cropped copy they take: a search given
    /// up at its timeout stops within a row of a linear scan or at the next
    /// binarization, instead of running its pass to the end.
    /// </summary>
    internal sealed class CheckedSource : LuminanceSource
    {
        private readonly LuminanceSource _inner;
        private readonly ReadBudget _budget;

        public CheckedSource(LuminanceSource inner, ReadBudget budget) : base(inner.Width, inner.Height)
        {
            _inner = inner;
            _budget = budget;
        }

        public override byte[] getRow(int y, byte[] row)
        {
            _budget.Check();
            return _inner.getRow(y, row);
        }

        public override byte[] Matrix
        {
            get
            {
                _budget.Check();
                return _inner.Matrix;
            }
        }

        public override bool CropSupported => _inner.CropSupported;

        public override LuminanceSource crop(int left, int top, int width, int height) =>
            Checked(() => _inner.crop(left, top, width, height));

        public override bool RotateSupported => _inner.RotateSupported;

        public override LuminanceSource rotateCounterClockwise() => Checked(_inner.rotateCounterClockwise);

        public override LuminanceSource rotateCounterClockwise45() => Checked(_inner.rotateCounterClockwise45);

        public override bool InversionSupported => _inner.InversionSupported;

        public override LuminanceSource invert() => Checked(_inner.invert);

        /// <summary>A derived picture (a copy of the whole, as often as not), made only while the read goes on.</summary>
        private CheckedSource Checked(System.Func<LuminanceSource> derive)
        {
            _budget.Check();
            return new CheckedSource(derive(), _budget);
        }
    }
}
