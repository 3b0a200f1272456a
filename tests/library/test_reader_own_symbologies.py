"""The symbologies our own readers read (the DataBar family, and the stacked and
matrix symbologies the general decoders do not know): zint's pictures read
with text, type and region, turned and noisy ones, damaged ones that must give
the right text or nothing, and hostile pictures that must give a result or
nothing. zbar, which reads the DataBar family, vouches for the pictures."""
import io
import os
import random
import subprocess

import pytest
from PIL import Image, ImageChops, ImageFilter

import vexlor.barcode as barcode
from test_reader import ink_box
from zint_oracle import drawn

rec = barcode.barcoderecognition
DT = rec.DecodeType
Reader = rec.BarCodeReader


def picture(tmp_path, symbology, data, *options, scale=2, turn=0, noise=0, blur=0, name="own"):
    """zint's picture without its text; turned (degrees, counter-clockwise), blurred and noisy on request."""
    path = tmp_path / f"{name}.png"
    subprocess.run(["zint", "-b", str(symbology), "-d", data, f"--scale={scale}", "--quietzones", "--notext",
                    "-o", str(path), *options], check=True, capture_output=True, timeout=60)
    if turn or noise or blur:
        with Image.open(path) as drawn:
            grey = drawn.convert("L")
        if turn:
            grey = grey.rotate(turn, resample=Image.BILINEAR, expand=True, fillcolor=255)
        if blur:
            grey = grey.filter(ImageFilter.GaussianBlur(blur))
        if noise:
            grey = ImageChops.add(grey, seeded_noise(grey.size, noise, seed=data), offset=-128)
        grey.save(path)
    return path


def seeded_noise(size, sigma, seed):
    """Gaussian noise about grey 128, the same for the same seed (Pillow's own is unseeded, and
    one draw in a hundred took a module too many)."""
    draw = random.Random(seed).gauss
    return Image.frombytes("L", size, bytes(min(255, max(0, round(draw(128, sigma)))) for _ in range(size[0] * size[1])))


def ink_across(path, y):
    """Where the ink of row y of the picture starts and ends."""
    with Image.open(path) as drawn:
        row = [drawn.convert("L").getpixel((x, y)) < 128 for x in range(drawn.width)]
    return row.index(True), len(row) - row[::-1].index(True)


def read(path, decode_type):
    with Reader(str(path), decode_type) as reader:
        return [(r.code_type_name, r.code_text) for r in reader.read_bar_codes()]


def zbar(path):
    found = subprocess.run(["zbarimg", "-q", "--raw", str(path)], capture_output=True, text=True, timeout=60)
    return found.stdout.split()


def gs1_plain(text):
    """An element string as zbar gives it: no parentheses, a GTIN with its AI."""
    return text.replace("(", "").replace(")", "") if text.startswith("(") else "01" + text


def gtin(digits):
    """Thirteen digits and their GS1 check digit."""
    total = sum(int(d) * (3 if i % 2 == 0 else 1) for i, d in enumerate(digits))
    return digits + str(-total % 10)


# ---- zint's pictures ---------------------------------------------------------------

# (zint symbology, data, options, decode type, the text read)
DATABAR = [
    (29, "0123456789012", (), DT.DATABAR_OMNI_DIRECTIONAL, "01234567890128"),
    (29, "2001234567890", ("--height=13",), DT.DATABAR_TRUNCATED, "20012345678909"),
    (79, "0123456789012", (), DT.DATABAR_STACKED, "01234567890128"),
    (80, "9876543210987", (), DT.DATABAR_STACKED_OMNI_DIRECTIONAL, "98765432109879"),
    (30, "1501234567890", (), DT.DATABAR_LIMITED, "15012345678907"),
    (31, "[01]98898765432106[3202]012345[15]991231", (), DT.DATABAR_EXPANDED,
     "(01)98898765432106(3202)012345(15)991231"),
    (81, "[01]98898765432106[10]ABC-123[21]x/7", ("--cols=2",), DT.DATABAR_EXPANDED_STACKED,
     "(01)98898765432106(10)ABC-123(21)x/7"),
]


MICRO_PDF417 = [
    (84, "Hello MicroPDF417", ("--cols=1",), DT.MICRO_PDF417, None),
    (84, "1234567890123456789012345678901234567890", ("--cols=2",), DT.MICRO_PDF417, None),
    (84, "Mixed text 42, with punctuation!? and more", ("--cols=3",), DT.MICRO_PDF417, None),
    (84, "Grüße aus Köln €", ("--cols=4",), DT.MICRO_PDF417, None),
    (108, "A123BJC5D6E71", (), DT.MICRO_PDF417, "+A123BJC5D6E71G"),
]

