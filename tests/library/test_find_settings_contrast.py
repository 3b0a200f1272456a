"""What the reader finds whatever the x-dimension preset, the contrast of the
picture or the camera: a symbol of the modules a preset is for (SMALL: a pixel
or two; LARGE: ten) reads under it, and one of ordinary modules under every
preset, for the general decoders' types and our own readers' alike; symbols
printed at low contrast (ink 0 on paper 40 to 150, ink 100 on paper 250) from
our generator and from bwip-js read as zxing-cpp reads them; and photos of a
PDF417 on paper (perspective, uneven light, blur, JPEG) read at the default
preset as zxing-cpp reads them."""
import io
import pathlib
import random

import numpy
import pytest
from PIL import Image, ImageFilter

import vexlor.barcode as barcode
from test_every_symbology import TABLE
from zxing_oracle import zxing_read
from refcount_marks import numpy_grows_refcount

gen = barcode.generation
rec = barcode.barcoderecognition
X = rec.XDimensionMode
PICTURES = pathlib.Path(__file__).parent / "pictures"

# Our own readers' types and a few of the general decoders', each drawn with its sample text.
TYPES = ["DATABAR_OMNI_DIRECTIONAL", "DATABAR_LIMITED", "DATABAR_EXPANDED", "DATABAR_STACKED",
         "DATABAR_EXPANDED_STACKED", "MICRO_PDF417", "DOT_CODE", "HAN_XIN", "CODE_16K", "CODABLOCK_F", "MICRO_QR",
         "RECT_MICRO_QR", "GS1_COMPOSITE_BAR", "AUSTRALIA_POST", "ONE_CODE",
         "QR", "DATA_MATRIX", "AZTEC", "PDF417", "MAXI_CODE", "EAN13", "CODE128", "CODE39", "ITF14"]
# Bars as tall as the generator draws them stay a few large modules tall: drawn in proportion.
LINEAR = {"DATABAR_OMNI_DIRECTIONAL", "DATABAR_LIMITED", "DATABAR_EXPANDED", "EAN13", "CODE128", "CODE39", "ITF14"}

# (preset, module in pixels): the sizes each preset is for, and an ordinary size under every preset.
SIZES = [(X.SMALL, 1), (X.SMALL, 2), (X.SMALL, 3), (X.LARGE, 10), (X.LARGE, 3), (X.NORMAL, 3), (X.AUTO, 3)]


def drawn(name, pixels, tall=True):
    text, setup, *_ = TABLE[name]
    with gen.BarcodeGenerator(getattr(gen.EncodeTypes, name), text) as generator:
        bars = generator.parameters.barcode
        if setup:
            setup(bars)
        bars.x_dimension.pixels = pixels
        if name in LINEAR and tall:
            bars.bar_height.pixels = 30 * pixels
        out = io.BytesIO()
        generator.save(out, gen.BarCodeImageFormat.PNG)
    return out.getvalue()


def read(picture, decode_type, x_dimension=X.AUTO, quality=None):
    with rec.BarCodeReader(io.BytesIO(picture), decode_type) as reader:
        if quality is not None:
            reader.quality_settings = quality
        reader.quality_settings.x_dimension = x_dimension
        return [(r.code_type_name, r.code_text) for r in reader.read_bar_codes()]


@pytest.fixture(scope="module")
def ordinary_reads():
    """What each type reads as at an ordinary size with no module size given."""
    return {}


@pytest.mark.parametrize("preset, pixels", SIZES, ids=[f"{p.name}-{px}px" for p, px in SIZES])
@pytest.mark.parametrize("name", TYPES)
def test_each_x_dimension_preset_reads_the_modules_it_is_for_and_ordinary_ones(name, preset, pixels, ordinary_reads):
    decode_type = getattr(rec.DecodeType, "CODABLOCK_F" if name == "GS1_CODABLOCK_F" else name)
    if name not in ordinary_reads:
        ordinary_reads[name] = read(drawn(name, 3), decode_type)
    expected = ordinary_reads[name]
    assert expected, f"{name} at 3 px reads"
    assert read(drawn(name, pixels), decode_type, preset) == expected


