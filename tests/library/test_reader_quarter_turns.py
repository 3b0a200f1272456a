"""A symbol turned a quarter, or within a few degrees of one, reads as it does upright: its bars are read
along the picture's columns, pixel for pixel, whether its symbology has a check or not, and whether its
type is asked for alone or among every type (as zxing-cpp and zbar read columns)."""
import io
import os

import pytest
from PIL import Image

import vexlor.barcode as barcode
from turned_pictures import drawn, turned

rec = barcode.barcoderecognition
E = barcode.generation.EncodeTypes
DT = rec.DecodeType
PICTURES = os.path.join(os.path.dirname(__file__), "pictures")


def read(data, decode_type=None):
    args = (io.BytesIO(data),) if decode_type is None else (io.BytesIO(data), decode_type)
    with rec.BarCodeReader(*args) as reader:
        return [(r.code_type_name, r.code_text) for r in reader.read_bar_codes()]


def bwip(name):
    with Image.open(os.path.join(PICTURES, f"linear_widths_bwip_{name}.png")) as picture:
        return picture.convert("L")


# (picture, its type asked for alone, the name and text read)
SYMBOLS = {
    "code39": (lambda: drawn(E.CODE39, "QUARTER 42", 2), DT.CODE39, ("Code39", "QUARTER 42")),
    "codabar": (lambda: drawn(E.CODABAR, "A12345B", 2), DT.CODABAR, ("Codabar", "12345")),
    "itf": (lambda: drawn(E.INTERLEAVED_2OF_5, "12345678", 2), DT.INTERLEAVED_2OF_5, ("Interleaved2of5", "12345678")),
    "pdf417": (lambda: drawn(E.PDF417, "QUARTER 42", 2), DT.PDF417, ("Pdf417", "QUARTER 42")),
    "bwip-code11": (lambda: bwip("code11"), DT.CODE11, ("Code11", "12345")),
    "bwip-standard-2of5": (lambda: bwip("standard_2of5"), DT.STANDARD_2OF_5, ("Standard2of5", "12345678")),
}


@pytest.mark.parametrize("degrees", (90, 270, 88, 273))
@pytest.mark.parametrize("typed", (False, True), ids=("every-type", "typed"))
@pytest.mark.parametrize("symbol", SYMBOLS)
def test_a_symbol_turned_about_a_quarter_reads(symbol, typed, degrees):
    picture, decode_type, expected = SYMBOLS[symbol]
    assert read(turned(picture(), degrees), decode_type if typed else None) == [expected]
