"""Four-state postal symbols at any bar pitch, not only a whole number of pixels
(resampled by Pillow, and another encoder's 6.6 px a bar), turned a quarter, and
one above another; DataBar Expanded
symbols side by side and in strong perspective, from our generator and from
bwip-js (its drawings stored in pictures/, put on white: bwip-js's onecode,
royalmail, kix, auspost and postnet at scale 2, databarexpanded at scale 2)."""
import io
import pathlib
import subprocess

import numpy
import pytest
from PIL import Image, ImageDraw, ImageOps

import vexlor.barcode as barcode
from refcount_marks import numpy_grows_refcount

gen = barcode.generation
rec = barcode.barcoderecognition
DT = rec.DecodeType

PICTURES = pathlib.Path(__file__).parent / "pictures"
FACTORS = [0.6, 0.75, 0.85, 0.9, 1.1, 1.25]


def drawn(encode_type, text):
    with gen.BarcodeGenerator(getattr(gen.EncodeTypes, encode_type), text) as generator:
        out = io.BytesIO()
        generator.save(out, gen.BarCodeImageFormat.PNG)
    return Image.open(io.BytesIO(out.getvalue())).convert("L")


def stored(name):
    with Image.open(PICTURES / f"{name}.png") as picture:
        return picture.convert("L")


def framed(picture, margin=20):
    page = Image.new("L", (picture.width + 2 * margin, picture.height + 2 * margin), 255)
    page.paste(picture, (margin, margin))
    return page


def png(picture):
    out = io.BytesIO()
    picture.save(out, "PNG")
    return out.getvalue()


def found(picture, decode_type=None):
    """(type name, text, region's left, right) of each symbol read, left to right."""
    with rec.BarCodeReader(io.BytesIO(png(picture)), *([decode_type] if decode_type else [])) as reader:
        results = [(r.code_type_name, r.code_text, r.region.rectangle) for r in reader.read_bar_codes()]
    return sorted((name, text, box.x, box.x + box.width) for name, text, box in results)


def resampled(picture, factor):
    return picture.resize((round(picture.width * factor), round(picture.height * factor)), Image.BILINEAR)


# ---- four-state symbols at any bar pitch ------------------------------------------------------

# (drawing: our encode type or a stored bwip-js picture, text drawn, decode type, text read)
POSTAL = [
    ("ONE_CODE", "0123456709498765432101234567891", DT.ONE_CODE, "0123456709498765432101234567891"),
    ("ONE_CODE", "01234567094987654321-012345678", DT.ONE_CODE, "01234567094987654321012345678"),
    ("ONE_CODE", "44123456789012345678", DT.ONE_CODE, "44123456789012345678"),
    ("RM4SCC", "SN34RD1A", DT.RM4SCC, "SN34RD1A"),
    ("DUTCH_KIX", "2500GG30250", DT.DUTCH_KIX, "2500GG30250"),
    ("AUSTRALIA_POST", "5956439111ABA 9", DT.AUSTRALIA_POST, "5956439111ABA 9"),
    ("MAILMARK", "41E98765412345678SW1A1AA3B", DT.MAILMARK, "41E98765412345678SW1A1AA3B"),
    ("POSTNET", "12345678901", DT.POSTNET, "12345678901"),
    ("PLANET", "1234567890123", DT.PLANET, "1234567890123"),
    ("postal_bwip_onecode", None, DT.ONE_CODE, "0123456709498765432101234567891"),
    ("postal_bwip_royalmail", None, DT.RM4SCC, "SN34RD1A"),
    ("postal_bwip_kix", None, DT.DUTCH_KIX, "2500GG30250"),
    ("postal_bwip_auspost", None, DT.AUSTRALIA_POST, "5956439111ABA 9"),
    ("postal_bwip_postnet", None, DT.POSTNET, "12345678901"),
]


def postal_picture(drawing, text):
    return drawn(drawing, text) if text is not None else stored(drawing)


