"""Time to refuse a code text beyond its symbology's capacity, in
milliseconds, beside the time to save one ordinary barcode of the same
symbology in the same run: the refusal comes before any drawing, so it costs
about what handing the text over costs. Best of a few runs each.

    scripts/bench            (or: python3 bench/bench_refusals.py after a build)
"""
import io
import time

import build_env  # noqa: F401  (the build on the path)
import vexlor.barcode as barcode  # noqa: E402

gen = barcode.generation
PNG = gen.BarCodeImageFormat.PNG
BOUND_MS = 100  # what a user waits for an answer without noticing

CASES = [
    ("QR, 1 MB", gen.EncodeTypes.QR, "x" * 1_000_000, "ordinary QR"),
    ("Code 128, 100 kB", gen.EncodeTypes.CODE128, "A" * 100_000, "ordinary Code 128"),
    ("Code 128, 1 MB", gen.EncodeTypes.CODE128, "A" * 1_000_000, "ordinary Code 128"),
    ("QR, 7000 accented letters", gen.EncodeTypes.QR, "é" * 7000, "ordinary QR"),
]


def best_ms(action, repeat=5):
    best = float("inf")
    for _ in range(repeat):
        start = time.perf_counter()
        action()
        best = min(best, time.perf_counter() - start)
    return best * 1e3


def refusal(encode_type, text):
    def once():
        with gen.BarcodeGenerator(encode_type, text) as g:
            try:
                g.save(io.BytesIO(), PNG)
            except RuntimeError as e:
                once.message = str(e)
                return
        raise AssertionError("the oversized text was not refused")
    return once


def main():
    print(f"{'refused code text':28} {'ms':>8} {'ordinary ms':>12} {'within ' + str(BOUND_MS) + ' ms':>14}  message length")
    for name, encode_type, text, _ in CASES:
        action = refusal(encode_type, text)
        took = best_ms(action)
        with gen.BarcodeGenerator(encode_type, "ORDINARY-0042") as g:
            ordinary = best_ms(lambda: g.save(io.BytesIO(), PNG))
        print(f"{name:28} {took:8.2f} {ordinary:12.2f} {'yes' if took <= BOUND_MS else 'NO':>14}  {len(action.message)}")


if __name__ == "__main__":
    main()
