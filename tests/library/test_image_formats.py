"""Every image format, written and read. Each written file opens in a
reader nobody here wrote: Pillow for BMP, GIF and TIFF (CMYK for the print
TIFF), Inkscape for EMF (Debian's packages); it shows the
same pixels, size and resolution as the PNG of the same drawing, and a file,
a Python stream and a companion stream get the same bytes. The reader opens
BMP, GIF, TIFF (in the compressions Pillow writes) and WebP pictures."""
import io
import struct
import subprocess

import pytest
from PIL import Image, ImageChops

import vexlor.barcode as barcode
import vexlor.caltrix as caltrix
import vexlor.morvane as morvane

from zxing_oracle import zxing_read

gen = barcode.generation
rec = barcode.barcoderecognition
E = gen.EncodeTypes
FMT = gen.BarCodeImageFormat


def colour(a, r, g, b):
    return caltrix.Color.from_argb(a, r, g, b)


def plain(g):
    pass


def red_on_yellow(g):
    g.parameters.barcode.bar_color = colour(255, 150, 0, 0)
    g.parameters.back_color = colour(255, 255, 240, 160)


def blue_text(g):
    g.parameters.barcode.code_text_parameters.color = colour(255, 0, 0, 200)


def see_through(g):
    g.parameters.back_color = colour(0, 255, 255, 255)


def turned_in_colour(g):
    """Smoothed edges of coloured modules: far more than 256 colours."""
    red_on_yellow(g)
    g.parameters.rotation_angle = 30
    g.parameters.use_anti_alias = True


# (name, encode type, text, setter, resolution)
DRAWINGS = [
    ("qr-bilevel", E.QR, "formats 1", plain, 300),
    ("code128-grey-text", E.CODE128, "FORMATS 2", plain, 96),
    ("qr-two-colours", E.QR, "formats 3", red_on_yellow, 150),
    ("code128-colour-text", E.CODE128, "FORMATS 4", blue_text, 72),
    ("qr-see-through", E.QR, "formats 5", see_through, 200),
    ("qr-turned-colours", E.QR, "formats 6", turned_in_colour, 96),
]


def drawn(encode_type, text, setter, dpi):
    g = gen.BarcodeGenerator(encode_type, text)
    g.parameters.resolution = dpi
    setter(g)
    return g


def saved_everywhere(tmp_path, g, fmt):
    """The file's bytes; the two kinds of stream must get the same."""
    path = tmp_path / f"picture.{fmt.name.lower()}"
    g.save(str(path), fmt)
    on_disk = path.read_bytes()
    python_stream, companion_stream = io.BytesIO(), morvane.BytesAsStream()
    g.save(python_stream, fmt)
    g.save(companion_stream, fmt)
    assert python_stream.getvalue() == on_disk
    assert companion_stream.getvalue() == on_disk
    return path


def png_of(g):
    memory = io.BytesIO()
    g.save(memory, FMT.PNG)
    memory.seek(0)
    return Image.open(memory)


def over_white(image):
    rgba = image.convert("RGBA")
    return Image.alpha_composite(Image.new("RGBA", rgba.size, "white"), rgba).convert("RGB")


def largest_difference(a, b):
    return max(high for _, high in ImageChops.difference(a, b).getextrema())


@pytest.mark.parametrize("fmt, pillow_format", [
    (FMT.BMP, "BMP"), (FMT.GIF, "GIF"), (FMT.TIFF, "TIFF"), (FMT.TIFF_IN_CMYK, "TIFF"),
])
@pytest.mark.parametrize("name, encode_type, text, setter, dpi", DRAWINGS, ids=[d[0] for d in DRAWINGS])
def test_raster_formats_keep_the_drawing(tmp_path, fmt, pillow_format, name, encode_type, text, setter, dpi):
    g = drawn(encode_type, text, setter, dpi)
    png = png_of(g)
    path = saved_everywhere(tmp_path, g, fmt)
    with Image.open(path) as image:
        image.load()
        assert image.format == pillow_format
        assert image.size == png.size
        if fmt is FMT.TIFF_IN_CMYK:
            assert image.mode == "CMYK"
            # The plain separation and Pillow's own way back agree within rounding, over white.
            assert largest_difference(image.convert("RGB"), over_white(png)) <= 2
        elif fmt is FMT.GIF and name == "qr-turned-colours":
            # More than 256 colours: the frequent ones exact, the rest near.
            assert image.mode == "P"
            assert largest_difference(over_white(image), over_white(png)) <= 40
        else:
            assert list(image.convert("RGBA").getdata()) == list(png.convert("RGBA").getdata())
        if fmt is not FMT.GIF:  # GIF has no field for a resolution
            assert image.info["dpi"] == pytest.approx((dpi, dpi), abs=0.03)
    shown = tmp_path / "shown.png"
    with Image.open(path) as image:
        over_white(image).save(shown)
    if name != "qr-turned-colours":
        assert zxing_read(shown).text == text


