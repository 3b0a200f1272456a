"""Reads whose samples reuse the pixel buffers of earlier reads: pictures of one size read one after another
and on several threads at once each show only themselves (a buffer handed out again holds the last read's
pixels until its sample draws over them)."""
import io
from concurrent.futures import ThreadPoolExecutor

import pytest
from PIL import Image, ImageDraw

import vexlor.barcode as barcode

rec = barcode.barcoderecognition
gen = barcode.generation
DT = rec.DecodeType
E = gen.EncodeTypes

CANVAS = (420, 420)


def drawn(encode_type, text, turn=0):
    """PNG bytes of our generator's symbol, turned by a quarter turns, in the middle of a white canvas of
    CANVAS: every picture of these tests is of one size, so that its samples are of one size too."""
    with gen.BarcodeGenerator(encode_type, text) as generator:
        out = io.BytesIO()
        generator.save(out, gen.BarCodeImageFormat.PNG)
    symbol = Image.open(io.BytesIO(out.getvalue())).convert("L").rotate(turn, expand=True)
    canvas = Image.new("L", CANVAS, 255)
    canvas.paste(symbol, ((CANVAS[0] - symbol.width) // 2, (CANVAS[1] - symbol.height) // 2))
    return png(canvas)


def no_symbol():
    """A canvas of grey shapes with contrast enough to be read, and no symbol."""
    canvas = Image.new("L", CANVAS, 235)
    draw = ImageDraw.Draw(canvas)
    draw.ellipse((60, 80, 220, 240), fill=90)
    draw.rectangle((250, 200, 380, 330), fill=150)
    return png(canvas)


def png(picture):
    out = io.BytesIO()
    picture.save(out, "PNG")
    return out.getvalue()


def texts(picture, decode_type=None):
    args = (io.BytesIO(picture),) if decode_type is None else (io.BytesIO(picture), decode_type)
    with rec.BarCodeReader(*args) as reader:
        return sorted(r.code_text for r in reader.read_bar_codes())


# (picture, decode type or None for every type, texts it shows)
PICTURES = {
    "qr": (lambda: drawn(E.QR, "buffers: the first QR"), DT.QR, ["buffers: the first QR"]),
    "qr other": (lambda: drawn(E.QR, "another QR, text of its own"), DT.QR, ["another QR, text of its own"]),
    "data matrix": (lambda: drawn(E.DATA_MATRIX, "DM 4711"), DT.DATA_MATRIX, ["DM 4711"]),
    "code 128 turned": (lambda: drawn(E.CODE128, "TURNED-128", turn=90), DT.CODE128, ["TURNED-128"]),
    "code 128": (lambda: drawn(E.CODE128, "UPRIGHT-128"), None, ["UPRIGHT-128"]),
    "ean-13": (lambda: drawn(E.EAN13, "400638133393"), None, ["4006381333931"]),
    "nothing": (no_symbol, None, []),
}


@pytest.fixture(scope="module")
def pictures():
    return {name: (make(), decode_type, expected) for name, (make, decode_type, expected) in PICTURES.items()}


@pytest.mark.parametrize("order", [
    ["qr", "qr other", "qr", "nothing"],
    ["data matrix", "nothing", "data matrix"],
    ["code 128 turned", "code 128", "code 128 turned", "nothing"],
    ["ean-13", "code 128", "nothing", "ean-13"],
])
def test_reads_one_after_another_each_show_their_own_picture(pictures, order):
    for name in order:
        picture, decode_type, expected = pictures[name]
        assert texts(picture, decode_type) == expected, name
        # Read with every type too, where the type was given: other sources, other samples.
        if decode_type is not None:
            assert texts(picture) == expected, f"{name}, every type"


def test_reads_on_several_threads_at_once_each_show_their_own_picture(pictures):
    names = list(pictures) * 3

    def read(name):
        picture, decode_type, expected = pictures[name]
        return name, texts(picture, decode_type), expected

    with ThreadPoolExecutor(max_workers=4) as pool:
        results = list(pool.map(read, names))
    wrong = [(name, got, expected) for name, got, expected in results if got != expected]
    assert wrong == []
