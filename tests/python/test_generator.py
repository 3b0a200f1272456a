"""The generator's naming rules and its freshness check."""
import pathlib
import subprocess
import sys

import pytest

ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tools"))

from api_model import pascal, snake, upper_snake  # noqa: E402


@pytest.mark.parametrize("name, python_name", [
    ("XDimension", "x_dimension"), ("GenerateBarCodeImage", "generate_bar_code_image"), ("Code16K", "code_16k"),
    ("Code128EncodeMode", "code_128_encode_mode"), ("Pdf417ECIEncoding", "pdf_417eci_encoding"),
    ("Is2DCompositeComponent", "is_2d_composite_component"), ("GS1CompositeBar", "gs1_composite_bar"),
    ("Code128", "code128"), ("AllEncodeTypes", "all_encode_types"), ("A", "a"), ("Class", "klass"),
])
def test_lower_snake_names(name, python_name):
    assert snake(name) == python_name


@pytest.mark.parametrize("name, python_name", [
    ("GS1Code128", "GS1_CODE_128"), ("Standard2of5", "STANDARD_2OF_5"), ("IATA2of5", "IATA2OF_5"),
    ("Code128", "CODE128"), ("H", "H"), ("Code39FullASCII", "CODE_39_FULL_ASCII"), ("MicroPdf417", "MICRO_PDF417"),
    ("GS1MicroPdf417", "GS1_MICRO_PDF_417"), ("HIBCQRLIC", "HIBCQRLIC"), ("HIBCAztecLIC", "HIBC_AZTEC_LIC"),
])
def test_upper_snake_names(name, python_name):
    assert upper_snake(name) == python_name


@pytest.mark.parametrize("name, library_name", [
    ("TIFF_IN_CMYK", "TiffInCmyk"), ("TYPE_1D", "Type1d"), ("VERSION_M1", "VersionM1"), ("ISO_8859_1", "Iso8859_1"),
    ("ECC000_050_11X11", "Ecc000_050_11x11"), ("ECC200_10X10", "Ecc200_10x10"), ("UTF_16BEBOM", "Utf16bebom"),
])
def test_library_enumeration_member_names(name, library_name):
    assert pascal(name) == library_name


def test_committed_output_is_what_the_description_generates():
    done = subprocess.run([sys.executable, str(ROOT / "tools" / "generate_bindings.py"), "--check"],
                          capture_output=True, text=True)
    assert done.returncode == 0, done.stdout
