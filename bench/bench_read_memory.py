"""The memory a process keeps after reading large pictures, beside zxing-cpp
(Debian's python3-zxing-cpp, the picture decoded by Pillow) in one run, and
the time of small reads beside it (so that giving memory back costs the
ordinary read nothing).

Each side runs in a new process of its own per picture size: one warm-up
read of a small picture, then N reads of a grey PNG file (64 megapixels:
8192x8192; 16 megapixels: 4096x4096; a gradient with QR codes and Data
Matrix symbols pasted at a few places: zxing-cpp 1.4 ends its process with an
assertion on large pictures of linear symbols, in the caller's process). Kept is the resident size after the reads
less the one after the warm-up; ours counts the zxing-cpp worker processes
too (their pixels are ours). Peak is the process's largest resident size.
The ratio is of the resident sizes after the reads, all told.

    python3 bench/bench_read_memory.py [reads of 64 MP] [reads of 16 MP]
"""
import json
import os
import subprocess
import sys
import tempfile

import build_env  # noqa: F401  (the build on the path and in the environment)
from PIL import Image

CHILD = r"""
import gc, io, json, os, resource, sys, time
side, path, small, count = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])

def resident(pid):
    try:
        with open(f"/proc/{pid}/status") as status:
            for line in status:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1]) / 1024
    except OSError:
        pass
    return 0.0

def workers():
    # The worker processes this one started (each its child).
    me = str(os.getpid())
    found = []
    for task in os.listdir(f"/proc/{me}/task"):
        with open(f"/proc/{me}/task/{task}/children") as children:
            found += children.read().split()
    return sum(resident(pid) for pid in found)

if side == "ours":
    import vexlor.barcode as barcode
    Reader = barcode.barcoderecognition.BarCodeReader
    def read(picture):
        with Reader(picture) as reader:
            return len(reader.read_bar_codes())
else:
    import zxingcpp
    from PIL import Image
    def read(picture):
        with Image.open(picture) as image:
            return len(zxingcpp.read_barcodes(image))

read(small)
gc.collect()
before = resident(os.getpid()) + workers()
found = [read(path) for _ in range(count)]
gc.collect()
time.sleep(0.2)
host, worker = resident(os.getpid()), workers()
peak = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss / 1024
print(json.dumps({"before": before, "host": host, "worker": worker, "peak": peak, "found": found[-1]}))
"""

SPEED = r"""
import io, json, statistics, sys, time
import vexlor.barcode as barcode
import zxingcpp
from PIL import Image
rec = barcode.barcoderecognition
data = open(sys.argv[1], "rb").read()
def ours():
    with rec.BarCodeReader(io.BytesIO(data)) as reader:
        return len(reader.read_bar_codes())
def peer():
    return len(zxingcpp.read_barcodes(Image.open(io.BytesIO(data))))
deadline = time.perf_counter() + 1.5
while time.perf_counter() < deadline:
    ours(); peer()
times = {"ours": [], "peer": []}
for _ in range(int(sys.argv[2])):
    for name, read in (("ours", ours), ("peer", peer)):
        start = time.perf_counter()
        read()
        times[name].append(time.perf_counter() - start)
print(json.dumps({k: statistics.median(v) for k, v in times.items()}))
"""


def zint(folder, symbology, data, scale):
    path = os.path.join(folder, f"z{symbology}.png")
    subprocess.run(["zint", "-b", str(symbology), "-d", data, f"--scale={scale}", "--quietzones", "--notext",
                    "-o", path], check=True, capture_output=True)
    return path


def pictures(folder):
    qr = Image.open(zint(folder, 58, "https://example.com/vexlor?bench=memory", 8)).convert("L")
    datamatrix = Image.open(zint(folder, 71, "MEMORY-BENCH-0042", 8)).convert("L")
    made = {}
    for name, side in (("64 MP", 8192), ("16 MP", 4096)):
        # A gradient (which compresses well, and which no reader takes for blank paper) under the symbols.
        ground = Image.linear_gradient("L").resize((side, side)).point(lambda v: 150 + v // 3)
        for at in ((side // 8, side // 8), (side // 2, side // 3), (side // 4, 3 * side // 4)):
            ground.paste(qr, at)
            ground.paste(datamatrix, (at[0] + side // 4, at[1]))
        path = os.path.join(folder, f"{side}.png")
        ground.save(path, compress_level=1)
        made[name] = path
    small = os.path.join(folder, "small.png")
    qr.resize((qr.width // 2, qr.height // 2)).save(small)
    made["small"] = small
    return made


def measure(side, path, small, count):
    done = subprocess.run([sys.executable, "-c", CHILD, side, path, small, str(count)], capture_output=True,
                          text=True, env=dict(os.environ, PYTHONPATH=os.pathsep.join(sys.path)), timeout=1800)
    if done.returncode != 0:
        sys.exit(f"{side} failed: {done.stderr[-2000:]}")
    return json.loads(done.stdout.strip().splitlines()[-1])


def main():
    counts = {"64 MP": int(sys.argv[1]) if len(sys.argv) > 1 else 12,
              "16 MP": int(sys.argv[2]) if len(sys.argv) > 2 else 16}
    with tempfile.TemporaryDirectory() as folder:
        made = pictures(folder)
        print(f"{'picture':8} {'reads':>5}  {'side':9} {'after warm-up':>13} {'after reads':>11} {'of it worker':>12} "
              f"{'kept':>8} {'peak':>8}  found")
        for name, count in counts.items():
            kept, held = {}, {}
            for side in ("ours", "zxing-cpp"):
                m = measure(side, made[name], made["small"], count)
                after = m["host"] + m["worker"]
                kept[side] = after - m["before"]
                held[side] = after
                print(f"{name:8} {count:5}  {side:9} {m['before']:10.0f} MB {after:8.0f} MB {m['worker']:9.0f} MB "
                      f"{kept[side]:5.0f} MB {m['peak']:5.0f} MB  {m['found']}", flush=True)
            print(f"{'':16}after the reads, ours / zxing-cpp's: {held['ours'] / held['zxing-cpp']:.2f}", flush=True)
        done = subprocess.run([sys.executable, "-c", SPEED, made["small"], "200"], capture_output=True, text=True,
                              env=dict(os.environ, PYTHONPATH=os.pathsep.join(sys.path)), timeout=600)
        if done.returncode != 0:
            sys.exit(f"small reads failed: {done.stderr[-2000:]}")
        t = json.loads(done.stdout)
        with Image.open(made["small"]) as small:
            side = small.width
        print(f"small QR ({side} px), median of 200 alternating reads: "
              f"ours {t['ours'] * 1000:.2f} ms, zxing-cpp {t['peer'] * 1000:.2f} ms, ratio {t['ours'] / t['peer']:.2f}")


if __name__ == "__main__":
    main()
