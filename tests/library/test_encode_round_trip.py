"""Every encode type draws at its defaults, reads back as its own decode type,
and the text read draws the same picture again; the texts the generator
takes as a reader gives them back (OneCode's digits in one run, HIBC's flag and
check character, the check digits of ITF-14 and the pharmacy and postal
numbers), and what it refuses, saying why."""
import io
import random
import string

import pytest
from PIL import Image

import vexlor.barcode as barcode
from gs1_digits import gs1_check
from zxing_oracle import zxing_read

gen = barcode.generation
rec = barcode.barcoderecognition
E = gen.EncodeTypes
DT = rec.DecodeType


def drawn(name, text, setup=None):
    with gen.BarcodeGenerator(getattr(E, name), text) as generator:
        if setup:
            setup(generator.parameters.barcode)
        out = io.BytesIO()
        generator.save(out, gen.BarCodeImageFormat.PNG)
    return out.getvalue()


# The types without a decode type of their own read as the symbols they are drawn as:
# Codablock-F reads its GS1 data as "(AI)data", Singapore Post is RM4SCC's bars, and a
# coupon is a UPC-A beside a GS1-128 or DataBar Expanded, whose texts joined draw it again.
DECODED_AS = {
    "GS1_CODABLOCK_F": ["CODABLOCK_F"],
    "SINGAPORE_POST": ["RM4SCC"],
    "UPCA_GS_1_CODE_128_COUPON": ["UPCA", "GS1_CODE_128"],
    "UPCA_GS_1_DATABAR_COUPON": ["UPCA", "DATABAR_EXPANDED"],
}


def read(png, name):
    found = []
    for decode_type in DECODED_AS.get(name, [name]):
        with rec.BarCodeReader(io.BytesIO(png), getattr(DT, decode_type)) as reader:
            found += [(result.code_type_name, result.code_text) for result in reader.read_bar_codes()]
    return found


def pixels(png):
    with Image.open(io.BytesIO(png)) as image:
        return image.size, image.convert("L").tobytes()


# ---- the cases, one by one ------------------------------------------------------------------

HIBC_LIC = ["HIBC_CODE_39LIC", "HIBC_CODE_128LIC", "HIBC_AZTEC_LIC", "HIBC_DATA_MATRIX_LIC", "HIBCQRLIC"]
HIBC_PAS = ["HIBC_CODE_39PAS", "HIBC_CODE_128PAS", "HIBC_AZTEC_PAS", "HIBC_DATA_MATRIX_PAS", "HIBCQRPAS"]


def maxi(mode):
    def setup(bars):
        bars.maxi_code.mode = getattr(gen.MaxiCodeMode, f"MODE{mode}")
    return setup