STACKED_128 = [
    (23, "Code 16K in five rows of text", (), DT.CODE_16K, None),
    (23, "A1234B", (), DT.CODE_16K, None),  # code set C after one character in B
    (23, "Zz9876543210", (), DT.CODE_16K, None),  # and after two
    (74, "Codablock-F rows of Code 128", (), DT.CODABLOCK_F, None),
    (74, "0123456789 digits in code set C and élan", ("--cols=9",), DT.CODABLOCK_F, None),
    (110, "A123BJC5D6E71", (), DT.CODABLOCK_F, "+A123BJC5D6E71G"),
]

QR_FAMILY = [
    (97, "12345", ("--vers=1",), DT.MICRO_QR, None),
    (97, "ABC12", ("--vers=2",), DT.MICRO_QR, None),
    (97, "M3-M-1234", ("--vers=3", "--secure=2"), DT.MICRO_QR, None),
    (97, "漢字テスト", ("--vers=4",), DT.MICRO_QR, None),
    (97, "Köln", ("--vers=4",), DT.MICRO_QR, None),
    (145, "R7x43", ("--vers=1",), DT.RECT_MICRO_QR, None),
    (145, "RMQR-H", ("--vers=11", "--secure=4"), DT.RECT_MICRO_QR, None),
    (145, "Rectangular Micro QR in several blocks, 0123456789", ("--vers=22",), DT.RECT_MICRO_QR, None),
    (145, "[01]09501101530003[17]140704", ("--gs1",), DT.RECT_MICRO_QR, "(01)09501101530003(17)140704"),
]

DOTCODE = [
    (115, "Hello DotCode", (), DT.DOT_CODE, None),
    (115, "12345678901234567890", (), DT.DOT_CODE, None),  # digit pairs, FNC1 first: no GS1 data
    (115, "lower case, UPPER CASE\tand 42", (), DT.DOT_CODE, None),  # code sets A and B, shifts to C
    (115, "Grüße aus Köln", (), DT.DOT_CODE, None),  # the upper half of ISO 8859-1 by shifts
    (115, "Ж мир", ("--eci=7",), DT.DOT_CODE, None),  # an ECI designator
    # binary mode: zint's UTF-8 bytes, which without an ECI are ISO 8859-1
    (115, "\x01\x02\x03 bytes ÿÿÿÿÿ", ("--binary",), DT.DOT_CODE, "\x01\x02\x03 bytes " + "Ã¿" * 5),
    (115, "ÿÿÿÿÿÿÿÿ", ("--eci=3", "--seg1=7,Мир мир"), DT.DOT_CODE, "ÿÿÿÿÿÿÿÿМир мир"),  # an ECI in binary mode
    (115, "[01]09501101530003[17]201231[10]AB12", ("--gs1",), DT.GS1_DOT_CODE,
     "(01)09501101530003(17)201231(10)AB12"),  # the (17)...(10) codeword
    (115, "[)>\\R05\\GDATA\\R\\E", ("--esc",), DT.DOT_CODE, "[)>\x1e05\x1dDATA\x1e\x04"),  # a message envelope
    (115, "WIDE AND LOW 0123456789", ("--cols=50",), DT.DOT_CODE, None),
    (115, "1234567890" * 25, (), DT.DOT_CODE, None),  # Reed-Solomon blocks interleaved
]


# Han Xin in every mode zint writes: digits, text, bytes (ISO 8859-1, and UTF-8 behind its ECI), the two
# common Chinese regions (and the switch between them), GB 18030's two-byte and four-byte characters;
# versions with no alignment patterns, with a few and with the most, at each level.
HAN_XIN = [
    (116, "1234567890", ("--vers=1",), DT.HAN_XIN, None),
    (116, "ABCdef xyz!", ("--vers=2", "--secure=4"), DT.HAN_XIN, None),
    (116, "Grüße aus Köln, 0123456789", ("--vers=12", "--secure=3"), DT.HAN_XIN, None),
    (116, "Binary äöü 1234 €", ("--eci=26", "--secure=2"), DT.HAN_XIN, None),
    (116, "汉信码中文abc123", ("--vers=10",), DT.HAN_XIN, None),
    (116, "啊齄齄啊", (), DT.HAN_XIN, None),
    # zint writes the two-byte characters beyond GB 2312 as bytes, which without an ECI are ISO 8859-1
    (116, "丂丄丅 and GB 18030 four bytes: 㐀䶵", ("--secure=2",), DT.HAN_XIN,
     "\x81@\x81A\x81B and GB 18030 four bytes: 㐀䶵"),
    (116, "Long text in a large symbol " * 20, ("--vers=40",), DT.HAN_XIN, None),
]