@pytest.mark.parametrize("factor", [1.0] + FACTORS)
@pytest.mark.parametrize("drawing, text, decode_type, expected", POSTAL,
                         ids=[f"{d}-{t or ''}"[:40] for d, t, _, _ in POSTAL])
def test_a_four_state_symbol_reads_at_any_bar_pitch(drawing, text, decode_type, expected, factor):
    picture = framed(resampled(postal_picture(drawing, text), factor))
    assert [(name, read) for name, read, _, _ in found(picture, decode_type)] == [(decode_type.type_name, expected)]


@pytest.mark.parametrize("drawing, text", [("ONE_CODE", "0123456709498765432101234567891"),
                                           ("postal_bwip_onecode", None)])
@pytest.mark.parametrize("factor", [1.0, 0.85, 1.1])
def test_an_intelligent_mail_symbol_upside_down_reads_and_alone_among_every_type(drawing, text, factor):
    picture = framed(resampled(postal_picture(drawing, text), factor).rotate(180))
    assert [(name, read) for name, read, _, _ in found(picture)] == [("OneCode", "0123456709498765432101234567891")]


# A symbol with a check reads turned a quarter either way (KIX, with none, is read upright only).
CHECKED = [row for row in POSTAL if row[2] != DT.DUTCH_KIX]


@pytest.mark.parametrize("turn", [90, 270])
@pytest.mark.parametrize("drawing, text, decode_type, expected", CHECKED,
                         ids=[f"{d}-{t or ''}"[:40] for d, t, _, _ in CHECKED])
def test_a_four_state_symbol_turned_a_quarter_reads(drawing, text, decode_type, expected, turn):
    picture = framed(resampled(postal_picture(drawing, text), 0.85).rotate(turn, expand=True, fillcolor=255))
    assert [(name, read) for name, read, _, _ in found(picture, decode_type)] == [(decode_type.type_name, expected)]


@pytest.mark.parametrize("turn", [0, 90])
def test_four_state_symbols_one_above_another_read_each_in_its_place(turn):
    """Their bars' columns overlap: each bar's extent is its own symbol's, not both."""
    upper, lower = postal_picture("ONE_CODE", "0123456709498765432101234567891"), stored("postal_bwip_royalmail")
    page = Image.new("L", (max(upper.width, lower.width) + 40, upper.height + lower.height + 60), 255)
    page.paste(upper, (20, 20))
    page.paste(lower, (60, 40 + upper.height))
    read = found(framed(page.rotate(turn, expand=True, fillcolor=255)))
    assert [(name, text) for name, text, _, _ in read] == [("OneCode", "0123456709498765432101234567891"),
                                                           ("RM4SCC", "SN34RD1A")]


def bar_columns(picture):
    """Where each bar of a row of bars starts and ends (columns with ink)."""
    ink = (numpy.asarray(picture) < 128).any(axis=0)
    edges = numpy.flatnonzero(numpy.diff(numpy.concatenate(([0], ink.astype(int), [0]))))
    return list(zip(edges[::2], edges[1::2]))


@numpy_grows_refcount
@pytest.mark.parametrize("bar", [0, 7, 21, 32, 50, 64])
@pytest.mark.parametrize("end", ["top", "bottom"])
def test_an_intelligent_mail_symbol_with_a_bar_cut_short_reads_right_or_not_at_all(bar, end):
    """One bar's ascender or descender gone changes one bit of a character: the character's pattern, or
    else the frame check, tells, and nothing else is read in its place."""
    picture = drawn("ONE_CODE", "0123456709498765432101234567891")
    columns = bar_columns(picture)
    assert len(columns) == 65
    left, right = columns[bar]
    rows = numpy.flatnonzero((numpy.asarray(picture) < 128).any(axis=1))
    third = (rows[-1] - rows[0] + 1) // 3
    top = rows[0] if end == "top" else rows[-1] - third + 1
    ImageDraw.Draw(picture).rectangle([left, top, right - 1, top + third - 1], fill=255)
    read = [(name, text) for name, text, _, _ in found(framed(picture))]
    assert read in ([], [("OneCode", "0123456709498765432101234567891")])


