"""Han Xin on large pages of uniform noise, every pixel an edge: noise holds blocks
like a finder's by the thousand, which must neither set turned looks at the whole
page going nor crowd out the blocks of a symbol standing in it."""
import io

import numpy as np
import pytest
from PIL import Image

import vexlor.barcode as barcode
from refcount_marks import numpy_grows_refcount
from turned_pictures import drawn

rec = barcode.barcoderecognition
DT = rec.DecodeType
E = barcode.generation.EncodeTypes


def noise(size, contrast):
    """Uniform noise about mid grey, `contrast` grey levels from darkest to lightest."""
    grey = np.random.default_rng(1).integers(0, contrast + 1, (size, size)) + (255 - contrast) // 2
    return Image.fromarray(grey.astype(np.uint8))


def read(page, decode_type):
    out = io.BytesIO()
    page.save(out, "PNG")
    with rec.BarCodeReader(io.BytesIO(out.getvalue()), decode_type) as reader:
        return [(r.code_type_name, r.code_text) for r in reader.read_bar_codes()]


@numpy_grows_refcount
@pytest.mark.parametrize("size, contrast, degrees, scale, decode_type", [
    (3000, 255, 0, 3, DT.HAN_XIN),
    (3000, 255, 30, 3, DT.HAN_XIN),
    (2000, 255, 45, 2, DT.HAN_XIN),
    (2000, 80, 20, 3, DT.HAN_XIN),
    (1500, 255, 15, 3, DT.ALL_SUPPORTED_TYPES),
])
def test_a_small_symbol_on_a_large_page_of_noise_is_read(size, contrast, degrees, scale, decode_type):
    text = f"Han Xin on noise, {degrees} degrees"
    symbol = drawn(E.HAN_XIN, text, scale)
    # Only the symbol's own square is pasted: the noise runs up to its quiet zone's edge.
    square = Image.new("L", symbol.size, 255)
    page = noise(size, contrast)
    page.paste(symbol.rotate(degrees, resample=Image.BILINEAR, expand=True, fillcolor=255),
               (size // 3, size // 2), square.rotate(degrees, expand=True))
    assert read(page, decode_type) == [("HanXin", text)]


@numpy_grows_refcount
@pytest.mark.parametrize("size", [1000, 3000])
def test_a_page_of_noise_holds_no_han_xin_symbol(size):
    assert read(noise(size, 255), DT.HAN_XIN) == []
