"""Turned symbols at the default preset: a picture turned by Pillow (its nearest
pixels, grown to hold it, white about it) is read at every angle, as upright.
Linear symbols are read along lines that zxing-cpp and ZXing.Net run along rows
(and columns), Data Matrix and Aztec detectors lose a symbol turned between the
quarters, MaxiCode is read only upright: where the upright passes find nothing
the area is looked at again turned back. zxing-cpp reads each picture as an
oracle where it reads it at all (its Aztec reader reads none of these turned
beyond about ten degrees, and its MaxiCode reader none turned)."""
import io

import pytest
from PIL import Image, ImageOps

import vexlor.barcode as barcode
from turned_pictures import drawn, turned
from zxing_oracle import zxing_read

rec = barcode.barcoderecognition
gen = barcode.generation
DT = rec.DecodeType
E = gen.EncodeTypes


def read(png, decode_type, preset=None):
    with rec.BarCodeReader(io.BytesIO(png), decode_type) as reader:
        if preset:
            reader.quality_settings = getattr(rec.QualitySettings, preset)
        return [(r.code_type_name, r.code_text, r.region.angle) for r in reader.read_bar_codes()]


def angle_apart(a, b):
    return abs((a - b + 180.0) % 360.0 - 180.0)


# (encode type, text, decode type, name read, text read, module scale)
SYMBOLS = {
    "Data Matrix": (E.DATA_MATRIX, "Turned Data Matrix 48", DT.DATA_MATRIX, "DataMatrix", None, 1),
    "QR": (E.QR, "Turned QR code", DT.QR, "QR", None, 1),
    "Aztec": (E.AZTEC, "Turned Aztec", DT.AZTEC, "Aztec", None, 3),
    "EAN-13": (E.EAN13, "590123412345", DT.EAN13, "EAN13", "5901234123457", 1),
    "Code 128": (E.CODE128, "TURNED-128", DT.CODE128, "Code128", None, 1),
    "MaxiCode": (E.MAXI_CODE, "Turned MaxiCode", DT.MAXI_CODE, "MaxiCode", None, 1),
}

# A sweep of angles, a few each test, the quarter turns and 45 degrees among them (the full sweep, every 3
# degrees, is the bench's: bench/bench_turned.py).
ANGLES = {
    "Data Matrix": [48, 21, 66, 90],
    "QR": [39, 51, 60, 135],
    "Aztec": [15, 30, 45, 72, 210],
    "EAN-13": [39, 45, 90, 120, 141, 225, 300],
    "Code 128": [12, 45, 90, 135, 165, 195, 270, 333],
    "MaxiCode": [30, 45, 90, 144, 180, 270],
}


@pytest.mark.parametrize("name, degrees", [(name, degrees) for name, angles in ANGLES.items() for degrees in angles])
def test_a_turned_symbol_is_read_at_the_default_preset(name, degrees):
    encode_type, text, decode_type, read_as, expected, scale = SYMBOLS[name]
    png = turned(drawn(encode_type, text, scale), degrees)
    found = read(png, decode_type)
    assert [(n, t) for n, t, _ in found] == [(read_as, expected or text)]
    # zxing-cpp, where it reads the picture, reads the same text.
    oracle = zxing_read(png)
    assert oracle is None or oracle.text == (expected or text)


@pytest.mark.parametrize("name, degrees", [("Code 128", 30), ("EAN-13", 60), ("Data Matrix", 33), ("MaxiCode", 120)])
def test_a_turned_symbol_reports_the_angle_it_lies_at(name, degrees):
    """Pillow turns counter-clockwise; the region's angle is clockwise. A linear symbol reads forwards or
    backwards, a Data Matrix from any side, a MaxiCode only one way up."""
    encode_type, text, decode_type, _, _, scale = SYMBOLS[name]
    [(_, _, angle)] = read(turned(drawn(encode_type, text, scale), degrees), decode_type)
    quarter = 360.0 if name == "MaxiCode" else 180.0 if name != "Data Matrix" else 90.0
    off = angle_apart(angle, -degrees) % quarter
    assert min(off, quarter - off) <= 2.0


@pytest.mark.parametrize("name", ["EAN-13", "MaxiCode", "Data Matrix"])
def test_the_fastest_preset_reads_upright_symbols_only(name):
    encode_type, text, decode_type, read_as, expected, scale = SYMBOLS[name]
    picture = drawn(encode_type, text, scale)
    assert read(turned(picture, 47), decode_type, "high_performance") == []
    assert [(n, t) for n, t, _ in read(turned(picture, 0), decode_type, "high_performance")] == [(read_as, expected or text)]


@pytest.mark.parametrize("name, degrees", [("EAN-13", 45), ("MaxiCode", 90), ("Aztec", 30)])
def test_a_turned_symbol_is_read_among_every_type_once(name, degrees):
    encode_type, text, _, read_as, expected, scale = SYMBOLS[name]
    found = read(turned(drawn(encode_type, text, scale), degrees), DT.ALL_SUPPORTED_TYPES)
    assert [(n, t) for n, t, _ in found] == [(read_as, expected or text)]


@pytest.mark.parametrize("name, degrees", [("EAN-13", 37), ("MaxiCode", 37), ("Code 128", 100), ("Aztec", 51)])
def test_a_turned_symbol_light_on_dark_is_read(name, degrees):
    encode_type, text, decode_type, read_as, expected, scale = SYMBOLS[name]
    picture = ImageOps.invert(drawn(encode_type, text, scale)).rotate(degrees, expand=True, fillcolor=0)
    out = io.BytesIO()
    picture.save(out, "PNG")
    assert [(n, t) for n, t, _ in read(out.getvalue(), decode_type)] == [(read_as, expected or text)]


def test_a_turned_symbol_on_a_page_with_another_upright_is_read_beside_it():
    """The look again is a patch of ink's: an upright symbol found elsewhere on the page does not stop it."""
    page = Image.new("L", (900, 500), 255)
    page.paste(drawn(E.QR, "upright beside", 2), (40, 40))
    ean = drawn(E.EAN13, "590123412345", 1).rotate(50, expand=True, fillcolor=255)
    page.paste(ean, (450, 80))
    out = io.BytesIO()
    page.save(out, "PNG")
    found = sorted((n, t) for n, t, _ in read(out.getvalue(), DT.ALL_SUPPORTED_TYPES))
    assert found == [("EAN13", "5901234123457"), ("QR", "upright beside")]
