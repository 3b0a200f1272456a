using System;

namespace Vexlor.BarCode.Generation
{
    public sealed class CodablockParameters
    {
        private int _columns;
        private int _rows;
        private float _aspectRatio;

        /// <summary>Data characters per row; 0 chooses them from the aspect ratio.</summary>
        public int Columns
        {
            get => _columns;
            set => _columns = Guard.AutoOrInRange(value, 4, 62, nameof(Columns));
        }

        public int Rows
        {
            get => _rows;
            set => _rows = Guard.AutoOrInRange(value, 2, 44, nameof(Rows));
        }

        public float AspectRatio
        {
            get => _aspectRatio;
            set => _aspectRatio = Guard.Ratio(value, nameof(AspectRatio));
        }
    }

    public sealed class Code16KParameters
    {
        private float _aspectRatio;
        private int _quietZoneLeftCoef = 10;
        private int _quietZoneRightCoef = 1;

        public float AspectRatio
        {
            get => _aspectRatio;
            set => _aspectRatio = Guard.Ratio(value, nameof(AspectRatio));
        }

        /// <summary>The left quiet zone in module widths; the symbology requires at least 10.</summary>
        public int QuietZoneLeftCoef
        {
            get => _quietZoneLeftCoef;
            set => _quietZoneLeftCoef = Guard.AtLeast(value, 10, nameof(QuietZoneLeftCoef));
        }

        /// <summary>The right quiet zone in module widths; the symbology requires at least 1.</summary>
        public int QuietZoneRightCoef
        {
            get => _quietZoneRightCoef;
            set => _quietZoneRightCoef = Guard.AtLeast(value, 1, nameof(QuietZoneRightCoef));
        }
    }

    /// <summary>A GS1 composite symbol: a linear component with a two-dimensional one above it.</summary>
    public sealed class GS1CompositeBarParameters
    {
        private BaseEncodeType _linearComponentType = EncodeTypes.GS1Code128;

        /// <summary>The symbology of the linear component: one that carries GS1 data.</summary>
        public BaseEncodeType LinearComponentType
        {
            get => _linearComponentType;
            set
            {
                Guard.NotNull(value, nameof(LinearComponentType));
                if (!CanBeLinearComponent(value))
                    throw new ArgumentException($"{value.TypeName} cannot be the linear component of a composite symbol",
                        nameof(value));
                _linearComponentType = value;
            }
        }

        public TwoDComponentType TwoDComponentType { get; set; } = TwoDComponentType.Auto;
        public bool AllowOnlyGS1Encoding { get; set; } = true;
        public bool IsAllowOnlyGS1Encoding { get => AllowOnlyGS1Encoding; set => AllowOnlyGS1Encoding = value; }

        private static bool CanBeLinearComponent(BaseEncodeType type) =>
            type.Classification == BarcodeClassifications.Databar
            || type.Equals(EncodeTypes.GS1Code128) || type.Equals(EncodeTypes.EAN13) || type.Equals(EncodeTypes.EAN8)
            || type.Equals(EncodeTypes.UPCA) || type.Equals(EncodeTypes.UPCE);
    }
}
