"""Our own symbol readers (Recognition/Symbols: the DataBar family, MicroPDF417,
Code 16K, Codablock-F, Micro QR, rMQR, DotCode, Han Xin and GS1 composites) in one run:

  1. what they add to a read of every type: QR, Data Matrix, PDF417, Code 128
     and EAN-13 pictures of 300-600 px, a 1000x1000 noisy ground that holds
     nothing, and a 2000x1600 white page with a small QR symbol on it, read
     for every type beside every type but ours;
  2. their own symbols, warm from memory: beside zxing-cpp (Debian's
     python3-zxing-cpp) where it reads the symbology and survives the picture
     (it ends its process on stacked DataBar), alone where it does not.

Each figure is the median of alternating runs, so that both sides meet the
same load of the machine.

    scripts/bench            (or: python3 bench/bench_own_readers.py after a build)
"""
import io
import os
import random
import subprocess
import tempfile

import build_env  # noqa: F401  (the build on the path)
import vexlor.barcode as barcode  # noqa: E402
import zxingcpp  # noqa: E402
from bench_reader_peers import fit, median_ms, noisy_ground, png, zint_picture  # noqa: E402
from PIL import Image  # noqa: E402

rec = barcode.barcoderecognition
DT = rec.DecodeType
Z = zxingcpp.BarcodeFormat
MICRO_QR = getattr(Z, "MicroQRCode", None) or getattr(Z, "MircoQRCode")  # 1.4 spells it so

OURS = {"DatabarOmniDirectional", "DatabarTruncated", "DatabarStacked", "DatabarStackedOmniDirectional",
        "DatabarLimited", "DatabarExpanded", "DatabarExpandedStacked", "MicroPdf417", "GS1MicroPdf417", "Code16K",
        "CodablockF", "MicroQR", "RectMicroQR", "DotCode", "GS1DotCode", "HanXin", "GS1CompositeBar"}

# (name, zint symbology, data, size in px)
COMMON = [
    ("QR", 58, "https://example.com/vexlor?bench=qr&n=0042", 370),
    ("Data Matrix", 71, "Data Matrix bench 0042 vexlor", 400),
    ("PDF417", 55, "PDF417 bench 0042 vexlor reader", 480),
    ("Code 128", 20, "BENCH-128-0042", 520),
    ("EAN-13", 13, "400638133393", 400),
]

# (name, zint symbology, data, zint options, our decode type, zxing-cpp format or None)
OWN = [
    ("DataBar omnidirectional", 29, "0950110153001", (), DT.DATABAR_OMNI_DIRECTIONAL, Z.DataBar),
    ("DataBar stacked omni", 80, "0950110153001", (), DT.DATABAR_STACKED_OMNI_DIRECTIONAL, None),
    ("DataBar Limited", 30, "0950110153001", (), DT.DATABAR_LIMITED, None),
    ("DataBar Expanded", 31, "[01]98898765432106[3202]012345[15]991231", (), DT.DATABAR_EXPANDED,
     Z.DataBarExpanded),
    ("DataBar Expanded stacked", 81, "[01]98898765432106[3202]012345[15]991231", (),
     DT.DATABAR_EXPANDED_STACKED, None),
    ("MicroPDF417", 84, "MicroPDF417 bench 0042", (), DT.MICRO_PDF417, None),
    ("Code 16K", 23, "Code 16K bench 42", (), DT.CODE_16K, None),  # zint 2.11 draws some lengths without room for the checks
    ("Codablock-F", 74, "Codablock-F bench 0042", (), DT.CODABLOCK_F, None),
    ("Micro QR", 97, "MICRO QR 42", (), DT.MICRO_QR, MICRO_QR),
    ("rMQR", 145, "rMQR bench 0042", (), DT.RECT_MICRO_QR, None),
    ("DotCode", 115, "DotCode bench 0042", (), DT.DOT_CODE, None),
    ("Han Xin", 116, "Han Xin bench 0042 汉信码", (), DT.HAN_XIN, None),
]


def zint_png(symbology, data, options=(), scale=3):
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "z.png")
        subprocess.run(["zint", "-b", str(symbology), "-d", data, f"--scale={scale}", "--quietzones", "--notext",
                        "-o", path, *options], check=True, capture_output=True)
        with open(path, "rb") as f:
            return f.read()


def ours(data, decode_type):
    with rec.BarCodeReader(io.BytesIO(data), decode_type) as reader:
        return [r.code_text for r in reader.read_bar_codes()]


def theirs(data, fmt):
    return [r.text for r in zxingcpp.read_barcodes(Image.open(io.BytesIO(data)), formats=fmt)]


def main():
    every = DT.ALL_SUPPORTED_TYPES
    others = rec.MultiDecodeType([t for t in every.get_single_types() if t.type_name not in OURS])
    print(f"{'a read of every type (ms)':40} {'every':>9} {'not ours':>9} {'ratio':>7}  found")
    pictures = [(f"{name}, {size} px", png(fit(zint_picture(symbology, data), size)))
                for name, symbology, data, size in COMMON]
    pictures.append(("1000x1000 noisy ground", png(noisy_ground(random.Random(42)))))
    page = Image.new("L", (2000, 1600), 255)
    page.paste(zint_picture(58, COMMON[0][2]), (1300, 1000))
    pictures.append(("2000x1600 page, a small QR on it", png(page)))
    for label, data in pictures:
        a, b = median_ms(lambda: ours(data, every), lambda: ours(data, others))
        print(f"{label:40} {a:9.2f} {b:9.2f} {a / b:7.2f}  {len(ours(data, every))}, {len(ours(data, others))}")

    print(f"\n{'our symbologies, warm (ms)':40} {'ours':>9} {'zxing-cpp':>9} {'ratio':>7}  found")
    for name, symbology, data, options, decode_type, fmt in OWN:
        picture = zint_png(symbology, data, options)
        if fmt is None:
            (a,) = median_ms(lambda: ours(picture, decode_type))
            print(f"{name:40} {a:9.2f} {'-':>9} {'-':>7}  {len(ours(picture, decode_type))}")
        else:
            a, b = median_ms(lambda: ours(picture, decode_type), lambda: theirs(picture, fmt))
            print(f"{name:40} {a:9.2f} {b:9.2f} {a / b:7.2f}  "
                  f"{len(ours(picture, decode_type))}, {len(theirs(picture, fmt))}")


if __name__ == "__main__":
    main()
