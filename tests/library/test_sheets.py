"""Sheets of labels and strips of symbols: every symbol on the page found and reported once, each
with its own region (two symbols of one text are two results), of every type and several types on one
page; strips of symbols stacked one after another, tall or wide."""
import functools
import io

import pytest
from PIL import Image

import label_sheets
import vexlor.barcode as barcode

rec = barcode.barcoderecognition
DT = rec.DecodeType

TYPES = [
    ("QR", DT.QR),
    ("DATA_MATRIX", DT.DATA_MATRIX),
    ("AZTEC", DT.AZTEC),
    ("PDF417", DT.PDF417),
    ("MICRO_QR", DT.MICRO_QR),
    ("MICRO_PDF417", DT.MICRO_PDF417),
    ("DOT_CODE", DT.DOT_CODE),
    ("HAN_XIN", DT.HAN_XIN),
    ("MAXI_CODE", DT.MAXI_CODE),
    ("CODE128", DT.CODE128),
    ("EAN13", DT.EAN13),
]
# (symbols on the page, every label the same text)
SHEETS = [(4, False), (16, False), (36, False), (16, True), (36, True)]


@functools.lru_cache(maxsize=None)
def labels(encode_name, count, identical):
    return tuple(label_sheets.labels_of(encode_name, count, identical))


def read(png, *decode_types):
    with rec.BarCodeReader(io.BytesIO(png), *decode_types) as reader:
        return reader.read_bar_codes()


def assert_each_once(results, placed, name=None):
    """Every label read once, in its own place, and nothing else reported."""
    assert len(results) == len(placed), [(r.code_type_name, r.code_text, r.region.rectangle) for r in results]
    for (text, _), box in placed:
        on = [r for r in results if label_sheets.centre_inside(r.region, box)]
        assert [r.code_text for r in on] == [text], (text, box)
        if name:
            assert on[0].code_type_name == name


@pytest.mark.parametrize("count, identical", SHEETS, ids=[f"{c}{'-same' if same else ''}" for c, same in SHEETS])
@pytest.mark.parametrize("encode_name, decode_type", TYPES, ids=[t[0] for t in TYPES])
def test_every_label_of_a_sheet_is_read_once_in_its_place(encode_name, decode_type, count, identical):
    sheet = labels(encode_name, count, identical)
    png, boxes = label_sheets.sheet(list(sheet), columns=int(count ** 0.5))
    assert_each_once(read(png, decode_type), list(zip(sheet, boxes)))


def test_a_sheet_of_several_types_reads_each_symbol_as_its_type():
    kinds = [("QR", "QR"), ("DATA_MATRIX", "DataMatrix"), ("AZTEC", "Aztec"), ("PDF417", "Pdf417"),
             ("MAXI_CODE", "MaxiCode"), ("DOT_CODE", "DotCode"), ("CODE128", "Code128"), ("EAN13", "EAN13")]
    placed_labels = [label for encode_name, _ in kinds for label in labels(encode_name, 4, False)[:2]]
    names = [name for _, name in kinds for _ in range(2)]
    png, boxes = label_sheets.sheet(placed_labels, columns=4)
    results = read(png, DT.ALL_SUPPORTED_TYPES)
    assert_each_once(results, list(zip(placed_labels, boxes)))
    for box, name in zip(boxes, names):
        assert [r.code_type_name for r in results if label_sheets.centre_inside(r.region, box)] == [name]


def composite_label(linear, text, cc):
    """A GS1 composite as our generator draws it, grey."""
    gen = barcode.generation
    with gen.BarcodeGenerator(gen.EncodeTypes.GS1_COMPOSITE_BAR, text) as generator:
        composite = generator.parameters.barcode.gs1_composite_bar
        composite.linear_component_type = getattr(gen.EncodeTypes, linear)
        composite.two_d_component_type = getattr(gen.TwoDComponentType, cc)
        out = io.BytesIO()
        generator.save(out, gen.BarCodeImageFormat.PNG)
    picture = Image.open(io.BytesIO(out.getvalue())).convert("RGBA")
    return Image.alpha_composite(Image.new("RGBA", picture.size, "white"), picture).convert("L")


@pytest.mark.parametrize("gap", [60, 20])
def test_a_sheet_of_composites_reads_each_as_one_symbol_in_its_place(gap):
    # Each 2D component joins the linear symbol below it, not a neighbour's; the last is the first again.
    kinds = [("EAN13", "3312345678903|(99)1234-abcd", "CC_A"), ("UPCA", "614141000036|(10)LOT42", "CC_B"),
             ("GS1_CODE_128", "(01)03812345678908|(10)ABC123(99)" + "S" * 60, "CC_C"),
             ("DATABAR_EXPANDED_STACKED", "(01)93712345678904(10)ABCDEFGHIJKL|(10)LOT7(21)x9", "CC_B"),
             ("DATABAR_LIMITED", "03512345678907|(17)010200", "CC_A"),
             ("DATABAR_STACKED", "03412345678900|(17)311231(3103)001234", "CC_B")]
    placed_labels = [(text, composite_label(linear, text, cc)) for linear, text, cc in kinds]
    placed_labels.append(placed_labels[0])
    png, boxes = label_sheets.sheet(placed_labels, columns=4, gap=gap)
    assert_each_once(read(png, DT.GS1_COMPOSITE_BAR), list(zip(placed_labels, boxes)), "GS1CompositeBar")


