"""Random Unicode texts drawn and read back: Latin-1, Kanji, Han and control
characters, each alone and mixed, from a seed. The text read must be the text
drawn, or the generator must refuse it; shared by the test and the bench."""
import io
import random

import vexlor.barcode as barcode

gen = barcode.generation
rec = barcode.barcoderecognition

# Encode type: the characters it can hold at all (None: any).
SYMBOLOGIES = {
    "QR": None, "MICRO_QR": None, "RECT_MICRO_QR": None, "DATA_MATRIX": None, "AZTEC": None, "PDF417": None,
    "MICRO_PDF417": None, "MAXI_CODE": None, "DOT_CODE": None, "HAN_XIN": None,
    "CODE128": "latin1", "CODE_16K": "latin1", "CODABLOCK_F": "latin1",
}
# Short texts for the small symbols.
LENGTHS = {"MICRO_QR": 4, "RECT_MICRO_QR": 6, "CODE_16K": 8, "CODE128": 8, "MAXI_CODE": 12, "CODABLOCK_F": 12}
KINDS = ("latin1", "kanji", "han", "control", "mixed")


def _kanji():
    """Common Kanji of JIS X 0208 level 1 (Shift JIS 889F to 9872)."""
    found = []
    for lead in range(0x88, 0x99):
        for trail in list(range(0x40, 0x7F)) + list(range(0x80, 0xFD)):
            try:
                c = bytes([lead, trail]).decode("shift_jis")
            except UnicodeDecodeError:
                continue
            if len(c) == 1 and "\u4e00" <= c <= "\u9fff":
                found.append(c)
    return found


KANJI = _kanji()
LATIN1 = [chr(c) for c in range(0x20, 0x100) if c != 0x7F]
CONTROL = [chr(c) for c in range(0x01, 0x20)] + ["\x7f"]


def character(rng, kind):
    if kind == "latin1":
        return rng.choice(LATIN1)
    if kind == "kanji":
        return rng.choice(KANJI)
    if kind == "han":
        return chr(rng.randrange(0x4E00, 0x9FA6))
    if kind == "control":
        return rng.choice(CONTROL)
    return character(rng, rng.choice(KINDS[:4]))


def text(rng, kind, length):
    return "".join(character(rng, kind) for _ in range(rng.randint(1, length)))


def cases(seed, per_kind):
    """(encode type name, kind, text) for every symbology and kind of text."""
    rng = random.Random(seed)
    for name, holds in SYMBOLOGIES.items():
        for kind in KINDS:
            if holds == "latin1" and kind in ("kanji", "han", "mixed"):
                continue
            for _ in range(per_kind):
                yield name, kind, text(rng, kind, LENGTHS.get(name, 24))


def round_trip(name, drawn_text, setup=None):
    """('read', texts read) or ('refused', the reason); setup, if given, applied to the bar settings."""
    try:
        with gen.BarcodeGenerator(getattr(gen.EncodeTypes, name), drawn_text) as generator:
            generator.parameters.barcode.x_dimension.pixels = 3
            if setup:
                setup(generator.parameters.barcode)
            out = io.BytesIO()
            generator.save(out, gen.BarCodeImageFormat.PNG)
    except RuntimeError as refusal:
        return "refused", str(refusal)
    decode_type = getattr(rec.DecodeType, name)
    with rec.BarCodeReader(io.BytesIO(out.getvalue()), decode_type) as reader:
        return "read", [r.code_text for r in reader.read_bar_codes()]
