"""Generate + PNG in memory with a new text each call, warm, in microseconds
per barcode, beside libzint's own encode and PNG writer (its PNG file in
/dev/shm, a tmpfs) in the same run, both sides given the same list of texts.
No text is met twice, so nothing drawn for one call serves the next: what a
user who prints a new label each time pays. Seeded random texts, short and up
to the longest a symbol of the type holds at its defaults.

libzint runs in a process of its own, which takes its turns with ours, both
on one processor: the machine's load falls on both alike, and the runtime's
helper threads (its compiler, its collector) count against ours. Both keep
the C heap they grow: by the heap's state, glibc could give memory back and
fault it in again at every call, which made libzint's large bitmaps up to
eight times slower from one run to the next.

    python3 bench/bench_zint_new_texts.py     (after scripts/build; about 30 s)
"""
import ctypes
import io
import os
import random
import string
import subprocess
import sys
import tempfile
import time


def settle():
    """Both processes on one processor; glibc keeps freed memory at the
    heap's top and serves large blocks from the heap."""
    os.sched_setaffinity(0, {CPU})
    libc = ctypes.CDLL("libc.so.6")
    most = 32 << 20  # the largest mapping threshold glibc takes
    libc.mallopt(-1, most)  # M_TRIM_THRESHOLD
    libc.mallopt(-3, most)  # M_MMAP_THRESHOLD


# (name, encode type by name, zint's symbology number, alphabet, length, calls a round)
PRINTABLE = string.printable[:95]
SYMBOLS = [
    ("QR, 35 bytes", "QR", 58, PRINTABLE, 35, 200),
    ("QR, 2,900 bytes", "QR", 58, PRINTABLE, 2900, 10),
    ("Code 128, 14 chars", "CODE128", 20, PRINTABLE, 14, 200),
    ("Code 128, 80 digits", "CODE128", 20, string.digits, 80, 100),
    ("Data Matrix, 35", "DATA_MATRIX", 71, PRINTABLE, 35, 200),
    ("Data Matrix, 1,500", "DATA_MATRIX", 71, PRINTABLE, 1500, 10),
    ("PDF417, 40", "PDF417", 55, PRINTABLE, 40, 200),
    ("PDF417, 1,800 digits", "PDF417", 55, string.digits, 1800, 20),
    ("EAN-13", "EAN13", 13, string.digits, 12, 200),
]
REPEAT, WARM_SECONDS = 15, 2.0
CPU = max(os.sched_getaffinity(0))


def texts(alphabet, length, count, seed):
    rng = random.Random(seed)
    return ["".join(rng.choices(alphabet, k=length)) for _ in range(count)]


def batches(row):
    """The warm-up texts and the timed rounds' texts of a row, alike in both processes."""
    name, encode_type, symbology, alphabet, length, number = SYMBOLS[row]
    warm = texts(alphabet, length, max(number, 50), -1 - row)
    return warm, [texts(alphabet, length, number, row * 1000 + r) for r in range(REPEAT)]


def per_call_us(run, batch):
    start = time.perf_counter()
    run(batch)
    return (time.perf_counter() - start) / len(batch) * 1e6


def peer():
    """libzint's side: a row's warm-up on its first word, then a round's time at each word."""
    settle()
    from bench_zint_peer import zint_file
    with tempfile.TemporaryDirectory(dir="/dev/shm") as folder:
        path = os.path.join(folder, "zint.png").encode()
        rounds = []
        for line in sys.stdin:
            command, row = line.split()
            symbology = SYMBOLS[int(row)][2]

            def run(batch):
                for text in batch:
                    zint_file(symbology, text.encode(), path)
            if command == "warm":
                warm, rounds = batches(int(row))
                run(warm)
                print("ok", flush=True)
            else:
                print(per_call_us(run, rounds[int(command)]), flush=True)


def main():
    settle()
    from bench_zint_peer import gen, PNG
    zint = subprocess.Popen([sys.executable, __file__, "--peer"], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                            text=True, bufsize=1)

    def ask(command):
        zint.stdin.write(command + "\n")
        return zint.stdout.readline().strip()

    print(f"{'new text each call':22} {'ours us':>9} {'zint file us':>13} {'ours/zint':>10}")
    for row, (name, encode_type, symbology, alphabet, length, number) in enumerate(SYMBOLS):
        warm, rounds = batches(row)
        with gen.BarcodeGenerator(getattr(gen.EncodeTypes, encode_type), warm[0]) as generator:
            def ours(batch):
                for text in batch:
                    generator.code_text = text
                    generator.save(io.BytesIO(), PNG)

            # Warm for a while, not a number of calls: the runtime recompiles
            # hot code at full speed in the background, which shares the one
            # processor and took more than half a second to finish.
            start = time.perf_counter()
            while time.perf_counter() - start < WARM_SECONDS:
                ours(warm)
            ask(f"warm {row}")
            best = [float("inf")] * 2
            # Rounds that take turns, so that a busy moment of the shared
            # machine falls on both alike; the best round of each.
            for r, batch in enumerate(rounds):
                best[0] = min(best[0], per_call_us(ours, batch))
                best[1] = min(best[1], float(ask(f"{r} {row}")))
        print(f"{name:22} {best[0]:9.1f} {best[1]:13.1f} {best[0] / best[1]:10.2f}")
    zint.stdin.close()
    zint.wait()


if __name__ == "__main__":
    peer() if sys.argv[1:] == ["--peer"] else main()