@pytest.mark.parametrize("fmt, mode", [(FMT.BMP, "RGBA"), (FMT.GIF, "P"), (FMT.TIFF, "RGBA")])
def test_a_see_through_background_stays_see_through(tmp_path, fmt, mode):
    g = drawn(E.QR, "clear", see_through, 96)
    with Image.open(saved_everywhere(tmp_path, g, fmt)) as image:
        assert image.mode == mode
        corner = image.convert("RGBA").getpixel((0, 0))
    assert corner[3] == 0


def emf_header(data):
    """The bounds in pixels, the frame in hundredths of a millimetre and the reference device."""
    record_type, size = struct.unpack_from("<II", data)
    assert record_type == 1 and data[40:44] == b" EMF"
    bounds = struct.unpack_from("<4i", data, 8)
    frame = struct.unpack_from("<4i", data, 24)
    total, records = struct.unpack_from("<II", data, 48)
    device, millimetres = struct.unpack_from("<2i", data, 72), struct.unpack_from("<2i", data, 80)
    assert total == len(data)
    return bounds, frame, device, millimetres


def framed_and_turned(g):
    g.parameters.rotation_angle = 90
    g.parameters.border.visible = True
    g.parameters.border.width.pixels = 4
    g.parameters.border.dash_style = gen.BorderDashStyle.DASH


EMF_DRAWINGS = DRAWINGS[:4] + [("code128-framed-turned", E.CODE128, "EMF TURN", framed_and_turned, 96)]


@pytest.fixture(scope="module")
def emf_rendered(tmp_path_factory):
    """Each drawing's metafile and the picture Inkscape draws of it at the
    drawing's resolution, laid over white (what nothing covers is
    see-through there), in one run of Inkscape a resolution."""
    folder = tmp_path_factory.mktemp("emf")
    files = {}
    for name, encode_type, text, setter, dpi in EMF_DRAWINGS:
        files[name] = folder / f"{name}.emf"
        drawn(encode_type, text, setter, dpi).save(str(files[name]), FMT.EMF)
    for dpi in sorted({d[4] for d in EMF_DRAWINGS}):
        names = [d[0] for d in EMF_DRAWINGS if d[4] == dpi]
        subprocess.run(["inkscape", "--export-type=png", f"--export-dpi={dpi}", *(str(files[n]) for n in names)],
                       check=True, timeout=300, capture_output=True)
    rendered = {}
    for name, path in files.items():
        shown = path.with_suffix(".shown.png")
        with Image.open(path.with_suffix(".png")) as picture:
            over_white(picture).save(shown)
        rendered[name] = (path.read_bytes(), shown)
    return rendered


