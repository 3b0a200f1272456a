"""Every appearance setting changes the picture as its name says: each case
draws a barcode with the setting at its default and changed, and checks the
difference on the pixels (Pillow), on the SVG or EMF element the setting
governs, or by reading the barcode back with zxing-cpp. What a setting cannot
apply to is listed in the README's table, not here."""
import io
import re
import struct
import subprocess
import zlib

import pytest
from PIL import Image, ImageChops

import vexlor.barcode as barcode
import vexlor.caltrix as caltrix

from zxing_oracle import zxing_read

gen = barcode.generation
E = gen.EncodeTypes
FMT = gen.BarCodeImageFormat


def make(encode_type, text, *, x=None, no_text=False):
    g = gen.BarcodeGenerator(encode_type, text)
    if x is not None:
        g.parameters.barcode.x_dimension.pixels = x
    if no_text:
        g.parameters.barcode.code_text_parameters.location = gen.CodeLocation.NONE
    return g


def saved(g, fmt=FMT.PNG):
    memory = io.BytesIO()
    g.save(memory, fmt)
    return memory.getvalue()


def picture(g):
    return Image.open(io.BytesIO(saved(g))).convert("L")


def runs(image, y):
    """(dark, length) runs along row y."""
    out = []
    for x in range(image.width):
        dark = image.getpixel((x, y)) < 128
        if out and out[-1][0] == dark:
            out[-1][1] += 1
        else:
            out.append([dark, 1])
    return [tuple(r) for r in out]


