"""Generated barcodes are real: decoders nobody here wrote read them back.

zbar (zbarimg) reads what it supports; zxing-cpp reads Data Matrix, Aztec and
PDF417, which zbar does not. PIL reads the PNG files for pixel checks,
rsvg-convert and pdftoppm turn SVG and PDF into pixels first. All of them come
from Debian's packages (scripts/setup)."""
import io
import math
import subprocess

import pytest
import zxingcpp
from PIL import Image

import vexlor.barcode as barcode
import vexlor.caltrix as caltrix
import vexlor.morvane as morvane

gen = barcode.generation
E = gen.EncodeTypes
FMT = gen.BarCodeImageFormat


# ---- the oracles -------------------------------------------------------------


def zbar(path, *settings):
    """Every symbol zbarimg finds in the image, as text."""
    done = subprocess.run(["zbarimg", "-q", "--raw", "--nodbus", *settings, str(path)],
                          capture_output=True, timeout=60)
    assert done.returncode in (0, 4), done.stderr.decode(errors="replace")  # 4: no symbol found
    # Not splitlines(): it would also split at the GS separator of GS1 data.
    return done.stdout.decode("utf-8").split("\n")[:-1]


def zxing(path):
    found = zxingcpp.read_barcode(Image.open(path).convert("L"))
    return found.text if found else None


def rasterised(path, fmt, tmp_path):
    """A PNG of the file, drawn by a program of its own for vector formats."""
    if fmt is FMT.SVG:
        out = tmp_path / "from-svg.png"
        subprocess.run(["rsvg-convert", str(path), "-o", str(out)], check=True, timeout=60)
        return out
    if fmt is FMT.PDF:
        subprocess.run(["pdftoppm", "-png", "-r", "144", "-singlefile", str(path), str(tmp_path / "from-pdf")],
                       check=True, timeout=60)
        return tmp_path / "from-pdf.png"
    return path


def code39_full_ascii(raw):
    """Full ASCII Code 39 as zbar leaves it: '+' then a capital stands for the small letter."""
    out, pairs = [], iter(raw)
    for c in pairs:
        out.append(next(pairs).lower() if c == "+" else c)
    return "".join(out)


def generator(encode_type, text, *, x=None, text_location=None):
    g = gen.BarcodeGenerator(encode_type, text)
    if x is not None:
        g.parameters.barcode.x_dimension.pixels = x
    if text_location is not None:
        g.parameters.barcode.code_text_parameters.location = text_location
    return g


def saved(tmp_path, g, fmt=FMT.PNG, name="code"):
    path = tmp_path / f"{name}.{fmt.name.lower()}"
    g.save(str(path), fmt)
    return path


# ---- every symbology both sides support ---------------------------------------

# (encode type, code text, what the decoder reads, decoder, zbar settings)
SYMBOLOGIES = [
    (E.QR, "0123456789", None, "zbar", ()),
    (E.QR, "Hello World, Mixed Case", None, "zbar", ()),
    (E.QR, "Grüße aus Köln – 東京 ✓", None, "zbar", ()),
    (E.CODE128, "Code 128 Mixed Case", None, "zbar", ()),
    (E.CODE128, "12345678901234", None, "zbar", ()),
    (E.CODE39, "CODE 39 TEXT-1", None, "zbar", ()),
    (E.CODE_39_FULL_ASCII, "Full Ascii 39", None, "zbar-full-ascii", ()),
    (E.CODE93, "Code 93 Mixed", None, "zbar", ()),
    (E.CODABAR, "A40156B", None, "zbar", ()),
    (E.EAN13, "4006381333931", None, "zbar", ()),
    (E.EAN13, "400638133393", "4006381333931", "zbar", ()),  # check digit added
    (E.EAN8, "9638507", "96385074", "zbar", ()),
    (E.UPCA, "036000291452", None, "zbar", ("-Supca.enable",)),
    (E.UPCE, "0123456", "01234565", "zbar", ("-Supce.enable",)),
    (E.INTERLEAVED_2OF_5, "12345678", None, "zbar", ()),
    (E.ITF14, "1234567890123", "12345678901231", "zbar", ()),
    (E.DATA_MATRIX, "Data Matrix 0042", None, "zxing", ()),
    (E.DATA_MATRIX, "Ünïcödé matrix", None, "zxing", ()),
    (E.AZTEC, "Aztec ticket 7", None, "zxing", ()),
    (E.PDF417, "PDF417: boarding pass 42", None, "zxing", ()),
]


