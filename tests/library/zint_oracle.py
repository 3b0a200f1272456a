"""zint's own drawing of a symbol, the oracle of the module patterns our
pictures must have: the zint tool's --dump of the same data, compared with
our picture sampled at the centres of its modules."""
import io
import re
import subprocess

from PIL import Image

import vexlor.barcode as barcode

gen = barcode.generation
MODULE = 3  # pixels a module: the centre of a module is a whole pixel


def drawn(encode_type, text, setup=None, location=gen.CodeLocation.BELOW):
    """PNG bytes of our picture, MODULE pixels a module, the settings' function applied to its bars."""
    with gen.BarcodeGenerator(encode_type, text) as generator:
        bars = generator.parameters.barcode
        bars.x_dimension.pixels = MODULE
        bars.code_text_parameters.location = location
        if setup:
            setup(bars)
        out = io.BytesIO()
        generator.save(out, gen.BarCodeImageFormat.PNG)
    return out.getvalue()


def zint_rows(arguments, text):
    """zint's modules as rows of 0 and 1 (its hexadecimal dump, MSB first)."""
    if "-d" not in arguments:
        arguments = [*arguments, "-d", text]
    done = subprocess.run(["zint", "--dump", *arguments], capture_output=True, timeout=60, check=True)
    rows = []
    for line in done.stdout.decode().splitlines():
        rows.append("".join(format(int(token, 16), f"0{4 * len(token)}b") for token in line.split()))
    return rows


def dark(image, x, y):
    return image.getpixel((int(x), int(y))) < 128


def ink_box(image):
    """The box of the dark pixels."""
    return Image.eval(image, lambda v: 255 if v < 128 else 0).getbbox()


def distinct_rows(rows):
    """Consecutive repeats collapsed, rows all dark (bars that bind rows) or all light left out."""
    kept = []
    for row in rows:
        if set(row) == {"1"} or set(row) == {"0"}:
            continue
        if not kept or kept[-1] != row:
            kept.append(row)
    return kept


def trimmed(rows):
    """The rows within the columns that hold a dark module."""
    columns = [i for row in rows for i, c in enumerate(row) if c == "1"]
    left, right = min(columns), max(columns)
    return [row[left:right + 1].ljust(right - left + 1, "0") for row in rows]


def our_rows(image, columns, box):
    """Our picture sampled at the centres of its modules, row by row of pixels of the ink's box."""
    left, top, _, bottom = box
    return ["".join("1" if dark(image, left + c * MODULE + MODULE // 2, y) else "0" for c in range(columns))
            for y in range(top, bottom)]


def element_ratio(rows):
    """The wide elements' width against the narrow ones' of a one-row symbol (0 for another)."""
    if len(rows) != 1:
        return 0
    runs = [len(run) for run in re.findall(r"1+|0+", rows[0].strip("0"))]
    return max(runs) / min(runs)


def assert_modules_are_zints(encode_type, text, setup, arguments):
    """Our picture, drawn without text, has zint's rows of modules; a symbol
    of two element widths is drawn at zint's ratio of the two."""
    theirs = trimmed(zint_rows(arguments, text))
    ratio = element_ratio(theirs)

    def shaped(bars):
        if setup:
            setup(bars)
        if ratio:
            bars.wide_narrow_ratio = ratio
    png = drawn(encode_type, text, shaped, gen.CodeLocation.NONE)
    image = Image.open(io.BytesIO(png)).convert("L")
    box = ink_box(image)  # once: each of Pillow's passes moves a debug interpreter's reference total
    assert box[2] - box[0] == MODULE * len(theirs[0]), "as wide as zint's symbol"
    assert distinct_rows(our_rows(image, len(theirs[0]), box)) == distinct_rows(theirs)
