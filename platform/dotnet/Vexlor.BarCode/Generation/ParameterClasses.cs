namespace Vexlor.BarCode.Generation
{
    // Parameter groups reached from the parameter tree; their settings join
    // as each group is bound in full.

    public sealed class CaptionParameters { }
    public sealed class ImageParameters { }
    public sealed class BorderParameters { }
    public sealed class Padding { }
    public sealed class CodetextParameters { }
    public sealed class PostalParameters { }
    public sealed class PatchCodeParameters { }
    public sealed class AustralianPostParameters { }
    public sealed class DataBarParameters { }
    public sealed class GS1CompositeBarParameters { }
    public sealed class CodablockParameters { }
    public sealed class DataMatrixParameters { }
    public sealed class Code16KParameters { }
    public sealed class DotCodeParameters { }
    public sealed class ITFParameters { }
    public sealed class Pdf417Parameters { }
    public sealed class QrParameters { }
    public sealed class SupplementParameters { }
    public sealed class MaxiCodeParameters { }
    public sealed class AztecParameters { }
    public sealed class Code128Parameters { }
    public sealed class CodabarParameters { }
    public sealed class CouponParameters { }
    public sealed class HanXinParameters { }
}
