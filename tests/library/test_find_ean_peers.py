"""EAN/UPC pictures a peer reads at the default preset: our generator's
symbols, drawn without digits, in Gaussian noise that breaks a line's edges
(zxing-cpp reads none of these; zbar does), and an upright symbol beside one
turned a quarter, resampled (the turned one is looked at turned only once
the upright one is found, and its wide spaces may part its ink into patches)."""
import io

import numpy as np
import pytest
from PIL import Image

import vexlor.barcode as barcode
from refcount_marks import numpy_grows_refcount

rec = barcode.barcoderecognition
gen = barcode.generation
E = gen.EncodeTypes


def drawn(encode_type, text, x_dimension):
    with gen.BarcodeGenerator(encode_type, text) as generator:
        generator.parameters.barcode.x_dimension.pixels = x_dimension
        generator.parameters.barcode.code_text_parameters.location = gen.CodeLocation.NONE
        out = io.BytesIO()
        generator.save(out, gen.BarCodeImageFormat.PNG)
    return Image.open(io.BytesIO(out.getvalue())).convert("L")


def noisy(picture, sigma, seed):
    grey = np.asarray(picture, dtype=float) + np.random.default_rng(seed).normal(0, sigma, (picture.height, picture.width))
    return Image.fromarray(grey.clip(0, 255).astype(np.uint8))


def read(picture, preset=None):
    out = io.BytesIO()
    picture.save(out, "PNG")
    with rec.BarCodeReader(io.BytesIO(out.getvalue()), rec.DecodeType.ALL_SUPPORTED_TYPES) as reader:
        if preset:
            reader.quality_settings = getattr(rec.QualitySettings, preset)
        return sorted((r.code_type_name, r.code_text) for r in reader.read_bar_codes())


@pytest.mark.parametrize("encode_type, text, found, sigma, seed", [
    (E.EAN13, "978316148410", ("ISBN", "9783161484100"), 37, 0),
    (E.EAN13, "590123412345", ("EAN13", "5901234123457"), 40, 1),
    (E.UPCA, "03600029145", ("UPCA", "036000291452"), 37, 2),
    (E.EAN8, "5512345", ("EAN8", "55123457"), 44, 3),
])
@numpy_grows_refcount
@pytest.mark.parametrize("preset", [None, "high_quality"])
def test_a_symbol_in_heavy_noise_is_read(encode_type, text, found, sigma, seed, preset):
    assert read(noisy(drawn(encode_type, text, 2), sigma, seed), preset) == [found]


def page(upright, turned, degrees, scale):
    """The upright symbol beside the turned one, on white, resampled by the scale."""
    turned = turned.rotate(degrees, expand=True, fillcolor=255)
    picture = Image.new("L", (turned.width + upright.width + 120, max(turned.height, upright.height) + 80), 255)
    picture.paste(turned, (40, 40))
    picture.paste(upright, (turned.width + 80, 40))
    return picture.resize((round(picture.width * scale), round(picture.height * scale)), Image.BILINEAR)


@pytest.mark.parametrize("degrees", [90, 270])
@pytest.mark.parametrize("x_dimension, scale", [(1, 1.5), (2, 0.75), (1, 2.0), (3, 0.5)])
def test_a_symbol_turned_a_quarter_beside_an_upright_one_is_read(x_dimension, scale, degrees):
    picture = page(drawn(E.UPCA, "72527270270", x_dimension), drawn(E.EAN13, "400638133393", x_dimension), degrees, scale)
    assert read(picture) == [("EAN13", "4006381333931"), ("UPCA", "725272702703")]


@numpy_grows_refcount
def test_noise_with_bars_nowhere_reads_nothing():
    """Averaging rows along the bars is a look again for upright bars only: noise alone makes none."""
    blank = Image.new("L", (240, 120), 255)
    assert read(noisy(blank, 45, 5)) == []
