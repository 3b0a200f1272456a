"""Cases for the reference count check's own test: two leak on every run,
the others must pass the check."""
import vexlor.barcode as barcode
import vexlor_testprobe


def test_leaks_a_reference():
    vexlor_testprobe.leak_reference(object())


def test_leaks_a_handle():
    vexlor_testprobe.leak_handle()


def test_clean_binding_calls(tmp_path):
    generator = barcode.generation.BarcodeGenerator(barcode.generation.EncodeTypes.QR, "clean")
    generator.save(str(tmp_path / "qr.png"), barcode.generation.BarCodeImageFormat.PNG)


_cache = []


def test_fills_a_cache_once():
    if not _cache:
        _cache.append(object())
