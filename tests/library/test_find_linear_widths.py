"""Linear symbols read by the widths of their bars (Standard, Matrix, IATA and
DataLogic 2 of 5, Code 11, MSI) at module widths that are fractions of a pixel:
our generator's pictures and bwip-js's resampled by Pillow, blurred and noisy;
Matrix 2 of 5 with the three-module start and stop bar another encoder draws;
MSI of one or two digits, which stands only with a check digit that holds.
Every picture is read under every supported type: the symbol drawn, and nothing
else, is found."""
import io
import os
import random
import subprocess

import pytest
from PIL import Image, ImageChops, ImageFilter

import vexlor.barcode as barcode

gen = barcode.generation
rec = barcode.barcoderecognition
E = gen.EncodeTypes
DT = rec.DecodeType
PICTURES = os.path.join(os.path.dirname(__file__), "pictures")

FACTORS = (0.6, 0.75, 0.85, 0.9, 1.1, 1.25)

# (encode type, the type's name, text)
CODES = [
    (E.STANDARD_2OF_5, "Standard2of5", "12345678"),
    (E.MATRIX_2OF_5, "Matrix2of5", "12345678"),
    (E.IATA2OF_5, "IATA2of5", "12345678"),
    (E.DATA_LOGIC_2OF_5, "DataLogic2of5", "12345678"),
    (E.CODE11, "Code11", "12345"),
    (E.MSI, "MSI", "1234567"),  # read by the same reader
]
CODE_IDS = [name for _, name, _ in CODES]


def ours(encode_type, text, setup=None):
    """The generator's picture at two pixels a module."""
    with gen.BarcodeGenerator(encode_type, text) as generator:
        generator.parameters.barcode.x_dimension.pixels = 2
        if setup:
            setup(generator.parameters.barcode)
        out = io.BytesIO()
        generator.save(out, gen.BarCodeImageFormat.PNG)
    return Image.open(io.BytesIO(out.getvalue())).convert("L")


def bwip(name):
    """A bwip-js picture (drawn at two pixels a module, with its quiet zones) of tests/library/pictures."""
    with Image.open(os.path.join(PICTURES, f"linear_widths_bwip_{name}.png")) as drawn:
        return drawn.convert("L")


def worn(picture, factor=1.0, blur=0.0, noise=0.0):
    """Resampled (bilinear) by the factor, then blurred and given seeded Gaussian noise."""
    if factor != 1.0:
        picture = picture.resize((round(picture.width * factor), round(picture.height * factor)), Image.BILINEAR)
    if blur:
        picture = picture.filter(ImageFilter.GaussianBlur(blur))
    if noise:
        draw = random.Random(f"{factor} {blur} {noise}").gauss
        grain = bytes(min(255, max(0, round(draw(128, noise)))) for _ in range(picture.width * picture.height))
        picture = ImageChops.add(picture, Image.frombytes("L", picture.size, grain), offset=-128)
    out = io.BytesIO()
    picture.save(out, "PNG")
    return out.getvalue()


def read(png, checksum=None):
    with rec.BarCodeReader(io.BytesIO(png), DT.ALL_SUPPORTED_TYPES) as reader:
        if checksum is not None:
            reader.barcode_settings.checksum_validation = checksum
        return [(r.code_type_name, r.code_text, r.extended.one_d.check_sum, r.confidence)
                for r in reader.read_bar_codes()]


def names_and_texts(png):
    return [(name, text) for name, text, _, _ in read(png)]


# ---- module widths of fractions of a pixel ----------------------------------------------


@pytest.mark.parametrize("factor", FACTORS)
@pytest.mark.parametrize("encode_type, name, text", CODES, ids=CODE_IDS)
def test_our_symbols_resampled_read(encode_type, name, text, factor):
    assert names_and_texts(worn(ours(encode_type, text), factor)) == [(name, text)]


@pytest.mark.parametrize("factor", (0.6, 0.85))
@pytest.mark.parametrize("encode_type, name, text", CODES, ids=CODE_IDS)
def test_our_symbols_of_the_least_wide_to_narrow_ratio_resampled_read(encode_type, name, text, factor):
    def ratio_two(parameters):
        parameters.wide_narrow_ratio = 2
    assert names_and_texts(worn(ours(encode_type, text, ratio_two), factor)) == [(name, text)]


# The blur and noise of the corpus's pictures, on modules of 1.5 to 2.5 pixels.
WEAR = [(0.75, 0.6, 0), (0.9, 0.8, 0), (1.25, 1.0, 0), (0.6, 0, 25), (0.85, 0, 25), (1.1, 0.6, 20)]


@pytest.mark.parametrize("factor, blur, noise", WEAR, ids=[f"x{f}-blur{b}-noise{n}" for f, b, n in WEAR])
@pytest.mark.parametrize("encode_type, name, text", CODES, ids=CODE_IDS)
def test_our_symbols_resampled_blurred_and_noisy_read(encode_type, name, text, factor, blur, noise):
    assert names_and_texts(worn(ours(encode_type, text), factor, blur, noise)) == [(name, text)]


# (bwip-js picture, the type's name, text); bwip-js's Matrix 2 of 5 starts and stops with a three-module
# bar, not a four-module one.
BWIP = [
    ("standard_2of5", "Standard2of5", "12345678"),
    ("matrix_2of5", "Matrix2of5", "12345678"),
    ("iata_2of5", "IATA2of5", "12345678"),
    ("datalogic_2of5", "DataLogic2of5", "12345678"),
    ("code11", "Code11", "12345"),
    ("msi_check", "MSI", "75"),  # one digit and its check digit
]