# name, code text, settings, the decode type's name and text read back
DRAWN = [
    ("ONE_CODE", "0123456709498765432101234567891", None, "OneCode", "0123456709498765432101234567891"),
    ("ONE_CODE", "01234567094987654321-01234567891", None, "OneCode", "0123456709498765432101234567891"),
    ("ONE_CODE", "0123456709498765432101234", None, "OneCode", "0123456709498765432101234"),
    ("ONE_CODE", "01234567094987654321-012345678", None, "OneCode", "01234567094987654321012345678"),
    ("ONE_CODE", "01234567094987654321", None, "OneCode", "01234567094987654321"),
    *[(name, "A999123413", None, getattr(DT, name).type_name, "+A9991234136") for name in HIBC_LIC],
    *[(name, "+A9991234136", None, getattr(DT, name).type_name, "+A9991234136") for name in HIBC_LIC],
    *[(name, "/EU1234567/Z1", None, getattr(DT, name).type_name, "+/EU1234567/Z1E") for name in HIBC_PAS],
    ("MAXI_CODE", "MaxiCode at its defaults", None, "MaxiCode", "MaxiCode at its defaults"),
    ("MAXI_CODE", "152382802\x1d840\x1d001\x1dmode 2", maxi(2), "MaxiCode", "152382802\x1d840\x1d001\x1dmode 2"),
    ("MAXI_CODE", "B1050\x1d056\x1d999\x1dmode 3", maxi(3), "MaxiCode", "B1050 \x1d056\x1d999\x1dmode 3"),
    ("MACRO_PDF417", "Macro PDF417 on its own", None, "MacroPdf417", "Macro PDF417 on its own"),
    ("MACRO_PDF417", "x" * 400, None, "MacroPdf417", "x" * 400),
    ("GS1_MICRO_PDF_417", "(01)12345678901231(10)ABC", None, "GS1MicroPdf417", "(01)12345678901231(10)ABC"),
    ("GS1_MICRO_PDF_417", "(01)12345678901231", None, "GS1MicroPdf417", "(01)12345678901231"),
    ("GS1_MICRO_PDF_417", "(10)ABC123(21)" + "9" * 20 + "(400)ORDER", None, "GS1MicroPdf417",
     "(10)ABC123(21)" + "9" * 20 + "(400)ORDER"),
    ("GS1_CODABLOCK_F", "(01)12345678901231(10)ABC", None, "CodablockF", "(01)12345678901231(10)ABC"),
    ("GS1_CODABLOCK_F", "(21)12345(10)1234567(400)ORDER-1", None, "CodablockF", "(21)12345(10)1234567(400)ORDER-1"),
    # zint 2.11 leaves out the check characters of these two (no room in its last
    # row); the second's check character is 106, a pattern of Code 16K's own.
    ("CODE_16K", "Code 16K", None, "Code16K", "Code 16K"),
    ("CODE_16K", "d6a3eh0b4", None, "Code16K", "d6a3eh0b4"),
    ("ITF14", "12345678901231", None, "ITF14", "12345678901231"),
    ("DEUTSCHE_POST_IDENTCODE", "563102430313", None, "DeutschePostIdentcode", "563102430313"),
    ("DEUTSCHE_POST_LEITCODE", "21324123456014", None, "DeutschePostLeitcode", "21324123456014"),
    ("CODE32", "143523126", None, "Code32", "143523126"),
]


@pytest.mark.parametrize("name, text, setup, decoded, expected", DRAWN)
def test_draws_at_its_defaults_and_reads_back(name, text, setup, decoded, expected):
    assert read(drawn(name, text, setup), name) == [(decoded, expected)]


@pytest.mark.parametrize("mode, text", [(4, "MaxiCode at its defaults"), (2, "152382802\x1d840\x1d001\x1dmode 2"),
                                        (3, "B1050\x1d056\x1d999\x1dmode 3")])
def test_maxi_code_at_its_defaults_reads_in_zxing_too(mode, text):
    found = zxing_read(drawn("MAXI_CODE", text, maxi(mode)))
    assert found and found.format == "MaxiCode" and found.text.endswith(text.rsplit("\x1d", 1)[-1])


def macro_segment_count_one(bars):
    bars.pdf417.macro_pdf_417_segments_count = 1


def x_dimension_zero(bars):
    bars.x_dimension.pixels = 0


REFUSED = [
    ("ONE_CODE", "012345670949876543210123", None, "a routing code of none, 5, 9 or 11 digits"),
    ("ONE_CODE", "0123456709498765432-101234", None, "the tracking code \\(20 digits\\)"),
    *[(name, "hello world", None, "not 'h' \\(at 0\\)") for name in HIBC_LIC],
    ("HIBC_CODE_128LIC", "+A9991234135", None, "ends with its check character: '6', not '5'"),
    ("HIBCQRPAS", "+/EU1234567/Z1L", None, "ends with its check character: 'E', not 'L'"),
    ("HIBC_CODE_39PAS", "A99912", None, "HIBC PAS data starts with \"/\""),
    ("HIBC_DATA_MATRIX_LIC", "/EU1234567", None, "that is PAS data"),
    ("HIBC_AZTEC_LIC", "+", None, "data is empty"),
    ("GS1_MICRO_PDF_417", "(01)123", None, "AI \\(01\\)"),
    ("GS1_MICRO_PDF_417", "not GS1", None, ""),
    ("GS1_CODABLOCK_F", "(01)123", None, "AI \\(01\\)"),
    ("MACRO_PDF417", "x", macro_segment_count_one, "has 2 or more segments; leave the number of segments 0"),
    ("ITF14", "12345678901234", None, "ITF-14 check digit '4'"),
    ("CODE32", "143523125", None, "Code 32 check digit '5'"),
    ("PZN", "12345670", None, "PZN check digit '0'"),
]