@functools.lru_cache(maxsize=None)
def stacked_qr(count, margin):
    """QR labels one after another, each keeping `margin` pixels of its quiet zone (8 is all of it)."""
    out = []
    for i in range(count):
        text = f"Q{i:04d}"
        picture = label_sheets.label("QR", text)
        out.append((text, picture.crop((margin, margin, picture.width - margin, picture.height - margin))))
    return tuple(out)


@pytest.mark.parametrize("wide", [False, True], ids=["tall", "wide"])
def test_a_strip_of_stacked_symbols_reads_each_once(wide):
    # 90 symbols with their quiet zones, one after another: over 5,000 pixels long.
    strip = list(stacked_qr(90, 0))
    png, boxes = label_sheets.sheet(strip, columns=90 if wide else 1, gap=0)
    assert_each_once(read(png, DT.QR), list(zip(strip, boxes)), "QR")


@pytest.mark.parametrize("encode_name, decode_type", [("DATA_MATRIX", DT.DATA_MATRIX), ("AZTEC", DT.AZTEC)],
                         ids=["DataMatrix", "Aztec"])
@pytest.mark.parametrize("wide", [False, True], ids=["tall", "wide"])
def test_a_strip_of_symbols_with_narrow_quiet_zones_reads_each_once(encode_name, decode_type, wide):
    # 8 px of paper between symbols, and a Data Matrix's solid L beside it on one side.
    strip = list(labels(encode_name, 40, False))
    png, boxes = label_sheets.sheet(strip, columns=40 if wide else 1, gap=0)
    assert_each_once(read(png, decode_type), list(zip(strip, boxes)))


def test_a_strip_without_paper_between_its_symbols_reads_each_once():
    # Quiet zones of one module: nothing to cut at, so the strip is read in overlapping pieces, each
    # read again without the symbols found in it.
    strip = list(stacked_qr(120, 6))
    png, boxes = label_sheets.sheet(strip, columns=1, gap=0)
    assert Image.open(io.BytesIO(png)).height > 4096
    assert_each_once(read(png, DT.QR), list(zip(strip, boxes)), "QR")


@pytest.mark.parametrize("encode_name, decode_type, text, scale", [
    ("MAXI_CODE", DT.MAXI_CODE, "MaxiCode 9x", 9),  # rows of hexagons parted by paper
    ("DOT_CODE", DT.DOT_CODE, "Dots 12x", 12),
    ("PDF417", DT.PDF417, "PDF417 7x", 7),  # paper beside the start pattern
])
def test_a_large_symbol_whose_modules_paper_parts_is_read_whole(encode_name, decode_type, text, scale):
    picture = label_sheets.label(encode_name, text)
    large = picture.resize((picture.width * scale, picture.height * scale), Image.NEAREST)
    out = io.BytesIO()
    large.save(out, "PNG")
    assert [r.code_text for r in read(out.getvalue(), decode_type)] == [text]


@pytest.mark.parametrize("encode_name, decode_type, text", [
    ("CODE128", DT.CODE128, "A long Code 128 text 0123456789"),
    ("EAN13", DT.EAN13, "4006381333931"),
])
def test_a_linear_symbol_longer_than_a_strip_piece_is_read_whole(encode_name, decode_type, text):
    picture = label_sheets.label(encode_name, text)
    scale = -(-5000 // picture.width)
    wide = picture.resize((picture.width * scale, picture.height * scale // 4), Image.NEAREST)
    out = io.BytesIO()
    wide.save(out, "PNG")
    assert [r.code_text for r in read(out.getvalue(), decode_type)] == [text]


@pytest.mark.parametrize("encode_name, decode_type", [("QR", DT.QR), ("DATA_MATRIX", DT.DATA_MATRIX), ("AZTEC", DT.AZTEC)],
                         ids=["QR", "DATA_MATRIX", "AZTEC"])
def test_one_small_symbol_reads_anywhere_on_a_large_page(encode_name, decode_type):
    """A symbol of 4-pixel modules at 25 places on a white page of 600 x 600 pixels."""
    with barcode.generation.BarcodeGenerator(getattr(barcode.generation.EncodeTypes, encode_name), "anywhere") as drawn:
        drawn.parameters.barcode.x_dimension.pixels = 4
        out = io.BytesIO()
        drawn.save(out, barcode.generation.BarCodeImageFormat.PNG)
    symbol = Image.open(io.BytesIO(out.getvalue())).convert("L")
    for left in range(0, 600 - symbol.width + 1, (600 - symbol.width) // 4):
        for top in range(0, 600 - symbol.height + 1, (600 - symbol.height) // 4):
            page = Image.new("L", (600, 600), 255)
            page.paste(symbol, (left, top))
            out = io.BytesIO()
            page.save(out, "PNG")
            assert [r.code_text for r in read(out.getvalue(), decode_type)] == ["anywhere"], (left, top)
