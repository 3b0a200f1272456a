"""Settings that shape the saved image take effect, checked on the image
itself: its size, the DPI its header carries (read back by Pillow), its magic
bytes and pixel format, and the quiet zones around the bars. zbar and
zxing-cpp (Debian's packages) read the barcodes back."""
import io
import tempfile

import pytest
from PIL import Image

import vexlor.barcode as barcode
import vexlor.caltrix as caltrix

from test_real_barcodes import dark_runs, saved, zbar
from zxing_oracle import zxing_read

gen = barcode.generation
E = gen.EncodeTypes
FMT = gen.BarCodeImageFormat
MODE = gen.AutoSizeMode


def generator(encode_type, text):
    return gen.BarcodeGenerator(encode_type, text)


def read(path, encode_type):
    if encode_type in (E.DATA_MATRIX, E.PDF417):
        found = zxing_read(path)
        return [found.text] if found else []
    return zbar(path)


# ---- automatic size --------------------------------------------------------------


@pytest.mark.parametrize("mode", [MODE.NEAREST, MODE.INTERPOLATION])
@pytest.mark.parametrize("encode_type, text, size", [
    (E.QR, "sized to order", (300, 300)),
    (E.DATA_MATRIX, "sized to order", (250, 180)),
    (E.CODE128, "SIZED 128", (420, 150)),
    (E.PDF417, "sized PDF417", (500, 200)),
])
def test_auto_size_gives_the_asked_size_and_still_reads(tmp_path, mode, encode_type, text, size):
    g = generator(encode_type, text)
    p = g.parameters
    p.auto_size_mode = mode
    p.image_width.pixels, p.image_height.pixels = size
    path = saved(tmp_path, g)
    with Image.open(path) as picture:
        assert picture.size == size
    assert read(path, encode_type) == [text]


@pytest.mark.parametrize("mode", [MODE.NEAREST, MODE.INTERPOLATION])
@pytest.mark.parametrize("fmt", [FMT.SVG, FMT.PDF])
def test_auto_size_sizes_the_vector_formats_too(tmp_path, mode, fmt):
    g = generator(E.QR, "vector size")
    p = g.parameters
    p.auto_size_mode = mode
    p.image_width.pixels, p.image_height.pixels = 300, 200
    path = saved(tmp_path, g, fmt)
    if fmt is FMT.SVG:
        head = path.read_text()[:300]
        assert 'width="300" height="200"' in head
    else:
        # 300 x 200 px at 96 dpi: a page of 225 x 150 points.
        assert b"/MediaBox [0 0 225 150]" in path.read_bytes()


def test_nearest_keeps_whole_pixel_modules_centred():
    g = generator(E.QR, "whole modules")
    natural = Image.open(_png(g))
    p = g.parameters
    p.auto_size_mode = MODE.NEAREST
    p.image_width.pixels = p.image_height.pixels = 300
    image = Image.open(_png(g)).convert("L")
    # The natural picture is 2 px a module: the largest whole multiple that fits 300.
    scale = 300 // (natural.width // 2)
    side = natural.width // 2 * scale
    offset = (300 - side) // 2
    expected = natural.convert("L").resize((side, side), Image.NEAREST)
    assert list(image.crop((offset, offset, offset + side, offset + side)).getdata()) == list(expected.getdata())
    assert set(image.crop((0, 0, 300, offset)).getdata()) == {255}, "the margin is background"


def test_without_auto_size_the_asked_size_is_the_canvas():
    """The barcode keeps its own size, centred on a canvas of the asked size."""
    g = generator(E.QR, "natural")
    natural = Image.open(_png(g)).convert("L")
    g.parameters.image_width.pixels, g.parameters.image_height.pixels = 300, 200
    image = Image.open(_png(g)).convert("L")
    assert image.size == (300, 200)
    left, top = (300 - natural.width) // 2, (200 - natural.height) // 2
    assert list(image.crop((left, top, left + natural.width, top + natural.height)).getdata()) == list(natural.getdata())
    assert set(image.crop((0, 0, 300, top)).getdata()) == {255}


def test_without_auto_size_a_canvas_too_small_is_refused_not_cut():
    g = generator(E.QR, "too small a canvas")
    g.parameters.image_width.pixels = 20
    with pytest.raises(RuntimeError, match=r"ArgumentException.*more than the 20xany asked for"):
        _png(g)


@pytest.mark.parametrize("mode", [MODE.NEAREST, MODE.INTERPOLATION])
@pytest.mark.parametrize("side", ["image_width", "image_height"])
def test_one_side_asked_leaves_the_other_to_the_barcode(mode, side):
    g = generator(E.CODE128, "ONE SIDE")
    natural = Image.open(_png(g)).size
    g.parameters.auto_size_mode = mode
    getattr(g.parameters, side).pixels = 300
    image = Image.open(_png(g))
    assert image.size == ((300, natural[1]) if side == "image_width" else (natural[0], 300))
    assert zbar_png(image) == ["ONE SIDE"]


