"""The main job: generate a handful of barcodes of different symbologies
into a folder and print what was written.

    scripts/demo [FOLDER]                 (builds first)
    python3 examples/generate_barcodes.py [FOLDER]

FOLDER defaults to ./barcodes. Works from any folder: the build is found
through VEXLOR_BUILD_DIR, else <repository>/build.
"""
import os
import pathlib
import sys

BUILD = pathlib.Path(os.environ.get("VEXLOR_BUILD_DIR", pathlib.Path(__file__).resolve().parents[1] / "build"))
# The host reads these at its first start: set them before the import.
os.environ.setdefault("NETCORE_WRAPPER_NETCORE_DIR_vexlor", str(BUILD / "runtime"))
os.environ.setdefault("NETCORE_WRAPPER_ASSEMBLY_DIR_vexlor", str(BUILD / "assemblies"))
sys.path.insert(0, str(BUILD / "python"))

import vexlor.barcode as barcode  # noqa: E402

gen = barcode.generation
FMT = gen.BarCodeImageFormat

# (file name, encode type, code text, format)
BARCODES = [
    ("qr.png", gen.EncodeTypes.QR, "https://example.com/vexlor?q=barcode", FMT.PNG),
    ("qr-unicode.png", gen.EncodeTypes.QR, "Grüße, 世界", FMT.PNG),
    ("datamatrix.png", gen.EncodeTypes.DATA_MATRIX, "Data Matrix 0042", FMT.PNG),
    ("aztec.png", gen.EncodeTypes.AZTEC, "Aztec ticket 7", FMT.PNG),
    ("pdf417.png", gen.EncodeTypes.PDF417, "PDF417: boarding pass", FMT.PNG),
    ("code128.png", gen.EncodeTypes.CODE128, "Code 128 Mixed", FMT.PNG),
    ("gs1-128.png", gen.EncodeTypes.GS1_CODE_128, "(01)09501101530003(10)AB-123(17)250101", FMT.PNG),
    ("ean13.png", gen.EncodeTypes.EAN13, "400638133393", FMT.PNG),
    ("upca.jpg", gen.EncodeTypes.UPCA, "03600029145", FMT.JPEG),
    ("code39.svg", gen.EncodeTypes.CODE39, "VEXLOR-39", FMT.SVG),
    ("qr.pdf", gen.EncodeTypes.QR, "vector QR", FMT.PDF),
]


def main(argv):
    folder = pathlib.Path(argv[1] if len(argv) > 1 else "barcodes")
    folder.mkdir(parents=True, exist_ok=True)
    for name, encode_type, text, fmt in BARCODES:
        path = folder / name
        with gen.BarcodeGenerator(encode_type, text) as generator:
            generator.parameters.barcode.x_dimension.pixels = 4
            generator.save(str(path), fmt)
        print(f"{str(path):<28} {encode_type.type_name:<10} {fmt.name:<5} {path.stat().st_size:>6} bytes  {text!r}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