@pytest.mark.parametrize("preset", [X.AUTO, X.LARGE])
@pytest.mark.parametrize("name", ["EAN13", "EAN8", "ISBN", "CODE39", "SSCC18"])
def test_a_linear_symbol_of_large_modules_and_short_bars_reads_whole(name, preset):
    """Bars as tall as the generator draws them at 12 px modules, digits under them: the wide spaces
    are paper enough to part the symbol into patches of ink, none of which reads alone."""
    decode_type = getattr(rec.DecodeType, name)
    expected = read(drawn(name, 3), decode_type)
    assert expected and read(drawn(name, 12, tall=False), decode_type, preset) == expected


# ---- contrast -----------------------------------------------------------------------------------

def ours(name, text):
    with gen.BarcodeGenerator(getattr(gen.EncodeTypes, name), text) as generator:
        out = io.BytesIO()
        generator.save(out, gen.BarCodeImageFormat.PNG)
    return Image.open(io.BytesIO(out.getvalue())).convert("L")


# decode type: (our picture's code text, bwip-js's picture, the text both read as)
SYMBOLS = {
    "EAN13": ("400638133393", "contrast_bwip_ean13.png", "4006381333931"),
    "CODE128": ("Contrast 128", "contrast_bwip_code128.png", "Contrast 128"),
    "QR": ("QR at low contrast", "contrast_bwip_qr.png", "QR at low contrast"),
    "DATA_MATRIX": ("DM at low contrast", "contrast_bwip_data_matrix.png", "DM at low contrast"),
    "PDF417": ("PDF417 at low contrast", "contrast_bwip_pdf417.png", "PDF417 at low contrast"),
}
# (ink, paper) grey levels: dim paper, grey ink on white, light ink on grey paper.
CONTRASTS = [(0, 40), (0, 60), (0, 100), (0, 150), (100, 250), (120, 240), (60, 120)]


@pytest.mark.parametrize("ink, paper", CONTRASTS)
@pytest.mark.parametrize("encoder", ["ours", "bwip-js"])
@pytest.mark.parametrize("name", list(SYMBOLS))
def test_a_symbol_of_low_contrast_reads_as_zxing_cpp_reads_it(name, encoder, ink, paper):
    code_text, bwip, text = SYMBOLS[name]
    picture = ours(name, code_text) if encoder == "ours" else Image.open(PICTURES / bwip).convert("L")
    picture = picture.point(lambda v: round(ink + (paper - ink) * v / 255))
    out = io.BytesIO()
    picture.save(out, "PNG")
    assert zxing_read(out.getvalue()).text == text
    assert [t for _, t in read(out.getvalue(), getattr(rec.DecodeType, name))] == [text]


@pytest.mark.parametrize("scale, blur, jpeg", [(0.8, 0, False), (1.3, 0.7, False), (1.3, 1.2, True), (1.7, 1.2, False)])
def test_bwip_js_ean13_on_grey_paper_resampled_and_blurred_reads(scale, blur, jpeg):
    """Ink 0 on paper 100, the picture resized (grey edges) and blurred, as a camera or scanner gives it."""
    picture = Image.open(PICTURES / "contrast_bwip_ean13.png").convert("L")
    picture = picture.resize((round(picture.width * scale), round(picture.height * scale)), Image.BILINEAR)
    picture = picture.point(lambda v: round(100 * v / 255)).filter(ImageFilter.GaussianBlur(blur))
    out = io.BytesIO()
    picture.save(out, "JPEG" if jpeg else "PNG", quality=75)
    assert zxing_read(out.getvalue()).text == "4006381333931"
    assert read(out.getvalue(), rec.DecodeType.EAN13) == [("EAN13", "4006381333931")]


