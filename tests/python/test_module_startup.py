"""The shape of the package that a successful import builds."""
import functools
import os
import sys

import pytest


@pytest.fixture(scope="module")
def barcode():
    import vexlor.barcode
    return vexlor.barcode


SUBMODULES = [
    # attribute path below vexlor.barcode, __package__
    ("barcoderecognition", "vexlor.barcode"),
    ("common", "vexlor.barcode"),
    ("complexbarcode", "vexlor.barcode"),
    ("generation", "vexlor.barcode"),
    ("_tandro", "vexlor.barcode"),
    ("_tandro._interop", "vexlor.barcode._tandro"),
    ("_tandro._generic", "vexlor.barcode._tandro"),
]


def test_root_is_a_package(barcode):
    assert barcode.__name__ == "vexlor.barcode"
    assert barcode.__package__ == "vexlor.barcode"
    assert type(barcode.__path__) is list and barcode.__path__ == []
    assert sys.modules["vexlor.barcode"] is barcode


@pytest.mark.parametrize("path, package", SUBMODULES)
def test_submodule_is_an_attribute_only(barcode, path, package):
    module = functools.reduce(getattr, path.split("."), barcode)
    full_name = f"vexlor.barcode.{path}"
    assert module.__name__ == full_name
    assert module.__package__ == package
    assert full_name not in sys.modules


def test_pyinstaller_hook_dirs_lie_beside_the_module(barcode):
    here = os.path.dirname(barcode.__file__)
    packages = ["barcode", "dravik", "caltrix", "sollen", "morvane"]
    expected = [os.path.join(here, "__pyinstaller")]
    expected += [os.path.join(here, p, "__pyinstaller") for p in packages]
    assert barcode.get_pyinstaller_hook_dirs() == expected
    # A new list at every call.
    assert barcode.get_pyinstaller_hook_dirs() is not barcode.get_pyinstaller_hook_dirs()
