"""Sheets of labels: our generator's symbols pasted on a white page in a grid, and what a reader
should report of them (each symbol once, with its own region). Shared by the sheet tests and the
sheet benchmark."""
import io

from PIL import Image

import vexlor.barcode as barcode
from gs1_digits import gs1_check

gen = barcode.generation
E = gen.EncodeTypes

# Texts each symbology takes (distinct per label: a running number in them).
TEXTS = {
    "QR": lambda i: f"Label {i:03d} of the QR sheet",
    "DATA_MATRIX": lambda i: f"DM label {i:03d}",
    "AZTEC": lambda i: f"Aztec label {i:03d}",
    "PDF417": lambda i: f"PDF417 label {i:03d}",
    "MICRO_QR": lambda i: f"M{i:03d}",
    "MICRO_PDF417": lambda i: f"Micro PDF {i:03d}",
    "DOT_CODE": lambda i: f"Dot {i:03d}",
    "HAN_XIN": lambda i: f"Han Xin {i:03d}",
    "MAXI_CODE": lambda i: f"MaxiCode label {i:03d}",
    "RECT_MICRO_QR": lambda i: f"RMQR {i:03d}",
    "CODE128": lambda i: f"C128-{i:03d}",
    "CODE39": lambda i: f"C39-{i:03d}",
    "EAN13": lambda i: gs1_check(f"400638{i:06d}"),
}


def label(encode_name, text):
    """A grey picture of one symbol as our generator draws it (no caption)."""
    with gen.BarcodeGenerator(getattr(E, encode_name), text) as generator:
        generator.parameters.barcode.code_text_parameters.location = gen.CodeLocation.NONE
        out = io.BytesIO()
        generator.save(out, gen.BarCodeImageFormat.PNG)
    picture = Image.open(io.BytesIO(out.getvalue()))
    white = Image.new("RGBA", picture.size, "white")
    return Image.alpha_composite(white, picture.convert("RGBA")).convert("L")


def sheet(labels, columns, gap=60, scale=1):
    """PNG bytes of the labels in a grid `columns` wide, `gap` pixels apart, and each label's box
    (left, top, right, bottom) on the page, in the order given."""
    if scale != 1:
        labels = [(text, picture.resize((picture.width * scale, picture.height * scale), Image.NEAREST))
                  for text, picture in labels]
    cell_w = max(p.width for _, p in labels) + gap
    cell_h = max(p.height for _, p in labels) + gap
    rows = (len(labels) + columns - 1) // columns
    page = Image.new("L", (columns * cell_w + gap, rows * cell_h + gap), 255)
    boxes = []
    for i, (_, picture) in enumerate(labels):
        x = gap + (i % columns) * cell_w
        y = gap + (i // columns) * cell_h
        page.paste(picture, (x, y))
        boxes.append((x, y, x + picture.width, y + picture.height))
    out = io.BytesIO()
    page.save(out, "PNG")
    return out.getvalue(), boxes


def labels_of(encode_name, count, identical=False):
    """(text, picture) for `count` labels of one symbology; one picture reused for identical ones."""
    if identical:
        text = TEXTS[encode_name](7)
        picture = label(encode_name, text)
        return [(text, picture)] * count
    return [(TEXTS[encode_name](i), label(encode_name, TEXTS[encode_name](i))) for i in range(count)]


def centre_inside(region, box, slack=4):
    """True when the result's region has its centre in the label's box."""
    r = region.rectangle
    cx, cy = r.x + r.width / 2, r.y + r.height / 2
    left, top, right, bottom = box
    return left - slack <= cx <= right + slack and top - slack <= cy <= bottom + slack
