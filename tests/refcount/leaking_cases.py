"""Cases for the reference count check's own test: two leak on every run,
the others must pass the check."""
import warnings

import pytest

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


class _Codetext(barcode.complexbarcode.IComplexCodetext):
    def get_constructed_codetext(self):
        return "let go of later"

    def init_from_string(self, constructed_codetext):
        pass

    def get_barcode_type(self):
        return gen.EncodeTypes.QR


def test_python_object_that_dotnet_lets_go_of_when_it_collects():
    # Never disposed: .NET's finalizer gives the codetext back, at a later call.
    barcode.complexbarcode.ComplexBarcodeGenerator(_Codetext())


def test_warns_on_every_run():
    warnings.warn(ResourceWarning(f"a new text every run: {object()}"))