def test_a_quarter_turn_fits_the_turned_picture():
    g = generator(E.CODE128, "TURNED")
    p = g.parameters
    p.rotation_angle = 90
    p.auto_size_mode = MODE.NEAREST
    p.image_width.pixels, p.image_height.pixels = 160, 500
    image = Image.open(_png(g))
    assert image.size == (160, 500)
    assert zbar_png(image) == ["TURNED"]


def zbar_png(image):
    with tempfile.TemporaryDirectory() as folder:
        path = f"{folder}/image.png"
        image.save(path)
        return zbar(path)


def test_nearest_refuses_a_size_too_small_for_one_pixel_modules():
    g = generator(E.QR, "cannot shrink")
    g.parameters.auto_size_mode = MODE.NEAREST
    g.parameters.image_width.pixels = g.parameters.image_height.pixels = 10
    with pytest.raises(RuntimeError, match="needs at least 29x29 pixels, more than the 10x10 asked for"):
        _png(g)


def _png(g):
    memory = io.BytesIO()
    g.save(memory, FMT.PNG)
    memory.seek(0)
    return memory


# ---- resolution in the file --------------------------------------------------------


@pytest.mark.parametrize("fmt", [FMT.PNG, FMT.JPEG])
@pytest.mark.parametrize("dpi", [72, 96, 300, 600])
def test_resolution_is_written_as_dpi(tmp_path, fmt, dpi):
    g = generator(E.QR, "dots per inch")
    g.parameters.resolution = dpi
    with Image.open(saved(tmp_path, g, fmt)) as picture:
        read_dpi = picture.info["dpi"]
    # PNG counts pixels per metre, a whole number: 1/39.37 dpi apart.
    assert read_dpi == pytest.approx((dpi, dpi), abs=0.03)


# ---- file names -------------------------------------------------------------------


@pytest.mark.parametrize("name, magic", [
    ("a.png", b"\x89PNG\r\n\x1a\n"), ("b.PNG", b"\x89PNG\r\n\x1a\n"), ("no-extension", b"\x89PNG\r\n\x1a\n"),
    ("c.jpg", b"\xff\xd8\xff"), ("d.jpeg", b"\xff\xd8\xff"), ("e.svg", b"<?xml"), ("f.pdf", b"%PDF-"),
])
def test_save_by_file_name_writes_the_format_it_names(tmp_path, name, magic):
    generator(E.QR, "by name").save(str(tmp_path / name))
    assert (tmp_path / name).read_bytes().startswith(magic)


@pytest.mark.parametrize("name, message", [
    ("x.webp", 'extension ".webp" names no image format'),
    ("x.txt", 'extension ".txt" names no image format'),
])
def test_save_by_file_name_refuses_what_it_cannot_write(tmp_path, name, message):
    with pytest.raises(RuntimeError, match="NotSupportedException") as raised:
        generator(E.QR, "refused").save(str(tmp_path / name))
    assert message in str(raised.value)
    assert not (tmp_path / name).exists(), "a refused save leaves no file"


# ---- the smallest pixel format ------------------------------------------------------


def _colour(a, r, g, b):
    return caltrix.Color.from_argb(a, r, g, b)


def no_text(g):
    g.parameters.barcode.code_text_parameters.location = gen.CodeLocation.NONE


def red_on_yellow(g):
    g.parameters.barcode.bar_color = _colour(255, 150, 0, 0)
    g.parameters.back_color = _colour(255, 255, 240, 160)


def see_through(g):
    g.parameters.back_color = _colour(0, 255, 255, 255)


def blue_text(g):
    g.parameters.barcode.code_text_parameters.color = _colour(255, 0, 0, 200)


def thirty_degrees(g):
    g.parameters.rotation_angle = 30
    g.parameters.barcode.x_dimension.pixels = 6


# (encode type, setter, Pillow's mode of the PNG, its colours when few)
PIXEL_FORMATS = [
    (E.QR, None, "1", {(0, 0, 0, 255), (255, 255, 255, 255)}),
    (E.CODE128, no_text, "1", {(0, 0, 0, 255), (255, 255, 255, 255)}),
    (E.CODE128, None, "L", None),  # anti-aliased text: shades of grey
    (E.QR, red_on_yellow, "P", {(150, 0, 0, 255), (255, 240, 160, 255)}),
    (E.QR, see_through, "P", {(0, 0, 0, 255), (0, 0, 0, 0)}),
    (E.CODE128, blue_text, "RGB", None),
    (E.QR, thirty_degrees, "L", None),  # smoothed edges of the turned modules
]


@pytest.mark.parametrize("encode_type, setter, mode, colours", PIXEL_FORMATS,
                         ids=[f"{case[0].type_name}-{case[1].__name__ if case[1] else 'default'}" for case in PIXEL_FORMATS])
def test_png_takes_the_smallest_pixel_format_and_still_reads(tmp_path, encode_type, setter, mode, colours):
    text = "PIXELS 42"
    g = generator(encode_type, text)
    if setter:
        setter(g)
    path = saved(tmp_path, g)
    image = Image.open(path)
    assert image.mode == mode
    if colours:
        assert set(image.convert("RGBA").getdata()) == colours
    # As a viewer shows it: over white.
    shown = tmp_path / "shown.png"
    Image.alpha_composite(Image.new("RGBA", image.size, "white"), image.convert("RGBA")).save(shown)
    assert zbar(shown) == [text]


