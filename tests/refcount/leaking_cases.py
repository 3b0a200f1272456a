"""Cases for the reference count check's own test: two leak on every run,
the others must pass the check."""
import pytest
import zxingcpp
from PIL import Image

import vexlor.barcode as barcode
import vexlor_testprobe

gen = barcode.generation


def test_leaks_a_reference():
    vexlor_testprobe.leak_reference(object())


def test_leaks_a_handle():
    vexlor_testprobe.leak_handle()


@pytest.fixture
def generator():
    with gen.BarcodeGenerator(gen.EncodeTypes.QR, "clean") as made:
        yield made


def test_clean_binding_calls(tmp_path, generator):
    (tmp_path / "out").mkdir()
    generator.save(str(tmp_path / "out" / "qr.png"), gen.BarCodeImageFormat.PNG)


_cache = []


def test_fills_a_cache_once():
    if not _cache:
        _cache.append(object())


def test_calls_a_release_built_decoder():
    # Its reference counting escapes the debug interpreter's totals.
    assert zxingcpp.read_barcode(Image.new("L", (40, 40), 255)) is None