@pytest.mark.parametrize("name, text, setup, why", REFUSED)
def test_what_cannot_be_drawn_is_refused_saying_why(name, text, setup, why):
    with pytest.raises(RuntimeError, match=f"ArgumentException.*{why}"):
        drawn(name, text, setup)


@pytest.mark.parametrize("pixels", [0, -1, -0.5])
def test_an_x_dimension_of_nothing_is_refused(pixels):
    with gen.BarcodeGenerator(E.QR, "x") as generator:
        with pytest.raises(RuntimeError, match="ArgumentOutOfRangeException"):
            generator.parameters.barcode.x_dimension.pixels = pixels
        assert generator.parameters.barcode.x_dimension.pixels == 2


def test_a_macro_symbol_on_its_own_carries_its_file_id():
    def macro(count):
        def setup(bars):
            bars.pdf417.macro_pdf_417_file_id = 123456
            bars.pdf417.macro_pdf_417_segments_count = count
        return setup

    def fields(png):
        with rec.BarCodeReader(io.BytesIO(png), DT.MACRO_PDF417) as reader:
            (found,) = reader.read_bar_codes()
            pdf = found.extended.pdf417
            return found.code_text, pdf.macro_pdf_417_file_id, pdf.macro_pdf_417_segment_id, pdf.macro_pdf_417_segments_count

    alone = drawn("MACRO_PDF417", "file 123456", macro(0))
    # The file ID as zint writes it in a symbol of two segments; no count on its own.
    _, file_id, _, _ = fields(drawn("MACRO_PDF417", "file 123456", macro(2)))
    assert fields(alone)[:3] == ("file 123456", file_id, 0) and fields(alone)[3] in (0, -1)
    assert zxing_read(alone).text == "file 123456"


@pytest.mark.parametrize("name, text", [("EAN13", "400638133393"), ("UPCE", "0123456"), ("ISBN", "978316148410")])
def test_a_huge_code_text_font_costs_no_more_than_its_picture(name, text):
    # The digits under the bars are drawn where they fall on the picture; a
    # font of 30,000 px once drew masks of gigabytes around them.
    def huge(bars):
        bars.code_text_parameters.font.size.pixels = 30000
    width, height = png_size(drawn(name, text, huge))
    normal_width, _ = png_size(drawn(name, text))
    assert width == normal_width and height < 40000


def png_size(png):
    """Width and height from the PNG's header (Pillow keeps references of its own for each tall picture
    it decodes, which the reference count check would lay at this test's door)."""
    assert png[12:16] == b"IHDR"
    return int.from_bytes(png[16:20], "big"), int.from_bytes(png[20:24], "big")


# ---- the round trip over every encode type ---------------------------------------------------

def digits(rng, count):
    return "".join(rng.choice(string.digits) for _ in range(count))


def chars(rng, alphabet, least, most):
    return "".join(rng.choice(alphabet) for _ in range(rng.randint(least, most)))


def gs1(rng):
    text = "(01)" + gs1_check(digits(rng, 13))
    if rng.random() < 0.7:
        text += "(10)" + chars(rng, string.ascii_uppercase + string.digits, 1, 10)
    if rng.random() < 0.5:
        text += "(17)" + f"{rng.randint(20, 39):02d}{rng.randint(1, 12):02d}{rng.randint(1, 28):02d}"
    return text


def composite(rng):
    # At the defaults: a GS1-128 linear component, the 2D component the data needs.
    two_d = rng.choice(["(10)" + chars(rng, string.ascii_uppercase + string.digits, 1, 10),
                        f"(17){rng.randint(20, 39):02d}{rng.randint(1, 12):02d}{rng.randint(1, 28):02d}",
                        "(90)" + str(rng.randint(1, 99)) + chars(rng, string.ascii_uppercase, 1, 8),
                        "(21)" + chars(rng, string.ascii_letters + string.digits + "-./", 1, 20)])
    return gs1(rng) + "|" + two_d


def one_code(rng):
    return digits(rng, 1) + str(rng.randint(0, 4)) + digits(rng, 18) + digits(rng, rng.choice([0, 5, 9, 11]))


def pzn(rng):
    while True:
        number = digits(rng, 7)
        if sum(int(d) * (i + 1) for i, d in enumerate(number)) % 11 != 10:
            return number


