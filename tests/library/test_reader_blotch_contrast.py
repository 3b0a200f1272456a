"""Reads probed at the edges of the reader's shortcuts: a symbol of modest contrast in a part of a picture whose
range a black and a white patch beside it make far wider is still read."""
import io

import pytest
from PIL import Image, ImageFilter

import vexlor.barcode as barcode
from turned_pictures import drawn

rec = barcode.barcoderecognition
E = barcode.generation.EncodeTypes
D = rec.DecodeType


def beside_black_and_white(symbol, low, high, ground=128):
    """PNG bytes: the symbol's greys squeezed into low..high on a grey ground, a black patch and a white strip
    right beside it (one part of the picture with it) and another black patch apart, blurred a little."""
    symbol = symbol.point(lambda v: low + (high - low) * v // 255)
    picture = Image.new("L", (symbol.width + 500, symbol.height + 300), ground)
    picture.paste(0, (20, 40, 120, 40 + symbol.height))
    picture.paste(255, (125, 40, 140, 40 + symbol.height))
    picture.paste(symbol, (140, 40))
    picture.paste(0, (picture.width - 120, picture.height - 100, picture.width - 20, picture.height - 20))
    out = io.BytesIO()
    picture.filter(ImageFilter.GaussianBlur(0.6)).save(out, "PNG")
    return out.getvalue()


@pytest.mark.parametrize("decode_type", [None, "CODE128"])
@pytest.mark.parametrize("low, high", [(100, 160), (60, 120)])
def test_a_symbol_of_modest_contrast_beside_black_and_white_is_read(decode_type, low, high):
    data = beside_black_and_white(drawn(E.CODE128, "C128", 3), low, high)
    with rec.BarCodeReader(io.BytesIO(data)) as reader:
        if decode_type is not None:
            reader.set_bar_code_read_type(getattr(D, decode_type))
        found = [(r.code_type_name, r.code_text) for r in reader.read_bar_codes()]
    assert found == [("Code128", "C128")]