# ---- a PDF417 photographed ----------------------------------------------------------------------

def perspective(corners, to):
    """Pillow's coefficients for a perspective transform that takes the points `to` to `corners`."""
    rows, values = [], []
    for (x, y), (u, v) in zip(to, corners):
        rows += [[x, y, 1, 0, 0, 0, -u * x, -u * y], [0, 0, 0, x, y, 1, -v * x, -v * y]]
        values += [u, v]
    return numpy.linalg.solve(numpy.array(rows, float), numpy.array(values, float)).tolist()


def page_photo(symbol, seed, noise, size=(2000, 1500)):
    """JPEG bytes (quality 85): the symbol on a page of paper lying on a desk, seen a little from the
    side, lit more on one side than the other, a little out of focus, with sensor noise; seeded."""
    rnd = random.Random(seed)
    page = Image.new("L", (symbol.width + 400, symbol.height + 300), 235)
    page.paste(symbol, (200, 150))
    (w, h), (pw, ph) = size, page.size
    left, top = (w - pw) / 2, (h - ph) / 2
    seen = [(left + x * pw + rnd.uniform(-0.1, 0.1) * pw, top + y * ph + rnd.uniform(-0.1, 0.1) * ph)
            for x, y in [(0, 0), (1, 0), (1, 1), (0, 1)]]
    coefficients = perspective([(0, 0), (pw, 0), (pw, ph), (0, ph)], seen)
    on_desk = Image.new("L", page.size, 255).transform(size, Image.PERSPECTIVE, coefficients, Image.BILINEAR)
    scene = Image.composite(page.transform(size, Image.PERSPECTIVE, coefficients, Image.BICUBIC),
                            Image.new("L", size, rnd.randint(60, 110)), on_desk)
    y, x = numpy.mgrid[0:h, 0:w]
    turn = rnd.uniform(0, 2 * numpy.pi)
    light = 0.8 + 0.35 * (numpy.cos(turn) * (x - w / 2) + numpy.sin(turn) * (y - h / 2)) / w + 0.05 * rnd.random()
    grey = numpy.asarray(scene, float) * numpy.clip(light, 0.45, 1.1)
    grey += numpy.random.default_rng(seed).normal(0, noise, grey.shape)
    scene = Image.fromarray(numpy.clip(grey, 0, 255).astype("uint8")).filter(ImageFilter.GaussianBlur(rnd.uniform(0.8, 1.4)))
    out = io.BytesIO()
    scene.convert("RGB").save(out, "JPEG", quality=85)
    return out.getvalue()


# (module in pixels, repeats of the text, sensor noise, seed): photos of about 150 to 320 KB.
PHOTOS = [(3, 1, 8, 0), (3, 6, 3, 1), (4, 3, 8, 2), (5, 1, 3, 3), (5, 6, 8, 4), (6, 2, 5, 5)]


@numpy_grows_refcount
@pytest.mark.parametrize("pixels, repeats, noise, seed", PHOTOS)
def test_a_photo_of_a_pdf417_reads_as_zxing_cpp_reads_it(pixels, repeats, noise, seed):
    text = f"PDF417 photographed, seed {seed}: " + "0123456789ABCDEFGHIJ" * repeats
    with gen.BarcodeGenerator(gen.EncodeTypes.PDF417, text) as generator:
        generator.parameters.barcode.x_dimension.pixels = pixels
        out = io.BytesIO()
        generator.save(out, gen.BarCodeImageFormat.PNG)
    photo = page_photo(Image.open(io.BytesIO(out.getvalue())).convert("L"), seed, noise)
    assert zxing_read(photo).text == text
    assert read(photo, rec.DecodeType.PDF417) == [("Pdf417", text)]
    assert read(photo, rec.DecodeType.ALL_SUPPORTED_TYPES) == [("Pdf417", text)]
