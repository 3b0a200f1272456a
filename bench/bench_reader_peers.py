"""The reader beside zxing-cpp (Debian's python3-zxing-cpp) in one run:

  1. warm reads from memory of QR, Data Matrix, PDF417, Code 128 and EAN-13
     pictures of 300-600 px (zint's, scaled), the decode type given to both;
  2. photo-like 1000x1000 scenes: a small code, turned a few degrees, blurred,
     on a noisy ground;
  3. a search that finds nothing (a 1000x1000 noisy photo-like ground);
  4. one 1000 px picture with the code at 20 places: slowest against fastest;
  5. import plus first read in a new process;
  6. how many damaged pictures (turned, blurred, noisy, low contrast, in
     perspective, inverted) each reads.

Each figure is the median of alternating runs, so that both sides meet the
same load of the machine, after a quarter of a second of warming reads, the
process itself warmed first by 1.5 s of reads (the first reads of a process
run .NET code not yet optimised, and its optimisation then runs beside them
for a while; the new-process row times that start). Our side reads io.BytesIO(png); zxing-cpp reads the
same bytes through Pillow, as a caller of it would.

    scripts/bench            (or: python3 bench/bench_reader_peers.py after a build)
    python3 bench/bench_reader_peers.py --only warm,photo,empty    (some sections: warm, small,
        photo, empty, places, start, damaged)
"""
import argparse
import io
import os
import random
import statistics
import subprocess
import sys
import tempfile
import time

import build_env  # noqa: F401  (the build on the path)
import numpy as np  # noqa: E402
import vexlor.barcode as barcode  # noqa: E402
import zxingcpp  # noqa: E402
from PIL import Image, ImageFilter, ImageOps  # noqa: E402

rec = barcode.barcoderecognition
DT = rec.DecodeType
Z = zxingcpp.BarcodeFormat

# (name, zint symbology, data, our decode type, zxing-cpp format, size in px)
SYMBOLS = [
    ("QR", 58, "https://example.com/vexlor?bench=qr&n=0042", DT.QR, Z.QRCode, 370),
    ("Data Matrix", 71, "Data Matrix bench 0042 vexlor", DT.DATA_MATRIX, Z.DataMatrix, 400),
    ("PDF417", 55, "PDF417 bench 0042 vexlor reader", DT.PDF417, Z.PDF417, 480),
    ("Code 128", 20, "BENCH-128-0042", DT.CODE128, Z.Code128, 520),
    ("EAN-13", 13, "400638133393", DT.EAN13, Z.EAN13, 400),
]
RUNS = 15
# Seconds each call runs before it is timed: our side is .NET code, which reaches its
# optimised (tier-1) form only after its first reads; the import row times that start.
WARM_SECONDS = 0.25


def zint_picture(symbology, data, scale=2):
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "z.png")
        subprocess.run(["zint", "-b", str(symbology), "-d", data, f"--scale={scale}", "--quietzones", "--notext",
                        "-o", path], check=True, capture_output=True)
        return Image.open(path).convert("L")


