"""Wrong reads and the read rate on random pictures of 2D symbols.

Each picture is one symbol the generator draws (every 2D encode type that takes
a plain text) with a random printable ASCII text of random length, at a random
module size, turned by a random angle, resampled, blurred and given a little
noise. Every picture
is read for every decode type (DecodeType.ALL_SUPPORTED_TYPES) at the default
and the high_quality presets, and each result is judged against what was drawn:

  wrong type   a result of a decode type that is not in the picture
  wrong text   a result of the drawn type whose text is not the one drawn (or
               that has no region)
  twice        the drawn symbol reported more than once
  read         the drawn symbol reported once, with its text

The texts are printable ASCII, so that a wrong text is a wrong read and not a
question of how characters beyond it are encoded. The pictures are the same for
a given seed: run it before and after a change to compare.

    python3 bench/bench_wrong_reads.py [--count 1000] [--seed 30] [--jobs 4] [--show 20]
"""
import argparse
import collections
import io
import multiprocessing
import random
import string
import time

import build_env  # noqa: F401  (the build on the path)
from PIL import Image, ImageChops, ImageFilter  # noqa: E402

# (encode type, decode type names the symbol may read as, the longest text to try)
TYPES = [
    ("QR", {"QR"}, 120),
    ("MicroQR", {"MicroQR"}, 14),
    ("RectMicroQR", {"RectMicroQR"}, 40),
    ("DataMatrix", {"DataMatrix"}, 120),
    ("Aztec", {"Aztec"}, 120),
    ("Pdf417", {"Pdf417"}, 120),
    ("MicroPdf417", {"MicroPdf417"}, 60),
    ("MaxiCode", {"MaxiCode"}, 80),
    ("DotCode", {"DotCode"}, 60),
    ("HanXin", {"HanXin"}, 100),
    ("Code16K", {"Code16K"}, 60),
    ("CodablockF", {"CodablockF"}, 60),
]

PRESETS = ("default", "high_quality")
PRINTABLE = string.ascii_letters + string.digits + string.punctuation + " "


def random_text(rng, longest):
    length = rng.randint(1, longest)
    alphabet = rng.choice([string.digits, string.ascii_uppercase + string.digits, PRINTABLE])
    return "".join(rng.choice(alphabet) for _ in range(length))


