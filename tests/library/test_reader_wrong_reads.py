"""The reader reports only symbols that are in the picture: pictures that once
read as something else, each drawn here (PIL, the generator, the zint tool)."""
import io
import random
import subprocess

import pytest
from PIL import Image, ImageDraw, ImageFilter, ImageOps

import vexlor.barcode as barcode
from gs1_digits import gs1_check

gen = barcode.generation
rec = barcode.barcoderecognition
E = gen.EncodeTypes
DT = rec.DecodeType


def png(image):
    out = io.BytesIO()
    image.save(out, "PNG")
    return out.getvalue()


def comb(bars):
    """A row of equal bars, as a Mailmark of all-zero data would be if it were one."""
    image = Image.new("L", (40 + 6 * bars, 140), 255)
    draw = ImageDraw.Draw(image)
    for i in range(bars):
        draw.rectangle([20 + 6 * i, 20, 22 + 6 * i, 119], fill=0)
    return png(image)


def ours(encode_type, text, pixels=None, turn=0, shrink=1, blur=0):
    with gen.BarcodeGenerator(encode_type, text) as generator:
        if pixels:
            generator.parameters.barcode.x_dimension.pixels = pixels
        out = io.BytesIO()
        generator.save(out, gen.BarCodeImageFormat.PNG)
    image = Image.open(io.BytesIO(out.getvalue())).convert("L")
    if turn:
        image = image.rotate(turn, resample=Image.BICUBIC, expand=True, fillcolor=255)
    if shrink != 1:
        image = image.resize((round(image.width * shrink), round(image.height * shrink)), Image.BILINEAR)
    if blur:
        image = image.filter(ImageFilter.GaussianBlur(blur))
    return png(image)


def one_above_the_other(*texts):
    """Code 128 symbols of the generator stacked with no space between their pictures."""
    pictures = [Image.open(io.BytesIO(ours(E.CODE128, text))) for text in texts]
    page = Image.new("L", (max(p.width for p in pictures), sum(p.height for p in pictures)), 255)
    for i, picture in enumerate(pictures):
        page.paste(picture, (0, sum(p.height for p in pictures[:i])))
    return png(page)


def zint(tmp_path, *args):
    path = tmp_path / "zint.png"
    subprocess.run(["zint", *args, "-o", str(path)], check=True, capture_output=True, timeout=60)
    return path.read_bytes()


def read(data, decode_type=DT.ALL_SUPPORTED_TYPES, preset=None, checksum=None):
    with rec.BarCodeReader(io.BytesIO(data), decode_type) as reader:
        if preset:
            reader.quality_settings = getattr(rec.QualitySettings, preset)
        if checksum is not None:
            reader.barcode_settings.checksum_validation = checksum
        return list(reader.read_bar_codes())


def names_and_texts(results):
    return [(r.code_type_name, r.code_text) for r in results]


@pytest.mark.parametrize("bars", [66, 78])
@pytest.mark.parametrize("decode_type", [DT.ALL_SUPPORTED_TYPES, DT.MAILMARK])
def test_a_comb_of_equal_bars_reads_as_nothing(bars, decode_type):
    assert read(comb(bars), decode_type) == []


