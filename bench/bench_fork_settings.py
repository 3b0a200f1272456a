"""What the runtime settings that keep forks safe cost: new processes with
the shim's settings (no tiered compilation, no background collections)
alternate with processes given the runtime's own defaults back through the
environment (DOTNET_TieredCompilation=1, DOTNET_gcConcurrent=1), the peer.
Each process times, in milliseconds, its import with its first QR code saved
as PNG, its first read, then one QR code and one read once warm (medians of
200 and 100). Prints the medians over the processes and the ratios.

    python3 bench/bench_fork_settings.py [processes per side, default 15]
"""
import os
import statistics
import subprocess
import sys

import build_env

PROGRAM = """
import io, time
start = time.perf_counter()
import vexlor.barcode as b
g, r = b.generation, b.barcoderecognition
def make():
    out = io.BytesIO()
    g.BarcodeGenerator(g.EncodeTypes.QR, "https://example.com/vexlor?bench=fork").save(out, g.BarCodeImageFormat.PNG)
    return out.getvalue()
def read(png):
    with r.BarCodeReader(io.BytesIO(png), r.DecodeType.QR) as reader:
        return reader.read_bar_codes()
def median_ms(action, count):
    times = []
    for _ in range(count):
        t = time.perf_counter(); action(); times.append(time.perf_counter() - t)
    return sorted(times)[count // 2] * 1e3
png = make()
first = time.perf_counter()
read(png)
done = time.perf_counter()
print((first - start) * 1e3, (done - first) * 1e3, median_ms(make, 200), median_ms(lambda: read(png), 100))
"""
COLUMNS = ("import and first QR", "first read", "QR, warm", "read, warm")
SIDES = {
    "fork-safe settings (ours)": {},
    "runtime defaults (peer)": {"DOTNET_TieredCompilation": "1", "DOTNET_gcConcurrent": "1"},
}


def main():
    runs = int(sys.argv[1]) if len(sys.argv) > 1 else 15
    env = dict(os.environ, PYTHONPATH=str(build_env.BUILD / "python"))
    results = {side: [] for side in SIDES}
    for _ in range(runs):
        for side, extra in SIDES.items():
            out = subprocess.run([sys.executable, "-c", PROGRAM], env=dict(env, **extra), check=True,
                                 capture_output=True, text=True).stdout
            results[side].append([float(x) for x in out.split()])
    medians = {side: [statistics.median(c) for c in zip(*rows)] for side, rows in results.items()}
    print(f"{'median ms':28}" + "".join(f"{c:>22}" for c in COLUMNS))
    for side, values in medians.items():
        print(f"{side:28}" + "".join(f"{v:22.2f}" for v in values))
    ours, peer = medians.values()
    print(f"{'ours / peer':28}" + "".join(f"{a / b:22.2f}" for a, b in zip(ours, peer)))


if __name__ == "__main__":
    main()
