"""The generator refuses, before drawing, any picture the reader would
refuse (over 64 megapixels), naming the settings that size it; a folder
given as a file is named as such; a colour is what its arguments make it."""
import io

import pytest

import vexlor.barcode as barcode
import vexlor.caltrix as caltrix
from conftest import failure

gen = barcode.generation
rec = barcode.barcoderecognition
LIMIT = "at most 67108864 pixels (64 megapixels)"


def qr(setup):
    generator = gen.BarcodeGenerator(gen.EncodeTypes.QR, "Hi")
    setup(generator.parameters)
    return generator


def auto_sized(mode, width, height):
    def setup(p):
        p.auto_size_mode = mode
        p.image_width.pixels, p.image_height.pixels = width, height
    return setup


@pytest.mark.parametrize("setup, message", [
    (auto_sized(gen.AutoSizeMode.NEAREST, 30000, 30000), f"the picture would be 30000x30000 pixels asked for: {LIMIT}"),
    (auto_sized(gen.AutoSizeMode.INTERPOLATION, 8193, 8192), f"the picture would be 8193x8192 pixels asked for: {LIMIT}"),
    (lambda p: setattr(p.barcode.x_dimension, "pixels", 1e6),
     f"the picture would be 29000000x29000000 pixels: {LIMIT} are drawn; its size comes from the x-dimension (1000000 px)"),
    (lambda p: setattr(p, "resolution", 1e9), "pixels at 1E+09 dpi: a side of a picture has at most 67108864 pixels"),
    (lambda p: setattr(p.barcode.bar_height, "pixels", 1e9), "the bar height is 1E+09 pixels at 96 dpi"),
    (lambda p: setattr(p.barcode.padding.left, "pixels", 1e9), "the padding (left) is 1E+09 pixels at 96 dpi"),
], ids=["auto-size nearest 30000x30000", "auto-size interpolation just over", "x-dimension 1e6", "resolution 1e9",
        "bar height 1e9", "padding 1e9"])
@pytest.mark.parametrize("fmt", [gen.BarCodeImageFormat.PNG, gen.BarCodeImageFormat.SVG], ids=["PNG", "SVG"])
def test_a_picture_over_64_megapixels_is_refused_before_drawing_naming_its_settings(tmp_path, setup, message, fmt):
    generator = qr(setup)
    assert message in failure(lambda: generator.save(io.BytesIO(), fmt))
    assert message in failure(lambda: generator.save(str(tmp_path / "big.png"), fmt))
    assert not (tmp_path / "big.png").exists()
    assert message in failure(generator.generate_bar_code_image)


@pytest.mark.parametrize("name, value, message", [
    ("resolution", float("inf"), "the resolution must be a positive finite number"),
    ("resolution", float("nan"), "the resolution must be a positive finite number"),
    ("rotation_angle", float("nan"), "the rotation angle must be a finite number of degrees"),
])
def test_a_setting_that_is_no_finite_number_is_refused(name, value, message):
    parameters = gen.BarcodeGenerator(gen.EncodeTypes.QR, "Hi").parameters
    before = getattr(parameters, name)
    assert message in failure(lambda: setattr(parameters, name, value))
    assert getattr(parameters, name) == before


@pytest.mark.parametrize("use", [
    lambda g, folder: g.save(folder, gen.BarCodeImageFormat.PNG),
    lambda g, folder: g.export_to_xml(folder),
    lambda g, folder: gen.BarcodeGenerator.import_from_xml(folder),
    lambda g, folder: rec.BarCodeReader().export_to_xml(folder),
    lambda g, folder: rec.BarCodeReader.import_from_xml(folder),
    lambda g, folder: rec.BarCodeReader(folder),
], ids=["save", "generator export", "generator import", "reader export", "reader import", "reader picture"])
def test_a_folder_given_as_a_file_is_named_as_such(tmp_path, use):
    generator = gen.BarcodeGenerator(gen.EncodeTypes.QR, "Hi")
    message = failure(lambda: use(generator, str(tmp_path)))
    assert f"IOException): '{tmp_path}' is a folder, not a file" in message


# ---- companion colours: every constructor argument honoured or refused


@pytest.mark.parametrize("args, argb, name", [
    ((255, 0, 0), 0xFFFF0000, "ffff0000"),
    ((0x80, 1, 2, 3), 0x80010203, "80010203"),
    ((0xFF102030,), 0xFF102030, "ff102030"),
    (("navy",), 0xFF000080, "Navy"),
    (("DarkRed",), 0xFF8B0000, "DarkRed"),
], ids=["r, g, b", "a, r, g, b", "argb", "a known name in any case", "a known name"])
def test_a_colour_is_made_from_what_it_is_given(args, argb, name):
    colour = caltrix.Color(*args)
    assert (colour.argb, colour.name) == (argb, name)
    parameters = gen.BarcodeGenerator(gen.EncodeTypes.QR, "Hi").parameters
    parameters.barcode.bar_color = colour
    assert parameters.barcode.bar_color.argb == argb


@pytest.mark.parametrize("args, error, message", [
    ((), TypeError, "Color() takes an ARGB value, 3 or 4 components, or a colour's name (0 given)"),
    ((1, 2), TypeError, "(2 given)"),
    (("nosuch",), ValueError, "'nosuch' names no known colour"),
    ((256, 0, 0), ValueError, "'red' should be greater than or equal to 0 and less than or equal to 255"),
    ((1 << 32,), ValueError, "is not a 32-bit ARGB value"),
])
def test_a_colour_argument_that_makes_no_colour_is_refused(args, error, message):
    with pytest.raises(error) as refused:
        caltrix.Color(*args)
    assert message in str(refused.value)


@pytest.mark.parametrize("setting", ["bar_color", "back_color"])
def test_an_empty_colour_is_refused_naming_the_setting(setting):
    parameters = gen.BarcodeGenerator(gen.EncodeTypes.QR, "Hi").parameters
    owner = parameters.barcode if setting == "bar_color" else parameters
    before = getattr(owner, setting).argb
    with pytest.raises(ValueError, match=f"^{setting} cannot be set to this vexlor.caltrix.Color object: it is empty"):
        setattr(owner, setting, caltrix.Color.__new__(caltrix.Color))
    assert getattr(owner, setting).argb == before
