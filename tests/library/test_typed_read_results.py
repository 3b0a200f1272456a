"""What a read reports of the symbol it found, checked against the picture itself: a symbol pasted
upright on white paper is bounded by its ink, and its reading quality is the contrast of the light
and the dark half of that box (the mean grey of the pixels at or above the grey half way between the
box's darkest and lightest, less that of those below, in percent of 255). Widths and places are odd
so that rows end anywhere in a vector. A read of one type gives what a read of a set of that one type
gives, and a type that cannot be read is refused at every read."""
import io

import numpy as np
import pytest
from PIL import Image, ImageOps

import vexlor.barcode as barcode
from refcount_marks import numpy_grows_refcount
from turned_pictures import drawn

rec = barcode.barcoderecognition
DT = rec.DecodeType
E = barcode.generation.EncodeTypes

# (encode type, text, decode type, scale): what each reader's path takes (matrix, stacked, linear).
SYMBOLS = [
    (E.QR, "https://example.com/typed?n=0042", DT.QR, 3),
    (E.DATA_MATRIX, "Data Matrix typed 0042", DT.DATA_MATRIX, 4),
    (E.PDF417, "PDF417 typed read 0042", DT.PDF417, 2),
    (E.CODE128, "TYPED-128-0042", DT.CODE128, 2),
    (E.EAN13, "4006381333931", DT.EAN13, 2),
]


def png(picture):
    out = io.BytesIO()
    picture.save(out, "PNG")
    return out.getvalue()


def bars_only(picture):
    """The symbol's ink without the text under a linear symbol's bars: the rows down to the first that
    holds no ink, the text's gap above it."""
    grey = np.asarray(picture)
    inked = (grey < 128).any(axis=1)
    first = int(np.argmax(inked))
    end = first + int(np.argmax(~inked[first:])) if not inked[first:].all() else len(inked)
    return picture.crop((0, 0, picture.width, end))


def on_paper(symbol, at, size, inverted):
    page = Image.new("L", size, 255)
    page.paste(symbol, at)
    return ImageOps.invert(page) if inverted else page


def ink_box(page, inverted):
    """(left, top, right, bottom) of the page's ink, its last column and row within."""
    grey = np.asarray(page)
    dark = grey > 127 if inverted else grey < 128
    rows, columns = np.flatnonzero(dark.any(axis=1)), np.flatnonzero(dark.any(axis=0))
    return int(columns[0]), int(rows[0]), int(columns[-1]), int(rows[-1])


def contrast(page, box):
    left, top, right, bottom = box
    grey = np.asarray(page)[top:bottom + 1, left:right + 1].astype(np.int64)
    threshold = (int(grey.min()) + int(grey.max())) // 2
    dark, light = grey[grey < threshold], grey[grey >= threshold]
    return round((light.mean() - dark.mean()) / 255 * 100, 2)


def results(data, *types):
    with rec.BarCodeReader(io.BytesIO(data), *types) as reader:
        return [(r.code_type_name, r.code_text, r.region.angle, r.reading_quality, r.confidence,
                 [(p.x, p.y) for p in r.region.points]) for r in reader.read_bar_codes()]


@numpy_grows_refcount
@pytest.mark.parametrize("encode_type, text, decode_type, scale", SYMBOLS)
@pytest.mark.parametrize("at, extra, inverted", [((23, 31), (41, 57), False), ((7, 13), (70, 19), True)])
def test_an_upright_symbol_is_bounded_by_its_ink_and_rated_by_its_contrast(encode_type, text, decode_type, scale,
                                                                          at, extra, inverted):
    symbol = drawn(encode_type, text, scale)
    if encode_type in (E.CODE128, E.EAN13):
        symbol = bars_only(symbol)
    page = on_paper(symbol, at, (symbol.width + at[0] + extra[0], symbol.height + at[1] + extra[1]), inverted)
    with rec.BarCodeReader(io.BytesIO(png(page)), decode_type) as reader:
        found = reader.read_bar_codes()
        assert [r.code_text for r in found] == [text]
        xs, ys = [p.x for p in found[0].region.points], [p.y for p in found[0].region.points]
        box = (min(xs), min(ys), max(xs), max(ys))
        assert box == ink_box(page, inverted)
        assert found[0].reading_quality == pytest.approx(contrast(page, box), abs=0.005)


@pytest.mark.parametrize("encode_type, text, decode_type, scale", SYMBOLS)
def test_one_type_reads_as_a_set_of_that_type_reads(encode_type, text, decode_type, scale):
    data = png(drawn(encode_type, text, scale).rotate(180))
    alone = results(data, decode_type)
    assert [r[1] for r in alone] == [text]
    # Read again by the same reader's type and by a set of it: the same in every field.
    assert results(data, decode_type) == alone
    assert results(data, rec.MultiDecodeType([decode_type])) == alone


@pytest.mark.parametrize("decode_type", [DT.MICR_E13B, DT.SUPPLEMENT])
def test_a_type_not_read_is_refused_at_every_read(decode_type):
    data = png(Image.new("L", (40, 40), 255))
    for _ in range(2):
        with pytest.raises(RuntimeError, match=r"NotSupportedException\): reading \w+ is not supported"):
            results(data, decode_type)
