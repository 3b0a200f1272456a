"""Photo-like pictures of linear symbols (EAN-13, Code 128: zint's symbol
turned a few degrees on a blotched, noisy 1000x1000 ground, blurred, as a
JPEG), read by our reader beside zxing-cpp (Debian's python3-zxing-cpp, the
picture decoded by Pillow) in one run: medians of alternating warm reads, and
how many zxing-cpp workers our reader started meanwhile (zxing-cpp 1.4 ends
its process on such EAN-13 photos when it looks at smaller copies of them, so
zxing-cpp reads here without them: try_downscale=False).

    python3 bench/bench_linear_photos.py
"""
import ctypes
import io
import os
import random
import statistics
import subprocess
import tempfile
import time

import build_env  # noqa: F401  (the build on the path)
import vexlor.barcode as barcode  # noqa: E402
import zxingcpp  # noqa: E402
from PIL import Image, ImageFilter  # noqa: E402

rec = barcode.barcoderecognition
RUNS = 15
SYMBOLS = [("EAN-13", 13, "400638133393"), ("Code 128", 20, "BENCH-128-0042")]


def photo(folder, symbology, data, seed, size=1000):
    path = os.path.join(folder, "symbol.png")
    subprocess.run(["zint", "-b", str(symbology), "-d", data, "--scale=2", "--quietzones", "--notext", "-o", path],
                   check=True, capture_output=True)
    rnd = random.Random(seed)
    symbol = Image.open(path).convert("L").rotate(rnd.choice([-4, -3, -2, 2, 3, 4]), expand=True, fillcolor=255)
    ground = Image.frombytes("L", (size, size), rnd.randbytes(size * size)).point(lambda v: 150 + v // 5)
    for _ in range(25):
        x, y, w, h = rnd.randint(0, size), rnd.randint(0, size), rnd.randint(20, 200), rnd.randint(20, 200)
        ground.paste(rnd.randint(60, 220), (x, y, min(size, x + w), min(size, y + h)))
    ground = ground.filter(ImageFilter.GaussianBlur(1.2))
    ground.paste(symbol, ((size - symbol.width) // 2, (size - symbol.height) // 2))
    noise = Image.frombytes("L", (size, size), rnd.randbytes(size * size))
    out = io.BytesIO()
    Image.blend(ground.filter(ImageFilter.GaussianBlur(0.8)), noise, 0.1).save(out, "JPEG", quality=80)
    return out.getvalue()


def workers_started():
    with open("/proc/self/maps") as maps:
        path = next(line.split()[-1] for line in maps if "libvexlor_zxread" in line)
    started = ctypes.CDLL(path).vx_zx_workers_started
    started.restype = ctypes.c_int64
    return started()


def ours(data):
    with rec.BarCodeReader(io.BytesIO(data)) as reader:
        return [r.code_text for r in reader.read_bar_codes()]


def theirs(data):
    return [r.text for r in zxingcpp.read_barcodes(Image.open(io.BytesIO(data)), try_downscale=False)]


def median_ms(*calls):
    for call in calls:
        until = time.perf_counter() + 0.25
        while time.perf_counter() < until:
            call()
    times = [[] for _ in calls]
    for _ in range(RUNS):
        for i, call in enumerate(calls):
            start = time.perf_counter()
            call()
            times[i].append((time.perf_counter() - start) * 1000)
    return [statistics.median(t) for t in times]


def main():
    with tempfile.TemporaryDirectory() as folder:
        photos = [(name, seed, photo(folder, symbology, data, seed)) for name, symbology, data in SYMBOLS
                  for seed in range(3)]
    ours(photos[0][2])
    before = workers_started()
    print(f"{'photo-like 1000x1000 (ms)':28} {'ours':>8} {'zxing-cpp':>9} {'ratio':>6}  found (ours, theirs)")
    for name, seed, data in photos:
        a, b = median_ms(lambda: ours(data), lambda: theirs(data))
        print(f"{name + ' ' + str(seed):28} {a:8.2f} {b:9.2f} {a / b:6.2f}  {ours(data)} {theirs(data)}", flush=True)
    print(f"zxing-cpp workers started during these reads: {workers_started() - before}")


if __name__ == "__main__":
    main()