@pytest.mark.parametrize("factor", (1.0, 0.65, 0.8, 1.15))
@pytest.mark.parametrize("picture, name, text", BWIP, ids=[case[0] for case in BWIP])
def test_bwip_js_symbols_resampled_read(picture, name, text, factor):
    assert names_and_texts(worn(bwip(picture), factor)) == [(name, text)]


@pytest.mark.parametrize("scale", ("0.9", "1.3"))
@pytest.mark.parametrize("symbology, name", [
    (7, "Standard2of5"), (2, "Matrix2of5"), (4, "IATA2of5"), (6, "DataLogic2of5"), (1, "Code11"), (47, "MSI"),
], ids=lambda case: str(case))
def test_zint_symbols_at_a_scale_of_fractions_of_a_pixel_read(tmp_path, symbology, name, scale):
    """zint rounds each element to whole pixels: modules of 1.8 and 2.6 pixels drawn as runs of 1 to 3."""
    path = tmp_path / "zint.png"
    subprocess.run(["zint", "-b", str(symbology), "-d", "1234567", f"--scale={scale}", "--quietzones", "--notext",
                    "-o", str(path)], check=True, capture_output=True, timeout=60)
    assert names_and_texts(path.read_bytes()) == [(name, "1234567")]


def test_a_matrix_2_of_5_with_three_module_start_and_stop_bars_is_that_symbol():
    """The bars of bwip-js's start and stop patterns are three modules wide; every other bar, and the
    text, as our generator's four-module ones."""
    def bars(picture):
        row = [picture.getpixel((x, picture.height // 2)) < 128 for x in range(picture.width)]
        runs, count = [], 1
        for a, b in zip(row, row[1:]):
            if a == b:
                count += 1
            else:
                runs.append(count)
                count = 1
        return (runs + [count])[1:-1]  # between the quiet zones
    theirs, mine = bars(bwip("matrix_2of5")), bars(ours(E.MATRIX_2OF_5, "12345678"))
    assert (theirs[0], theirs[-5], mine[0], mine[-5]) == (6, 6, 8, 8)
    assert theirs[1:-5] == mine[1:-5]
    assert names_and_texts(worn(bwip("matrix_2of5"))) == names_and_texts(worn(ours(E.MATRIX_2OF_5, "12345678")))


# ---- no other symbol is taken for one of these --------------------------------------------


@pytest.mark.parametrize("factor", (0.6, 0.75, 1.1))
@pytest.mark.parametrize("encode_type, name, text", [
    (E.INTERLEAVED_2OF_5, "Interleaved2of5", "12345678"),
    (E.CODE39, "Code39", "CODE 39"),
    (E.CODE128, "Code128", "Code 128"),
    (E.CODABAR, "Codabar", "A40156B"),
    (E.EAN13, "EAN13", "4006381333931"),
], ids=["ITF", "Code39", "Code128", "Codabar", "EAN13"])
def test_other_linear_symbols_resampled_read_as_themselves_only(encode_type, name, text, factor):
    found = names_and_texts(worn(ours(encode_type, text), factor))
    assert [n for n, _ in found] in ([], [name]), found


# ---- MSI of one and two digits -------------------------------------------------------------

YES, NO = gen.EnableChecksum.YES, gen.EnableChecksum.NO
ON, OFF = rec.ChecksumValidation.ON, rec.ChecksumValidation.OFF
MODERATE, STRONG = rec.BarCodeConfidence.MODERATE, rec.BarCodeConfidence.STRONG


def msi(text, checksum):
    def setup(parameters):
        parameters.is_checksum_enabled = checksum
    return worn(ours(E.MSI, text, setup))


# (data drawn, drawn with its check digit, checksum validation, (text, check sum, confidence) or None for
# nothing read)
MSI = [
    ("7", YES, None, ("75", "", MODERATE)),        # by default the check digit is read as the text's last
    ("7", YES, ON, ("7", "5", STRONG)),            # checked: reported apart
    ("12", YES, None, ("125", "", MODERATE)),
    ("12", YES, ON, ("12", "5", STRONG)),
    ("0", YES, ON, ("0", "0", STRONG)),            # checked, a digit and its check alike stand
    ("0", YES, None, None),                        # unchecked, one digit over and over is no symbol
    ("7", YES, OFF, None),                         # two digits of data, no check: too short
    ("7", NO, None, None),                         # one digit without a check
    ("7", NO, ON, None),
    ("12", NO, None, None),                        # 2 is not the check digit of 1
    ("15", NO, None, None),                        # nor 5
    ("123", NO, ON, None),                         # nor 3 that of 12: refused when checks are asked for
    ("123", NO, None, ("123", "", MODERATE)),
    ("18", NO, ON, ("1", "8", STRONG)),            # 8 is the check digit of 1: the bars cannot tell
]


@pytest.mark.parametrize("data, drawn, checksum, expected", MSI,
                         ids=[f"{d}-{'check' if c == YES else 'plain'}-{v}" for d, c, v, _ in MSI])
def test_short_msi_stands_only_with_a_check_digit_that_holds(data, drawn, checksum, expected):
    found = read(msi(data, drawn), checksum)
    assert found == ([] if expected is None else [("MSI", *expected)])


@pytest.mark.parametrize("factor", (0.75, 1.25))
def test_short_msi_resampled_reads(factor):
    assert names_and_texts(worn(ours(E.MSI, "7", lambda p: setattr(p, "is_checksum_enabled", YES)), factor)) == \
        [("MSI", "75")]
    assert names_and_texts(worn(bwip("msi_12_check"), factor)) == [("MSI", "125")]
