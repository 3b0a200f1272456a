"""Time from a new process to its first barcode, in milliseconds: a new
interpreter imports the module, generates a QR code and saves it as PNG to
memory; beside it the peer, `import segno; segno.make(...).save(...)` in a new
interpreter, and the bare interpreter start as the floor. Runs alternate and
the median of each is printed, wall time and CPU time (user and system, every
thread of the process: the figure that holds on a loaded machine). Then how soon a new process reaches full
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


def run(program, env):
    """Runs the program in a new interpreter; the CPU seconds its process used."""
    child = subprocess.Popen([sys.executable, "-c", program], env=env)
    _, status, usage = os.wait4(child.pid, 0)
    child.returncode = os.waitstatus_to_exitcode(status)
    if child.returncode:
        raise subprocess.CalledProcessError(child.returncode, program)
    return usage.ru_utime + usage.ru_stime


def main():
    env = environment()
    times = {name: [] for name in PROGRAMS}
    cpu = {name: [] for name in PROGRAMS}
    for name, program in PROGRAMS.items():  # once each, so that the files are in the page cache
        run(program, env)
    for _ in range(RUNS):
        for name, program in PROGRAMS.items():
            start = time.perf_counter()
            used = run(program, env)
            times[name].append((time.perf_counter() - start) * 1e3)
            cpu[name].append(used * 1e3)
    print(f"{'first barcode in a new process':34} {'median ms':>10} {'CPU ms':>10}")
    for name in PROGRAMS:
        print(f"{name:34} {statistics.median(times[name]):10.1f} {statistics.median(cpu[name]):10.1f}")
    for label, figures in (("ours / peer", times), ("ours / peer, CPU", cpu)):
        ours = statistics.median(figures["vexlor.barcode QR to PNG"])
        peer = statistics.median(figures["segno QR to PNG (peer)"])
        print(f"{label:34} {ours / peer:10.2f}")
    print(f"{'QR to PNG in one new process':34} {'median us':>10}")
    subprocess.run([sys.executable, "-c", RAMP], env=env, check=True)


if __name__ == "__main__":
    main()
