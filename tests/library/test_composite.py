"""GS1 composite symbols read as one symbol: the linear component and the 2D
component above it (CC-A, CC-B or CC-C) joined, the code text in the form the
generator takes ("linear|2D"), each component's own checks vouching for its part."""
import io
import pathlib
import random
import string

import pytest
from PIL import Image

import vexlor.barcode as barcode
from gs1_digits import gs1_check

gen = barcode.generation
rec = barcode.barcoderecognition
E = gen.EncodeTypes
DT = rec.DecodeType
CC = gen.TwoDComponentType


def drawn(linear, text, cc=CC.AUTO):
    with gen.BarcodeGenerator(E.GS1_COMPOSITE_BAR, text) as generator:
        composite = generator.parameters.barcode.gs1_composite_bar
        composite.linear_component_type = getattr(E, linear)
        composite.two_d_component_type = cc
        out = io.BytesIO()
        generator.save(out, gen.BarCodeImageFormat.PNG)
    return out.getvalue()


def results(png, decode_type=DT.GS1_COMPOSITE_BAR):
    with rec.BarCodeReader(io.BytesIO(png), decode_type) as reader:
        return list(reader.read_bar_codes())


def texts(png, decode_type=DT.GS1_COMPOSITE_BAR):
    return [(r.code_type_name, r.code_text) for r in results(png, decode_type)]


def png_of(image):
    out = io.BytesIO()
    image.save(out, "PNG")
    return out.getvalue()


# linear type, code text as read, 2D component asked for, the 2D component's decode type
CASES = [
    ("EAN13", "3312345678903|(99)1234-abcd", CC.CC_A, "MICRO_PDF417"),
    ("EAN8", "12345670|(21)A12345678", CC.CC_A, "MICRO_PDF417"),
    ("UPCA", "614141000036|(10)LOT42", CC.CC_B, "MICRO_PDF417"),
    ("UPCE", "06543217|(21)12345678", CC.CC_A, "MICRO_PDF417"),
    ("GS1_CODE_128", "(01)03812345678908|(10)ABC123", CC.CC_A, "MICRO_PDF417"),
    ("GS1_CODE_128", "(01)03812345678908(10)X1|(21)abc-123(240)PART 7", CC.CC_B, "MICRO_PDF417"),
    ("GS1_CODE_128", "(01)03812345678908|(10)ABC123(99)" + "S" * 60, CC.CC_C, "PDF417"),
    # The date and lot method: a date and the lot number after it; a date alone; a lot alone.
    ("DATABAR_OMNI_DIRECTIONAL", "03612345678904|(11)990102(10)LOT", CC.CC_A, "MICRO_PDF417"),
    ("DATABAR_LIMITED", "03512345678907|(17)010200", CC.CC_A, "MICRO_PDF417"),
    ("DATABAR_EXPANDED_STACKED", "(01)93712345678904(10)ABCDEFGHIJKL|(10)LOT7(21)x9", CC.CC_B, "MICRO_PDF417"),
    ("DATABAR_STACKED", "03412345678900|(17)311231(3103)001234", CC.CC_B, "MICRO_PDF417"),
    # The AI 90 method: alphanumeric with (21) after it; capitals with (21); digits with (8004); a number
    # past 30 or a letter outside the common sixteen, written in full.
    ("DATABAR_EXPANDED", "(01)93712345678904(3103)001234|(90)3N1234ABC(21)12345", CC.CC_A, "MICRO_PDF417"),
    ("DATABAR_STACKED_OMNI_DIRECTIONAL", "03412345678900|(90)ABCD1234(21)XYZ", CC.CC_A, "MICRO_PDF417"),
    ("DATABAR_OMNI_DIRECTIONAL", "03612345678904|(90)12B34567(8004)123456", CC.CC_A, "MICRO_PDF417"),
    ("DATABAR_OMNI_DIRECTIONAL", "03612345678904|(90)999XQQQQ", CC.CC_B, "MICRO_PDF417"),
    ("GS1_CODE_128", "(01)03812345678908|(90)A", CC.CC_A, "MICRO_PDF417"),
]


@pytest.mark.parametrize("linear,text,cc,two_d", CASES, ids=[f"{c[0]}-{c[2].name}-{i}" for i, c in enumerate(CASES)])
def test_a_composite_reads_as_one_symbol_with_both_components(linear, text, cc, two_d):
    png = drawn(linear, text, cc)
    found = results(png)
    assert [(r.code_type_name, r.code_text) for r in found] == [("GS1CompositeBar", text)]
    one_d, two_d_text = text.split("|")
    composite = found[0].extended.gs1_composite_bar
    assert not composite.is_empty
    assert (composite.one_d_code_text, composite.two_d_code_text) == (one_d, two_d_text)
    assert composite.two_d_type == getattr(DT, two_d)
    # DataBar's truncated and stacked omnidirectional forms are told from the others by their height.
    assert composite.one_d_type in {"DATABAR_TRUNCATED": (DT.DATABAR_TRUNCATED, DT.DATABAR_OMNI_DIRECTIONAL),
                                    "DATABAR_STACKED_OMNI_DIRECTIONAL": (DT.DATABAR_STACKED_OMNI_DIRECTIONAL,
                                                                         DT.DATABAR_STACKED)}.get(linear, (getattr(DT, linear),))
    # The region covers both components: from the 2D component's top to the linear one's bars.
    with Image.open(io.BytesIO(png)) as image:
        grey = image.convert("L")
        rows = [y for y in range(grey.height) if min(grey.crop((0, y, grey.width, y + 1)).getdata()) < 128]
    ys = [p.y for p in found[0].region.points]
    assert min(ys) <= rows[0] + 2 and max(ys) >= rows[0] + (rows[-1] - rows[0]) * 0.6
    # Asked for every type, the linear component does not stand beside it.
    assert texts(png, DT.ALL_SUPPORTED_TYPES) == [("GS1CompositeBar", text)]


