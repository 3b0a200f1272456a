"""Time from a new process to its first barcode, in milliseconds: a new
interpreter imports the module, generates a QR code and saves it as PNG to
memory; beside it the peer, `import segno; segno.make(...).save(...)` in a new
interpreter, and the bare interpreter start as the floor. Runs alternate and
the median of each is printed. Then how soon a new process reaches full
speed: the median time of its barcodes by their rank.

    scripts/bench            (or: python3 bench/bench_first_barcode.py after a build)
"""
import os
import statistics
import subprocess
import sys
import time

import build_env

TEXT = "https://example.com/vexlor?bench=qr"
RUNS = 15

PROGRAMS = {
    "python -c pass (floor)": "pass",
    "vexlor.barcode QR to PNG": (
        "import io, vexlor.barcode as b; g = b.generation;"
        f"g.BarcodeGenerator(g.EncodeTypes.QR, {TEXT!r}).save(io.BytesIO(), g.BarCodeImageFormat.PNG)"),
    "segno QR to PNG (peer)": f"import io, segno; segno.make({TEXT!r}).save(io.BytesIO(), kind='png', scale=2)",
}


RAMP = (
    "import io, statistics, time, vexlor.barcode as b; g = b.generation;"
    f"q = g.BarcodeGenerator(g.EncodeTypes.QR, {TEXT!r}); times = []\n"
    "for _ in range(2000):\n"
    "    start = time.perf_counter(); q.save(io.BytesIO(), g.BarCodeImageFormat.PNG)\n"
    "    times.append((time.perf_counter() - start) * 1e6)\n"
    "for first, last in ((1, 1), (2, 10), (11, 100), (101, 1000), (1001, 2000)):\n"
    "    print(f'{\"barcodes \" + str(first) + \"-\" + str(last):34} {statistics.median(times[first - 1:last]):10.0f}')"
)


def environment():
    env = dict(os.environ)
    env["PYTHONPATH"] = os.pathsep.join([str(build_env.BUILD / "python")] + [p for p in [env.get("PYTHONPATH")] if p])
    return env


def main():
    env = environment()
    times = {name: [] for name in PROGRAMS}
    for name, program in PROGRAMS.items():  # once each, so that the files are in the page cache
        subprocess.run([sys.executable, "-c", program], env=env, check=True)
    for _ in range(RUNS):
        for name, program in PROGRAMS.items():
            start = time.perf_counter()
            subprocess.run([sys.executable, "-c", program], env=env, check=True)
            times[name].append((time.perf_counter() - start) * 1e3)
    ours = statistics.median(times["vexlor.barcode QR to PNG"])
    peer = statistics.median(times["segno QR to PNG (peer)"])
    print(f"{'first barcode in a new process':34} {'median ms':>10}")
    for name, values in times.items():
        print(f"{name:34} {statistics.median(values):10.1f}")
    print(f"{'ours / peer':34} {ours / peer:10.2f}")
    print(f"{'QR to PNG in one new process':34} {'median us':>10}")
    subprocess.run([sys.executable, "-c", RAMP], env=env, check=True)


if __name__ == "__main__":
    main()
