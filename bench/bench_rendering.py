"""Cost of generating and saving a barcode through the binding, in
microseconds per call, beside the same generate-and-save done in C# alone in
the same run (a test-only entry of the interop assembly): their ratio is what
the binding adds. A QR code and a Code 128 barcode, saved as PNG to memory
(io.BytesIO from Python, a MemoryStream in C#) and to a file.

    scripts/bench            (or: python3 bench/bench_rendering.py after a build)
"""
import io
import os
import tempfile
import timeit

import build_env  # noqa: F401  (the build on the path)
import vexlor.barcode as barcode  # noqa: E402
import vexlor_renderprobe as probe  # noqa: E402

gen = barcode.generation
PNG = gen.BarCodeImageFormat.PNG

# The same symbols as the C# side (RenderingProbe), by its numbers.
SYMBOLS = [
    (0, "QR", gen.EncodeTypes.QR, "https://example.com/vexlor?bench=qr"),
    (1, "Code 128", gen.EncodeTypes.CODE128, "BENCH-128-0042"),
]
NUMBER, REPEAT = 300, 5


def python_us(generator, target):
    """Best of REPEAT runs, per call."""
    if target is None:
        def once():
            generator.save(io.BytesIO(), PNG)
    else:
        def once():
            generator.save(target, PNG)
    once()  # warm: the first call binds and jits
    return min(timeit.repeat(once, number=NUMBER, repeat=REPEAT)) / NUMBER * 1e6


def dotnet_us(symbol, to_file):
    per_second = probe.ticks_per_second()
    probe.save_ticks(symbol, 1, to_file)
    return min(probe.save_ticks(symbol, NUMBER, to_file) for _ in range(REPEAT)) / per_second / NUMBER * 1e6


def main():
    print(f"{'generate + save as PNG':30} {'Python us':>10} {'C# us':>9} {'ratio':>7}")
    with tempfile.TemporaryDirectory() as folder:
        for symbol, name, encode_type, text in SYMBOLS:
            with gen.BarcodeGenerator(encode_type, text) as generator:
                for to_file in (False, True):
                    target = os.path.join(folder, f"{symbol}.png") if to_file else None
                    ours = python_us(generator, target)
                    floor = dotnet_us(symbol, to_file)
                    where = "file" if to_file else "memory"
                    print(f"{name + ' to ' + where:30} {ours:10.1f} {floor:9.1f} {ours / floor:7.2f}")


if __name__ == "__main__":
    main()
