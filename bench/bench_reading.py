"""Cost of reading a barcode picture from memory through the binding, in
microseconds per image, beside the same read done in C# alone in the same run
(a test-only entry of the interop assembly): their ratio is what the binding
adds. A QR code and a Code 128 barcode drawn by our generator as PNG; each
read makes a new reader over the bytes (io.BytesIO from Python, a
MemoryStream in C#), reads, and takes the first result's code text.

    scripts/bench            (or: python3 bench/bench_reading.py after a build)
"""
import io
import timeit

import build_env  # noqa: F401  (the build on the path)
import vexlor.barcode as barcode  # noqa: E402
import vexlor_renderprobe as probe  # noqa: E402

gen = barcode.generation
rec = barcode.barcoderecognition

# The same symbols as the C# side (ReadingProbe), by its numbers.
SYMBOLS = [
    (0, "QR", gen.EncodeTypes.QR, "https://example.com/vexlor?bench=qr", rec.DecodeType.QR),
    (1, "Code 128", gen.EncodeTypes.CODE128, "BENCH-128-0042", rec.DecodeType.CODE128),
]
NUMBER, REPEAT = 50, 9


def png_of(encode_type, text):
    with gen.BarcodeGenerator(encode_type, text) as generator:
        out = io.BytesIO()
        generator.save(out, gen.BarCodeImageFormat.PNG)
        return out.getvalue()


def best_us(png, decode_type, text, symbol):
    """Per image, the best of REPEAT runs of each side; the runs alternate, so
    that both sides meet the same load of the machine."""
    def once():
        with rec.BarCodeReader(io.BytesIO(png), decode_type) as reader:
            assert reader.read_bar_codes()[0].code_text == text
    once()  # warm: the first call binds and jits
    probe.read_ticks(symbol, 1)
    per_second = probe.ticks_per_second()
    ours, floor = [], []
    for _ in range(REPEAT):
        ours.append(timeit.timeit(once, number=NUMBER))
        floor.append(probe.read_ticks(symbol, NUMBER) / per_second)
    return min(ours) / NUMBER * 1e6, min(floor) / NUMBER * 1e6


def main():
    print(f"{'read a PNG from memory':30} {'Python us':>10} {'C# us':>9} {'ratio':>7}")
    for symbol, name, encode_type, text, decode_type in SYMBOLS:
        ours, floor = best_us(png_of(encode_type, text), decode_type, text, symbol)
        print(f"{name:30} {ours:10.1f} {floor:9.1f} {ours / floor:7.2f}")


if __name__ == "__main__":
    main()
