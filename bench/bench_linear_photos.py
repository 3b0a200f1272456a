"""Photo-like pictures of linear symbols (EAN-13, Code 128: zint's symbol
turned a few degrees on a blotched, noisy 1000x1000 ground, blurred, as a
JPEG; tests/library/linear_photos.py), read by our reader beside zxing-cpp
(Debian's python3-zxing-cpp, the picture decoded by Pillow) in one run:
medians of alternating warm reads, and how many zxing-cpp workers our reader
started meanwhile. zxing-cpp 1.4 ends its process on such EAN-13 photos when
it also reads smaller copies of them, so it reads here without them
(try_downscale=False).

    python3 bench/bench_linear_photos.py
"""
import io
import os
import pathlib
import subprocess
import sys
import tempfile

import build_env  # noqa: F401  (the build on the path)
from bench_reader_peers import median_ms, ours  # noqa: E402
import zxingcpp  # noqa: E402
from PIL import Image  # noqa: E402

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "tests" / "library"))
import linear_photos  # noqa: E402

SYMBOLS = [("EAN-13", 13, "400638133393"), ("Code 128", 20, "BENCH-128-0042")]


def symbol(folder, symbology, data):
    path = os.path.join(folder, "symbol.png")
    subprocess.run(["zint", "-b", str(symbology), "-d", data, "--scale=2", "--quietzones", "--notext", "-o", path],
                   check=True, capture_output=True)
    return Image.open(path).convert("L")


def theirs(data):
    return [r.text for r in zxingcpp.read_barcodes(Image.open(io.BytesIO(data)), try_downscale=False)]


def main():
    with tempfile.TemporaryDirectory() as folder:
        photos = [(f"{name} {seed}", linear_photos.photo(symbol(folder, symbology, data), seed))
                  for name, symbology, data in SYMBOLS for seed in range(3)]
    ours(photos[0][1])
    before = linear_photos.workers_started()
    print(f"{'photo-like 1000x1000 (ms)':28} {'ours':>8} {'zxing-cpp':>9} {'ratio':>6}  found (ours, theirs)")
    for name, data in photos:
        a, b = median_ms(lambda: ours(data), lambda: theirs(data))
        print(f"{name:28} {a:8.2f} {b:9.2f} {a / b:6.2f}  {ours(data)} {theirs(data)}", flush=True)
    print(f"zxing-cpp workers our reader started during these reads: {linear_photos.workers_started() - before}")


if __name__ == "__main__":
    main()
