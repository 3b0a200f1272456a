"""Large pictures whose looks are bounded: a turned MaxiCode look turns only a window
about the bullseye, so a turned symbol on a large page of paper's texture still reads;
a row view of a long strip turned for Han Xin's finders probes single pixels past its
kept lines without reading whole rows (a strip of noise reads as nothing)."""
import io

import numpy as np
import pytest
from PIL import Image

import vexlor.barcode as barcode
from turned_pictures import drawn
from refcount_marks import numpy_grows_refcount

rec = barcode.barcoderecognition
DT = rec.DecodeType
E = barcode.generation.EncodeTypes


def png(picture):
    out = io.BytesIO()
    picture.save(out, "PNG")
    return out.getvalue()


def noise(width, height, lightest_dark):
    """Grey noise from `lightest_dark` to white: a page's texture."""
    return Image.fromarray(np.random.default_rng(2).integers(lightest_dark, 256, (height, width), dtype=np.uint8))


def read(data, decode_type):
    with rec.BarCodeReader(io.BytesIO(data), decode_type) as reader:
        return [(r.code_type_name, r.code_text, r.region.angle) for r in reader.read_bar_codes()]


@numpy_grows_refcount
@pytest.mark.parametrize("degrees, texture, scale", [(30, 200, 1), (45, 200, 1), (45, 180, 2), (30, 255, 1)])
def test_a_turned_maxicode_on_a_large_page_is_read(degrees, texture, scale):
    symbol = drawn(E.MAXI_CODE, "Turned MaxiCode", scale).rotate(degrees, expand=True, fillcolor=255)
    page = noise(3000, 3000, texture)
    page.paste(symbol, ((page.width - symbol.width) // 2 + 37, (page.height - symbol.height) // 2 - 23))
    assert read(png(page), DT.MAXI_CODE) == [("MaxiCode", "Turned MaxiCode", float((360 - degrees) % 360))]


@numpy_grows_refcount
@pytest.mark.parametrize("width, decode_type", [(8000, DT.HAN_XIN), (8000, DT.MAXI_CODE)])
def test_a_long_strip_of_noise_reads_as_nothing(width, decode_type):
    assert read(png(noise(width, 50, 0)), decode_type) == []
