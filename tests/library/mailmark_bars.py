"""A test decoder of 4-state Mailmark, after Royal Mail's public encoding
and decoding instructions for barcodes C and L: the bars of a picture read
as states, the states as extender groups, the groups as data symbols, the
symbols as data numbers, the numbers as one value, and the value as the
fields. It checks nothing the generator did not already; it reads back."""
from PIL import Image

# Data and check symbols (six bits, three of them set) of the data numbers.
ODD = [0x01, 0x02, 0x04, 0x07, 0x08, 0x0B, 0x0D, 0x0E, 0x10, 0x13, 0x15, 0x16, 0x19, 0x1A, 0x1C, 0x1F,
       0x20, 0x23, 0x25, 0x26, 0x29, 0x2A, 0x2C, 0x2F, 0x31, 0x32, 0x34, 0x37, 0x38, 0x3B, 0x3D, 0x3E]
EVEN = [0x03, 0x05, 0x06, 0x09, 0x0A, 0x0C, 0x0F, 0x11, 0x12, 0x14, 0x17, 0x18, 0x1B, 0x1D, 0x1E,
        0x21, 0x22, 0x24, 0x27, 0x28, 0x2B, 0x2D, 0x2E, 0x30, 0x33, 0x35, 0x36, 0x39, 0x3A, 0x3C]
# Which extender group carries each symbol, for barcodes C (22 groups) and L (26).
GROUPS = {22: [3, 5, 7, 11, 13, 14, 16, 17, 19, 0, 1, 2, 4, 6, 8, 9, 10, 12, 15, 18, 20, 21],
          26: [2, 5, 7, 8, 13, 14, 15, 16, 21, 22, 23, 0, 1, 3, 4, 6, 9, 10, 11, 12, 17, 18, 19, 20, 24, 25]}
# The destination post code's formats, and where each one's values begin.
FORMATS = ["ANANLLNLS", "AANNLLNLS", "AANNNLLNL", "AANANLLNL", "ANNLLNLSS", "ANNNLLNLS"]
STEPS = [1, 5408000000, 5408000000, 54080000000, 140608000000, 208000000]
SETS = {"A": "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "L": "ABDEFGHJLNPQRSTUWXYZ", "N": "0123456789", "S": " "}


def spans(image):
    """The bars of a grey picture, left to right, as (first column, column past the last); the top and
    the bottom of the symbol."""
    dark = Image.eval(image, lambda v: 255 if v < 128 else 0)
    left, top, right, bottom = dark.getbbox()
    middle = (top + bottom) // 2
    bars, x = [], left
    while x < right:
        if image.getpixel((x, middle)) < 128:
            start = x
            while x < right and image.getpixel((x, middle)) < 128:
                x += 1
            bars.append((start, x))
        x += 1
    return bars, top, bottom


def states(picture):
    """The bars of a picture, left to right: F (full), A (ascender), D (descender), T (tracker)."""
    image = Image.open(picture).convert("L")
    bars, top, bottom = spans(image)
    high, low = top + (bottom - top) // 8, bottom - 1 - (bottom - top) // 8
    found = []
    for start, end in bars:
        centre = (start + end) // 2
        up, down = image.getpixel((centre, high)) < 128, image.getpixel((centre, low)) < 128
        found.append("F" if up and down else "A" if up else "D" if down else "T")
    return "".join(found)


def decode(bars):
    """The 22- or 26-character text of the bars, or None when they are no Mailmark."""
    groups = len(bars) // 3
    if groups not in GROUPS or len(bars) != 3 * groups:
        return None
    extender = []
    for i in range(groups):
        value = 0
        for j, state in enumerate(bars[3 * i:3 * i + 3]):
            high, low = 1 << (5 - j), 1 << (2 - j)
            first, second = (high, low) if i % 2 == 0 else (low, high)
            value |= {"F": high | low, "A": first, "D": second, "T": 0}[state]
        extender.append(value)
    symbols = [extender[group] for group in GROUPS[groups]]
    step, top = (8, 15) if groups == 22 else (10, 18)
    try:
        numbers = [EVEN.index(s) for s in symbols[:step + 1]] + [ODD.index(s) for s in symbols[step + 1:top + 1]]
    except ValueError:
        return None
    value = 0
    for n in numbers[:step + 1]:
        value = value * 30 + n
    for n in numbers[step + 1:]:
        value = value * 32 + n
    value, version = divmod(value, 4)
    value, form = divmod(value, 5)
    value, klass = divmod(value, 15)
    value, chain = divmod(value, 100 if groups == 22 else 1000000)
    destination, item = divmod(value, 100000000)
    return (f"{form}{version + 1}{'0123456789ABCDE'[klass]}{chain:0{2 if groups == 22 else 6}d}{item:08d}"
            + post_code(destination))


def post_code(value):
    if value == 0:
        return "XY11     "
    start, kind = 0, 0
    for i, step in enumerate(STEPS):
        if value < start + step:
            break
        start, kind = start + step, i
    rest, code = value - start, []
    for letter in reversed(FORMATS[kind]):
        characters = SETS[letter]
        rest, index = divmod(rest, len(characters))
        code.append(characters[index])
    return "".join(reversed(code))