def fit(picture, size):
    """The picture scaled so that its longer side is the size, on white."""
    factor = size / max(picture.size)
    scaled = picture.resize((max(1, round(picture.width * factor)), max(1, round(picture.height * factor))),
                            Image.NEAREST)
    ground = Image.new("L", (size, max(scaled.height + 40, size // 3)), 255)
    ground.paste(scaled, (0, (ground.height - scaled.height) // 2))
    return ground


def png(picture):
    out = io.BytesIO()
    picture.save(out, "PNG")
    return out.getvalue()


def ours(data, decode_type=None):
    args = (io.BytesIO(data),) if decode_type is None else (io.BytesIO(data), decode_type)
    with rec.BarCodeReader(*args) as reader:
        return [r.code_text for r in reader.read_bar_codes()]


def theirs(data, fmt=None):
    image = Image.open(io.BytesIO(data))
    found = zxingcpp.read_barcodes(image) if fmt is None else zxingcpp.read_barcodes(image, formats=fmt)
    return [r.text for r in found]


def median_ms(*calls):
    """Median milliseconds of each call, runs alternating between them, each warmed first."""
    for call in calls:
        warm_until = time.perf_counter() + WARM_SECONDS
        call()
        while time.perf_counter() < warm_until:
            call()
    times = [[] for _ in calls]
    for _ in range(RUNS):
        for i, call in enumerate(calls):
            start = time.perf_counter()
            call()
            times[i].append((time.perf_counter() - start) * 1000)
    return [statistics.median(t) for t in times]


def row(label, a, b, found_a="", found_b=""):
    print(f"{label:42} {a:9.2f} {b:9.2f} {a / b:7.2f}  {found_a}{found_b}")


def gaussian_noise(rnd, size, sigma):
    """Grey noise about mid grey, as Image.effect_noise draws it, but from the run's seed: runs compare."""
    rng = np.random.default_rng(rnd.getrandbits(64))
    width, height = size
    return Image.fromarray(np.clip(np.rint(128 + rng.normal(0, sigma, (height, width))), 0, 255).astype(np.uint8))


def noisy_ground(rnd, size=1000):
    ground = gaussian_noise(rnd, (size, size), 40).point(lambda v: 160 + v // 4)
    for _ in range(25):  # shapes a photo has: edges and blotches
        x, y, w, h = rnd.randint(0, size), rnd.randint(0, size), rnd.randint(20, 200), rnd.randint(20, 200)
        ground.paste(rnd.randint(60, 220), (x, y, min(size, x + w), min(size, y + h)))
    return ground.filter(ImageFilter.GaussianBlur(1.2))


def scene(rnd, symbol, turn, at=None, size=1000):
    picture = zint_picture(symbol[1], symbol[2], scale=2).rotate(turn, expand=True, fillcolor=255)
    ground = noisy_ground(rnd, size)
    x, y = at if at else ((size - picture.width) // 2, (size - picture.height) // 2)
    ground.paste(picture, (x, y))
    noise = gaussian_noise(rnd, (size, size), 25)
    return Image.blend(ground.filter(ImageFilter.GaussianBlur(0.8)), noise, 0.12)


def warm_process(pictures, seconds=1.5):
    """Reads until the .NET side's hot code is optimised: its tier-1 compilation runs in the
    background some 0.3 s into a process's reads, on the cores the reads use."""
    until = time.perf_counter() + seconds
    while time.perf_counter() < until:
        for data_png, decode_type, fmt in pictures:
            ours(data_png, decode_type)
            ours(data_png)
            theirs(data_png, fmt)


SECTIONS = ("warm", "small", "photo", "empty", "places", "start", "damaged")


def warm_rows(pictures, sizes):
    for (name, symbology, data, decode_type, fmt, _), (data_png, _, _), size in zip(SYMBOLS, pictures, sizes):
        a, b = median_ms(lambda: ours(data_png, decode_type), lambda: theirs(data_png, fmt))
        row(f"{name}, {size} px", a, b, len(ours(data_png, decode_type)), len(theirs(data_png, fmt)))
        a, b = median_ms(lambda: ours(data_png), lambda: theirs(data_png))
        row(f"{name}, {size} px, every type", a, b, len(ours(data_png)), len(theirs(data_png)))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--only", default=",".join(SECTIONS),
                        help="the sections to run, comma-separated: " + ", ".join(SECTIONS))
    only = set(parser.parse_args().only.split(","))
    if only - set(SECTIONS):
        parser.error(f"no section {', '.join(sorted(only - set(SECTIONS)))}")
    pictures = [(png(fit(zint_picture(symbology, data), size)), decode_type, fmt)
                for _, symbology, data, decode_type, fmt, size in SYMBOLS]
    warm_process(pictures)
    print(f"{'warm, from memory (ms)':42} {'ours':>9} {'zxing-cpp':>9} {'ratio':>7}  found (ours, theirs)")
    if "warm" in only:
        warm_rows(pictures, [symbol[5] for symbol in SYMBOLS])
    if "small" in only:
        small = [(png(fit(zint_picture(symbology, data), 300)), decode_type, fmt)
                 for _, symbology, data, decode_type, fmt, _ in SYMBOLS]
        warm_rows(small, [300] * len(SYMBOLS))

    rnd = random.Random(42)
    scenes = [png(scene(rnd, symbol, turn)) for symbol, turn in [(SYMBOLS[0], 4), (SYMBOLS[1], -3), (SYMBOLS[3], 2),
                                                                  (SYMBOLS[2], -2)]]
    if "photo" in only:
        photo_rows(scenes)
    empty = png(noisy_ground(rnd))
    if "empty" in only:
        empty_rows(rnd, empty)
    if "places" in only:
        places_rows(rnd)
    if "start" in only:
        start_rows()
    if "damaged" in only:
        damaged_rows()


def photo_rows(scenes):
    print("\nphoto-like 1000x1000 scenes (ms)")
    # zxing-cpp 1.4 ends its process with an assertion on some EAN-13 scenes, in the caller's process: the
    # scenes here are ones it survives (our reader hands them to a worker process of its own).
    for (symbol, turn), data_png in zip([(SYMBOLS[0], 4), (SYMBOLS[1], -3), (SYMBOLS[3], 2), (SYMBOLS[2], -2)],
                                        scenes):
        a, b = median_ms(lambda: ours(data_png), lambda: theirs(data_png))
        row(f"{symbol[0]} turned {turn} degrees", a, b, len(ours(data_png)), len(theirs(data_png)))



def empty_rows(rnd, empty):
    print("\na search that finds nothing (ms)")
    a, b = median_ms(lambda: ours(empty), lambda: theirs(empty))
    row("1000x1000 noisy ground, every type", a, b, len(ours(empty)), len(theirs(empty)))
    for name, _, _, decode_type, fmt, _ in SYMBOLS:
        a, b = median_ms(lambda: ours(empty, decode_type), lambda: theirs(empty, fmt))
        row(f"1000x1000 noisy ground, {name}", a, b)
    for size in (500, 2000):
        other = png(noisy_ground(rnd, size))
        a, b = median_ms(lambda: ours(other), lambda: theirs(other))
        row(f"{size}x{size} noisy ground, every type", a, b, len(ours(other)), len(theirs(other)))


def places_rows(rnd):
    print("\none 1000 px picture, the code at 20 places (ms)")
    qr = SYMBOLS[0]
    places = [(rnd.randint(0, 700), rnd.randint(0, 700)) for _ in range(20)]
    spans = []
    for at in places:
        data_png = png(scene(random.Random(7), qr, 0, at=at))
        spans.append(median_ms(lambda: ours(data_png), lambda: theirs(data_png)))
    slow, fast = max(s[0] for s in spans), min(s[0] for s in spans)
    print(f"{'ours: slowest / fastest':42} {slow:9.2f} {fast:9.2f} {slow / fast:7.2f}")
    slow, fast = max(s[1] for s in spans), min(s[1] for s in spans)
    print(f"{'zxing-cpp: slowest / fastest':42} {slow:9.2f} {fast:9.2f} {slow / fast:7.2f}")


def start_rows():
    print("\nimport plus first read in a new process (ms)")
    first = png(fit(zint_picture(58, "first read"), 370))
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "first.png")
        with open(path, "wb") as f:
            f.write(first)
        ours_code = ("import vexlor.barcode as b; r = b.barcoderecognition.BarCodeReader(%r);"
                     " assert r.read_bar_codes()[0].code_text == 'first read'" % path)
        theirs_code = ("import zxingcpp; from PIL import Image;"
                       " assert zxingcpp.read_barcodes(Image.open(%r))[0].text == 'first read'" % path)
        nothing = "pass"

        def run(code):
            return lambda: subprocess.run([sys.executable, "-c", code], check=True, env=os.environ)
        a, b, c = median_ms(run(ours_code), run(theirs_code), run(nothing))
        row("import, read a QR file", a, b)
        print(f"{'the interpreter alone':42} {c:9.2f}")


def damaged_rows():
    print("\ndamaged pictures read (of each kind's count)")
    kinds = {
        "turned 7-20 degrees": lambda p, r: p.rotate(r.uniform(7, 20), expand=True, fillcolor=255),
        "blurred": lambda p, r: p.filter(ImageFilter.GaussianBlur(r.uniform(1.0, 2.2))),
        "noisy": lambda p, r: Image.blend(p, gaussian_noise(r, p.size, 60), 0.35),
        "low contrast": lambda p, r: p.point(lambda v: 110 + v * 50 // 255),
        "in perspective": lambda p, r: p.transform(p.size, Image.PERSPECTIVE,
                                                   (1, r.uniform(0.05, 0.15), 0, 0, 1, 0, r.uniform(0, 4e-4), 0),
                                                   fillcolor=255),
        "inverted": lambda p, r: ImageOps.invert(p),
    }
    rnd = random.Random(5)
    for kind, damage in kinds.items():
        got_ours = got_theirs = total = 0
        for name, symbology, data, decode_type, fmt, size in SYMBOLS:
            for _ in range(3):
                picture = damage(fit(zint_picture(symbology, data), size), rnd)
                data_png = png(picture)
                total += 1
                got_ours += data in ours(data_png) or (name == "EAN-13" and any(t.startswith(data) for t in ours(data_png)))
                got_theirs += any(t.startswith(data) for t in theirs(data_png))
        print(f"{kind:42} {got_ours:9d} {got_theirs:9d}  of {total}")


if __name__ == "__main__":
    main()
