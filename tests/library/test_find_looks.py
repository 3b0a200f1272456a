"""Symbols of one-pixel modules, where a read may look again: with no module size given and every type
asked for, or the type named, each reads once with its text. A two-dimensional one may want the picture
enlarged (its modules sampled a pixel each); a row of bars reads as it is, doubled pixels giving the
same widths, and the enlarged look shows only two-dimensional types."""
import io

import pytest

import vexlor.barcode as barcode
from test_every_symbology import TABLE
from test_find_settings_contrast import drawn

rec = barcode.barcoderecognition

LINEAR = ["EAN13", "UPCE", "CODE128", "CODE39", "ITF14", "DATABAR_OMNI_DIRECTIONAL"]
TWO_DIMENSIONAL = ["QR", "DATA_MATRIX", "AZTEC", "PDF417", "MICRO_PDF417", "HAN_XIN", "DOT_CODE"]
# Our text where it is not the table's (the table's is an oracle's, with the AI).
TEXT = {"DATABAR_OMNI_DIRECTIONAL": "12345678901231"}


@pytest.mark.parametrize("asked", ["every type", "named"])
@pytest.mark.parametrize("name", LINEAR + TWO_DIMENSIONAL)
def test_one_pixel_modules_read_once(name, asked):
    text, _, _, _, text_read = TABLE[name]
    decode_type = rec.DecodeType.ALL_SUPPORTED_TYPES if asked == "every type" else getattr(rec.DecodeType, name)
    with rec.BarCodeReader(io.BytesIO(drawn(name, 1, tall=False)), decode_type) as reader:
        assert [r.code_text for r in reader.read_bar_codes()] == [TEXT.get(name, text_read or text)]
