"""A search that finds nothing is cut short where a picture holds none of a reader's structure:
the rows our own readers match element by element are given up at the first run that fits no
whole modules, and the direction of an area's edges is found once for our own readers' looks and
the turned looks. What holds a symbol must still be read, read for every type (our own readers and
the turned looks both look at it), as it is, turned and light on dark."""
import io

import pytest
from PIL import Image, ImageOps

import vexlor.barcode as barcode
from turned_pictures import drawn

rec = barcode.barcoderecognition
DT = rec.DecodeType
E = barcode.generation.EncodeTypes


def read(picture, decode_type=None):
    out = io.BytesIO()
    picture.save(out, "PNG")
    args = (io.BytesIO(out.getvalue()),) if decode_type is None else (io.BytesIO(out.getvalue()), decode_type)
    with rec.BarCodeReader(*args) as reader:
        return [(r.code_type_name, r.code_text) for r in reader.read_bar_codes()]


def shown(picture, degrees, inverted):
    """The picture on a white margin, turned counter-clockwise, light on dark on request."""
    framed = ImageOps.expand(picture, 20, fill=255).rotate(degrees, expand=True, fillcolor=255)
    return ImageOps.invert(framed) if inverted else framed


@pytest.mark.parametrize("encode_type, text, read_as, expected, scale, degrees, inverted", [
    # Rows matched element by element: DataBar's finders and characters, MicroPDF417's row address
    # patterns and codewords, Code 16K's guards, Codablock-F's Code 128 characters.
    (E.DATABAR_OMNI_DIRECTIONAL, "(01)09501101530003", "DatabarOmniDirectional", "09501101530003", 2, 0, False),
    (E.DATABAR_EXPANDED, "(01)09501101530003(17)261231", "DatabarExpanded", None, 2, 8, False),
    (E.DATABAR_LIMITED, "(01)09501101530003", "DatabarLimited", "09501101530003", 2, 0, True),
    (E.MICRO_PDF417, "Micro 417 empty cost", "MicroPdf417", None, 2, 0, False),
    (E.MICRO_PDF417, "Micro 417 empty cost", "MicroPdf417", None, 2, 12, True),
    (E.CODE_16K, "CODE16K EMPTY 42", "Code16K", None, 2, 0, False),
    (E.CODABLOCK_F, "Codablock empty cost 42", "CodablockF", None, 2, 0, False),
    # The turned looks take the direction our own readers found for the whole picture.
    (E.CODE128, "TURNED-EMPTY-128", "Code128", None, 2, 20, False),
    (E.CODE128, "TURNED-EMPTY-128", "Code128", None, 2, 33, True),
    (E.EAN13, "590123412345", "EAN13", "5901234123457", 2, 45, False),
    # A turned MaxiCode, looked at beside the turned looks of the other types.
    (E.MAXI_CODE, "Turned MaxiCode empty", "MaxiCode", None, 1, 37, False),
    (E.MAXI_CODE, "Turned MaxiCode empty", "MaxiCode", None, 1, 120, False),
])
def test_a_symbol_is_read_for_every_type(encode_type, text, read_as, expected, scale, degrees, inverted):
    picture = shown(drawn(encode_type, text, scale), degrees, inverted)
    found = read(picture)
    assert (read_as, expected or text) in found
    assert all(name == read_as or name == "GS1CompositeBar" for name, _ in found)


@pytest.mark.parametrize("decode_type", [None, DT.MICRO_PDF417, DT.DATABAR_EXPANDED, DT.MAXI_CODE])
def test_code_128_bars_read_as_nothing_else(decode_type):
    """Bars of a Code 128 symbol are runs that nearly fit the stacked codes' elements: read as Code 128
    only, never as a stacked code."""
    picture = shown(drawn(E.CODE128, "BARS-NOT-ROWS-42", 2), 0, False)
    found = read(picture, decode_type)
    assert found == ([("Code128", "BARS-NOT-ROWS-42")] if decode_type is None else [])