@pytest.mark.parametrize("name, encode_type, text, setter, dpi", EMF_DRAWINGS, ids=[d[0] for d in EMF_DRAWINGS])
def test_emf_is_drawn_by_another_program_as_the_png_is(tmp_path, emf_rendered, name, encode_type, text, setter, dpi):
    g = drawn(encode_type, text, setter, dpi)
    png = png_of(g)
    data, picture = emf_rendered[name]
    assert saved_everywhere(tmp_path, g, FMT.EMF).read_bytes() == data
    bounds, frame, device, millimetres = emf_header(data)
    assert bounds == (0, 0, png.width - 1, png.height - 1)
    # The frame is the picture's size at its resolution; so is the reference device.
    assert (frame[2] + 1) / 2540 * dpi == pytest.approx(png.width, abs=0.05)
    assert (frame[3] + 1) / 2540 * dpi == pytest.approx(png.height, abs=0.05)
    assert device[0] / (millimetres[0] / 25.4) == pytest.approx(dpi, abs=0.1)
    with Image.open(picture) as image:
        assert image.size == png.size
        mine, theirs = png.convert("L").load(), image.convert("L").load()
        if setter is framed_and_turned:
            assert theirs[1, 2] < 64 and theirs[1, png.height // 2] < 64, "the dashed frame's left side"
        else:
            # The bars land on the same pixels (the text is drawn by another font engine).
            row = png.height // 3
            assert [mine[x, row] < 128 for x in range(png.width)] == [theirs[x, row] < 128 for x in range(png.width)]
        if setter is red_on_yellow:
            assert {(150, 0, 0), (255, 240, 160)} <= {c for _, c in image.getcolors(1 << 20)}
    assert zxing_read(picture).text == text


@pytest.mark.parametrize("name, magic", [
    ("a.bmp", b"BM"), ("b.gif", b"GIF89a"), ("c.tif", b"II*\0"), ("d.TIFF", b"II*\0"), ("e.emf", b"\x01\0\0\0"),
])
def test_save_by_file_name_takes_the_new_extensions(tmp_path, name, magic):
    gen.BarcodeGenerator(E.QR, "by name").save(str(tmp_path / name))
    assert (tmp_path / name).read_bytes().startswith(magic)


def test_tiff_by_file_name_is_the_rgb_kind(tmp_path):
    """A file name cannot ask for CMYK: .tif gives the RGB kind."""
    g = gen.BarcodeGenerator(E.QR, "which tiff")
    g.parameters.barcode.bar_color = colour(255, 0, 90, 0)
    g.save(str(tmp_path / "x.tif"))
    with Image.open(tmp_path / "x.tif") as image:
        assert image.mode == "P"


# ---- reading ------------------------------------------------------------------------

QR_TEXT = "read in every format"


@pytest.fixture(scope="module")
def qr_picture():
    g = gen.BarcodeGenerator(E.QR, QR_TEXT)
    g.parameters.barcode.x_dimension.pixels = 4
    return png_of(g).convert("RGB")


@pytest.mark.parametrize("pillow_format, options", [
    ("BMP", {}), ("GIF", {}), ("WEBP", {"lossless": True}), ("WEBP", {"quality": 80}),
    ("TIFF", {}), ("TIFF", {"compression": "tiff_lzw"}), ("TIFF", {"compression": "packbits"}),
    ("TIFF", {"compression": "tiff_adobe_deflate"}), ("TIFF", {"compression": "jpeg"}),
    ("TIFF", {"compression": "group4", "mode": "1"}), ("TIFF", {"compression": "group3", "mode": "1"}),
    ("TIFF", {"mode": "CMYK"}), ("TIFF", {"mode": "L"}),
], ids=lambda v: v if isinstance(v, str) else "-".join(str(x) for x in v.values()) or "plain")
def test_reader_opens_pictures_of_other_formats(tmp_path, qr_picture, pillow_format, options):
    options = dict(options)
    picture = qr_picture.convert(options.pop("mode", "RGB"))
    path = tmp_path / f"picture.{pillow_format.lower()}"
    picture.save(path, pillow_format, **options)
    data = path.read_bytes()
    for source in (str(path), io.BytesIO(data), morvane.BytesAsStream(data)):
        with rec.BarCodeReader(source, rec.DecodeType.QR) as reader:
            assert [r.code_text for r in reader.read_bar_codes()] == [QR_TEXT]


def tiff_claiming(width, height, cut=0):
    """A little-endian TIFF of 8-bit grey whose header claims the size: the
    directory first, then the pixels, less the last `cut` bytes."""
    count = 9
    pixels = 8 + 2 + 12 * count + 4
    strip = width * height if width * height <= 1 << 16 else 16
    entries = [(256, 4, width), (257, 4, height), (258, 3, 8), (259, 3, 1), (262, 3, 1),
               (273, 4, pixels), (277, 3, 1), (278, 4, height), (279, 4, strip)]
    directory = struct.pack("<H", count) + b"".join(
        struct.pack("<HHII", tag, kind, 1, value) if kind == 4 else struct.pack("<HHIHH", tag, kind, 1, value, 0)
        for tag, kind, value in entries) + b"\0\0\0\0"
    data = b"II*\0" + struct.pack("<I", 8) + directory + b"\x80" * strip
    return data[:len(data) - cut]


@pytest.mark.parametrize("data, message", [
    (tiff_claiming(100_000, 100_000), "too large to read: 100000x100000 pixels"),
    (tiff_claiming(64, 64, cut=100), "could not be decoded completely"),
    (b"II*\0" + b"\xff" * 40, "is not a TIFF picture that can be read: "),
    (b"MM\0*\0\0", "is not a TIFF picture that can be read"),
])
def test_bad_tiff_pictures_are_refused_with_a_reason(data, message):
    with pytest.raises(RuntimeError, match="Exception") as raised:
        rec.BarCodeReader(io.BytesIO(data))
    assert message in str(raised.value)


def test_a_good_tiff_of_the_claimed_size_reads_blank():
    """The hand-made TIFF of the refusals is itself sound."""
    with rec.BarCodeReader(io.BytesIO(tiff_claiming(4, 4)), rec.DecodeType.QR) as reader:
        assert reader.read_bar_codes() is not None and reader.found_count == 0
