"""Symbols beside a patch of uniform noise, whose every line is a crowd of short
runs and every few pixels a speck of ink: the Pharmacode lines the decoder is
given and the DotCode dots grouped across the noise's grid must still read the
symbol, drawn by our generator and by bwip-js, resampled and turned."""
import os

import numpy as np
import pytest
from PIL import Image

import vexlor.barcode as barcode
from refcount_marks import numpy_grows_refcount
from test_reader_han_xin_noise import read
from turned_pictures import drawn

DT = barcode.barcoderecognition.DecodeType
E = barcode.generation.EncodeTypes
PICTURES = os.path.join(os.path.dirname(__file__), "pictures")
DOT_TEXT = "Noise cost DotCode"


def bwip(name):
    """A bwip-js picture of tests/library/pictures, on white."""
    with Image.open(os.path.join(PICTURES, f"noise_cost_bwip_{name}.png")) as picture:
        ground = Image.new("RGBA", picture.size, "white")
        ground.alpha_composite(picture.convert("RGBA"))
    return ground.convert("L")


def symbol(maker, encode_type, text, name):
    return bwip(name) if maker == "bwip" else drawn(encode_type, text, int(maker[-1]))


def beside_noise(picture, factor, turn, below, gap=24, side=600):
    """The picture resampled and turned (bilinear), set `gap` pixels right of a square of uniform noise, or
    below it (its lines then cross no noise)."""
    if factor != 1:
        picture = picture.resize((round(picture.width * factor), round(picture.height * factor)), Image.BILINEAR)
    picture = picture.rotate(turn, resample=Image.BILINEAR, expand=True, fillcolor=255)
    grain = Image.fromarray(np.random.default_rng(3).integers(0, 256, (side, side)).astype(np.uint8))
    if below:
        page = Image.new("L", (max(side, picture.width + 80), side + gap + picture.height + 40), 255)
        page.paste(picture, (40, side + gap))
    else:
        page = Image.new("L", (side + gap + picture.width + 40, max(side, picture.height + 80)), 255)
        page.paste(picture, (side + gap, 40))
    page.paste(grain, (0, 0))
    return page


@numpy_grows_refcount
@pytest.mark.parametrize("maker, factor", [("ours1", 1), ("ours3", 1), ("ours1", 1.5), ("bwip", 1), ("bwip", 1.5)])
def test_a_pharmacode_below_noise_is_read(maker, factor):
    picture = symbol(maker, E.PHARMACODE, "117", "pharmacode")
    assert read(beside_noise(picture, factor, 0, below=True), DT.PHARMACODE) == [("Pharmacode", "117")]


@numpy_grows_refcount
@pytest.mark.parametrize("maker, factor, turn", [
    ("ours3", 1, 0),
    ("ours4", 1.5, 0),
    ("bwip", 1, 0),
    ("bwip", 1, 10),
    ("bwip", 1.5, 30),
    ("bwip", 1, 45),
])
def test_a_dotcode_beside_noise_is_read(maker, factor, turn):
    picture = symbol(maker, E.DOT_CODE, DOT_TEXT, "dotcode")
    assert read(beside_noise(picture, factor, turn, below=False), DT.DOT_CODE) == [("DotCode", DOT_TEXT)]