TURNED = [
    ("DATABAR_OMNI_DIRECTIONAL", "03612345678904|(11)990102(10)LOT", CC.CC_A, 180, False),
    ("GS1_CODE_128", "(01)03812345678908|(10)ABC123", CC.CC_B, 180, False),
    # An EAN/UPC symbol's region is upright: at a slant its top corner reaches up beside the 2D component.
    ("EAN13", "3312345678903|(99)1234-abcd", CC.CC_A, 10, False),
    ("UPCA", "614141000036|(10)LOT42", CC.CC_B, -15, False),
    # zxing-cpp reads a linear symbol turned a quarter round only when asked to try harder.
    ("EAN13", "3312345678903|(99)1234-abcd", CC.CC_A, 90, True),
    ("GS1_CODE_128", "(01)03812345678908|(10)ABC123(21)" + "Q" * 20, CC.CC_C, 270, True),
]


@pytest.mark.parametrize("linear,text,cc,turn,harder", TURNED)
def test_a_turned_composite_reads(linear, text, cc, turn, harder):
    with Image.open(io.BytesIO(drawn(linear, text, cc))) as image:
        turned = image.convert("L").rotate(turn, expand=True, fillcolor=255, resample=Image.BILINEAR)
        bigger = Image.new("L", (turned.width + 80, turned.height + 80), 255)
        bigger.paste(turned, (40, 40))
    with rec.BarCodeReader(io.BytesIO(png_of(bigger)), DT.GS1_COMPOSITE_BAR) as reader:
        if harder:
            reader.quality_settings = rec.QualitySettings.high_quality
        assert [(r.code_type_name, r.code_text) for r in reader.read_bar_codes()] == [("GS1CompositeBar", text)]


def test_a_large_cc_c_reads():
    # At three pixels a module the PDF417 comes from ZXing.Net's decoder, whose bytes are its text's.
    text = "(01)03812345678908|(10)ABC123(99)" + "S" * 40
    with Image.open(io.BytesIO(drawn("GS1_CODE_128", text, CC.CC_C))) as image:
        grey = image.convert("L")
        page = Image.new("L", (grey.width + 60, grey.height + 60), 255)
        page.paste(grey, (30, 30))
        page = page.resize((page.width * 3, page.height * 3), Image.NEAREST)
    assert texts(png_of(page)) == [("GS1CompositeBar", text)]


@pytest.mark.parametrize("linear,text,cc", [("EAN13", "3312345678903|(99)1234-abcd", CC.CC_A),
                                            ("GS1_CODE_128", "(01)03812345678908|(10)ABC123(21)XYZ", CC.CC_B)])
def test_a_light_composite_on_dark_ground_reads(linear, text, cc):
    with Image.open(io.BytesIO(drawn(linear, text, cc))) as image:
        grey = image.convert("L")
        page = Image.new("L", (grey.width + 60, grey.height + 60), 255)
        page.paste(grey, (30, 30))
    assert texts(png_of(page.point(lambda v: 255 - v))) == [("GS1CompositeBar", text)]


def without_2d_component(png):
    """The picture with the 2D component's rows painted white."""
    with Image.open(io.BytesIO(png)) as image:
        grey = image.convert("L")
    rows = [y for y in range(grey.height) if min(grey.crop((0, y, grey.width, y + 1)).getdata()) < 128]
    # The 2D component's rows are the top of the picture's ink, a few pixels each.
    grey.paste(255, (0, 0, grey.width, rows[0] + 10))
    return png_of(grey)


def test_a_linear_component_without_its_2d_component_reads_as_itself_only():
    png = without_2d_component(drawn("EAN13", "331234567890|(99)1234-abcd", CC.CC_A))
    assert texts(png) == []
    assert texts(png, DT.ALL_SUPPORTED_TYPES) == [("EAN13", "3312345678903")]


