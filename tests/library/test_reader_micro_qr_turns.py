"""A Micro QR symbol turned a few degrees reads: a picture turned by its nearest pixels shows the symbol's
edges as steps that pull their direction towards upright, and the grid is turned a little further where
the finder and timing patterns stand but nothing was read."""
import io

import pytest

import vexlor.barcode as barcode
from turned_pictures import drawn, turned

rec = barcode.barcoderecognition
E = barcode.generation.EncodeTypes
DT = rec.DecodeType


@pytest.mark.parametrize("text", ("HI42", "MICRO QR 42"))
@pytest.mark.parametrize("scale, degrees", [(2, 4), (3, 7), (4, 10), (6, -6), (4, 8), (2, -9)])
@pytest.mark.parametrize("decode_type", (DT.MICRO_QR, None), ids=("typed", "every-type"))
def test_a_micro_qr_symbol_turned_a_few_degrees_reads(text, scale, degrees, decode_type):
    data = turned(drawn(E.MICRO_QR, text, scale), degrees)
    args = (io.BytesIO(data),) if decode_type is None else (io.BytesIO(data), decode_type)
    with rec.BarCodeReader(*args) as reader:
        assert [(r.code_type_name, r.code_text) for r in reader.read_bar_codes()] == [("MicroQR", text)]


@pytest.mark.parametrize("encode_type, name", [(E.MICRO_QR, "MicroQR"), (E.RECT_MICRO_QR, "RectMicroQR")])
@pytest.mark.parametrize("scale, degrees", [(2, 45), (3, 40), (4, 50), (3, -45)])
def test_a_finder_turned_about_45_degrees_is_found(encode_type, name, scale, degrees):
    """Turned 45 degrees, a finder's row and column run corner to corner, its chord along the diagonal
    through its middle 1/sqrt(2) of theirs."""
    data = turned(drawn(encode_type, "HI42", scale), degrees)
    with rec.BarCodeReader(io.BytesIO(data)) as reader:
        assert [(r.code_type_name, r.code_text) for r in reader.read_bar_codes()] == [(name, "HI42")]
