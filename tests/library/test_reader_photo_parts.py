"""A photo's parts that are plainly blotches (flat grey patches, one over another) are passed over by the
readers; a symbol on such a ground is still read, whatever the size of its modules: large ones, whose
edges are few and far apart, fine ones, which a blur flattens, and a linear symbol cut into pieces where
its wide spaces are paper."""
import io
import random

import pytest
from PIL import Image, ImageFilter, ImageOps

import vexlor.barcode as barcode
from turned_pictures import drawn

rec = barcode.barcoderecognition
E = barcode.generation.EncodeTypes


def blotched(symbol, seed, turn, size=800, blur=0.8):
    """PNG bytes: the symbol turned by `turn` degrees among flat grey blotches on a grainy ground, blurred."""
    rnd = random.Random(seed)
    ground = Image.frombytes("L", (size, size), rnd.randbytes(size * size)).point(lambda v: 160 + v // 8)
    for _ in range(20):
        x, y, w, h = rnd.randint(0, size), rnd.randint(0, size), rnd.randint(20, 180), rnd.randint(20, 180)
        ground.paste(rnd.randint(60, 220), (x, y, min(size, x + w), min(size, y + h)))
    symbol = symbol.rotate(turn, expand=True, fillcolor=255)
    ground.paste(symbol, ((size - symbol.width) // 2, (size - symbol.height) // 2))
    out = io.BytesIO()
    ground.filter(ImageFilter.GaussianBlur(blur)).save(out, "PNG")
    return out.getvalue()


def read(data):
    with rec.BarCodeReader(io.BytesIO(data)) as reader:
        return [(r.code_type_name, r.code_text) for r in reader.read_bar_codes()]


@pytest.mark.parametrize("encode_type, name, scale, turn, blur", [
    # Modules of 8 to 12 px: a line crosses few edges, each far from the next.
    (E.QR, "QR", 4, 3, 0.8),
    (E.MICRO_QR, "MicroQR", 5, 0, 0.8),
    (E.DATA_MATRIX, "DataMatrix", 4, 0, 0.8),
    (E.AZTEC, "Aztec", 4, 0, 0.8),
    # Modules of a pixel or two, blurred: their edges flattened.
    (E.DATA_MATRIX, "DataMatrix", 2, 0, 1.0),
    (E.QR, "QR", 1, 2, 0.6),
    # Bars of 3 to 12 px, the wider ones cut apart where the symbol's wide spaces are paper.
    (E.CODE128, "Code128", 2, 0, 0.8),
    (E.EAN13, "EAN13", 3, 2, 0.8),
])
def test_a_symbol_among_blotches_is_read(encode_type, name, scale, turn, blur):
    text = "590123412345" if encode_type == E.EAN13 else f"{name} 42"
    found = read(blotched(drawn(encode_type, text, scale), 1, turn, blur=blur))
    assert [f for f in found if f[0] == name] and all(t.startswith(text) for _, t in found), found


def test_a_light_symbol_on_a_dark_blotch_is_read():
    symbol = ImageOps.invert(drawn(E.QR, "QR light on dark", 3))
    found = read(blotched(symbol, 3, 0))
    assert found == [("QR", "QR light on dark")]