def test_a_micro_pdf417_above_a_linear_symbol_is_no_composite():
    with gen.BarcodeGenerator(E.MICRO_PDF417, "(10)ABC123 not a CC") as generator:
        out = io.BytesIO()
        generator.save(out, gen.BarCodeImageFormat.PNG)
    with gen.BarcodeGenerator(E.EAN13, "331234567890") as generator:
        generator.parameters.barcode.x_dimension.point = 1.5
        ean = io.BytesIO()
        generator.save(ean, gen.BarCodeImageFormat.PNG)
    with Image.open(out) as micro, Image.open(ean) as linear:
        page = Image.new("L", (max(micro.width, linear.width) + 20, micro.height + linear.height + 30), 255)
        page.paste(micro.convert("L"), (10, 0))
        page.paste(linear.convert("L"), (10, micro.height + 16))
    png = png_of(page)
    assert texts(png) == []
    assert sorted(texts(png, DT.ALL_SUPPORTED_TYPES)) == [("EAN13", "3312345678903"),
                                                          ("MicroPdf417", "(10)ABC123 not a CC")]


# ---- round trip: random GS1 texts over the linear types and the 2D components -----------------------


def chars(rng, alphabet, low, high):
    return "".join(rng.choice(alphabet) for _ in range(rng.randint(low, high)))


def date(rng):
    return f"{rng.randint(0, 99):02d}{rng.randint(1, 12):02d}{rng.randint(0, 28):02d}"


def two_d(rng):
    upper = string.ascii_uppercase + string.digits
    return rng.choice([
        lambda: "(10)" + chars(rng, upper, 1, 12),
        lambda: f"(11){date(rng)}(10)" + chars(rng, upper, 1, 8),
        lambda: f"(17){date(rng)}(21)" + chars(rng, string.ascii_letters + string.digits + "-./", 1, 8),
        lambda: f"(90){rng.randint(1, 999)}{rng.choice(string.ascii_uppercase)}" + chars(rng, upper, 0, 8)
        + rng.choice(["", "(21)" + chars(rng, upper, 1, 6), "(8004)9" + chars(rng, string.digits, 1, 8)]),
        lambda: "(21)" + chars(rng, string.ascii_letters + string.digits + "!%&*+-./:;<=>?_", 1, 12),
        lambda: f"(3103){rng.randint(0, 999999):06d}(15){date(rng)}",
    ])()


LINEAR = {
    # An EAN-13 starting with 0 is a UPC-A, and reads as one.
    "EAN13": lambda r: gs1_check(str(r.randint(1, 9)) + "".join(r.choice(string.digits) for _ in range(11))),
    "EAN8": lambda r: gs1_check("".join(r.choice(string.digits) for _ in range(7))),
    "UPCA": lambda r: gs1_check("".join(r.choice(string.digits) for _ in range(11))),
    "GS1_CODE_128": lambda r: "(01)" + gs1_check("".join(r.choice(string.digits) for _ in range(13))),
    "DATABAR_OMNI_DIRECTIONAL": lambda r: gs1_check("".join(r.choice(string.digits) for _ in range(13))),
    "DATABAR_LIMITED": lambda r: gs1_check(r.choice("01") + "".join(r.choice(string.digits) for _ in range(12))),
    "DATABAR_EXPANDED": lambda r: "(01)" + gs1_check("".join(r.choice(string.digits) for _ in range(13)))
    + f"(3103){r.randint(0, 99999):06d}",
}

ROUND_TRIP = [(linear, cc) for linear in LINEAR for cc in (CC.CC_A, CC.CC_B)] + [("GS1_CODE_128", CC.CC_C)]


@pytest.mark.parametrize("linear,cc", ROUND_TRIP, ids=[f"{l}-{c.name}" for l, c in ROUND_TRIP])
def test_what_is_read_draws_the_same_composite_again(linear, cc):
    rng = random.Random(f"composite {linear} {cc.name}")
    for _ in range(2):
        text = LINEAR[linear](rng) + "|" + two_d(rng)
        try:
            first = drawn(linear, text, cc)
        except Exception as refused:  # a 2D text too long for the component asked for
            assert "cannot encode" in str(refused)
            continue
        found = texts(first)
        assert found == [("GS1CompositeBar", text)]
        assert drawn(linear, found[0][1], cc) == first


# ---- another encoder's composites -----------------------------------------------------------------

PICTURES = pathlib.Path(__file__).parent / "pictures"

# bwip-js's drawings (put on white with a quiet zone): its own choice of the 2D component unless named.
BWIP = [
    ("ean13_cc_a", "3312345678903|(99)1234-abcd"),
    ("upce_cc_a", "06543217|(21)12345678"),
    ("gs1_128_cc_b", "(01)03812345678908|(21)abcdefghijklmnopqrst(240)1234567890ABCD"),
    ("gs1_128_cc_c", "(01)03812345678908|(10)ABC123(99)" + "S" * 80 + "(98)" + "X" * 40),
    ("databar_limited_cc_a", "03512345678907|(21)abcdef12345"),
    ("databar_cc_a_ai90", "03612345678904|(90)12B34567(8004)123456"),
    ("databar_expanded_stacked_cc_a", "(01)93712345678904(10)ABCDEFGHIJKL|(11)010203(21)x9"),
]


@pytest.mark.parametrize("name,text", BWIP, ids=[name for name, _ in BWIP])
def test_another_encoders_composite_reads(name, text):
    png = (PICTURES / f"composite_bwip_{name}.png").read_bytes()
    assert texts(png) == [("GS1CompositeBar", text)]
