"""Turned symbols: how many of a sweep of angles (every 3 degrees, 0 to 357) each
reader reads, our generator's pictures turned by Pillow (its nearest pixels, grown
to hold the turn, white about it), beside zxing-cpp (its defaults: trying harder,
rotations, smaller copies) and zbar (zbarimg, linear symbols), in one run; and
the milliseconds a read takes, ours at the default preset beside zxing-cpp, over
the whole sweep (medians).

    python3 bench/bench_turned.py [--step 3]
"""
import argparse
import io
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

import build_env  # noqa: F401  (the build on the path)
import vexlor.barcode as barcode  # noqa: E402
import zxingcpp  # noqa: E402
from PIL import Image  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "library"))
from turned_pictures import drawn, turned  # noqa: E402

rec = barcode.barcoderecognition
gen = barcode.generation
DT = rec.DecodeType
E = gen.EncodeTypes

# (name, encode type, text, decode type, text read, pixel scale of the generator's picture)
SYMBOLS = [
    ("Data Matrix, 2 px modules", E.DATA_MATRIX, "Turned Data Matrix 48", DT.DATA_MATRIX, None, 1),
    ("Data Matrix, 4 px modules", E.DATA_MATRIX, "Turned Data Matrix 48", DT.DATA_MATRIX, None, 2),
    ("QR, 2 px modules", E.QR, "Turned QR code", DT.QR, None, 1),
    ("Aztec, 4 px modules", E.AZTEC, "Turned Aztec", DT.AZTEC, None, 2),
    ("Aztec, 6 px modules", E.AZTEC, "Turned Aztec", DT.AZTEC, None, 3),
    ("EAN-13, 2 px modules", E.EAN13, "590123412345", DT.EAN13, "5901234123457", 1),
    ("Code 128, 2 px modules", E.CODE128, "TURNED-128", DT.CODE128, None, 1),
    ("MaxiCode, 4 px modules", E.MAXI_CODE, "Turned MaxiCode", DT.MAXI_CODE, None, 1),
]


def ours(png, decode_type, preset=None):
    with rec.BarCodeReader(io.BytesIO(png), decode_type) as reader:
        if preset:
            reader.quality_settings = getattr(rec.QualitySettings, preset)
        return [r.code_text for r in reader.read_bar_codes()]


def zbar(picture):
    if not shutil.which("zbarimg"):
        return []
    with tempfile.NamedTemporaryFile(suffix=".png") as f:
        picture.save(f.name)
        done = subprocess.run(["zbarimg", "-q", "--raw", f.name], capture_output=True, text=True)
    return done.stdout.split()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--step", type=int, default=3)
    step = parser.parse_args().step
    angles = list(range(0, 360, step))
    print(f"read of {len(angles)} angles (0 to {angles[-1]}, every {step})")
    print(f"{'':28} {'default':>8} {'high_q':>8} {'zxing-cpp':>9} {'zbar':>6}   {'ms ours':>8} {'zxing-cpp':>9} {'ratio':>6}")
    for name, encode_type, text, decode_type, expected, scale in SYMBOLS:
        expected = expected or text
        picture = drawn(encode_type, text, scale)
        counts = [0, 0, 0, 0]
        ours_ms, theirs_ms = [], []
        missed = []
        for degrees in angles:
            png = turned(picture, degrees)
            start = time.perf_counter()
            got = ours(png, decode_type)
            ours_ms.append((time.perf_counter() - start) * 1000)
            start = time.perf_counter()
            theirs = [r.text for r in zxingcpp.read_barcodes(Image.open(io.BytesIO(png)))]
            theirs_ms.append((time.perf_counter() - start) * 1000)
            counts[0] += expected in got
            if expected not in got:
                missed.append(degrees)
            counts[1] += expected in ours(png, decode_type, "high_quality")
            counts[2] += expected in theirs
            counts[3] += expected in zbar(Image.open(io.BytesIO(png))) if decode_type in (DT.EAN13, DT.CODE128) else 0
        a, b = statistics.median(ours_ms), statistics.median(theirs_ms)
        zbar_count = f"{counts[3]:6d}" if decode_type in (DT.EAN13, DT.CODE128) else f"{'-':>6}"
        print(f"{name:28} {counts[0]:8d} {counts[1]:8d} {counts[2]:9d} {zbar_count}   {a:8.2f} {b:9.2f} {a / b:6.2f}"
              + (f"   missed at {missed}" if missed else ""))


if __name__ == "__main__":
    main()
