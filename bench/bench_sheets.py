"""Sheets of labels and strips: what the reader finds on them and what it costs.

  1. the grid sheets (our generator's symbols 60 px apart on a white page, the decode type named):
     symbols on the page, symbols read each once in their own place, zbarimg's count beside
     where it reads the type;
  2. pages of 50 to 800 QR symbols, in a grid and stacked in a strip: seconds per symbol and per
     megapixel, and each page's time per symbol against the smallest page's (about 1 when the cost is
     linear in the symbols);
  3. tall and wide pictures beside a square one of about the same pixels (QR labels stacked; noise),
     read for every type: time per megapixel and the ratio to the square picture (best of 3).

    /usr/bin/python3 bench/bench_sheets.py [--table] [--pages] [--strips] [--quick]
"""
import io
import os
import random
import subprocess
import sys
import tempfile
import time

import build_env  # noqa: F401  (the build on the path)

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "library"))
import label_sheets  # noqa: E402
import vexlor.barcode as barcode  # noqa: E402
from PIL import Image  # noqa: E402

rec = barcode.barcoderecognition
DT = rec.DecodeType

# (symbology for the generator, decode type, zbarimg's name for it or None)
TYPES = [
    ("QR", DT.QR, "qrcode"),
    ("DATA_MATRIX", DT.DATA_MATRIX, None),
    ("AZTEC", DT.AZTEC, None),
    ("PDF417", DT.PDF417, None),
    ("MICRO_QR", DT.MICRO_QR, None),
    ("MICRO_PDF417", DT.MICRO_PDF417, None),
    ("DOT_CODE", DT.DOT_CODE, None),
    ("HAN_XIN", DT.HAN_XIN, None),
    ("MAXI_CODE", DT.MAXI_CODE, None),
    ("CODE128", DT.CODE128, "code128"),
    ("EAN13", DT.EAN13, "ean13"),
]


def read(png, decode_type):
    with rec.BarCodeReader(io.BytesIO(png), decode_type) as reader:
        return reader.read_bar_codes()


def placed(results, labels, boxes):
    """Labels that exactly one result reads, its region on that label."""
    hits = 0
    for (text, _), box in zip(labels, boxes):
        on = [r for r in results if label_sheets.centre_inside(r.region, box)]
        hits += len(on) == 1 and on[0].code_text == text
    return hits


def zbar(png, name):
    with tempfile.NamedTemporaryFile(suffix=".png") as f:
        f.write(png)
        f.flush()
        out = subprocess.run(["zbarimg", "-q", "--raw", f"-S{name}.enable", f.name], capture_output=True,
                             timeout=120)
        return len([line for line in out.stdout.splitlines() if line.strip()])


def table():
    print("symbols on the page -> read once each in place (distinct texts / identical texts); zbar")
    for encode_name, decode_type, zbar_name in TYPES:
        cells = []
        for count in (4, 16, 36):
            row = []
            for identical in (False, True):
                labels = label_sheets.labels_of(encode_name, count, identical)
                png, boxes = label_sheets.sheet(labels, columns=int(count ** 0.5))
                start = time.perf_counter()
                results = read(png, decode_type)
                took = time.perf_counter() - start
                row.append(f"{placed(results, labels, boxes)}{'' if len(results) == count else '*'}")
            z = ""
            if zbar_name:
                labels = label_sheets.labels_of(encode_name, count)
                png, _ = label_sheets.sheet(labels, columns=int(count ** 0.5))
                z = f" zbar {zbar(png, zbar_name)}"
            cells.append(f"{count}: {row[0]} / {row[1]} ({took:.2f} s){z}")
        print(f"  {encode_name:14s} " + "   ".join(cells), flush=True)
    print("  (* the count of results differs from the symbols on the page)")


def timed(png, decode_type):
    start = time.perf_counter()
    results = read(png, decode_type)
    return time.perf_counter() - start, len(results)


def warm():
    """Reads until the reader's code is optimised: the first reads of a process time its start."""
    png, _ = label_sheets.sheet(label_sheets.labels_of("QR", 16), columns=4)
    until = time.perf_counter() + 1.5
    while time.perf_counter() < until:
        read(png, DT.QR)


def stacked_qr(count, columns, gap):
    labels = [(f"Q{i:04d}", label_sheets.label("QR", f"Q{i:04d}")) for i in range(count)]
    png, _ = label_sheets.sheet(labels, columns=columns, gap=gap)
    return png


def size_of(png):
    return Image.open(io.BytesIO(png)).size


def pages(counts):
    print("pages of QR labels: a square grid 20 px apart, and a strip of them stacked with their quiet zones "
          "(the page the issue timed)")
    for shape in ("grid", "strip"):
        first = None
        for count in counts:
            png = stacked_qr(count, max(1, int(count ** 0.5)), 20) if shape == "grid" else stacked_qr(count, 1, 0)
            w, h = size_of(png)
            seconds, found = timed(png, DT.QR)
            per = seconds / count * 1000
            first = first or per
            print(f"  {shape:5s} {count:4d} symbols {w}x{h}: read {found}, {seconds:.2f} s, {per:.2f} ms/symbol, "
                  f"{seconds / (w * h / 1e6) * 1000:.0f} ms/MP; ms/symbol against the {counts[0]}-symbol page "
                  f"{per / first:.2f}", flush=True)


def noise(width, height, module, rng):
    cells = Image.frombytes("L", (-(-width // module), -(-height // module)),
                            bytes(rng.choice((0, 255)) for _ in range(-(-width // module) * -(-height // module))))
    return cells.resize((width, height), Image.NEAREST)


def png_of(picture):
    out = io.BytesIO()
    picture.save(out, "PNG")
    return out.getvalue()


def strips(count):
    print(f"tall and wide pictures beside a square one of the same pixels (every type; ms per megapixel, ratio "
          f"to the square)")
    rng = random.Random(7)
    labels = [(f"S{i:04d}", label_sheets.label("QR", f"S{i:04d}")) for i in range(count)]
    tall, _ = label_sheets.sheet(labels, columns=1, gap=0)
    w, h = size_of(tall)
    side = int((w * h) ** 0.5)
    square_labels, _ = label_sheets.sheet(labels, columns=max(1, side // 58), gap=0)
    cases = [
        (f"{count} QR labels", [("square", square_labels), ("tall", tall),
                                ("wide", label_sheets.sheet(labels, columns=count, gap=0)[0])]),
        ("noise of 3 px modules", [("square", png_of(noise(1775, 1775, 3, rng))),
                                   ("tall", png_of(noise(58, 54330, 3, rng))),
                                   ("wide", png_of(noise(54330, 58, 3, rng)))]),
    ]
    for title, shapes in cases:
        square = None
        for name, png in shapes:
            w, h = size_of(png)
            seconds = min(timed(png, DT.ALL_SUPPORTED_TYPES)[0] for _ in range(3))
            per_mp = seconds / (w * h / 1e6)
            square = square or per_mp
            print(f"  {title}: {name:6s} {w}x{h}: {seconds:.2f} s, {per_mp * 1000:.0f} ms/MP, ratio {per_mp / square:.2f}",
                  flush=True)


def main():
    args = set(sys.argv[1:])
    quick = "--quick" in args
    everything = not args - {"--quick"}
    warm()
    if everything or "--table" in args:
        table()
    if everything or "--pages" in args:
        pages([50, 100, 200] if quick else [50, 100, 200, 400, 800])
    if everything or "--strips" in args:
        strips(60 if quick else 400)


if __name__ == "__main__":
    main()