# (how the picture is drawn, preset, what it holds)
ONLY_THE_SYMBOL = {
    # Once a one-digit 2 of 5 symbol beside or instead of the matrix symbol it lay in.
    "qr": (lambda tmp: ours(E.QR, "A999123413"), None, [("QR", "A999123413")]),
    "han xin": (lambda tmp: ours(E.HAN_XIN, ",d/pV/!:/AL*GZg%vo"), None, [("HanXin", ",d/pV/!:/AL*GZg%vo")]),
    "zint han xin": (lambda tmp: zint(tmp, "-b", "116", "-d", "1234567890123", "--scale=1", "--quietzones"), None,
                     [("HanXin", "1234567890123")]),
    "qr turned": (lambda tmp: ours(E.QR, "98228363362418003167833997967028", 6, 270), None,
                  [("QR", "98228363362418003167833997967028")]),
    "qr turned, high quality": (
        lambda tmp: ours(E.QR, "S8CLM2PHSTMUTWY34VUU2XP40IGO8EW0G4HAIGXX7118JSCTT6FO6T0PSWWIRJO19", 4, 270),
        "high_quality", [("QR", "S8CLM2PHSTMUTWY34VUU2XP40IGO8EW0G4HAIGXX7118JSCTT6FO6T0PSWWIRJO19")]),
    "micro pdf417, high quality": (lambda tmp: ours(E.MICRO_PDF417, "EAEL2KXQHR05TYZOGH56CZOEFT2I3I99WKPW8V", 4),
                                   "high_quality", [("MicroPdf417", "EAEL2KXQHR05TYZOGH56CZOEFT2I3I99WKPW8V")]),
    # Two digits alone: zint leaves out the FNC1 that tells plain data from GS1 data.
    "dot code of two digits": (lambda tmp: ours(E.DOT_CODE, "45", 8), None, [("DotCode", "45")]),
    # Codablock-F upside down: its Code 128 rows read, one by one: they are no symbols of their own.
    "codablock-f rows": (lambda tmp: ours(E.CODABLOCK_F, "O4JRZ24ABM57ILP5UWMNGG0V4I68YTLIQ89S9F3Q3NI89V", 3, 180),
                         None, None),
    # Only the first of its two rows reads: rules part it from the other, so it is a row, not a Code 128 symbol.
    "codablock-f row": (lambda tmp: ours(E.CODABLOCK_F, "IXUP", 2, shrink=0.8, blur=0.6), None, None),
    # Lines at a slant leave the symbol through its top or bottom and read part of it.
    "msi at a slant": (lambda tmp: ours(E.MSI, "55007721", 3, 3), None, [("MSI", "55007721")]),
    # Their regions grow into each other, but lines apart read them: two symbols, not one read two ways.
    "two code 128 one above the other": (lambda tmp: one_above_the_other("LABEL-ONE-1", "LABEL-TWO-2"), None,
                                         [("Code128", "LABEL-ONE-1"), ("Code128", "LABEL-TWO-2")]),
    # Six digits whose last is no GS1 check digit are no ITF-6.
    "interleaved 2 of 5 of six digits": (lambda tmp: ours(E.INTERLEAVED_2OF_5, "272879"), None,
                                         [("Interleaved2of5", "272879")]),
    # Binding bars across the bars' top and bottom are no rules between rows.
    "zint code 128 with binding bars": (lambda tmp: zint(tmp, "-b", "20", "-d", "Code 128 bound", "--bind", "--border=2"),
                                        None, [("Code128", "Code 128 bound")]),
}


@pytest.mark.parametrize("case", ONLY_THE_SYMBOL)
def test_only_the_symbol_drawn_is_reported(tmp_path, case):
    draw, preset, expected = ONLY_THE_SYMBOL[case]
    found = names_and_texts(read(draw(tmp_path), preset=preset))
    if expected is None:
        assert all(name == "CodablockF" for name, _ in found), found
    else:
        assert sorted(found) == expected


CODE11_NO_CHECKS = ["-b", "1", "--vers=2", "-d", "07620994148283", "--scale=1.5", "--quietzones"]


@pytest.mark.parametrize("checksum, text, checks, confidence", [
    # The last digit equals the check digit of those before it, but past ten characters a lone
    # check digit is no layout Code 11 has: all fourteen digits are data.
    (None, "07620994148283", "", rec.BarCodeConfidence.MODERATE),
    (rec.ChecksumValidation.OFF, "07620994148283", "", rec.BarCodeConfidence.MODERATE),
    # Asked to find checks, there is no layout whose checks hold.
    (rec.ChecksumValidation.ON, None, None, None),
])
def test_code11_keeps_a_digit_that_only_looks_like_a_check(tmp_path, checksum, text, checks, confidence):
    results = read(zint(tmp_path, *CODE11_NO_CHECKS), DT.CODE11, checksum=checksum)
    if text is None:
        assert results == []
        return
    [result] = results
    assert (result.code_text, result.extended.one_d.check_sum, result.confidence) == (text, checks, confidence)