def test_grey_text_is_drawn_as_before_in_grey_levels(tmp_path):
    """The text's shades are those of an RGBA drawing: grey only, many levels."""
    image = Image.open(saved(tmp_path, generator(E.CODE128, "SHADES 0123")))
    levels = set(image.getdata())
    assert {0, 255} <= levels and len(levels) > 8


@pytest.mark.parametrize("argb", [(255, 0, 0, 0), (255, 0, 128, 0), (160, 0, 128, 0), (255, 120, 120, 120),
                                  (255, 255, 160, 0)])
def test_text_shades_are_those_of_the_canvas_drawing(argb):
    """A dashed frame sends the picture through the canvas; a solid one draws
    it directly. Inside the frame the two agree, the text's edges included,
    whatever the text's colour."""
    images = []
    for dashed in (True, False):
        g = generator(E.CODE128, "SHADES 0123")
        p = g.parameters
        p.barcode.code_text_parameters.color = _colour(*argb)
        p.border.visible = True
        p.border.width.pixels = 4
        p.border.dash_style = gen.BorderDashStyle.DASH if dashed else gen.BorderDashStyle.SOLID
        image = Image.open(_png(g)).convert("RGBA")
        images.append(image.crop((4, 4, image.width - 4, image.height - 4)))
    canvas, direct = (list(image.getdata()) for image in images)
    worst = max(abs(a - b) for p, q in zip(canvas, direct) for a, b in zip(p, q))
    assert worst <= 2, "the text's shades differ from the canvas drawing"


# ---- default sizes -----------------------------------------------------------------


def test_linear_defaults_are_tall_bars_and_readable_text(tmp_path):
    g = generator(E.CODE128, "DEFAULTS")
    assert g.parameters.barcode.bar_height.pixels >= 72
    assert g.parameters.barcode.code_text_parameters.font.size.point >= 8
    assert g.parameters.caption_above.font.size.point >= 8
    bar_height = round(g.parameters.barcode.bar_height.pixels)
    image = Image.open(saved(tmp_path, g)).convert("L")
    inked = [y for y in range(bar_height, image.height) if min(image.crop((0, y, image.width, y + 1)).getdata()) < 128]
    # Capitals of a font of at least 8 pt at 96 dpi stand at least 8 px tall.
    assert inked and inked[-1] - inked[0] + 1 >= 8


@pytest.mark.parametrize("encode_type, text, left, right", [
    (E.EAN13, "400638133393", 11, 7),
    (E.EAN8, "9638507", 7, 7),
    (E.UPCA, "03600029145", 9, 9),
    (E.UPCE, "0123456", 9, 7),
    (E.CODE128, "QUIET", 10, 10),
])
def test_quiet_zones_of_each_side(tmp_path, encode_type, text, left, right):
    g = generator(encode_type, text)
    no_text(g)
    image = Image.open(saved(tmp_path, g)).convert("RGBA")
    runs = dark_runs(image, image.height // 2)
    first, (last_start, last_length) = runs[0][0], runs[-1]
    module = g.parameters.barcode.x_dimension.pixels
    assert (first / module, (image.width - last_start - last_length) / module) == (left, right)


# ---- oversized code text ---------------------------------------------------------------


@pytest.mark.parametrize("encode_type, length, limit", [
    (E.QR, 1_000_000, 7089),
    (E.DATA_MATRIX, 5000, 3116),
    (E.AZTEC, 5000, 3832),
    (E.PDF417, 5000, 2710),
    (E.CODE128, 100_000, 80),
    (E.CODE128, 1_000_000, 80),
    (E.CODE39, 81, 80),
])
def test_oversized_code_text_is_refused_with_a_short_message(encode_type, length, limit):
    g = generator(encode_type, "A" * length)
    with pytest.raises(RuntimeError) as raised:
        g.save(io.BytesIO(), FMT.PNG)
    message = str(raised.value)
    assert f"at most {limit} characters" in message and f"has {length}" in message
    assert len(message) < 300, "the text is quoted only at its start"


def test_text_beyond_the_capacity_of_its_content_is_refused_briefly():
    """7000 letters pass the character count but not the QR's byte capacity."""
    with pytest.raises(RuntimeError, match="QR cannot encode") as raised:
        generator(E.QR, "é" * 7000).save(io.BytesIO(), FMT.PNG)
    assert len(str(raised.value)) < 400


def test_the_quote_never_splits_a_character():
    with pytest.raises(RuntimeError) as raised:
        generator(E.QR, "😀" * 8000).save(io.BytesIO(), FMT.PNG)
    assert "😀" in str(raised.value)


@pytest.mark.parametrize("encoding", ["shift_jis", "SJIS", "EUC-JP", "GB2312"])
def test_east_asian_code_pages_read_the_code_text(encoding):
    """The code pages the encoder looks up at its start are real ones."""
    g = generator(E.QR, "")
    g.set_code_text("東京 abc", encoding)
    assert g.code_text == "東京 abc"
