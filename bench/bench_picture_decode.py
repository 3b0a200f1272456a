"""A picture's bytes to grey levels: the reader's decoding beside Pillow's in one run.

Our side makes a BarCodeReader of the bytes (io.BytesIO, bytes from a file by name), which
decodes the picture to grey levels and reads nothing; Pillow opens the same bytes and turns
them grey (convert("L")). Pictures: a grey and a colour PNG of a QR code (370 px), a colour
PNG with alpha, a 1000x1000 photo-like scene as PNG and as JPEG.

    python3 bench/bench_picture_decode.py
"""
import io
import os
import random
import tempfile

import build_env  # noqa: F401  (the build on the path)
import vexlor.barcode as barcode  # noqa: E402
from PIL import Image  # noqa: E402

import bench_reader_peers as peers  # noqa: E402

rec = barcode.barcoderecognition


def encoded(picture, fmt, **options):
    out = io.BytesIO()
    picture.save(out, fmt, **options)
    return out.getvalue()


def pictures():
    rnd = random.Random(7)
    qr = peers.fit(peers.zint_picture(*peers.SYMBOLS[0][1:3]), 370)
    tinted = Image.merge("RGB", (qr, qr.point(lambda v: v * 9 // 10), qr))
    with_alpha = tinted.convert("RGBA")
    with_alpha.putalpha(qr.point(lambda v: 255 - v // 2))
    scene = peers.scene(rnd, peers.SYMBOLS[0], 5).convert("RGB")
    return [
        ("grey PNG 370 px", encoded(qr, "PNG")),
        ("colour PNG 370 px", encoded(tinted, "PNG")),
        ("colour PNG with alpha 370 px", encoded(with_alpha, "PNG")),
        ("colour PNG 1000x1000 scene", encoded(scene, "PNG")),
        ("JPEG 1000x1000 scene", encoded(scene, "JPEG", quality=90)),
    ]


def ours_bytes(data):
    with rec.BarCodeReader(io.BytesIO(data)):
        pass


def ours_file(path):
    with rec.BarCodeReader(path):
        pass


def pillow(data):
    Image.open(io.BytesIO(data)).convert("L").load()


def main():
    print(f"{'picture (ms, median)':42} {'ours':>9} {'Pillow':>9} {'ratio':>7}")
    with tempfile.TemporaryDirectory() as folder:
        for label, data in pictures():
            path = os.path.join(folder, "picture")
            with open(path, "wb") as f:
                f.write(data)
            a, b = peers.median_ms(lambda: ours_bytes(data), lambda: pillow(data))
            peers.row(f"{label}, BytesIO", a, b)
            a, b = peers.median_ms(lambda: ours_file(path), lambda: pillow(data))
            peers.row(f"{label}, file name", a, b)


if __name__ == "__main__":
    main()