@pytest.mark.parametrize("checksum, text, checks, confidence", [
    # Drawn with its check digit (one up to ten characters): taken apart, but it might have been data.
    (None, "123-45", "CHECK", rec.BarCodeConfidence.MODERATE),
    (rec.ChecksumValidation.ON, "123-45", "CHECK", rec.BarCodeConfidence.STRONG),
    (rec.ChecksumValidation.OFF, "123-45CHECK", "", rec.BarCodeConfidence.MODERATE),
])
def test_code11_check_digits_are_reported_apart(checksum, text, checks, confidence):
    [plain] = read(ours(E.CODE11, "123-45"), DT.CODE11, checksum=rec.ChecksumValidation.OFF)
    check = plain.code_text[len("123-45"):]
    assert len(check) == 1
    [result] = read(ours(E.CODE11, "123-45"), DT.CODE11, checksum=checksum)
    assert (result.code_text, result.extended.one_d.check_sum, result.confidence) == (
        text.replace("CHECK", check), checks.replace("CHECK", check), confidence)


@pytest.mark.parametrize("source", ["zint", "ours"])
def test_maxicode_is_reported_once_with_its_region(tmp_path, source):
    text = "MaxiCode 42 once"
    data = zint(tmp_path, "-b", "57", "-d", text, "--scale=3") if source == "zint" else ours(E.MAXI_CODE, text, 6)
    picture = Image.open(io.BytesIO(data)).convert("L")
    left, top, right, bottom = picture.point(lambda v: 255 if v < 128 else 0).getbbox()
    results = read(data)
    assert names_and_texts(results) == [("MaxiCode", text)]
    box = results[0].region.rectangle
    assert (box.x, box.y) == pytest.approx((left, top), abs=3)
    assert (box.x + box.width, box.y + box.height) == pytest.approx((right, bottom), abs=3)



@pytest.mark.parametrize("turn", [0, 180, 5])
def test_a_compact_pdf417_has_its_region(turn):
    # The library places no corner on a compact symbol's right side (it has no stop pattern).
    with gen.BarcodeGenerator(E.PDF417, "Compact region 42") as generator:
        generator.parameters.barcode.pdf417.truncate = True
        out = io.BytesIO()
        generator.save(out, gen.BarCodeImageFormat.PNG)
    picture = Image.open(io.BytesIO(out.getvalue())).convert("L")
    picture = picture.rotate(turn, resample=Image.BICUBIC, expand=True, fillcolor=255)
    left, top, right, bottom = picture.point(lambda v: 255 if v < 128 else 0).getbbox()
    results = read(png(picture), DT.COMPACT_PDF417)
    assert names_and_texts(results) == [("CompactPdf417", "Compact region 42")]
    corners = results[0].region.points
    assert all(left - 3 <= p.x <= right + 3 and top - 3 <= p.y <= bottom + 3 for p in corners)
    box = results[0].region.rectangle
    assert (box.width, box.height) == pytest.approx((right - left, bottom - top), abs=4)