@pytest.mark.parametrize("encode_type, text, expected, decoder, settings", SYMBOLOGIES,
                         ids=[f"{case[0].type_name}-{i}" for i, case in enumerate(SYMBOLOGIES)])
def test_decoder_reads_the_code_text(tmp_path, encode_type, text, expected, decoder, settings):
    path = saved(tmp_path, generator(encode_type, text))
    if decoder == "zxing":
        read = [zxing(path)]
    else:
        read = zbar(path, *settings)
        if decoder == "zbar-full-ascii":
            read = [code39_full_ascii(r) for r in read]
    assert read == [expected or text], f"{encode_type.type_name} of {text!r} read as {read}"


GS1_TEXT = "(01)12345678901231(10)ABC123(17)250101"
# The element string: (10) has no fixed length, so a separator (GS) closes it.
GS1_ELEMENTS = "0112345678901231" "10ABC123\x1d" "17250101"


@pytest.mark.parametrize("encode_type, identifier, zbar_reads", [
    (E.GS1_CODE_128, "]C1", True),
    (E.GS1_DATA_MATRIX, "]d2", False),
    (E.GS1QR, "]Q3", True),
])
def test_gs1_symbols_carry_the_element_string(tmp_path, encode_type, identifier, zbar_reads):
    path = saved(tmp_path, generator(encode_type, GS1_TEXT, x=3))
    found = zxingcpp.read_barcode(Image.open(path).convert("L"))
    assert (found.text, found.symbology_identifier) == (GS1_ELEMENTS, identifier)
    if zbar_reads:
        assert zbar(path) == [GS1_ELEMENTS]


@pytest.mark.parametrize("fmt", [FMT.PNG, FMT.JPEG, FMT.SVG, FMT.PDF])
@pytest.mark.parametrize("encode_type, text", [(E.QR, "format check ✓"), (E.CODE128, "Format 128")])
def test_every_writable_format_is_read_back(tmp_path, fmt, encode_type, text):
    path = saved(tmp_path, generator(encode_type, text, x=4), fmt)
    assert zbar(rasterised(path, fmt, tmp_path)) == [text]


def test_save_by_extension_picks_the_format(tmp_path):
    g = generator(E.QR, "by extension")
    for name, magic in [("a.png", b"\x89PNG"), ("a.jpg", b"\xff\xd8\xff"), ("a.svg", b"<?xml"), ("a.pdf", b"%PDF")]:
        g.save(str(tmp_path / name))
        assert (tmp_path / name).read_bytes().startswith(magic), name


# ---- the settings that shape the picture ------------------------------------------


WHITE = (255, 255, 255, 255)


def pixels(path):
    return Image.open(path).convert("RGBA")


def dark_runs(image, y):
    """The (start, length) runs of dark pixels along row y."""
    runs, start = [], None
    for x in range(image.width + 1):
        dark = x < image.width and sum(image.getpixel((x, y))[:3]) < 384
        if dark and start is None:
            start = x
        elif not dark and start is not None:
            runs.append((start, x - start))
            start = None
    return runs


def dark_rows(image, x):
    return [y for y in range(image.height) if sum(image.getpixel((x, y))[:3]) < 384]