def vin(rng):
    values = {c: v for c, v in zip("ABCDEFGHJKLMNPRSTUVWXYZ", [1, 2, 3, 4, 5, 6, 7, 8, 1, 2, 3, 4, 5, 7, 9,
                                                               2, 3, 4, 5, 6, 7, 8, 9])}
    values.update({d: int(d) for d in string.digits})
    weights = [8, 7, 6, 5, 4, 3, 2, 10, 0, 9, 8, 7, 6, 5, 4, 3, 2]
    text = list(chars(rng, "ABCDEFGHJKLMNPRSTUVWXYZ0123456789", 17, 17))
    check = sum(values[c] * w for c, w in zip(text, weights)) % 11
    text[8] = "X" if check == 10 else str(check)
    return "".join(text)


def coupon(rng):
    # The coupon's GS1 data is checked against its structure: one known-good code.
    return "5" + digits(rng, 10) + "(8110)106141416543213500110000310123196000"


def hibc_lic(rng):
    alnum = string.ascii_uppercase + string.digits
    return rng.choice(string.ascii_uppercase) + chars(rng, alnum, 3, 3) + chars(rng, alnum, 1, 13) + digits(rng, 1)


def hibc_pas(rng):
    return "/" + chars(rng, string.ascii_uppercase + string.digits, 2, 16)


PRINTABLE = string.ascii_letters + string.digits + " !#$%&'()*+,-./:;<=>?@[]^_{|}~"
UPPER = string.ascii_uppercase + string.digits

