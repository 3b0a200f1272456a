"""Forks after reads, with the parent reading in other threads all along:
each child reads a barcode and ends. A child that has not ended by its
deadline counts as hung (and is killed). The threads read from a BytesIO, from
a Python stream class (whose methods, called back from .NET, let other
threads run inside a read), with a timeout too short for a large picture (the
read goes on after the caller has given up), and in three areas searched side
by side.
Prints the children forked, hung, failed and refused (a clear exception
instead of a read), and the forks per second beside the same loop without
reader threads.

    python3 bench/bench_fork_stress.py [forks, default 1000]
"""
import io
import os
import signal
import sys
import threading
import time

import build_env  # noqa: F401  (the build's folders)
import vexlor.barcode as barcode
import vexlor.caltrix as caltrix

gen, rec = barcode.generation, barcode.barcoderecognition
DEADLINE = 120.0  # seconds a child may take on a loaded machine before it counts as hung
AT_ONCE = 6


def picture(text, module_pixels):
    out = io.BytesIO()
    with gen.BarcodeGenerator(gen.EncodeTypes.QR, text) as generator:
        generator.parameters.barcode.x_dimension.pixels = module_pixels
        generator.save(out, gen.BarCodeImageFormat.PNG)
    return out.getvalue()


SMALL = picture("fork stress", 4)
LARGE = picture("fork stress " * 20, 24)


class PythonStream(io.BytesIO):
    """Read through Python code: other threads run while .NET calls it."""

    def readinto(self, view):
        return super().readinto(view)


def bitmap(text):
    """A Bitmap, which a reader takes with areas to search: three, each the whole picture."""
    with gen.BarcodeGenerator(gen.EncodeTypes.QR, text) as generator:
        out = generator.generate_bar_code_image()
    return out, [caltrix.Rectangle(0, 0, out.width, out.height)] * 3


AREAS = bitmap("fork stress")


def read(data, stream=io.BytesIO, timeout=0):
    with rec.BarCodeReader(*(data if isinstance(data, tuple) else (stream(data),)), rec.DecodeType.QR) as reader:
        if timeout:
            reader.timeout = timeout
        return [c.code_text for c in reader.read_bar_codes()]


def reader_loops(stop):
    saved = rec.BarCodeReader.processor_settings.max_additional_allowed_threads
    rec.BarCodeReader.processor_settings.max_additional_allowed_threads = 2

    def loop(kind):
        while not stop.is_set():
            try:
                if kind == "bytes":
                    read(SMALL)
                elif kind == "python stream":
                    read(SMALL, PythonStream)
                elif kind == "areas side by side":
                    read(AREAS)
                else:
                    read(LARGE, timeout=1)
            except RuntimeError:
                pass  # the short timeout
    threads = [threading.Thread(target=loop, args=(k,), daemon=True) for k in ("bytes", "python stream", "timeout", "areas side by side")]
    for t in threads:
        t.start()
    return threads, saved


def child():
    try:
        os._exit(0 if read(SMALL) == ["fork stress"] else 1)
    except Exception as error:  # noqa: BLE001 - any refusal is reported as such
        os._exit(2 if "spawn" in str(error) else 1)


def run(forks, with_readers):
    stop = threading.Event()
    threads, saved = reader_loops(stop) if with_readers else ([], None)
    counts = {"forked": 0, "hung": 0, "failed": 0, "refused": 0}
    running = {}
    start = time.perf_counter()
    while counts["forked"] < forks or running:
        while counts["forked"] < forks and len(running) < AT_ONCE:
            read(SMALL)
            pid = os.fork()
            if pid == 0:
                child()
            running[pid] = time.monotonic() + DEADLINE
            counts["forked"] += 1
        for pid, deadline in list(running.items()):
            done, status = os.waitpid(pid, os.WNOHANG)
            if done:
                code = os.waitstatus_to_exitcode(status)
                if code == 1 or code < 0:
                    counts["failed"] += 1
                elif code == 2:
                    counts["refused"] += 1
                del running[pid]
            elif time.monotonic() > deadline:
                os.kill(pid, signal.SIGKILL)
                os.waitpid(pid, 0)
                counts["hung"] += 1
                del running[pid]
        time.sleep(0.002)
    elapsed = time.perf_counter() - start
    stop.set()
    for t in threads:
        t.join()
    if with_readers:
        rec.BarCodeReader.processor_settings.max_additional_allowed_threads = saved
    return counts, forks / elapsed


def main():
    forks = int(sys.argv[1]) if len(sys.argv) > 1 else 1000
    peer, peer_rate = run(max(forks // 10, 10), False)
    counts, rate = run(forks, True)
    print(f"{'children (parent reading in 4 threads)':42} {counts}")
    print(f"{'children (parent alone, the peer)':42} {peer}")
    print(f"forks per second: {rate:.1f} with reader threads, {peer_rate:.1f} without (ratio {rate / peer_rate:.2f})")
    sys.exit(1 if counts["hung"] or counts["failed"] or peer["hung"] or peer["failed"] else 0)


if __name__ == "__main__":
    main()
