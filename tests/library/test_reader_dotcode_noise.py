"""DotCode beside a patch of uniform noise: noise makes a speck of ink of nearly
every few pixels, so the specks set the grid the dots are grouped through, and a
symbol's larger dots must still find their neighbours across it."""
import io
import subprocess

import numpy as np
import pytest
from PIL import Image

import vexlor.barcode as barcode
from refcount_marks import numpy_grows_refcount
from test_reader_han_xin_noise import read
from turned_pictures import drawn

rec = barcode.barcoderecognition
DT = rec.DecodeType
E = barcode.generation.EncodeTypes
TEXT = "DotCode beside noise"


def zint(scale):
    done = subprocess.run(["zint", "-b", "115", "-d", TEXT, f"--scale={scale}", "--quietzones", "--direct"],
                          check=True, capture_output=True, timeout=60)
    return Image.open(io.BytesIO(done.stdout)).convert("L")


@numpy_grows_refcount
@pytest.mark.parametrize("maker, scale, gap, contrast, decode_type", [
    ("zint", 2, 20, 255, DT.DOT_CODE),
    ("zint", 3, 20, 255, DT.DOT_CODE),
    ("zint", 5, 40, 255, DT.DOT_CODE),
    ("zint", 3, 20, 80, DT.DOT_CODE),
    ("ours", 3, 20, 255, DT.DOT_CODE),
    ("ours", 4, 30, 255, DT.ALL_SUPPORTED_TYPES),
])
def test_a_symbol_beside_a_patch_of_noise_is_read(maker, scale, gap, contrast, decode_type):
    symbol = zint(scale) if maker == "zint" else drawn(E.DOT_CODE, TEXT, scale)
    grey = np.random.default_rng(2).integers(0, contrast + 1, (800, 600)) + (255 - contrast) // 2
    page = Image.new("L", (600 + gap + symbol.width + 40, 800), 255)
    page.paste(Image.fromarray(grey.astype(np.uint8)), (0, 0))
    page.paste(symbol, (600 + gap, 200))
    assert read(page, decode_type) == [("DotCode", TEXT)]