# ---- DataBar Expanded side by side and in perspective ----------------------------------------

EXPANDED = ["(01)98898765432106(3202)012345(15)991231", "(01)00012345678905(10)ABC123"]


def expanded_pair(source):
    if source == "ours":
        return [drawn("DATABAR_EXPANDED", text) for text in EXPANDED]
    return [stored(f"databar_expanded_bwip_{i}") for i in (1, 2)]


def side_by_side(first, second, gap, margin=20):
    """The two pictures' ink <gap> pixels apart on a page, and where each one's ink lies across it."""
    first, second = (picture.crop(ImageOps.invert(picture).getbbox()) for picture in (first, second))
    page = Image.new("L", (first.width + gap + second.width + 2 * margin, max(first.height, second.height) + 2 * margin), 255)
    page.paste(first, (margin, margin))
    page.paste(second, (margin + first.width + gap, margin))
    return page, (margin, margin + first.width), (margin + first.width + gap, margin + first.width + gap + second.width)


@pytest.mark.parametrize("decode_type", [DT.DATABAR_EXPANDED, None], ids=["named", "every-type"])
@pytest.mark.parametrize("gap", [40, 12])
@pytest.mark.parametrize("source", ["ours", "bwip"])
def test_two_expanded_symbols_side_by_side_read_each_in_its_place(source, gap, decode_type):
    page, first, second = side_by_side(*expanded_pair(source), gap)
    read = found(page, decode_type)
    assert [(name, text) for name, text, _, _ in read] == [("DatabarExpanded", t) for t in sorted(EXPANDED)]
    places = {text: (left, right) for _, text, left, right in read}
    for text, (start, end) in zip(EXPANDED, (first, second)):
        left, right = places[text]
        assert start - 4 <= left and right <= end + 4 and right - left >= (end - start) * 0.8


def perspective(picture, narrow, mirror):
    """Pillow's perspective transform (as the corpus makes its perspective pictures) that narrows the
    symbol's right end (or, mirrored, its left) to <narrow> of the other's height."""
    if mirror:
        picture = ImageOps.mirror(picture)
    margin = max(8, picture.width // 8)
    picture = framed(picture, margin)
    w, h = picture.size
    inset = (1 - narrow) / 2 * h
    # The transform maps the output's points to the input's: the narrowed corners go to the picture's.
    corners = [((0, 0), (0, 0)), ((w, inset), (w, 0)), ((w, h - inset), (w, h)), ((0, h), (0, h))]
    rows, values = [], []
    for (x, y), (u, v) in corners:
        rows += [[x, y, 1, 0, 0, 0, -u * x, -u * y], [0, 0, 0, x, y, 1, -v * x, -v * y]]
        values += [u, v]
    coefficients = numpy.linalg.solve(numpy.array(rows, float), numpy.array(values, float))
    out = picture.transform((w, h), Image.PERSPECTIVE, tuple(coefficients), Image.BICUBIC, fillcolor=255)
    return ImageOps.mirror(out) if mirror else out


def zbar(picture, tmp_path):
    path = tmp_path / "zbar.png"
    picture.save(path)
    return subprocess.run(["zbarimg", "-q", "--raw", str(path)], capture_output=True, text=True, timeout=60).stdout.split()


@numpy_grows_refcount
@pytest.mark.parametrize("narrow", [0.6, 0.7])
@pytest.mark.parametrize("mirror", [False, True], ids=["right-end-narrow", "left-end-narrow"])
@pytest.mark.parametrize("source", ["ours", "bwip"])
def test_an_expanded_symbol_in_strong_perspective_reads(source, mirror, narrow, tmp_path):
    picture = perspective(expanded_pair(source)[0], narrow, mirror)
    if narrow == 0.7:
        # zbar reads it too: the picture is fair.
        assert zbar(picture, tmp_path) == ["0198898765432106320201234515991231"]
    assert [(name, text) for name, text, _, _ in found(picture)] == [("DatabarExpanded", EXPANDED[0])]
