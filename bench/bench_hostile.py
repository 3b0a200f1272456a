"""Time and peak memory of reading the hostile pictures (tests/library/
hostile_pictures.py: a BMP whose pixels lie 4 GB ahead, headers claiming
huge sizes, a 64-megapixel picture of stripes, 64-megapixel canvases of a
few dozen bytes), beside the same reads with zxing-cpp (Debian's
python3-zxing-cpp, the picture decoded by Pillow). Each read runs in a new
process of its own; the memory is the growth of the process's peak resident
size over what it held after its imports and a warm-up read. Our reader is
timed with its default settings and with a timeout of 1 s; then, for the
two slowest pictures, the time a read takes beside the timeout it was given.

    scripts/bench            (or: python3 bench/bench_hostile.py after a build)
"""
import json
import os
import pathlib
import subprocess
import sys

import build_env  # noqa: F401  (the build on the path and in the environment)

TESTS = pathlib.Path(__file__).resolve().parents[1] / "tests" / "library"

CHILD = r"""
import io, json, resource, sys, time
sys.path.insert(0, sys.argv[1])
import hostile_pictures
side, name, timeout = sys.argv[2], sys.argv[3], int(sys.argv[4])
data = hostile_pictures.HOSTILE[name]()
from PIL import Image
warm = hostile_pictures.encoded(Image.new("L", (64, 64), 255), "PNG")
if side == "ours":
    import vexlor.barcode as barcode
    Reader = barcode.barcoderecognition.BarCodeReader
    def read(picture):
        with Reader(io.BytesIO(picture)) as reader:
            reader.timeout = timeout
            return len(reader.read_bar_codes())
else:
    import zxingcpp
    def read(picture):
        return len(zxingcpp.read_barcodes(Image.open(io.BytesIO(picture))))
read(warm)
before = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss
start = time.perf_counter()
try:
    outcome = f"found {read(data)}"
except Exception as e:
    outcome = type(e).__name__
seconds = time.perf_counter() - start
grown = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss - before
print(json.dumps([seconds, grown / 1024, outcome]))
"""


TIMEOUTS = r"""
import io, sys, time
sys.path.insert(0, sys.argv[1])
import hostile_pictures
import vexlor.barcode as barcode
rec = barcode.barcoderecognition
for name in ("PNG stripes 8192x8192", "GIF canvas 8000x8000, one pixel inked"):
    with rec.BarCodeReader(io.BytesIO(hostile_pictures.HOSTILE[name]())) as reader:
        reader.quality_settings = rec.QualitySettings.max_quality
        for timeout in (100, 500, 2000):
            reader.timeout = timeout
            start = time.perf_counter()
            try:
                reader.read_bar_codes()
            except RuntimeError:
                pass
            took = (time.perf_counter() - start) * 1000
            print(f"{name:38} {timeout:8d} ms {took:8.0f} ms {took / timeout:6.2f}", flush=True)
"""


def measure(side, name, timeout=0):
    done = subprocess.run([sys.executable, "-c", CHILD, str(TESTS), side, name, str(timeout)],
                          capture_output=True, text=True, env=dict(os.environ), timeout=900)
    if done.returncode != 0 or not done.stdout.strip():
        return None, None, f"died ({done.returncode})"
    return json.loads(done.stdout.strip().splitlines()[-1])


def cell(seconds, megabytes):
    return f"{'':>17}" if seconds is None else f"{seconds:8.2f} s {megabytes:5.0f} MB"


def main():
    sys.path.insert(0, str(TESTS))
    import hostile_pictures
    print(f"{'hostile picture':38} {'ours':>17} {'ours, timeout 1 s':>17} {'zxing-cpp + Pillow':>17}  outcomes")
    for name in hostile_pictures.HOSTILE:
        ours = measure("ours", name)
        timed = measure("ours", name, 1000)
        peer = measure("zxing-cpp", name)
        outcomes = " / ".join(str(m[2]) for m in (ours, timed, peer))
        print(f"{name:38} {cell(*ours[:2])} {cell(*timed[:2])} {cell(*peer[:2])}  {outcomes}")
    # The timeout holds within the passes: the read ends at it, not at the end of a pass.
    print(f"\n{'read with the max-quality preset':38} {'timeout':>11} {'stopped':>11} {'ratio':>6}")
    subprocess.run([sys.executable, "-c", TIMEOUTS, str(TESTS)], env=dict(os.environ), timeout=900, check=True)


if __name__ == "__main__":
    main()