@pytest.mark.parametrize("x_dimension", [1, 3, 5])
def test_x_dimension_is_the_narrowest_bar(tmp_path, x_dimension):
    image = pixels(saved(tmp_path, generator(E.CODE128, "x dim", x=x_dimension, text_location=gen.CodeLocation.NONE)))
    assert min(length for _, length in dark_runs(image, image.height // 2)) == x_dimension


def test_bar_height_and_no_text(tmp_path):
    g = generator(E.CODE128, "tall", text_location=gen.CodeLocation.NONE)
    g.parameters.barcode.bar_height.pixels = 77
    image = pixels(saved(tmp_path, g))
    first_bar = dark_runs(image, 0)[0][0]
    assert image.height == 77 and dark_rows(image, first_bar) == list(range(77))


@pytest.mark.parametrize("location, text_rows", [
    (gen.CodeLocation.BELOW, lambda height, bars: range(bars, height)),
    (gen.CodeLocation.ABOVE, lambda height, bars: range(0, height - bars)),
])
def test_human_readable_text_is_drawn_where_asked(tmp_path, location, text_rows):
    g = generator(E.CODE128, "HUMAN 123", text_location=location)
    g.parameters.barcode.bar_height.pixels = 40
    image = pixels(saved(tmp_path, g))
    assert image.height > 40, "no room was made for the text"
    inked = [y for y in text_rows(image.height, 40) if any(image.getpixel((x, y)) != WHITE for x in range(image.width))]
    assert inked, "nothing was drawn in the text's rows"
    assert zbar(tmp_path / "code.png") == ["HUMAN 123"]


def inked_rows(image):
    return [y for y in range(image.height) if any(image.getpixel((x, y)) != WHITE for x in range(image.width))]


def test_captions_are_drawn_above_and_below(tmp_path):
    plain = pixels(saved(tmp_path, generator(E.CODE128, "captioned", text_location=gen.CodeLocation.NONE), name="a"))
    g = generator(E.CODE128, "captioned", text_location=gen.CodeLocation.NONE)
    for caption, text in ((g.parameters.caption_above, "Above the bars"), (g.parameters.caption_below, "Below")):
        caption.text, caption.visible = text, True
    path = saved(tmp_path, g, name="b")
    image = pixels(path)
    bar_row = [plain.getpixel((x, 0)) for x in range(plain.width)]
    bars = [y for y in range(image.height) if [image.getpixel((x, y)) for x in range(image.width)] == bar_row]
    assert bars == list(range(bars[0], bars[0] + plain.height)), "the bars changed"
    ink = inked_rows(image)
    assert ink[0] < bars[0] and ink[-1] > bars[-1], "a caption is missing"
    assert zbar(path) == ["captioned"]


@pytest.mark.parametrize("style", [gen.BorderDashStyle.SOLID, gen.BorderDashStyle.DASH])
def test_border_frames_the_picture(tmp_path, style):
    plain = pixels(saved(tmp_path, generator(E.QR, "framed"), name="a"))
    g = generator(E.QR, "framed")
    border = g.parameters.border
    border.visible, border.width.pixels, border.dash_style = True, 3, style
    border.color = caltrix.Color.from_argb(255, 200, 0, 0)
    path = saved(tmp_path, g, name="b")
    image = pixels(path)
    assert image.size == (plain.width + 6, plain.height + 6)
    assert list(image.crop((3, 3, 3 + plain.width, 3 + plain.height)).getdata()) == list(plain.getdata())
    frame = {image.getpixel((x, y)) for x in range(image.width) for y in (0, 2, image.height - 1)}
    assert frame == ({(200, 0, 0, 255)} if style is gen.BorderDashStyle.SOLID else {(200, 0, 0, 255), WHITE})
    assert zbar(path) == ["framed"]


@pytest.mark.parametrize("border_type, top, sides", [
    (gen.ITF14BorderType.NONE, False, False),
    (gen.ITF14BorderType.BAR, True, False),
    (gen.ITF14BorderType.FRAME, True, True),
])
def test_itf14_bearer_bars(tmp_path, border_type, top, sides):
    g = generator(E.ITF14, "1234567890123", text_location=gen.CodeLocation.NONE)
    g.parameters.barcode.itf.border_type = border_type
    g.parameters.barcode.itf.border_thickness.pixels = 4
    path = saved(tmp_path, g)
    image = pixels(path)
    assert (dark_runs(image, 0) == [(0, image.width)]) is top
    assert (dark_rows(image, 0) == list(range(image.height))) is sides
    assert zbar(path) == ["12345678901231"]


def test_colours_are_opaque_and_as_set(tmp_path):
    g = generator(E.QR, "colours")
    g.parameters.barcode.bar_color = caltrix.Color.from_argb(255, 120, 0, 0)
    g.parameters.back_color = caltrix.Color.from_argb(255, 255, 240, 160)
    path = saved(tmp_path, g)
    assert set(pixels(path).getdata()) == {(120, 0, 0, 255), (255, 240, 160, 255)}
    assert zbar(path) == ["colours"]


def test_default_picture_is_opaque_black_on_white(tmp_path):
    assert set(pixels(saved(tmp_path, generator(E.QR, "default"))).getdata()) == {(0, 0, 0, 255), (255, 255, 255, 255)}


def test_see_through_back_colour_is_kept_in_png(tmp_path):
    g = generator(E.QR, "alpha")
    g.parameters.back_color = caltrix.Color.from_argb(0, 255, 255, 255)
    alphas = {p[3] for p in pixels(saved(tmp_path, g)).getdata()}
    assert alphas == {0, 255}


@pytest.mark.parametrize("angle", [90, 180, 270, -90])
def test_quarter_turns_turn_every_pixel_clockwise(tmp_path, angle):
    straight = pixels(saved(tmp_path, generator(E.CODE128, "Turn me", text_location=gen.CodeLocation.NONE), name="a"))
    g = generator(E.CODE128, "Turn me", text_location=gen.CodeLocation.NONE)
    g.parameters.rotation_angle = angle
    path = saved(tmp_path, g, name="b")
    assert list(pixels(path).getdata()) == list(straight.rotate(-angle, expand=True).getdata())
    assert zbar(path) == ["Turn me"]


def test_any_other_angle_turns_within_the_bounding_box(tmp_path):
    straight = pixels(saved(tmp_path, generator(E.QR, "thirty degrees", x=6), name="a"))
    g = generator(E.QR, "thirty degrees", x=6)
    g.parameters.rotation_angle = 30
    path = saved(tmp_path, g, name="b")
    side = straight.width * (math.cos(math.radians(30)) + math.sin(math.radians(30)))
    assert pixels(path).size == (math.ceil(side - 1e-6),) * 2
    assert zbar(path) == ["thirty degrees"]


def test_resolution_scales_every_length(tmp_path):
    at_96 = pixels(saved(tmp_path, generator(E.QR, "dpi"), name="a"))
    g = generator(E.QR, "dpi")
    g.parameters.resolution = 192
    at_192 = pixels(saved(tmp_path, g, name="b"))
    assert at_192.size == (2 * at_96.width, 2 * at_96.height)
    assert list(at_192.resize(at_96.size, Image.NEAREST).getdata()) == list(at_96.getdata())


def test_padding_adds_background_on_each_side(tmp_path):
    plain = pixels(saved(tmp_path, generator(E.QR, "pad"), name="a"))
    g = generator(E.QR, "pad")
    padding = g.parameters.barcode.padding
    padding.left.pixels, padding.top.pixels, padding.right.pixels, padding.bottom.pixels = 7, 3, 11, 5
    padded = pixels(saved(tmp_path, g, name="b"))
    assert padded.size == (plain.width + 18, plain.height + 8)
    assert list(padded.crop((7, 3, 7 + plain.width, 3 + plain.height)).getdata()) == list(plain.getdata())


def test_qr_error_level_reaches_the_encoder(tmp_path):
    sizes = []
    for level in (gen.QRErrorLevel.LEVEL_L, gen.QRErrorLevel.LEVEL_H):
        g = generator(E.QR, "error level makes the symbol grow")
        g.parameters.barcode.qr.error_level = level
        path = saved(tmp_path, g, name=level.name)
        assert zbar(path) == ["error level makes the symbol grow"]
        sizes.append(pixels(path).width)
    assert sizes[1] > sizes[0]


@pytest.mark.parametrize("columns, rows", [(2, 0), (6, 0), (0, 20)])
def test_pdf417_columns_and_rows_reach_the_encoder(tmp_path, columns, rows):
    g = generator(E.PDF417, "PDF417 with its shape set", x=2)
    g.parameters.barcode.pdf417.columns = columns
    g.parameters.barcode.pdf417.rows = rows
    path = saved(tmp_path, g)
    assert zxing(path) == "PDF417 with its shape set"
    image = pixels(path)
    # Start 17 + left indicator 17 + columns x 17 + right indicator 17 + stop 18 modules, 2 px each.
    if columns:
        assert image.width == 2 * (17 * (columns + 3) + 18 + 2 * 2)
    if rows:
        assert image.height == 2 * (3 * rows + 2 * 2)  # rows three modules tall, as zint draws them


def set_codabar_guards(g):
    g.parameters.barcode.codabar.start_symbol = gen.CodabarSymbol.B
    g.parameters.barcode.codabar.stop_symbol = gen.CodabarSymbol.C


def set_data_matrix_size(g):
    g.parameters.barcode.data_matrix.columns = 48
    g.parameters.barcode.data_matrix.rows = 16


# (encode type, code text, setter, what the decoder reads, decoder, the picture's size in modules or None)
SYMBOLOGY_SETTINGS = [
    (E.CODABAR, "40156", set_codabar_guards, "B40156C", "zbar", None),
    (E.DATA_MATRIX, "sixteen by 48", set_data_matrix_size, None, "zxing", (48 + 4, 16 + 4)),
]


@pytest.mark.parametrize("encode_type, text, setter, expected, decoder, modules", SYMBOLOGY_SETTINGS,
                         ids=[case[2].__name__ for case in SYMBOLOGY_SETTINGS])
def test_symbology_settings_reach_the_encoder(tmp_path, encode_type, text, setter, expected, decoder, modules):
    g = generator(encode_type, text, x=2)
    setter(g)
    path = saved(tmp_path, g)
    assert (zxing(path) if decoder == "zxing" else zbar(path)[0]) == (expected or text)
    if modules:
        assert pixels(path).size == (2 * modules[0], 2 * modules[1])


@pytest.mark.parametrize("group, name, small, large, encode_type, text", [
    ("aztec", "error_level", 5, 80, E.AZTEC, "Aztec correction with a longer text to see growth"),
    ("pdf417", "truncate", True, False, E.PDF417, "Truncated PDF417"),
    ("code128", "encode_mode", gen.Code128EncodeMode.CODE_C, gen.Code128EncodeMode.CODE_B, E.CODE128, "12345678901234"),
])
def test_size_settings_grow_the_symbol_and_it_still_reads(tmp_path, group, name, small, large, encode_type, text):
    widths = []
    for value in (small, large):
        g = generator(encode_type, text, text_location=gen.CodeLocation.NONE)
        setattr(getattr(g.parameters.barcode, group), name, value)
        path = saved(tmp_path, g, name=str(len(widths)))
        assert (zbar(path)[0] if encode_type == E.CODE128 else zxing(path)) == text
        widths.append(pixels(path).width)
    assert widths[0] < widths[1]


def test_bitmap_has_the_pictures_pixels(tmp_path):
    g = generator(E.QR, "same picture")
    image = pixels(saved(tmp_path, g))
    bitmap = g.generate_bar_code_image()
    assert (bitmap.width, bitmap.height) == image.size
    expected = [(a << 24) | (r << 16) | (gr << 8) | b for r, gr, b, a in image.getdata()]
    read = [bitmap.get_pixel(x, y).argb & 0xFFFFFFFF for y in range(bitmap.height) for x in range(bitmap.width)]
    assert read == expected


# ---- where the bytes go ----------------------------------------------------------


@pytest.mark.parametrize("fmt", [FMT.PNG, FMT.JPEG, FMT.SVG])
def test_path_and_streams_get_identical_bytes(tmp_path, fmt):
    g = generator(E.CODE128, "same bytes")
    on_disk = saved(tmp_path, g, fmt).read_bytes()
    python_stream = io.BytesIO()
    g.save(python_stream, fmt)
    companion_stream = morvane.BytesAsStream()
    g.save(companion_stream, fmt)
    assert python_stream.getvalue() == on_disk
    assert companion_stream.getvalue() == on_disk


def test_large_qr_code_saves_and_reads_back(tmp_path):
    g = generator(E.QR, "a thousand pixels wide", x=40)
    stream = io.BytesIO()
    g.save(stream, FMT.PNG)
    path = tmp_path / "large.png"
    path.write_bytes(stream.getvalue())
    assert pixels(path).width >= 1000
    assert zbar(path) == ["a thousand pixels wide"]


# ---- what the library refuses ------------------------------------------------------


@pytest.mark.parametrize("encode_type", [E.GS1_HAN_XIN])
def test_unsupported_symbology_is_refused_by_name(tmp_path, encode_type):
    path = tmp_path / "refused.png"
    with pytest.raises(RuntimeError, match=rf"^Proxy error\(System\.NotSupportedException\): .*\b{encode_type.type_name}\b.*zint 2\.11"):
        gen.BarcodeGenerator(encode_type, "(01)12345678901231").save(str(path), FMT.PNG)
    assert not path.exists(), "a refused symbology left a file"


def test_data_matrix_before_ecc_200_is_refused():
    g = generator(E.DATA_MATRIX, "old matrix")
    g.parameters.barcode.data_matrix.ecc_type = gen.DataMatrixEccType.ECC140
    with pytest.raises(RuntimeError, match=r"^Proxy error\(System\.NotSupportedException\): DataMatrix with Ecc140 "):
        g.generate_bar_code_image()


@pytest.mark.parametrize("encode_type, text", [
    (E.EAN13, "12345abc"), (E.CODE39, "lower case"), (E.QR, ""), (E.GS1_CODE_128, "01123456789012"),
])
def test_code_text_the_symbology_cannot_hold_is_refused(encode_type, text):
    with pytest.raises(RuntimeError, match=rf"^Proxy error\(System\.ArgumentException\): {encode_type.type_name} cannot encode"):
        gen.BarcodeGenerator(encode_type, text).generate_bar_code_image()
