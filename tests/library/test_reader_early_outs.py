"""Our own readers pass over what holds none of their symbols quickly; what holds one, however
little of the page it takes and however faint, must still be read: a small symbol that a
sparse sample of a large page misses is looked for in every pixel, and a page whose spread of
greys reaches ink's is no even paper."""
import io

import pytest
from PIL import Image, ImageOps

import vexlor.barcode as barcode
from turned_pictures import drawn

rec = barcode.barcoderecognition
DT = rec.DecodeType
E = barcode.generation.EncodeTypes


def faint_on_page(symbol, size, contrast):
    """The symbol's ink `contrast` grey levels below white paper, on a white page of size x size px."""
    page = Image.new("L", (size, size), 255)
    faint = ImageOps.autocontrast(symbol).point(lambda v: 255 - contrast + v * contrast // 255)
    page.paste(faint, (size // 3, size // 2))
    return page


def read(page, decode_type):
    out = io.BytesIO()
    page.save(out, "PNG")
    with rec.BarCodeReader(io.BytesIO(out.getvalue()), decode_type) as reader:
        return [(r.code_type_name, r.code_text) for r in reader.read_bar_codes()]


# A page of 2000 px is sampled every 20th pixel each way first, one of 3000 px every 30th: a symbol
# of a few dozen pixels falls between the samples, and the page is looked at whole.
@pytest.mark.parametrize("encode_type, decode_type, name, scale, size, contrast", [
    (E.MICRO_QR, DT.MICRO_QR, "MicroQR", 1, 2000, 255),
    (E.MICRO_QR, DT.MICRO_QR, "MicroQR", 1, 2000, 60),
    # Ink and paper 24 grey levels apart: the least spread that is no even paper.
    (E.MICRO_QR, DT.MICRO_QR, "MicroQR", 1, 2000, 24),
    (E.MICRO_QR, DT.MICRO_QR, "MicroQR", 2, 3000, 60),
    (E.HAN_XIN, DT.HAN_XIN, "HanXin", 1, 2000, 60),
    (E.DOT_CODE, DT.DOT_CODE, "DotCode", 1, 3000, 255),
    (E.DOT_CODE, DT.DOT_CODE, "DotCode", 2, 3000, 60),
])
def test_a_small_faint_symbol_on_a_large_white_page_is_read(encode_type, decode_type, name, scale, size, contrast):
    text = f"{name} 42"
    page = faint_on_page(drawn(encode_type, text, scale), size, contrast)
    assert read(page, decode_type) == [(name, text)]