def bar_widths(image):
    return [n for dark, n in runs(image, image.height // 2) if dark]


def emf_font(data):
    """The LOGFONT of the metafile's first font record, walking the records by their sizes."""
    at = 0
    while at < len(data):
        kind, size = struct.unpack_from("<II", data, at)
        if kind == 82:  # EMR_EXTCREATEFONTINDIRECTW: type, size, handle, then the LOGFONT
            return data[at + 12:at + size]
        at += size
    raise AssertionError("no font record")


def read(g):
    found = zxing_read(saved(g))
    return found.text if found else None


# ---- the bars ---------------------------------------------------------------------


def test_bar_width_reduction_narrows_every_bar_and_keeps_the_size():
    plain = picture(make(E.CODE128, "REDUCED", x=4, no_text=True))
    g = make(E.CODE128, "REDUCED", x=4, no_text=True)
    g.parameters.barcode.bar_width_reduction.pixels = 1
    reduced = picture(g)
    assert reduced.size == plain.size
    assert bar_widths(reduced) == [w - 1 for w in bar_widths(plain)]
    assert read(g) == "REDUCED"


def test_bars_not_filled_are_outlined():
    g = make(E.CODE128, "HOLLOW", x=12, no_text=True)
    filled = picture(g)
    g.parameters.barcode.filled_bars = False
    hollow = picture(g)
    assert hollow.size == filled.size
    # Across the middle every bar is its two sides, a pixel each (a tenth of the module).
    assert set(bar_widths(hollow)) == {1}
    assert len(bar_widths(hollow)) == 2 * len(bar_widths(filled))


@pytest.mark.parametrize("encode_type, text", [(E.CODE39, "WIDE39"), (E.INTERLEAVED_2OF_5, "123456"),
                                               (E.CODABAR, "A123456B")])
def test_wide_narrow_ratio_sets_the_wide_elements(encode_type, text):
    widths = {}
    for ratio in (2, 2.5, 3):
        g = make(encode_type, text, x=2, no_text=True)
        g.parameters.barcode.wide_narrow_ratio = ratio
        image = picture(g)
        elements = [n for _, n in runs(image, image.height // 2)[1:-1]]
        widths[ratio] = set(elements)
        assert read(g) == text or read(g).strip("AB") == text.strip("AB")
    assert widths == {2: {2, 4}, 2.5: {2, 5}, 3: {2, 6}}


@pytest.mark.parametrize("encode_type, family", [(E.QR, "qr"), (E.DATA_MATRIX, "data_matrix"), (E.AZTEC, "aztec"),
                                                 (E.PDF417, "pdf417")])
def test_aspect_ratio_sets_the_module_height(encode_type, family):
    g = make(encode_type, "aspect ratio", x=3, no_text=True)
    square = picture(g)
    getattr(g.parameters.barcode, family).aspect_ratio = 2
    tall = picture(g)
    assert tall.width == square.width
    # Rows two modules tall; the quiet zone above and below keeps its modules.
    # PDF417's rows are three modules tall of their own (zint's), the others one.
    quiet_rows = [y for y in range(square.height) if min(square.crop((0, y, square.width, y + 1)).getdata()) == 255]
    inner = square.height - len(quiet_rows)
    own = 3 if family == "pdf417" else 1
    assert tall.height == square.height - inner + inner * 2 // own
    if family != "aztec":  # the decoder finds an Aztec bullseye only in square modules
        assert read(g) == "aspect ratio"


# ---- the code text ---------------------------------------------------------------


def test_escape_sequences_are_read_when_enabled():
    g = make(E.QR, r"tab\there\nnew line \x41\\")
    assert read(g) == r"tab\there\nnew line \x41\\"
    g.parameters.barcode.enable_escape = True
    assert read(g) == "tab\there\nnew line A\\"


def test_an_unknown_escape_is_refused_or_kept_as_the_check_switch_says():
    g = make(E.QR, r"odd \q escape")
    g.parameters.barcode.enable_escape = True
    with pytest.raises(RuntimeError, match=r'ArgumentException.*"\\q" at 4 is no escape sequence'):
        saved(g)
    g.parameters.barcode.throw_exception_when_code_text_incorrect = False
    assert read(g) == r"odd \q escape"


@pytest.mark.parametrize("encode_type, text, repaired", [
    (E.EAN13, "4006381333932", "4006381333931"),     # the check digit put right
    (E.EAN13, "40063813339319", "4006381333931"),    # cut to its length
    (E.CODE39, "Lower case!", "LOWER CASE"),          # capitals, the rest left out
    (E.INTERLEAVED_2OF_5, "12-345", "012345"),      # digits, in pairs
    (E.CODE128, "caf\u20ac au lait", "caf au lait"),  # ISO 8859-1 only (the euro sign is not)
])
def test_a_code_text_the_symbology_refuses_is_repaired_when_asked(encode_type, text, repaired):
    g = make(encode_type, text)
    with pytest.raises(RuntimeError, match="ArgumentException"):
        saved(g)
    g.parameters.barcode.throw_exception_when_code_text_incorrect = False
    found = zxing_read(saved(g))
    assert found.text == repaired


def test_a_code_text_that_cannot_be_repaired_is_still_refused():
    g = make(E.EAN13, "12345")
    g.parameters.barcode.throw_exception_when_code_text_incorrect = False
    with pytest.raises(RuntimeError, match="ArgumentException"):
        saved(g)


LONG = "a display text far wider than the symbol it stands under"


def test_font_mode_auto_fits_the_text_manual_keeps_its_size():
    g = make(E.QR, "font mode", x=2)
    natural = picture(make(E.QR, "font mode", x=2, no_text=True)).size
    g.parameters.barcode.code_text_parameters.two_d_display_text = LONG
    auto = picture(g)
    assert auto.width == natural[0], "automatic size: the text shrinks to the symbol's width"
    g.parameters.barcode.code_text_parameters.font_mode = gen.FontMode.MANUAL
    wrapped = picture(g)
    assert wrapped.width == natural[0] and wrapped.height > auto.height, "its own size, wrapped"
    g.parameters.barcode.code_text_parameters.no_wrap = True
    assert picture(g).width > natural[0], "its own size on one line"


@pytest.mark.parametrize("caption", ["caption_above", "caption_below"])
def test_no_wrap_keeps_a_caption_on_one_line(caption):
    g = make(E.QR, "captions", x=2)
    natural = picture(g).size
    c = getattr(g.parameters, caption)
    c.text, c.visible = LONG, True
    wrapped = picture(g)
    c.no_wrap = True
    one_line = picture(g)
    assert wrapped.width == natural[0] and one_line.width > natural[0]
    assert wrapped.height > one_line.height


# ---- the text's look --------------------------------------------------------------


def styled(style, fmt=FMT.PNG):
    g = make(E.CODE128, "STYLED", x=2)
    if style is not None:
        g.parameters.barcode.code_text_parameters.font.style = style
    return g, saved(g, fmt)


def longest_dark_run(image, y):
    return max((n for dark, n in runs(image, y) if dark), default=0)


@pytest.mark.parametrize("style", [caltrix.FontStyle.UNDERLINE, caltrix.FontStyle.STRIKEOUT])
def test_underline_and_strike_out_draw_a_line_across_the_text(style):
    _, plain = styled(None)
    _, lined = styled(style)
    regular, decorated = (Image.open(io.BytesIO(p)).convert("L") for p in (plain, lined))
    bar_height = 96
    text_rows = range(bar_height, regular.height)
    text_width = max(longest_dark_run(regular, y) for y in text_rows)
    # A line runs along the text: far longer than any stroke of a letter.
    assert max(longest_dark_run(decorated, y) for y in text_rows) > 5 * text_width


@pytest.mark.parametrize("text, points, family, smooth", [
    ("Wavy jiggly AV 0123456789", 9.3, "DejaVu Sans", True),
    ("fifty-five ffi WAVE", 11.7, "Liberation Serif", True),
    ("1234567890" * 3, 7.1, None, True),
    ("Tj_rT'YA.,;", 13.2, "DejaVu Serif", True),
    ("Wavy jiggly AV", 10.4, "DejaVu Sans", False),
])
def test_a_caption_is_the_line_skia_draws(text, points, family, smooth):
    """A plain caption is laid out of each glyph's kept coverage; an underlined
    one is drawn by Skia as a whole line. Apart from the underline's rows, the
    two must agree on every pixel, the shades where glyphs touch included."""
    def drawn(style):
        g = make(E.CODE128, text)
        g.parameters.use_anti_alias = smooth
        font = g.parameters.barcode.code_text_parameters.font
        font.size.point = points
        if family:
            font.family_name = family
        if style is not None:
            font.style = style
        return picture(g)
    plain, lined = drawn(None), drawn(caltrix.FontStyle.UNDERLINE)
    assert plain.size == lined.size
    difference = ImageChops.difference(plain, lined)
    rows = [y for y in range(plain.height) if difference.crop((0, y, plain.width, y + 1)).getbbox()]
    assert rows and rows == list(range(rows[0], rows[0] + len(rows))) and len(rows) <= 3


@pytest.mark.parametrize("style, decoration, flags", [
    (caltrix.FontStyle.UNDERLINE, 'text-decoration="underline"', (1, 0)),
    (caltrix.FontStyle.STRIKEOUT, 'text-decoration="line-through"', (0, 1)),
])
def test_underline_and_strike_out_in_the_vector_formats(style, decoration, flags):
    g, svg = styled(style, FMT.SVG)
    assert decoration in svg.decode()
    font = emf_font(saved(g, FMT.EMF))
    assert (font[21], font[22]) == flags  # underline, strike-out


def test_anti_aliasing_off_gives_two_colours_even_turned():
    g = make(E.QR, "smooth or not", x=6)
    g.parameters.rotation_angle = 30
    assert len(set(picture(g).getdata())) > 2
    g.parameters.use_anti_alias = False
    assert set(picture(g).getdata()) == {0, 255}
    assert read(g) == "smooth or not"


def test_anti_aliasing_off_draws_the_text_without_shades():
    g = make(E.CODE128, "SHARP TEXT")
    assert Image.open(io.BytesIO(saved(g))).mode == "L"
    g.parameters.use_anti_alias = False
    assert Image.open(io.BytesIO(saved(g))).mode == "1"
    svg = saved(g, FMT.SVG).decode()
    assert 'shape-rendering="crispEdges"' in svg and 'text-rendering="optimizeSpeed"' in svg
    assert emf_font(saved(g, FMT.EMF))[26] == 3  # the font's quality: not smoothed


# ---- the vector formats' options ---------------------------------------------------


@pytest.mark.parametrize("mode, pattern", [
    (gen.SvgColorMode.RGB, r'fill="#960000" fill-opacity="0\.502"'),
    (gen.SvgColorMode.RGBA, r'fill="rgba\(150,0,0,0\.502\)"'),
    (gen.SvgColorMode.HSL, r'fill="hsl\(0,100%,29\.412%\)" fill-opacity="0\.502"'),
    (gen.SvgColorMode.HSLA, r'fill="hsla\(0,100%,29\.412%,0\.502\)"'),
])
def test_svg_colour_mode_sets_the_notation(mode, pattern):
    g = make(E.QR, "colours")
    g.parameters.barcode.bar_color = caltrix.Color.from_argb(128, 150, 0, 0)
    g.parameters.image.svg.svg_color_mode = mode
    assert re.search(pattern, saved(g, FMT.SVG).decode())


def test_svg_size_in_pixels_or_in_inches():
    g = make(E.QR, "size", x=2)
    g.parameters.resolution = 200
    width = int(re.search(r'<svg[^>]* width="(\d+)"', saved(g, FMT.SVG).decode()).group(1))
    g.parameters.image.svg.is_explicit_size_in_pixels = False
    inches = float(re.search(r'<svg[^>]* width="([\d.]+)in"', saved(g, FMT.SVG).decode()).group(1))
    assert inches == pytest.approx(width / 200, abs=0.001)


def test_svg_text_as_a_text_element_or_as_outlines():
    g = make(E.CODE128, "OUTLINED")
    assert "<text" in saved(g, FMT.SVG).decode()
    g.parameters.image.svg.is_text_drawn_in_text_element = False
    svg = saved(g, FMT.SVG).decode()
    assert "<text" not in svg and svg.count("<path") >= 2


def test_pdf_text_as_paths_leaves_no_font():
    g = make(E.CODE128, "PDF TEXT")
    assert b"/Font" in saved(g, FMT.PDF)
    g.parameters.image.pdf.is_text_as_path = True
    assert b"/Font" not in saved(g, FMT.PDF)


def pdf_contents(pdf):
    """Every Flate stream of the file that inflates to drawing operators."""
    found = []
    for match in re.finditer(rb"<<[^>]*?/FlateDecode[^>]*?/Length (\d+)>> stream\n", pdf):
        data = pdf[match.end():match.end() + int(match.group(1))]
        text = zlib.decompress(data)
        if b" re\n" in text or b" l\n" in text:
            found.append(text.decode("latin-1"))
    return "\n".join(found)


def test_pdf_cmyk_colours_replace_the_rgb_ones(tmp_path):
    g = make(E.CODE128, "CMYK")
    p = g.parameters
    p.caption_above.text, p.caption_above.visible = "above", True
    plain = pdf_contents(saved(g, FMT.PDF))
    assert " k\n" not in plain and " rg\n" in plain
    p.image.pdf.cmyk_bar_color = gen.CMYKColor(100, 0, 0, 0)
    p.image.pdf.cmyk_codetext_color = gen.CMYKColor(0, 100, 0, 0)
    p.image.pdf.cmyk_back_color = gen.CMYKColor(0, 0, 10, 0)
    path = tmp_path / "cmyk.pdf"
    path.write_bytes(saved(g, FMT.PDF))
    contents = pdf_contents(path.read_bytes())
    for cmyk in ("1 0 0 0 k", "0 1 0 0 k", "0 0 0.1 0 k"):
        assert cmyk in contents
    assert "0 0 0 rg" in contents, "the caption, without a CMYK colour, keeps its RGB black"
    # Another program reads the rewritten file: cyan bars on a yellowish white.
    subprocess.run(["pdftoppm", "-png", "-r", "96", "-singlefile", str(path), str(tmp_path / "page")],
                   check=True, timeout=60, capture_output=True)
    with Image.open(tmp_path / "page.png") as page:
        colours = {c for _, c in page.convert("RGB").getcolors(1 << 20)}
    assert any(r < 40 and g > 120 and b > 200 for r, g, b in colours), "cyan bars"
    assert zxing_read(tmp_path / "page.png").text == "CMYK"
