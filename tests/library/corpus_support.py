"""The black-box corpus (tests/corpus/): its pictures, what each holds, and
how a reader's findings are judged against that. Shared by test_corpus.py and
bench/bench_corpus.py; run as a script it rewrites the table of expected
counts from what the reader reads today:

    source scripts/devenv.sh && python3 tests/library/corpus_support.py --write-counts
"""
import json
import os
import sys

CORPUS = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "corpus"))
COUNTS = os.path.join(CORPUS, "expected_counts.json")
SUFFIXES = (".png", ".jpg")
# How each picture is read: the decode types (None: every supported type) and the quality preset.
MODES = {
    "every-type": (None, None),
    "every-type-high-quality": (None, "high_quality"),
    "named-types": ("named", None),
}


class Picture:
    def __init__(self, path):
        self.path = path
        self.name = os.path.relpath(path, CORPUS).replace(os.sep, "/")
        self.folder = os.path.dirname(self.name)
        with open(os.path.splitext(path)[0] + ".json", encoding="utf-8") as f:
            self.symbols = json.load(f)["symbols"]

    def __repr__(self):
        return self.name


def pictures():
    found = []
    for folder, _, files in os.walk(CORPUS):
        found += [Picture(os.path.join(folder, f)) for f in files if f.endswith(SUFFIXES)]
    return sorted(found, key=lambda p: p.name)


def symbol_of(decode_type, text, *also):
    """An expected symbol as the pictures' JSON files hold it; also: other (type, text) readings of it."""
    found = {"type": decode_type, "text": text}
    if also:
        found["also"] = [{"type": t, "text": x} for t, x in also]
    return found


def readings(expected):
    """Every (decode type name, text) that reads the expected symbol right."""
    return [(expected["type"], expected["text"])] + [(a["type"], a["text"]) for a in expected.get("also", ())]


def judge(symbols, found, accepts):
    """(symbols read right, wrong findings) of one picture. found: the reader's findings; accepts(symbol,
    finding) tells whether a finding reads that symbol. A finding that reads no symbol of the picture is
    wrong, and so is a second finding of a symbol already read."""
    left = list(range(len(symbols)))
    right, wrong = 0, []
    for finding in found:
        hit = next((i for i in left if accepts(symbols[i], finding)), None)
        if hit is not None:
            left.remove(hit)
            right += 1
        elif any(accepts(s, finding) for s in symbols):
            wrong.append((finding, "reported twice"))
        else:
            wrong.append((finding, "not in the picture"))
    return right, wrong


# ---- our reader ---------------------------------------------------------------------


def decode_types(picture):
    """The decode types the picture's symbols are of, named."""
    from vexlor.barcode import barcoderecognition as rec
    return list(dict.fromkeys(getattr(rec.DecodeType, s["type"]) for s in picture.symbols))


def read(picture, mode):
    """Our reader's findings on the picture, as (type name, text)."""
    from vexlor.barcode import barcoderecognition as rec
    types, preset = MODES[mode]
    types = decode_types(picture) if types == "named" else rec.DecodeType.ALL_SUPPORTED_TYPES
    with rec.BarCodeReader(picture.path, types) as reader:
        if preset:
            reader.quality_settings = getattr(rec.QualitySettings, preset)
        return [(r.code_type_name, r.code_text) for r in reader.read_bar_codes()]


def ours_accepts(symbol, finding):
    from vexlor.barcode import barcoderecognition as rec
    type_name, text = finding
    return any(getattr(rec.DecodeType, t).type_name == type_name and x == text for t, x in readings(symbol))


def applies(picture, mode):
    """Named types need symbols to name."""
    return MODES[mode][0] != "named" or bool(picture.symbols)


def measure(mode, all_pictures=None):
    """{folder: symbols read right} and [(picture, wrong findings)] of our reader in the mode."""
    counts, wrongs = {}, []
    for picture in all_pictures or pictures():
        if not applies(picture, mode):
            continue
        right, wrong = judge(picture.symbols, read(picture, mode), ours_accepts)
        counts[picture.folder] = counts.get(picture.folder, 0) + right
        if wrong:
            wrongs.append((picture, wrong))
    return counts, wrongs


def expected_counts():
    with open(COUNTS, encoding="utf-8") as f:
        return json.load(f)


def write_counts():
    every = pictures()
    table = {}
    for mode in MODES:
        counts, wrongs = measure(mode, every)
        table[mode] = dict(sorted(counts.items()))
        for picture, wrong in wrongs:
            print(f"{mode}: {picture.name}: {wrong}", file=sys.stderr)
    with open(COUNTS, "w", encoding="utf-8") as f:
        json.dump(table, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    if sys.argv[1:] != ["--write-counts"]:
        sys.exit(__doc__)
    write_counts()
