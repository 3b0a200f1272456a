"""Where the first look finds nothing, the reader looks again (enlarged, the whole area after its parts) only
where that may find something. These pictures need each look, and the pictures that need none read nothing."""
import io
import random

import pytest
from PIL import Image, ImageDraw, ImageFilter

import vexlor.barcode as barcode
from test_every_symbology import TABLE
from test_find_settings_contrast import drawn
from test_reader_wrong_reads import png

rec = barcode.barcoderecognition


def read(picture):
    with rec.BarCodeReader(io.BytesIO(png(picture)), rec.DecodeType.ALL_SUPPORTED_TYPES) as reader:
        return [r.code_text for r in reader.read_bar_codes()]


def symbol(name, pixels):
    return Image.open(io.BytesIO(drawn(name, pixels, tall=False))).convert("L")


def on_page(name):
    """One-pixel modules off the middle of a white page."""
    page = Image.new("L", (420, 260), 255)
    page.paste(symbol(name, 1), (130, 110))
    return page


def in_label(name):
    """One-pixel modules in a framed label with ruled lines beside them: the symbol's part is the whole label."""
    page = Image.new("L", (300, 240), 255)
    draw = ImageDraw.Draw(page)
    draw.rectangle((40, 30, 260, 210), outline=0, width=2)
    for y in range(50, 200, 12):
        draw.line((150, y, 250, y), fill=0, width=1)
    page.paste(symbol(name, 1), (60, 100))
    return page


def in_noise(name):
    page = Image.new("L", (300, 240), 255)
    page.paste(symbol(name, 1), (60, 100))
    return Image.blend(page, Image.effect_noise(page.size, 60).convert("L"), 0.15)


@pytest.mark.parametrize("name, scene", [
    ("MICRO_QR", on_page), ("RECT_MICRO_QR", on_page), ("DATA_MATRIX", on_page), ("HAN_XIN", on_page),
    ("DOT_CODE", on_page), ("QR", in_label), ("MICRO_PDF417", in_label), ("HAN_XIN", in_noise),
    ("DATA_MATRIX", in_noise), ("RECT_MICRO_QR", in_noise),
], ids=lambda v: getattr(v, "__name__", v))
def test_modules_of_a_pixel_read_enlarged(name, scene):
    text, _, _, _, text_read = TABLE[name]
    assert read(scene(name)) == [text_read or text]


@pytest.mark.parametrize("name", ["EAN13", "CODE39"])
def test_a_row_of_large_bars_cut_at_its_spaces_reads_whole(name):
    """Modules of ten pixels: the wide spaces are paper enough to part the bars, read in pieces first."""
    text, _, _, _, text_read = TABLE[name]
    bars = symbol(name, 10)
    page = Image.new("L", (bars.width + 80, bars.height + 300), 255)
    page.paste(bars, (40, 60))
    assert read(page) == [text_read or text]


def noisy_ground(size, seed):
    """A photo's ground: noise, blotches of flat grey with sharp edges, a little blur."""
    rnd = random.Random(seed)
    ground = Image.effect_noise((size, size), 40).point(lambda v: 160 + v // 4)
    for _ in range(size // 40):
        x, y, w, h = rnd.randint(0, size), rnd.randint(0, size), rnd.randint(20, 200), rnd.randint(20, 200)
        ground.paste(rnd.randint(60, 220), (x, y, min(size, x + w), min(size, y + h)))
    return ground.filter(ImageFilter.GaussianBlur(1.2))


def too_thin():
    """A Code 128 of modules under a pixel: bars too thin for any reader, enlarged or not."""
    bars = symbol("CODE128", 2)
    factor = 300 / bars.width
    bars = bars.resize((300, max(1, round(bars.height * factor))), Image.NEAREST)
    page = Image.new("L", (300, 120), 255)
    page.paste(bars, (0, (120 - bars.height) // 2))
    return page


@pytest.mark.parametrize("picture", [
    lambda: noisy_ground(500, 1), lambda: noisy_ground(800, 2), lambda: Image.new("L", (400, 400), 255),
], ids=["noise 500", "noise 800", "paper"])
def test_nothing_is_found_where_nothing_is(picture):
    assert read(picture()) == []


def test_bars_too_thin_read_nothing_wrong():
    text, _, _, _, text_read = TABLE["CODE128"]
    assert set(read(too_thin())) <= {text_read or text}
