"""What zxing-cpp's worker finds, as the reader reports it: a symbol's region where it was
drawn, whether the worker was shown the picture's margin of paper or spared it (paper all
about a picture of some size spares it; a symbol at the edge, or a small picture, keeps it);
several symbols of one picture, of texts short, long and not ASCII, each read once with
its own text and bytes, as the worker's answer carries them one after another."""
import io
import subprocess

import pytest
from PIL import Image, ImageOps

import vexlor.barcode as barcode

rec = barcode.barcoderecognition
DT = rec.DecodeType


def zint(symbology, data, scale=3):
    made = subprocess.run(["zint", "-b", str(symbology), "-d", data, f"--scale={scale}", "--notext", "--direct"],
                          check=True, capture_output=True, timeout=60)
    return Image.open(io.BytesIO(made.stdout)).convert("L")


def png(picture):
    out = io.BytesIO()
    picture.save(out, "PNG")
    return out.getvalue()


def read(picture, *types):
    with rec.BarCodeReader(io.BytesIO(png(picture)), *types) as reader:
        return reader.read_bar_codes()


def ink_box(picture):
    """Left, top, right, bottom of the picture's ink."""
    return ImageOps.invert(picture).getbbox()


# (zint symbology, data, decode type); each drawn on a page with paper all about, and at its edge.
SYMBOLS = [
    (58, "https://example.com/worker?q=1", DT.QR),
    (71, "Data Matrix worker 0042", DT.DATA_MATRIX),
    (55, "PDF417 worker 0042", DT.PDF417),
    (20, "WORKER-128-42", DT.CODE128),
]


@pytest.mark.parametrize("symbology, data, decode_type", SYMBOLS, ids=lambda v: getattr(v, "type_name", None))
@pytest.mark.parametrize("size, at", [(340, "middle"), (340, "edge"), (150, "middle")])
def test_a_region_lies_where_the_symbol_was_drawn(symbology, data, decode_type, size, at):
    symbol = zint(symbology, data, scale=1)
    factor = max(1, size // max(symbol.size))
    symbol = symbol.resize((symbol.width * factor, symbol.height * factor), Image.NEAREST)
    # The symbol fills most of the page, which is read whole; at the edge, its ink touches the top left corner.
    ground = Image.new("L", (symbol.width + 60, symbol.height + 60), 255)
    box = ink_box(symbol)
    ground.paste(symbol, (30, 30) if at == "middle" else (-box[0], -box[1]))
    drawn = ink_box(ground)
    found = read(ground, decode_type)
    assert [r.code_text for r in found] == [data]
    r = found[0].region.rectangle
    assert abs(r.x - drawn[0]) <= 3 and abs(r.x + r.width - drawn[2]) <= 3
    assert abs(r.y - drawn[1]) <= 3 and abs(r.y + r.height - drawn[3]) <= 3
    assert found[0].reading_quality == pytest.approx(100.0)


def test_several_symbols_of_one_picture_each_read_once_with_its_text():
    texts = ["A", "long " * 120 + "end", "Grüße aus Köln", "ÀÉÎÕÜ 0042"]
    symbols = [zint(58, text, scale=2) for text in texts]
    code128 = zint(20, "PAGE-128-7", scale=2)
    page = Image.new("L", (sum(s.width for s in symbols) + 60 * len(symbols) + 60,
                           max(s.height for s in symbols) + code128.height + 120), 255)
    x = 60
    for symbol in symbols:
        page.paste(symbol, (x, 40))
        x += symbol.width + 60
    page.paste(code128, (60, max(s.height for s in symbols) + 80))
    found = read(page)
    assert sorted((r.code_type_name, r.code_text) for r in found) == \
        sorted([("QR", t) for t in texts] + [("Code128", "PAGE-128-7")])
    for r in found:
        if r.code_type_name == "QR" and r.code_text.isascii():
            assert bytes(r.code_bytes) == r.code_text.encode("ascii")
