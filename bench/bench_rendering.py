"""Cost of generating and saving a barcode, in microseconds per call, warm:
through the binding, the same generate-and-save in C# alone (a test-only
entry of the interop assembly; the ratio is what the binding adds), and the
peer, zxing-cpp's writer with Pillow's PNG encoder, for a picture of the same
size, all in one run. A QR code and a Code 128 barcode, saved as PNG to memory
(io.BytesIO from Python, a MemoryStream in C#) and to a file.

    scripts/bench            (or: python3 bench/bench_rendering.py after a build)
"""
import io
import os
import tempfile
import timeit

import zxingcpp
from PIL import Image

import build_env  # noqa: F401  (the build on the path)
import vexlor.barcode as barcode  # noqa: E402
import vexlor_renderprobe as probe  # noqa: E402

gen = barcode.generation
PNG = gen.BarCodeImageFormat.PNG

# The same symbols as the C# side (RenderingProbe), by its numbers.
SYMBOLS = [
    (0, "QR", gen.EncodeTypes.QR, zxingcpp.BarcodeFormat.QRCode, "https://example.com/vexlor?bench=qr"),
    (1, "Code 128", gen.EncodeTypes.CODE128, zxingcpp.BarcodeFormat.Code128, "BENCH-128-0042"),
]
NUMBER, REPEAT, WARM = 300, 7, 1000


def best_us(once):
    for _ in range(WARM):  # warm: the first calls bind, and hot code is recompiled at full speed
        once()
    return min(timeit.repeat(once, number=NUMBER, repeat=REPEAT)) / NUMBER * 1e6


def python_us(generator, target):
    if target is None:
        return best_us(lambda: generator.save(io.BytesIO(), PNG))
    return best_us(lambda: generator.save(target, PNG))


def dotnet_us(symbol, to_file):
    per_second = probe.ticks_per_second()
    probe.save_ticks(symbol, WARM, to_file)
    return min(probe.save_ticks(symbol, NUMBER, to_file) for _ in range(REPEAT)) / per_second / NUMBER * 1e6


def peer_us(fmt, text, size, target):
    """zxing-cpp encodes and draws the grey pixels, Pillow writes the PNG."""
    width, height = size

    def once():
        Image.fromarray(zxingcpp.write_barcode(fmt, text, width, height)).save(target or io.BytesIO(), "PNG")
    return best_us(once)


def main():
    print(f"{'generate + save as PNG':24} {'Python us':>10} {'C# us':>9} {'ratio':>6} "
          f"{'zxing-cpp+Pillow us':>20} {'ours/peer':>10}")
    with tempfile.TemporaryDirectory() as folder:
        for symbol, name, encode_type, peer_format, text in SYMBOLS:
            with gen.BarcodeGenerator(encode_type, text) as generator:
                size = Image.open(_saved(generator)).size
                for to_file in (False, True):
                    target = os.path.join(folder, f"{symbol}.png") if to_file else None
                    ours = python_us(generator, target)
                    floor = dotnet_us(symbol, to_file)
                    peer = peer_us(peer_format, text, size, target)
                    where = "file" if to_file else "memory"
                    print(f"{name + ' to ' + where:24} {ours:10.1f} {floor:9.1f} {ours / floor:6.2f} "
                          f"{peer:20.1f} {ours / peer:10.2f}")


def _saved(generator):
    memory = io.BytesIO()
    generator.save(memory, PNG)
    memory.seek(0)
    return memory


if __name__ == "__main__":
    main()
