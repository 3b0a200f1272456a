"""Generate + PNG in memory with a new text each call, warm, in microseconds
per barcode, beside libzint's own encode and PNG writer (its PNG file in
/dev/shm, a tmpfs) in the same run, both sides given the same list of texts.
No text is met twice, so nothing drawn for one call serves the next: what a
user who prints a new label each time pays. Seeded random texts, short and up
to the longest a symbol of the type holds at its defaults.

    python3 bench/bench_zint_new_texts.py     (after scripts/build)
"""
import io
import os
import random
import string
import tempfile
import time

from bench_zint_peer import gen, PNG, zint_file

# (name, encode type, zint's symbology number, alphabet, length, calls a round)
PRINTABLE = string.printable[:95]
SYMBOLS = [
    ("QR, 35 bytes", gen.EncodeTypes.QR, 58, PRINTABLE, 35, 200),
    ("QR, 2,900 bytes", gen.EncodeTypes.QR, 58, PRINTABLE, 2900, 10),
    ("Code 128, 14 chars", gen.EncodeTypes.CODE128, 20, PRINTABLE, 14, 200),
    ("Code 128, 80 digits", gen.EncodeTypes.CODE128, 20, string.digits, 80, 100),
    ("Data Matrix, 35", gen.EncodeTypes.DATA_MATRIX, 71, PRINTABLE, 35, 200),
    ("Data Matrix, 1,500", gen.EncodeTypes.DATA_MATRIX, 71, PRINTABLE, 1500, 10),
    ("PDF417, 40", gen.EncodeTypes.PDF417, 55, PRINTABLE, 40, 200),
    ("PDF417, 1,800 digits", gen.EncodeTypes.PDF417, 55, string.digits, 1800, 20),
    ("EAN-13", gen.EncodeTypes.EAN13, 13, string.digits, 12, 200),
]
REPEAT = 9


def texts(alphabet, length, count, seed):
    rng = random.Random(seed)
    return ["".join(rng.choices(alphabet, k=length)) for _ in range(count)]


def main():
    print(f"{'new text each call':22} {'ours us':>9} {'zint file us':>13} {'ours/zint':>10}")
    with tempfile.TemporaryDirectory(dir="/dev/shm") as folder:
        path = os.path.join(folder, "zint.png").encode()
        for seed, (name, encode_type, symbology, alphabet, length, number) in enumerate(SYMBOLS):
            # Warm on other texts than the timed ones.
            warm = texts(alphabet, length, max(number, 50), -1 - seed)
            rounds = [texts(alphabet, length, number, seed * 1000 + r) for r in range(REPEAT)]
            with gen.BarcodeGenerator(encode_type, warm[0]) as generator:
                def ours(batch):
                    for text in batch:
                        generator.code_text = text
                        generator.save(io.BytesIO(), PNG)

                def peer(batch):
                    for text in batch:
                        zint_file(symbology, text.encode(), path)

                ours(warm), peer(warm)
                best = [float("inf")] * 2
                # Rounds that take turns, so that a busy moment of the shared
                # machine falls on both alike; the best round of each.
                for batch in rounds:
                    for i, run in enumerate((ours, peer)):
                        start = time.perf_counter()
                        run(batch)
                        best[i] = min(best[i], (time.perf_counter() - start) / len(batch) * 1e6)
            print(f"{name:22} {best[0]:9.1f} {best[1]:13.1f} {best[0] / best[1]:10.2f}")


if __name__ == "__main__":
    main()