def picture(barcode, rng, encode_name, longest):
    """(text, PNG bytes, how it was drawn) of one random symbol; a shorter text where the generator refuses one."""
    gen = barcode.generation
    for _ in range(8):
        text = random_text(rng, longest)
        try:
            with gen.BarcodeGenerator(getattr(gen.EncodeTypes, to_attr(encode_name)), text) as generator:
                # MaxiCode's hexagons and DotCode's dots need more pixels than square modules.
                sizes = [6, 7, 8, 10] if encode_name in ("MaxiCode", "DotCode") else [2, 3, 4, 5, 6]
                pixels = rng.choice(sizes)
                generator.parameters.barcode.x_dimension.pixels = pixels
                out = io.BytesIO()
                generator.save(out, gen.BarCodeImageFormat.PNG)
        except Exception:  # noqa: BLE001  (a text the symbology cannot hold: try a shorter one)
            longest = max(1, longest // 2)
            continue
        image = Image.open(io.BytesIO(out.getvalue())).convert("L")
        angle = round(rng.choice([0, 0, 90, 180, 270, rng.uniform(-15, 15), rng.uniform(0, 360)]), 1)
        if angle:
            image = image.rotate(angle, resample=Image.BICUBIC, expand=True, fillcolor=255)
        factor = rng.choice([1, 1, 0.8, 1.3, 1.7])
        if factor != 1:
            image = image.resize((round(image.width * factor), round(image.height * factor)), Image.BILINEAR)
        blur = rng.choice([0, 0, 0.6, 1.0])
        if blur:
            image = image.filter(ImageFilter.GaussianBlur(blur))
        sigma = rng.choice([0, 0, 4, 8, 12])
        if sigma:
            # Noise of the picture's own seed, so that a run can be repeated exactly.
            noise = bytes(max(0, min(255, round(rng.gauss(128, sigma)))) for _ in range(image.width * image.height))
            image = ImageChops.add(image, Image.frombytes("L", image.size, noise), 1.0, -128)
        out = io.BytesIO()
        image.save(out, "PNG")
        return text, out.getvalue(), f"{pixels} px, turned {angle}, resized {factor}, blur {blur}, noise {sigma}"
    return None, None, None


def to_attr(name):
    """The Python name of an encode type (QR, MICRO_QR, DATA_MATRIX ...)."""
    special = {"QR": "QR", "Pdf417": "PDF417", "MicroPdf417": "MICRO_PDF417", "Code16K": "CODE_16K",
               "CodablockF": "CODABLOCK_F", "MaxiCode": "MAXI_CODE", "DotCode": "DOT_CODE", "HanXin": "HAN_XIN",
               "MicroQR": "MICRO_QR", "RectMicroQR": "RECT_MICRO_QR", "DataMatrix": "DATA_MATRIX", "Aztec": "AZTEC"}
    return special[name]


def judge(results, names, text):
    """(read, wrong type, wrong text, twice, what was wrong) of one read."""
    right = [r for r in results if r[0] in names]
    wrong_type = [r for r in results if r[0] not in names]
    wrong_text = [r for r in right if r[1] != text or len(r) > 2]
    good = [r for r in right if r[1] == text]
    twice = len(good) > 1
    return len(good) >= 1, len(wrong_type), len(wrong_text), twice, wrong_type + wrong_text


def work(args):
    seed, start, count = args
    import vexlor.barcode as barcode
    rec = barcode.barcoderecognition
    rows = []
    for index in range(start, start + count):
        rng = random.Random(seed * 1_000_003 + index)
        encode_name, names, longest = TYPES[index % len(TYPES)]
        text, data, how = picture(barcode, rng, encode_name, longest)
        if data is None:
            continue
        for preset in PRESETS:
            with rec.BarCodeReader(io.BytesIO(data), rec.DecodeType.ALL_SUPPORTED_TYPES) as reader:
                if preset != "default":
                    reader.quality_settings = getattr(rec.QualitySettings, preset)
                try:
                    results = [(r.code_type_name, r.code_text) + (() if r.region.rectangle.width > 0 else ("no region",))
                               for r in reader.read_bar_codes()]
                except Exception as error:  # noqa: BLE001  (a failure is counted, not fatal)
                    results = [("error", repr(error))]
            rows.append((index, f"{encode_name} ({how})", preset, text, results, judge(results, names, text)))
    return rows


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--count", type=int, default=1000)
    parser.add_argument("--seed", type=int, default=30)
    parser.add_argument("--jobs", type=int, default=4)
    parser.add_argument("--show", type=int, default=20, help="wrong reads to print")
    options = parser.parse_args()
    chunk = 10
    tasks = [(options.seed, start, min(chunk, options.count - start)) for start in range(0, options.count, chunk)]
    began = time.monotonic()
    with multiprocessing.get_context("spawn").Pool(options.jobs) as pool:
        rows = [row for part in pool.imap_unordered(work, tasks) for row in part]
    rows.sort()
    totals = collections.defaultdict(collections.Counter)
    shown = 0
    for index, drawn, preset, text, results, (read, wrong_type, wrong_text, twice, wrong) in rows:
        encode_name = drawn.split()[0]
        t = totals[preset]
        t["pictures"] += 1
        t["read"] += read
        t["wrong type"] += wrong_type
        t["wrong text"] += wrong_text
        t["twice"] += twice
        totals[(preset, encode_name)]["pictures"] += 1
        totals[(preset, encode_name)]["read"] += read
        totals[(preset, encode_name)]["wrong"] += wrong_type + wrong_text + twice
        if (wrong or twice) and shown < options.show:
            shown += 1
            print(f"  #{index} {drawn} {preset} drew {text!r}: read {results}")
    print(f"\n{len(rows) // len(PRESETS)} pictures, seed {options.seed}, {time.monotonic() - began:.0f} s")
    print(f"{'preset':14} {'read rate':>10} {'wrong type':>11} {'wrong text':>11} {'twice':>6}")
    for preset in PRESETS:
        t = totals[preset]
        print(f"{preset:14} {t['read'] / max(1, t['pictures']):10.1%} {t['wrong type']:11d} {t['wrong text']:11d} "
              f"{t['twice']:6d}")
    print("\nper type (read rate / wrong reads), default | high_quality")
    for encode_name, _, _ in TYPES:
        cells = []
        for preset in PRESETS:
            t = totals[(preset, encode_name)]
            cells.append(f"{t['read'] / max(1, t['pictures']):6.1%} / {t['wrong']:3d}")
        print(f"  {encode_name:12} " + " | ".join(cells))


if __name__ == "__main__":
    main()