# The linear symbologies without a fixed length are read from four characters
# on (ITF from six): a shorter symbol is too easily found in a picture's noise.
TEXTS = {
    "CODABAR": lambda r: digits(r, r.randint(4, 12)),
    # Past ten characters Code 11 has two check characters; up to ten one, and a
    # reader cannot tell it from two when the data's last character happens to be
    # its own C check.
    "CODE11": lambda r: chars(r, string.digits + "-", 11, 16),
    "CODE39": lambda r: chars(r, UPPER + "-. $/+%", 1, 12),
    "CODE_39_FULL_ASCII": lambda r: chars(r, PRINTABLE, 1, 10),
    "CODE93": lambda r: chars(r, UPPER + "-. $/+%", 1, 12),
    "CODE128": lambda r: chars(r, PRINTABLE, 1, 16),
    "GS1_CODE_128": gs1,
    "EAN8": lambda r: digits(r, 7),
    "EAN13": lambda r: digits(r, 12),
    "EAN14": lambda r: digits(r, 13),
    "SCC14": lambda r: digits(r, 13),
    "SSCC18": lambda r: digits(r, 17),
    "UPCA": lambda r: digits(r, 11),
    # Ending 0, 1 or 2, the six digits stand for any manufacturer's number.
    "UPCE": lambda r: "0" + digits(r, 5) + r.choice("012"),
    "ISBN": lambda r: "978" + digits(r, 9),
    "ISSN": lambda r: digits(r, 7),
    "ISMN": lambda r: "M" + digits(r, 8),
    "STANDARD_2OF_5": lambda r: digits(r, r.randint(4, 12)),
    "INTERLEAVED_2OF_5": lambda r: digits(r, 2 * r.randint(3, 6)),
    "MATRIX_2OF_5": lambda r: digits(r, r.randint(4, 12)),
    "ITALIAN_POST25": lambda r: digits(r, 11),
    "IATA2OF_5": lambda r: digits(r, r.randint(4, 12)),
    "ITF14": lambda r: digits(r, 13),
    "ITF6": lambda r: digits(r, 5),
    "MSI": lambda r: digits(r, r.randint(4, 12)),
    "VIN": vin,
    "DEUTSCHE_POST_IDENTCODE": lambda r: digits(r, 11),
    "DEUTSCHE_POST_LEITCODE": lambda r: digits(r, 13),
    "OPC": lambda r: digits(r, 9),
    "PZN": pzn,
    "CODE_16K": lambda r: chars(r, PRINTABLE, 1, 20),
    "PHARMACODE": lambda r: str(r.randint(3, 131070)),
    "DATA_MATRIX": lambda r: chars(r, PRINTABLE, 1, 40),
    "QR": lambda r: chars(r, PRINTABLE, 1, 40),
    "AZTEC": lambda r: chars(r, PRINTABLE, 1, 40),
    "GS1_AZTEC": gs1,
    "PDF417": lambda r: chars(r, PRINTABLE, 1, 40),
    "MACRO_PDF417": lambda r: chars(r, PRINTABLE, 1, 40),
    "GS1_DATA_MATRIX": gs1,
    "MICRO_PDF417": lambda r: chars(r, PRINTABLE, 1, 30),
    "GS1_MICRO_PDF_417": gs1,
    "GS1QR": gs1,
    "MAXI_CODE": lambda r: chars(r, PRINTABLE, 1, 40),
    "DOT_CODE": lambda r: chars(r, PRINTABLE, 1, 30),
    "HAN_XIN": lambda r: chars(r, PRINTABLE, 1, 40),
    "MICRO_QR": lambda r: chars(r, UPPER, 1, 8),
    "RECT_MICRO_QR": lambda r: chars(r, UPPER, 1, 12),
    "AUSTRALIA_POST": lambda r: digits(r, 8),
    "POSTNET": lambda r: digits(r, r.choice([5, 9, 11])),
    "PLANET": lambda r: digits(r, r.choice([11, 13])),
    "ONE_CODE": one_code,
    "RM4SCC": lambda r: chars(r, UPPER, 1, 10),
    "MAILMARK": lambda r: "11000" + digits(r, 8) + "XY11     ",
    "DATABAR_OMNI_DIRECTIONAL": lambda r: digits(r, 13),
    "DATABAR_TRUNCATED": lambda r: digits(r, 13),
    "DATABAR_LIMITED": lambda r: str(r.randint(0, 1)) + digits(r, 12),
    "DATABAR_EXPANDED": gs1,
    "DATABAR_EXPANDED_STACKED": gs1,
    "DATABAR_STACKED": lambda r: digits(r, 13),
    "DATABAR_STACKED_OMNI_DIRECTIONAL": lambda r: digits(r, 13),
    "AUSTRALIAN_POSTE_PARCEL": lambda r: f"(420){digits(r, 4)}(92)997{digits(r, 5)}{chars(r, UPPER, 1, 8)}",
    "SWISS_POST_PARCEL": lambda r: "98" + digits(r, 16),
    "PATCH_CODE": lambda r: "Patch " + r.choice(["I", "II", "III", "IV", "VI", "T"]),
    "CODE32": lambda r: digits(r, 8),
    "DATA_LOGIC_2OF_5": lambda r: digits(r, r.randint(4, 12)),
    "DUTCH_KIX": lambda r: chars(r, UPPER, 1, 12),
    "CODABLOCK_F": lambda r: chars(r, PRINTABLE, 1, 40),
    "GS1_CODABLOCK_F": gs1,
    **{name: hibc_lic for name in HIBC_LIC},
    **{name: hibc_pas for name in HIBC_PAS},
    "GS1_DOT_CODE": gs1,
    "SINGAPORE_POST": lambda r: chars(r, UPPER, 1, 10),
    "UPCA_GS_1_CODE_128_COUPON": coupon,
    "UPCA_GS_1_DATABAR_COUPON": coupon,
    "GS1_COMPOSITE_BAR": composite,
}

# The types whose symbols cannot come back from a read, and why.
NO_ROUND_TRIP = {
    # zint 2.11 cannot place its FNC1, and the reader has no GS1 form of it.
    "GS1_HAN_XIN": "not drawn",
}


def test_every_encode_type_has_texts_or_a_reason():
    names = {name for name in dir(E) if isinstance(getattr(E, name), gen.BaseEncodeType) and name != "NONE"}
    assert names == set(TEXTS) | set(NO_ROUND_TRIP) and not set(TEXTS) & set(NO_ROUND_TRIP)


@pytest.mark.parametrize("name", sorted(TEXTS))
def test_what_is_read_draws_the_same_picture(name):
    rng = random.Random(f"round trip {name}")
    for _ in range(3):
        text = TEXTS[name](rng)
        first = drawn(name, text)
        found = read(first, name)
        assert len(found) == len(DECODED_AS.get(name, [name])), (text, found)
        again = drawn(name, "".join(read_text for _, read_text in found))
        assert pixels(again) == pixels(first), (text, found[0][1])
