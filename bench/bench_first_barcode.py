"""Time from a new process to its first barcode, in milliseconds: a new
interpreter imports the module, generates a QR code and saves it as PNG to
memory; beside it the peer, `import segno; segno.make(...).save(...)` in a new
interpreter, and the bare interpreter start as the floor. Runs alternate and
the median of each is printed, wall time and CPU time (user and system, every
thread of the process: the figure that holds on a loaded machine). Then where a new process's CPU time goes:
the interpreter's start and end, the import (the .NET runtime's start among it) and the first barcode, each the
median of the runs. Then how soon a new process reaches full speed: the median time of its barcodes by their rank.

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


# The CPU time of every thread of the process so far, at each stage; its whole
# life's CPU time comes from wait4, and the rest is the interpreter's start and end.
STAGES = (
    "import time; cpu = [time.process_time()]\n"
    "import io, vexlor.barcode as b; cpu.append(time.process_time()); g = b.generation\n"
    f"g.BarcodeGenerator(g.EncodeTypes.QR, {TEXT!r}).save(io.BytesIO(), g.BarCodeImageFormat.PNG)\n"
    "cpu.append(time.process_time()); print(*cpu)"
)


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


def run(program, env, stdout=None):
    """Runs the program in a new interpreter; the CPU seconds its process used
    (and its output, when stdout is subprocess.PIPE)."""
    child = subprocess.Popen([sys.executable, "-c", program], env=env, stdout=stdout)
    output = child.stdout.read() if stdout else None
    _, status, usage = os.wait4(child.pid, 0)
    child.returncode = os.waitstatus_to_exitcode(status)
    if child.returncode:
        raise subprocess.CalledProcessError(child.returncode, program)
    used = usage.ru_utime + usage.ru_stime
    return (used, output) if stdout else used


def stages(env):
    """The median CPU ms of each stage of a new process's first barcode."""
    figures = {"start and end of the interpreter": [], "import (the runtime's start)": [],
               "first QR to PNG": []}
    for _ in range(RUNS):
        used, output = run(STAGES, env, subprocess.PIPE)
        started, imported, drawn = (float(value) for value in output.split())
        parts = (used - (drawn - started), imported - started, drawn - imported)
        for figure, part in zip(figures.values(), parts):
            figure.append(part * 1e3)
    print(f"{'CPU of our new process, by stage':34} {'CPU ms':>10}")
    for name, figure in figures.items():
        print(f"{name:34} {statistics.median(figure):10.1f}")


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
    stages(env)
    print(f"{'QR to PNG in one new process':34} {'median us':>10}")
    subprocess.run([sys.executable, "-c", RAMP], env=env, check=True)


if __name__ == "__main__":
    main()
