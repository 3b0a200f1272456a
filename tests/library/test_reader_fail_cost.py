"""A search that finds nothing costs less where our own readers did the same work twice: DotCode's
blobs kept in arrays grown to what the picture holds (not a whole chunk cleared for each search),
MicroPDF417's rows fitted once for the segments every layout begins with, and the direction of an
area's edges tested sixteen pixels at a time. What holds a symbol must still read the same: those
readers' symbols of every size, ours and another encoder's, as they are, light on dark and turned,
read for every type and for their own."""
import pathlib

import pytest
from PIL import Image

import vexlor.barcode as barcode
from test_reader_empty_cost import read, shown
from turned_pictures import drawn

rec = barcode.barcoderecognition
DT = rec.DecodeType
E = barcode.generation.EncodeTypes
PICTURES = pathlib.Path(__file__).parent / "pictures"


def bwip(name):
    return Image.open(PICTURES / f"fail_cost_bwip_{name}.png").convert("L")


LONG_DOTCODE = "DotCode of many dots: more blobs than the first chunk holds 0123456789 ABCDEFGHIJKLMNOP"

# (picture, what it reads as, its text, the decode type of its own, turned by, inverted)
CASES = [
    # MicroPDF417 of one to four columns: each of the row layouts the reader fits.
    (lambda: bwip("micropdf417_1"), "MicroPdf417", "Fail cost 1 column", DT.MICRO_PDF417, 0, False),
    (lambda: bwip("micropdf417_2"), "MicroPdf417", "Fail cost two columns 42", DT.MICRO_PDF417, 0, True),
    (lambda: bwip("micropdf417_3"), "MicroPdf417", "Fail cost three columns 0042", DT.MICRO_PDF417, 0, False),
    (lambda: bwip("micropdf417_4"), "MicroPdf417", "Fail cost four columns 000042", DT.MICRO_PDF417, 0, True),
    (lambda: drawn(E.MICRO_PDF417, "Our MicroPDF417, read turned", 2), "MicroPdf417", "Our MicroPDF417, read turned",
     DT.MICRO_PDF417, 10, False),
    (lambda: drawn(E.MICRO_PDF417, "A MicroPDF417 symbol of our generator with more codewords 0123456789", 2),
     "MicroPdf417", "A MicroPDF417 symbol of our generator with more codewords 0123456789", DT.MICRO_PDF417, 0, True),
    # DotCode of more dots than the blobs' first arrays hold, which grow as the picture asks.
    (lambda: bwip("dotcode"), "DotCode",
     "Fail cost DotCode with enough dots to pass the first chunk of blobs 0123456789 ABCDEFGHIJ", DT.DOT_CODE, 0, False),
    (lambda: drawn(E.DOT_CODE, LONG_DOTCODE, 3), "DotCode", LONG_DOTCODE, DT.DOT_CODE, 0, True),
    (lambda: drawn(E.DOT_CODE, "Small DotCode", 3), "DotCode", "Small DotCode", DT.DOT_CODE, 0, False),
    # Turned symbols, found by the direction of their edges (our own readers' views, the turned looks).
    (lambda: drawn(E.DATABAR_OMNI_DIRECTIONAL, "(01)09501101530003", 3), "DatabarOmniDirectional", "09501101530003",
     DT.DATABAR_OMNI_DIRECTIONAL, 8, False),
    (lambda: drawn(E.HAN_XIN, "Han Xin turned fail cost", 4), "HanXin", "Han Xin turned fail cost", DT.HAN_XIN, 10,
     True),
    (lambda: drawn(E.CODE128, "TURNED-FAIL-128", 2), "Code128", "TURNED-FAIL-128", DT.CODE128, 25, False),
]


@pytest.mark.parametrize("make, read_as, text, own_type, degrees, inverted", CASES,
                         ids=[f"{c[1]}-{i}" for i, c in enumerate(CASES)])
def test_a_symbol_reads_for_every_type_and_its_own(make, read_as, text, own_type, degrees, inverted):
    picture = shown(make(), degrees, inverted)
    assert read(picture) == [(read_as, text)]
    assert read(picture, own_type) == [(read_as, text)]


@pytest.mark.parametrize("name, text", [
    ("ean13_cc_a", "3312345678903|(99)1234-abcd"),
    ("gs1_128_cc_b", "(01)03812345678908|(21)abcdefghijklmnopqrst(240)1234567890ABCD"),
])
def test_a_composites_2d_component_reads_light_on_dark(name, text):
    """The composite's rows are found by MicroPDF417's row search, its open layout beginning with a codeword."""
    picture = shown(Image.open(PICTURES / f"composite_bwip_{name}.png").convert("L"), 0, True)
    assert read(picture, DT.GS1_COMPOSITE_BAR) == [("GS1CompositeBar", text)]
