"""What zxing-cpp's worker is shown of a picture: the paper about a symbol may be narrower
than the margin a read frames the picture with, or wide on one side and none on the other;
the worker is spared only paper, so a symbol near any edge reads, and its region is where
its ink lies in the picture."""
import io

import pytest
from PIL import Image

import vexlor.barcode as barcode
from turned_pictures import drawn

rec = barcode.barcoderecognition
DT = rec.DecodeType
E = barcode.generation.EncodeTypes

# (encode type, decode type, its name, code text, module scale, paper kept at the symbol's sides (a row of
# bars needs its quiet zones), the least picture size): pictures whose longer side is past 256 px, square
# ones and wide ones under 256 px tall.
SYMBOLS = [
    (E.QR, DT.QR, "QR", "Worker margin QR", 3, 0, (320, 320)),
    (E.DATA_MATRIX, DT.DATA_MATRIX, "DataMatrix", "Worker margin DM", 5, 0, (320, 320)),
    (E.PDF417, DT.PDF417, "Pdf417", "Worker margin PDF", 2, 0, (320, 0)),
    (E.CODE128, DT.CODE128, "Code128", "MARGIN-128", 2, 24, (320, 0)),
]


def ink(picture):
    """The box about the picture's ink."""
    return picture.point(lambda v: 255 if v < 128 else 0).getbbox()


def placed(picture, quiet, least, corner, band):
    """The picture's ink, with `quiet` px of paper at its sides, on white paper `band` px from the edges
    at the corner (top left, bottom right) and 60 px or more from the others; and where its ink lies."""
    left, top, right, bottom = ink(picture)
    symbol = picture.crop((left - quiet, top, right + quiet, bottom))
    size = (max(least[0], symbol.width + band + 60), max(least[1], symbol.height + band + 60))
    paper = Image.new("L", size, 255)
    x = band if corner == "top left" else size[0] - symbol.width - band
    y = band if corner == "top left" else size[1] - symbol.height - band
    paper.paste(symbol, (x, y))
    return paper, (x + quiet, y, x + symbol.width - quiet, y + symbol.height)


@pytest.mark.parametrize("encode_type, decode_type, name, text, scale, quiet, least", SYMBOLS, ids=[s[2] for s in SYMBOLS])
@pytest.mark.parametrize("corner", ["top left", "bottom right"])
@pytest.mark.parametrize("band", [0, 3, 9, 17, 40])
def test_a_symbol_near_an_edge_reads_where_its_ink_lies(encode_type, decode_type, name, text, scale, quiet, least, corner,
                                                        band):
    picture, (left, top, right, bottom) = placed(drawn(encode_type, text, scale), quiet, least, corner, band)
    out = io.BytesIO()
    picture.save(out, "PNG")
    with rec.BarCodeReader(io.BytesIO(out.getvalue()), decode_type) as reader:
        results = reader.read_bar_codes()
        found = [(r.code_type_name, r.code_text) for r in results]
        box = [(b.x, b.y, b.x + b.width, b.y + b.height) for b in (r.region.rectangle for r in results)]
        del results
    assert found == [(name, text)]
    (x0, y0, x1, y1), = box
    assert abs(x0 - left) <= 2 and abs(y0 - top) <= 2
    assert abs(x1 - right) <= 3 and abs(y1 - bottom) <= 3