def pdf417(text, truncate, pale=False, moved=(0, 0, 0, 0)):
    """Our PDF417 (or Compact PDF417) on pale paper, or in perspective: its left edge's top and bottom moved
    right, its right edge's bottom and top moved down, by those fractions of the picture."""
    with gen.BarcodeGenerator(E.PDF417, text) as generator:
        generator.parameters.barcode.pdf417.truncate = truncate
        out = io.BytesIO()
        generator.save(out, gen.BarCodeImageFormat.PNG)
    symbol = Image.open(io.BytesIO(out.getvalue())).convert("L")
    picture = Image.new("L", (symbol.width + 40, symbol.height + 80), 255)
    picture.paste(symbol, (20, 40))
    if pale:
        picture = picture.point(lambda v: 119 + (180 - 119) * v // 255)
    w, h = picture.size
    top_left, bottom_left, bottom_right, top_right = moved
    # The source's corners of the output's upper left, lower left, lower right and upper right.
    quad = (top_left * w, 0, bottom_left * w, h, w, h + bottom_right * h, w, top_right * h)
    return png(picture.transform((w, h), Image.QUAD, quad, Image.BICUBIC, fillcolor=255))


@pytest.mark.parametrize("text, pale, moved", [
    # On pale paper the sample's white margin once set the threshold above the paper: all dark.
    ("Compact or not", True, (0, 0, 0, 0)),
    # In perspective the rows are not square to the left edge: lines square to it once left the
    # rows through the top or bottom and ended anywhere.
    ("Vexlor PDF417 0042", False, (0, 0.06, 0.04, 0.04)),
    ("Vexlor PDF417 0042", False, (0.08, 0, 0, 0)),
    ("Vexlor PDF417 0042", False, (0, 0.05, 0.05, 0)),
    ("PDF417 0042", False, (0, 0.08, 0.08, 0)),
])
@pytest.mark.parametrize("truncate", [False, True])
def test_compact_pdf417_is_told_on_pale_paper_and_in_perspective(truncate, text, pale, moved):
    name = "CompactPdf417" if truncate else "Pdf417"
    assert names_and_texts(read(pdf417(text, truncate, pale, moved))) == [(name, text)]


def test_a_turned_ean13_is_not_also_a_upca_of_another_text():
    """zxing-cpp, trying the picture turned, read two lines of this EAN-13 as a UPC-A whose mod-10
    check happens to hold: the EAN-13, read along many times the lines, stands alone."""
    picture = Image.open(io.BytesIO(ours(E.EAN13, "590123412345")))
    framed = Image.new("L", (picture.width + 24, picture.height + 24), 255)
    framed.paste(picture, (12, 12))
    turned = framed.rotate(92.72, resample=Image.BICUBIC, expand=True, fillcolor=255)
    assert names_and_texts(read(png(turned), preset="high_quality")) == [("EAN13", "5901234123457")]


def databar(encode_type, text, composite=None, two_d=gen.TwoDComponentType.CC_A, inverted=False):
    """A DataBar symbol, alone or as the linear part of a composite, framed in paper (dark once inverted)."""
    if composite:
        generator = gen.BarcodeGenerator(E.GS1_COMPOSITE_BAR, f"{text}|{composite}")
        generator.parameters.barcode.gs1_composite_bar.linear_component_type = encode_type
        generator.parameters.barcode.gs1_composite_bar.two_d_component_type = two_d
    else:
        generator = gen.BarcodeGenerator(encode_type, text)
    with generator:
        out = io.BytesIO()
        generator.save(out, gen.BarCodeImageFormat.PNG)
    picture = ImageOps.expand(Image.open(io.BytesIO(out.getvalue())).convert("L"), 30, fill=255)
    return png(ImageOps.invert(picture) if inverted else picture)


# Light on dark and read backwards, each of these (two halves swapped) once passed the check as another number.
@pytest.mark.parametrize("text, composite, two_d", [
    ("03612345678904", "(11)990102(10)LOT", gen.TwoDComponentType.CC_A),
    ("03612345678904", None, None),
    ("40875602262570", None, None),
    ("01152449390927", "(10)LOT441", gen.TwoDComponentType.CC_B),
])
@pytest.mark.parametrize("inverted", [False, True])
@pytest.mark.parametrize("decode_type", ["ALL_SUPPORTED_TYPES", "DATABAR_OMNI_DIRECTIONAL"])
def test_databar_omni_reads_as_drawn_light_on_dark_too(text, composite, two_d, inverted, decode_type):
    picture = databar(E.DATABAR_OMNI_DIRECTIONAL, text, composite, two_d, inverted)
    # Under every type a composite reads whole; asked for DataBar alone, its linear part.
    expected = ("GS1CompositeBar", f"{text}|{composite}") if composite and decode_type == "ALL_SUPPORTED_TYPES" \
        else ("DatabarOmniDirectional", text)
    assert names_and_texts(read(picture, getattr(DT, decode_type))) == [expected]


@pytest.mark.parametrize("encode_type", [E.DATABAR_OMNI_DIRECTIONAL, E.DATABAR_TRUNCATED, E.DATABAR_STACKED,
                                         E.DATABAR_STACKED_OMNI_DIRECTIONAL, E.DATABAR_LIMITED])
def test_databar_light_on_dark_reads_as_drawn_or_not_at_all(encode_type):
    """Random numbers drawn light on dark, half of them under a composite's 2D part."""
    draw = random.Random(f"databar-{encode_type}")
    for _ in range(40):
        lead = draw.choice("01") if encode_type == E.DATABAR_LIMITED else draw.choice("0123456789")
        text = gs1_check(lead + "".join(draw.choice("0123456789") for _ in range(12)))
        composite = draw.choice([None, f"(10)LOT{draw.randrange(1000)}"])
        two_d = draw.choice([gen.TwoDComponentType.CC_A, gen.TwoDComponentType.CC_B])
        results = read(databar(encode_type, text, composite, two_d, inverted=True))
        assert all(r.code_text in (text, f"{text}|{composite}") for r in results), (text, composite, results)
