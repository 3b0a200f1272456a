"""GS1 composite symbols in one run:

  1. what reading composites adds to a read of every type: pictures without a
     composite (QR, PDF417, MicroPDF417, Code 128, EAN-13, a noisy ground), read
     for every type beside every type but GS1CompositeBar;
  2. a composite symbol read as one (its 2D component found, decoded and joined)
     beside a read of its linear component alone, on the same picture.

Each figure is the median of alternating runs, so that both sides meet the
same load of the machine.

    python3 bench/bench_composite.py (after a build)
"""
import os
import random
import subprocess
import tempfile

import build_env  # noqa: F401  (the build on the path)
import vexlor.barcode as barcode  # noqa: E402
from bench_reader_peers import fit, median_ms, noisy_ground, ours, png, zint_picture  # noqa: E402
from PIL import Image  # noqa: E402

rec = barcode.barcoderecognition
DT = rec.DecodeType

COMMON = [
    ("QR", 58, "https://example.com/vexlor?bench=qr&n=0042", 370),
    ("PDF417", 55, "PDF417 bench 0042 vexlor reader", 480),
    ("MicroPDF417", 84, "MicroPDF417 bench 0042", 300),
    ("Code 128", 20, "BENCH-128-0042", 520),
    ("EAN-13", 13, "400638133393", 400),
]

# (name, zint symbology, linear data, 2D data, CC mode, the linear component's decode type)
COMPOSITES = [
    ("EAN-13 + CC-A", 130, "331234567890", "[99]1234-abcd", 1, DT.EAN13),
    ("GS1-128 + CC-B", 131, "[01]03812345678908", "[10]ABC123[21]XYZ98765", 2, DT.GS1_CODE_128),
    ("GS1-128 + CC-C", 131, "[01]03812345678908", "[10]ABC123[99]" + "S" * 60, 3, DT.GS1_CODE_128),
    ("DataBar + CC-A", 132, "0361234567890", "[11]990102[10]LOT", 1, DT.DATABAR_OMNI_DIRECTIONAL),
    ("DataBar Expanded + CC-B", 134, "[01]93712345678904[3103]001234", "[90]3N1234ABC[21]12345", 2,
     DT.DATABAR_EXPANDED),
]


def composite_picture(symbology, linear, two_d, mode):
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "z.png")
        subprocess.run(["zint", "-b", str(symbology), f"--primary={linear}", f"--mode={mode}", "--gs1", "-d", two_d,
                        "--scale=2", "--quietzones", "--notext", "-o", path], check=True, capture_output=True)
        picture = Image.open(path).convert("L")
    ground = Image.new("L", (picture.width + 60, picture.height + 60), 255)
    ground.paste(picture, (30, 30))
    return ground


def main():
    every = DT.ALL_SUPPORTED_TYPES
    others = rec.MultiDecodeType([t for t in every.get_single_types() if t.type_name != "GS1CompositeBar"])
    print(f"{'a read of every type (ms)':40} {'every':>9} {'no composite':>12} {'ratio':>7}  found")
    pictures = [(f"{name}, {size} px", png(fit(zint_picture(symbology, data), size)))
                for name, symbology, data, size in COMMON]
    pictures.append(("1000x1000 noisy ground", png(noisy_ground(random.Random(42)))))
    for label, data in pictures:
        a, b = median_ms(lambda: ours(data, every), lambda: ours(data, others))
        print(f"{label:40} {a:9.2f} {b:12.2f} {a / b:7.2f}  {len(ours(data, every))}, {len(ours(data, others))}")

    print(f"\n{'a composite symbol (ms)':40} {'as one':>9} {'linear only':>12} {'ratio':>7}  found")
    for name, symbology, linear, two_d, mode, linear_type in COMPOSITES:
        data = png(composite_picture(symbology, linear, two_d, mode))
        a, b = median_ms(lambda: ours(data, DT.GS1_COMPOSITE_BAR), lambda: ours(data, linear_type))
        print(f"{name:40} {a:9.2f} {b:12.2f} {a / b:7.2f}  "
              f"{len(ours(data, DT.GS1_COMPOSITE_BAR))}, {len(ours(data, linear_type))}")


if __name__ == "__main__":
    main()
