"""Reads of large pictures of uniform noise, every pixel an edge: the work of a
search that finds nothing must grow about as the pixels do, for every type.

For each size, one read of each single type, one of every type at once, and
zxing-cpp's read of every format it knows on the same picture, measured in the
same run (one run each: a read of the largest pictures takes seconds). Then a
noisy page of the largest size with a small Han Xin symbol on it, upright and
turned, which must still read.

    python3 bench/bench_noise_pictures.py [--sizes 1000,2000,3000,4000] [--types HAN_XIN,QR]
"""
import argparse
import io
import os
import subprocess
import tempfile
import time

import build_env  # noqa: F401  (the build on the path)
import numpy as np  # noqa: E402
import vexlor.barcode as barcode  # noqa: E402
import zxingcpp  # noqa: E402
from PIL import Image  # noqa: E402

rec = barcode.barcoderecognition
DT = rec.DecodeType


def noise(size, seed=1):
    return Image.fromarray(np.random.default_rng(seed).integers(0, 256, (size, size), dtype=np.uint8))


def png(image):
    buf = io.BytesIO()
    image.save(buf, "PNG")
    return buf.getvalue()


def timed(read):
    start = time.perf_counter()
    found = read()
    return time.perf_counter() - start, found


def ours(data, decode_type, timeout_ms):
    with rec.BarCodeReader(io.BytesIO(data), decode_type) as reader:
        reader.timeout = timeout_ms
        try:
            return [(r.code_type_name, r.code_text) for r in reader.read_bar_codes()]
        except RuntimeError as error:
            if "Timeout" not in str(error):
                raise
            return [f"timed out after {timeout_ms / 1000:g} s"]


def readable(decode_type):
    """Whether this library reads the type (some it only draws)."""
    try:
        ours(png(Image.new("L", (50, 50), 255)), decode_type, 10_000)
        return True
    except RuntimeError as error:
        if "NotSupported" not in str(error):
            raise
        return False


def theirs(image):
    return [r.text for r in zxingcpp.read_barcodes(image)]


def han_xin(text, turn):
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "h.png")
        subprocess.run(["zint", "-b", "116", "-d", text, "--scale=3", "--quietzones", "--notext", "-o", path],
                       check=True, capture_output=True)
        with Image.open(path) as drawn:
            symbol = drawn.convert("L")
    square = Image.new("L", symbol.size, 255)
    return (symbol.rotate(turn, resample=Image.BILINEAR, expand=True, fillcolor=255),
            square.rotate(turn, expand=True, fillcolor=0))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--sizes", default="1000,2000,3000,4000")
    parser.add_argument("--types", default="", help="single types by name (default: all)")
    parser.add_argument("--timeout", type=int, default=300_000, help="ms a read may take")
    args = parser.parse_args()
    sizes = [int(s) for s in args.sizes.split(",")]
    every = DT.ALL_SUPPORTED_TYPES
    # Every type at once is always measured: named among the types, it is not measured twice.
    singles = ([getattr(DT, name) for name in args.types.split(",") if name != "ALL_SUPPORTED_TYPES"] if args.types
               else list(every.get_single_types()))
    types = [("ALL_SUPPORTED_TYPES", every)] + [(t.type_name, t) for t in singles if readable(t)]
    pictures = {size: noise(size) for size in sizes}
    data = {size: png(image) for size, image in pictures.items()}
    ours(png(noise(200)), every, args.timeout)  # the first read of a process loads the readers
    peer = [timed(lambda: theirs(pictures[size]))[0] for size in sizes]
    print(f"{'uniform noise, one read (s)':32}" + "".join(f"{f'{s}x{s}':>11}" for s in sizes) + "   found")
    print(f"{'zxing-cpp, every format':32}" + "".join(f"{t:11.2f}" for t in peer))
    table = {}
    for name, decode_type in types:
        reads = [timed(lambda: ours(data[size], decode_type, args.timeout)) for size in sizes]
        table[name] = [seconds for seconds, _ in reads]
        found = [result for _, read in reads for result in read]
        print(f"{name:32}" + "".join(f"{t:11.2f}" for t in table[name]) + f"   {found or ''}", flush=True)
    slowest = [max((times[i], name) for name, times in table.items() if name != "ALL_SUPPORTED_TYPES")
               for i in range(len(sizes))]
    print(f"{'slowest single type':32}" + "".join(f"{t:11.2f}" for t, _ in slowest)
          + "   " + ", ".join(name for _, name in slowest))
    print(f"{'every type / zxing-cpp':32}"
          + "".join(f"{t / p:11.1f}" for t, p in zip(table["ALL_SUPPORTED_TYPES"], peer)))

    size = max(sizes)
    for turn in (0, 30):
        text = f"Han Xin on noise {turn}"
        symbol, mask = han_xin(text, turn)
        page = pictures[size].copy()
        page.paste(symbol, (size // 3, size // 2), mask)
        seconds, read = timed(lambda: ours(png(page), DT.HAN_XIN, args.timeout))
        print(f"{size}x{size} noise, Han Xin turned {turn}: {seconds:.2f} s, "
              f"{'read' if read == [('HanXin', text)] else f'NOT READ: {read}'}")


if __name__ == "__main__":
    main()