OWN = DATABAR + MICRO_PDF417 + STACKED_128 + QR_FAMILY + DOTCODE + HAN_XIN


@pytest.mark.parametrize("symbology, data, options, decode_type, expected", OWN,
                         ids=[f"{case[3].type_name}-{case[0]}-{''.join(case[2])}" for case in OWN])
@pytest.mark.parametrize("scale", [2, 3])
def test_zint_pictures_are_read_with_text_type_and_region(tmp_path, symbology, data, options, decode_type, expected,
                                                          scale):
    path = picture(tmp_path, symbology, data, *options, scale=scale)
    expected = expected or data
    with Reader(str(path), decode_type) as reader:
        results = reader.read_bar_codes()
        assert [(r.code_type_name, r.code_text) for r in results] == [(decode_type.type_name, expected)]
        result = results[0]
        assert result.confidence == rec.BarCodeConfidence.STRONG
        box = result.region.rectangle
        left, top, right, bottom = ink_box(path)
        if symbology == 23:
            # Code 16K's bars above and below run across the quiet zones: the rows' ink is the symbol's width.
            left, right = ink_across(path, (top + bottom) // 2)
        assert abs(box.x - left) <= 2 and abs(box.y - top) <= 2
        assert abs(box.x + box.width - right) <= 3 and abs(box.y + box.height - bottom) <= 3
        assert result.region.angle == 0


def test_a_noisy_micropdf417_whose_rows_mislead_a_chained_placement_is_read():
    # Turned a quarter with noise: rows placed each from the one before drifted a place here, rows placed
    # at the first pitch from the top one do not.
    path = os.path.join(os.path.dirname(__file__), "pictures", "micropdf417_standing_noisy.png")
    assert read(path, DT.MICRO_PDF417) == [("MicroPdf417", "MicroPDF417 standing")]


# One symbol of each family, small on a large page: a few thousandths of its pixels are ink.
ON_A_PAGE = [DATABAR[0], DATABAR[5], MICRO_PDF417[0], STACKED_128[0], STACKED_128[3], QR_FAMILY[0],
             QR_FAMILY[5], DOTCODE[0], HAN_XIN[0]]


@pytest.mark.parametrize("symbology, data, options, decode_type, expected", ON_A_PAGE,
                         ids=[case[3].type_name for case in ON_A_PAGE])
@pytest.mark.parametrize("where", [(0.05, 0.05), (0.5, 0.5), (0.93, 0.91)], ids=["top left", "middle", "bottom right"])
def test_a_small_symbol_on_a_large_page_is_found(tmp_path, symbology, data, options, decode_type, expected, where):
    path = picture(tmp_path, symbology, data, *options, scale=2)
    with Image.open(path) as drawn_symbol:
        x, y = int((2000 - drawn_symbol.width) * where[0]), int((1600 - drawn_symbol.height) * where[1])
    assert_found_on_a_page(tmp_path, path, (x, y), decode_type, expected or data)


# Smaller still, where the lines a first look takes could pass them by: a DataBar Stacked symbol's two rows
# between two lines, a DotCode symbol whose rows of one-pixel dots lie on every other line, one of few dots.
ON_A_PAGE_SMALLER = [
    (DATABAR[2], 1, (712, 604)),
    (DOTCODE[4], 1, (715, 605)),
    (DOTCODE[8], 2, (949, 763)),
]


@pytest.mark.parametrize("case, scale, at", ON_A_PAGE_SMALLER,
                         ids=[f"{case[3].type_name} at scale {scale}" for case, scale, _ in ON_A_PAGE_SMALLER])
def test_a_smaller_symbol_on_a_large_page_is_found(tmp_path, case, scale, at):
    symbology, data, options, decode_type, expected = case
    path = picture(tmp_path, symbology, data, *options, scale=scale)
    assert_found_on_a_page(tmp_path, path, at, decode_type, expected or data)


def assert_found_on_a_page(tmp_path, path, at, decode_type, text):
    """The symbol's picture pasted at `at` on a white 2000x1600 page is read, and boxed within where it lies."""
    page = Image.new("L", (2000, 1600), 255)
    with Image.open(path) as drawn_symbol:
        width, height = drawn_symbol.size
        page.paste(drawn_symbol.convert("L"), at)
    page_path = tmp_path / "page.png"
    page.save(page_path)
    with Reader(str(page_path), decode_type) as reader:
        results = [(r.code_type_name, r.code_text, r.region.rectangle) for r in reader.read_bar_codes()]
    assert [(name, found) for name, found, _ in results] == [(decode_type.type_name, text)]
    box = results[0][2]
    assert at[0] <= box.x and box.x + box.width <= at[0] + width
    assert at[1] <= box.y and box.y + box.height <= at[1] + height


@pytest.mark.parametrize("symbology, data, options, decode_type, expected", DATABAR,
                         ids=[case[3].type_name for case in DATABAR])
def test_databar_reads_agree_with_zbar_and_fill_the_databar_parameters(tmp_path, symbology, data, options,
                                                                       decode_type, expected):
    path = picture(tmp_path, symbology, data, *options)
    oracle = zbar(path)  # zbar reads neither Limited nor every stacked Expanded symbol
    assert gs1_plain(expected) in oracle or symbology in (30, 81) and not oracle
    with Reader(str(path), decode_type) as reader:
        result = reader.read_bar_codes()[0]
        assert result.extended.data_bar.is_empty is False
        assert result.extended.data_bar.is_2d_composite_component is False
        assert result.extended.one_d.value == expected


def test_every_databar_layout_is_named_for_what_it_is(tmp_path):
    """Read with all types, each layout comes back once, under its own name."""
    for symbology, data, options, decode_type, expected in DATABAR:
        path = picture(tmp_path, symbology, data, *options, name=decode_type.type_name)
        assert read(path, DT.ALL_SUPPORTED_TYPES) == [(decode_type.type_name, expected)]


def test_a_layout_not_asked_for_is_not_reported(tmp_path):
    path = picture(tmp_path, 79, "0123456789012")
    assert read(path, DT.DATABAR_OMNI_DIRECTIONAL) == []
    assert read(path, DT.DATABAR_STACKED) == [("DatabarStacked", "01234567890128")]


# (zint symbology, data, options, decode type, the text read, turn, blur, noise)
TURNED = [
    (29, "0123456789012", (), DT.DATABAR_OMNI_DIRECTIONAL, "01234567890128", 7, 0.8, 10),
    (29, "0123456789012", (), DT.DATABAR_OMNI_DIRECTIONAL, "01234567890128", 90, 0, 0),
    (80, "0123456789012", (), DT.DATABAR_STACKED_OMNI_DIRECTIONAL, "01234567890128", 180, 0, 10),
    (79, "0123456789012", (), DT.DATABAR_STACKED, "01234567890128", -5, 0, 10),
    (30, "0123456789012", (), DT.DATABAR_LIMITED, "01234567890128", 12, 0.8, 0),
    (31, "[01]98898765432106[3103]001750", (), DT.DATABAR_EXPANDED, "(01)98898765432106(3103)001750", 30, 0, 10),
    (81, "[91]1234567890abcdefABCDEF", ("--cols=1",), DT.DATABAR_EXPANDED_STACKED, "(91)1234567890abcdefABCDEF",
     -3, 0.8, 0),
    (84, "MicroPDF417 turned", ("--cols=4",), DT.MICRO_PDF417, "MicroPDF417 turned", 3, 0.8, 10),
    (84, "MicroPDF417 upside down", ("--cols=2",), DT.MICRO_PDF417, "MicroPDF417 upside down", 180, 0, 0),
    (84, "MicroPDF417 standing", ("--cols=1",), DT.MICRO_PDF417, "MicroPDF417 standing", 90, 0, 10),
    (23, "Code 16K turned", (), DT.CODE_16K, "Code 16K turned", 6, 0.8, 10),
    (23, "Code 16K standing", (), DT.CODE_16K, "Code 16K standing", 270, 0, 0),
    (74, "Codablock-F turned a little", (), DT.CODABLOCK_F, "Codablock-F turned a little", -4, 0.8, 10),
    (74, "Codablock-F upside down", (), DT.CODABLOCK_F, "Codablock-F upside down", 180, 0, 0),
    (97, "MQR 17", (), DT.MICRO_QR, "MQR 17", 25, 0.8, 10),
    (97, "MQR UPSIDE DOWN", (), DT.MICRO_QR, "MQR UPSIDE DOWN", 180, 0, 0),
    (145, "rMQR turned", (), DT.RECT_MICRO_QR, "rMQR turned", 20, 0.8, 10),
    (145, "rMQR standing", ("--vers=27",), DT.RECT_MICRO_QR, "rMQR standing", 90, 0, 0),
    (115, "DotCode turned", (), DT.DOT_CODE, "DotCode turned", 7, 0.8, 10),
    (115, "DotCode turned more", (), DT.DOT_CODE, "DotCode turned more", 35, 0, 10),
    (115, "DotCode standing", (), DT.DOT_CODE, "DotCode standing", 90, 0, 0),
    (115, "DotCode upside down", (), DT.DOT_CODE, "DotCode upside down", 180, 0, 10),
    (116, "Han Xin standing", ("--vers=5",), DT.HAN_XIN, "Han Xin standing", 90, 0, 0),
    (116, "Han Xin upside down", ("--vers=20",), DT.HAN_XIN, "Han Xin upside down", 180, 0, 0),
    (116, "汉信码在另一边", (), DT.HAN_XIN, "汉信码在另一边", 270, 0, 0),
    (116, "Han Xin turned a little", (), DT.HAN_XIN, "Han Xin turned a little", 17, 0.8, 10),
    (116, "Han Xin version 20 turned " * 4, ("--vers=20",), DT.HAN_XIN, "Han Xin version 20 turned " * 4, -33, 0.6, 8),
]


@pytest.mark.parametrize("symbology, data, options, decode_type, expected, turn, blur, noise", TURNED,
                         ids=[f"{case[3].type_name}-{case[5]}" for case in TURNED])
def test_turned_blurred_and_noisy_pictures_are_read(tmp_path, symbology, data, options, decode_type, expected, turn,
                                                    blur, noise):
    # zint draws DotCode's dots three pixels across at scale 2: noise takes one now and then, and a
    # symbol of few check codewords cannot spare many.
    path = picture(tmp_path, symbology, data, *options, turn=turn, blur=blur, noise=noise,
                   scale=3 if symbology == 115 else 2)
    with Reader(str(path), decode_type) as reader:
        results = reader.read_bar_codes()
        assert [(r.code_type_name, r.code_text) for r in results] == [(decode_type.type_name, expected)]
        # The region turns with the symbol: its top edge's angle, clockwise.
        assert abs((results[0].region.angle - (-turn) % 360 + 180) % 360 - 180) <= 2


def test_two_symbols_side_by_side_are_both_read(tmp_path):
    first = picture(tmp_path, 80, "1111111111116", name="first")
    second = picture(tmp_path, 79, "2222222222222", name="second")
    with Image.open(first) as a, Image.open(second) as b:
        both = Image.new("L", (a.width + b.width + 40, max(a.height, b.height)), 255)
        both.paste(a.convert("L"), (0, 0))
        both.paste(b.convert("L"), (a.width + 40, 0))
    path = tmp_path / "both.png"
    both.save(path)
    assert sorted(read(path, DT.ALL_SUPPORTED_TYPES)) == [("DatabarStacked", gtin("2222222222222")),
                                                          ("DatabarStackedOmniDirectional", gtin("1111111111116"))]


def test_the_linkage_flag_of_a_composite_symbol_is_reported(tmp_path):
    path = tmp_path / "composite.png"
    subprocess.run(["zint", "-b", "132", "-d", "[01]98898765432106", "--primary=0123456789012", "--scale=2",
                    "--notext", "--quietzones", "-o", str(path)], check=True, capture_output=True, timeout=60)
    # The linear component of a composite symbol is drawn as short as a truncated one.
    with Reader(str(path), DT.DATABAR_TRUNCATED) as reader:
        results = reader.read_bar_codes()
        assert [r.code_text for r in results] == ["01234567890128"]
        assert results[0].extended.data_bar.is_2d_composite_component is True


def test_codablock_rows_are_not_read_as_code_128_symbols_of_their_own(tmp_path):
    path = picture(tmp_path, 74, "Codablock-F rows of Code 128")
    assert read(path, DT.ALL_SUPPORTED_TYPES) == [("CodablockF", "Codablock-F rows of Code 128")]


@pytest.mark.parametrize("symbology, data, options, micro, rect, level", [
    (97, "12345", ("--vers=1",), "M1", "AUTO", "LEVEL_L"),
    (97, "M3-M", ("--vers=3", "--secure=2"), "M3", "AUTO", "LEVEL_M"),
    (97, "M4-Q", ("--vers=4", "--secure=3"), "M4", "AUTO", "LEVEL_Q"),
    (145, "R7x59", ("--vers=2", "--secure=2"), "AUTO", "R7X59", "LEVEL_M"),
    (145, "R17x139 H", ("--vers=32", "--secure=4"), "AUTO", "R17X139", "LEVEL_H"),
])
def test_micro_qr_versions_and_levels_are_reported(tmp_path, symbology, data, options, micro, rect, level):
    path = picture(tmp_path, symbology, data, *options)
    with Reader(str(path), [DT.MICRO_QR, DT.RECT_MICRO_QR]) as reader:
        qr = reader.read_bar_codes()[0].extended.qr
        assert qr.micro_qr_version == getattr(barcode.generation.MicroQRVersion, micro)
        assert qr.rect_micro_qr_version == getattr(barcode.generation.RectMicroQRVersion, rect)
        assert qr.error_level == getattr(barcode.generation.QRErrorLevel, level)


def test_micro_pdf417_fills_the_pdf417_parameters(tmp_path):
    macro = picture(tmp_path, 84, "one of three", "--structapp=2,3,123", name="macro")
    initialising = picture(tmp_path, 84, "programming", "--init", name="init")
    with Reader(str(macro), DT.MICRO_PDF417) as reader:
        pdf = reader.read_bar_codes()[0].extended.pdf417
        assert pdf.is_empty is False
        assert (pdf.macro_pdf_417_segment_id, pdf.macro_pdf_417_segments_count) == (1, 3)
        assert pdf.macro_pdf_417_file_id == "123"
        assert (pdf.is_reader_initialization, pdf.is_code_128_emulation, pdf.is_linked) == (False, False, False)
    with Reader(str(initialising), DT.MICRO_PDF417) as reader:
        result = reader.read_bar_codes()[0]
        assert result.code_text == "programming"
        assert result.extended.pdf417.is_reader_initialization is True
        assert result.extended.pdf417.macro_pdf_417_segment_id == -1


gen = barcode.generation


@pytest.mark.parametrize("text, version, level, mode", [
    ("Generated Han Xin", "AUTO", "L1", "AUTO"),
    ("Version 7 at level 4: 0123456789", "VERSION07", "L4", "AUTO"),
    ("汉信码 drawn by us", "VERSION15", "L2", "UNICODE"),
    # Chinese among Latin text: zint writes it as GB 18030 bytes, which only the ECI lets a reader know
    ("Round trip Han Xin 汉信码 ✓ 𝄞", "AUTO", "L1", "AUTO"),
    ("Bytes ÿ and ä", "VERSION30", "L3", "BINARY"),
])
def test_our_generators_han_xin_symbols_are_read(text, version, level, mode):
    def setup(bars):
        bars.han_xin.version = getattr(gen.HanXinVersion, version)
        bars.han_xin.error_level = getattr(gen.HanXinErrorLevel, level)
        bars.han_xin.encode_mode = getattr(gen.HanXinEncodeMode, mode)
    with Reader(io.BytesIO(drawn(gen.EncodeTypes.HAN_XIN, text, setup)), DT.HAN_XIN) as reader:
        assert [(r.code_type_name, r.code_text) for r in reader.read_bar_codes()] == [("HanXin", text)]


@pytest.mark.parametrize("symbology, data, options", [
    (58, "QR Code, not Han Xin", ()),
    (71, "Data Matrix, not Han Xin", ()),
    (92, "Aztec, not Han Xin", ()),
    (97, "MQR 1", ()),
    (145, "rMQR, not Han Xin", ()),
    (115, "DotCode, not Han Xin", ()),
    (57, "MaxiCode, not Han Xin", ()),
], ids=lambda case: str(case) if isinstance(case, int) else None)
def test_other_matrix_symbols_are_no_han_xin(tmp_path, symbology, data, options):
    assert read(picture(tmp_path, symbology, data, *options), DT.HAN_XIN) == []


@pytest.mark.parametrize("encode_type, text, mode, decode_type, expected", [
    ("DOT_CODE", "Our DotCode 42", "AUTO", "DOT_CODE", None),
    ("DOT_CODE", "Ünïcode ✓ по-русски", "AUTO", "DOT_CODE", None),
    ("DOT_CODE", "bytes ÿ", "BINARY", "DOT_CODE", None),
    ("DOT_CODE", "Мир, привет", "ECI", "DOT_CODE", None),  # ISO 8859-5 behind its ECI
    ("GS1_DOT_CODE", "(01)09501101530003(17)201231(10)AB12", "AUTO", "GS1_DOT_CODE", None),
])
@pytest.mark.parametrize("pixels", [2, 3, 5])
def test_our_generators_dotcode_is_read(tmp_path, encode_type, text, mode, decode_type, expected, pixels):
    gen = barcode.generation
    path = tmp_path / "ours.png"
    with gen.BarcodeGenerator(getattr(gen.EncodeTypes, encode_type), text) as generator:
        bars = generator.parameters.barcode
        bars.x_dimension.pixels = pixels
        bars.dot_code.encode_mode = getattr(gen.DotCodeEncodeMode, mode)
        if mode == "ECI":
            bars.dot_code.eci_encoding = gen.ECIEncodings.ISO_8859_5
        generator.save(str(path), gen.BarCodeImageFormat.PNG)
    decode_type = getattr(DT, decode_type)
    assert read(path, decode_type) == [(decode_type.type_name, expected or text)]


def zero_dotcode(path, columns=20, rows=13, dot=3, pitch=4):
    """A lattice laid out as a DotCode symbol (an odd number of rows: the stream runs along the rows
    from the bottom up, six corner places kept for its end) whose codewords are all zero: mask 0,
    seven data and six check codewords of the nine-dot pattern 101010101, then ink. It passes
    the Reed-Solomon check as any all-zero word does, but no encoder writes it."""
    corners = {(0, 0), (columns - 2, 0), (columns - 1, 1), (0, rows - 1), (columns - 2, rows - 1),
               (columns - 1, rows - 2)}
    places = [(c, rows - 1 - r) for r in range(rows) for c in range(columns)
              if (c + r) % 2 == 0 and (c, r) not in corners]
    places += [(columns - 2, 0), (columns - 2, rows - 1), (columns - 1, 1), (columns - 1, rows - 2), (0, 0),
               (0, rows - 1)]
    stream = "00" + "101010101" * 13
    stream += "1" * (len(places) - len(stream))
    image = Image.new("L", ((columns + 6) * pitch, (rows + 6) * pitch), 255)
    for (c, r), bit in zip(places, stream):
        if bit == "1":
            x, y = (c + 3) * pitch, (r + 3) * pitch
            image.paste(0, (x, y, x + dot, y + dot))
    image.save(path)
    return path


def test_a_lattice_of_zero_codewords_is_no_dotcode(tmp_path):
    path = zero_dotcode(tmp_path / "zeros.png")
    assert read(path, [DT.DOT_CODE, DT.GS1_DOT_CODE]) == []


def test_dotcode_fills_the_dotcode_parameters(tmp_path):
    cases = [(("--structapp=2,3",), (2, 3, False)), (("--structapp=11,12",), (11, 12, False)),
             (("--init",), (0, 0, True)), ((), (0, 0, False))]
    for i, (options, fields) in enumerate(cases):
        path = picture(tmp_path, 115, "part of a message", *options, name=f"dot{i}")
        with Reader(str(path), DT.DOT_CODE) as reader:
            result = reader.read_bar_codes()[0]
            assert result.code_text == "part of a message"  # the place and the count stay out of the text
            dot = result.extended.dot_code
            assert dot.is_empty is False
            assert (dot.dot_code_structured_append_mode_barcode_id, dot.dot_code_structured_append_mode_barcodes_count,
                    dot.dot_code_is_reader_initialization) == fields


def test_other_symbols_give_no_dotcode_and_a_dotcode_among_them_is_read(tmp_path):
    others = [picture(tmp_path, symbology, data, name=f"other{symbology}") for symbology, data in
              [(58, "QR beside"), (71, "Data Matrix beside"), (92, "Aztec beside"), (57, "MaxiCode beside"),
               (55, "PDF417 beside"), (97, "MQR 1"), (84, "MicroPDF beside")]]
    dotcode = picture(tmp_path, 115, "among others", name="dotcode")
    scene = Image.new("L", (1100, 700), 255)
    x, y = 10, 10
    for path in others + [dotcode]:
        with Image.open(path) as drawn:
            if x + drawn.width > scene.width:
                x, y = 10, y + 230
            scene.paste(drawn.convert("L"), (x, y))
            box = (x, y, x + drawn.width, y + drawn.height)
            x += drawn.width + 30
    with_dotcode = tmp_path / "scene.png"
    scene.save(with_dotcode)
    assert ("DotCode", "among others") in read(with_dotcode, DT.ALL_SUPPORTED_TYPES)
    scene.paste(255, box)  # the DotCode symbol, pasted last
    without = tmp_path / "without.png"
    scene.save(without)
    assert read(without, [DT.DOT_CODE, DT.GS1_DOT_CODE]) == []


# ---- damaged pictures --------------------------------------------------------------


def damaged(path, seed, out):
    """The picture with a few module-wide strips of a row band turned to the other colour."""
    with Image.open(path) as drawn:
        grey = drawn.convert("L")
    chance = random.Random(seed)
    pixels = grey.load()
    left, top, right, bottom = ink_box(path)
    for _ in range(chance.randint(1, 3)):
        x = chance.randrange(left, right - 2)
        y0 = chance.randrange(top, bottom)
        y1 = min(bottom, y0 + chance.randint(4, (bottom - top) // 2 + 4))
        for y in range(y0, y1):
            for dx in range(2):
                pixels[x + dx, y] = 255 - pixels[x + dx, y]
    grey.save(out)
    return out


@pytest.mark.parametrize("symbology, data, options, decode_type, expected", OWN,
                         ids=[f"{case[3].type_name}-{case[0]}-{''.join(case[2])}" for case in OWN])
def test_damaged_symbols_read_right_or_not_at_all(tmp_path, symbology, data, options, decode_type, expected):
    path = picture(tmp_path, symbology, data, *options)
    expected = expected or data
    texts = set()
    for seed in range(12):
        # Asked for its own type: a damaged Codablock-F symbol's rows that are whole read as Code 128.
        for kind, text in read(damaged(path, seed, tmp_path / f"damaged{seed}.png"), decode_type):
            texts.add(text)
            assert (kind, text) == (decode_type.type_name, expected)
    assert texts, "no damaged picture was read at all"


# ---- hostile pictures --------------------------------------------------------------


def hostile_pictures(tmp_path):
    chance = random.Random(3)
    made = {
        "one pixel": Image.new("L", (1, 1), 0),
        "a strip of bars": Image.new("L", (64, 1), 255),
        "a column": Image.new("L", (1, 300), 0),
        "noise": Image.new("L", (300, 200)),
        "stripes": Image.new("L", (400, 120), 255),
        "checkerboard": Image.new("L", (256, 256), 255),
        "bars of every width": Image.new("L", (900, 60), 255),
    }
    made["noise"].putdata([chance.randrange(256) for _ in range(300 * 200)])
    strip = made["a strip of bars"].load()
    for x in range(0, 64, 2):
        strip[x, 0] = 0
    stripes = made["stripes"].load()
    for x in range(400):
        for y in range(120):
            stripes[x, y] = 0 if (x // 3) % 2 else 255
    board = made["checkerboard"].load()
    for x in range(256):
        for y in range(256):
            board[x, y] = 0 if (x // 4 + y // 4) % 2 else 255
    bars = made["bars of every width"].load()
    x = 5
    while x < 890:
        width = chance.randint(1, 9)
        for dx in range(width):
            for y in range(60):
                bars[min(899, x + dx), y] = 0
        x += width + chance.randint(1, 9)
    paths = []
    for name, image in made.items():
        path = tmp_path / (name.replace(" ", "_") + ".png")
        image.save(path)
        paths.append(path)
    return paths


OWN_TYPES = [DT.DATABAR_OMNI_DIRECTIONAL, DT.DATABAR_TRUNCATED, DT.DATABAR_STACKED,
             DT.DATABAR_STACKED_OMNI_DIRECTIONAL, DT.DATABAR_LIMITED, DT.DATABAR_EXPANDED,
             DT.DATABAR_EXPANDED_STACKED, DT.MICRO_PDF417, DT.GS1_MICRO_PDF_417, DT.CODE_16K, DT.CODABLOCK_F,
             DT.MICRO_QR, DT.RECT_MICRO_QR, DT.DOT_CODE, DT.GS1_DOT_CODE, DT.HAN_XIN]


def test_hostile_pictures_give_a_result_or_nothing(tmp_path):
    for path in hostile_pictures(tmp_path):
        for decode_type in OWN_TYPES:
            assert read(path, decode_type) == [], f"{path.name} read as {decode_type.type_name}"
