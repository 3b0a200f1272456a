"""libzint behind the library: zint's reason for refusing a code text comes
back as a .NET exception (never a crash), and a libzint of another release
is refused at load, saying which was found and what to install."""
import os
import subprocess
import sys
import textwrap

import pytest

import vexlor.barcode as barcode
from conftest import BUILD_DIR, PYTHON_DIR

gen = barcode.generation
E = gen.EncodeTypes


REFUSALS = [
    (E.EAN13, "4006381333932", "Invalid check digit '2', expecting '1'"),
    (E.UPCA, "0360002914X", "the code text must be 11 digits, or 12 with the check digit"),
    (E.VIN, "1M8GDM9AXKP04278", "Input wrong length (17 characters required)"),
    (E.POSTNET, "12A45", "must be digits only"),
    (E.ONE_CODE, "0123", "the tracking code (20 digits) and a routing code of none, 5, 9 or 11 digits"),
    (E.MICRO_QR, "x" * 40, "Input data too long"),
    (E.DATA_MATRIX, "\u20ac" * 3000, "Data too long to fit in symbol"),
    (E.CODE93, "\u20ac", "Invalid character"),
    (E.MAILMARK, "1100000000000XY1!", "Invalid character"),
]


@pytest.mark.parametrize("encode_type, text, reason", REFUSALS, ids=[case[0].type_name for case in REFUSALS])
def test_zint_reason_comes_back_as_argument_exception(encode_type, text, reason):
    with pytest.raises(RuntimeError) as refused:
        gen.BarcodeGenerator(encode_type, text).generate_bar_code_image()
    message = str(refused.value)
    assert message.startswith(f"Proxy error(System.ArgumentException): {encode_type.type_name} cannot encode ")
    assert reason in message


def compact(bars):
    bars.pdf417.truncate = True


# Found by bench/fuzz_generation.py: code texts that make zint 2.11 write past
# its own arrays, or that reached zint though the picture cannot show them.
# Each is refused before zint sees it; its neighbours that fit still draw.
FAULTS = [
    # PDF417 text switching sub-modes at every character: over 2710 text values in one run.
    (E.PDF417, "(420)" * 542, None, "Input too long for PDF417 (more than 928 codewords)"),
    (E.PDF417, "a(B)" * 677, compact, "Input too long for PDF417 (more than 928 codewords)"),
    (E.MACRO_PDF417, "a~B." * 600, lambda bars: setattr(bars.pdf417, "macro_pdf_417_segments_count", 2),
     "Input too long for PDF417 (more than 928 codewords)"),
    # Runs of such text between bytes: more codewords together than zint's array holds.
    (E.PDF417, ("a(B)" * 220 + "\xe9") * 3, None, "Input too long for PDF417 (more than 928 codewords)"),
    # A Data Matrix macro header and trailer with nothing between: zint's encoder aborted the process.
    (E.DATA_MATRIX, "", lambda bars: setattr(bars.data_matrix, "macro_characters", gen.MacroCharacter.MACRO05),
     "No data between the macro 05/06 header and trailer"),
    (E.HIBC_DATA_MATRIX_PAS, "", lambda bars: setattr(bars.data_matrix, "macro_characters", gen.MacroCharacter.MACRO06),
     "HIBC PAS data is empty"),
    (E.DATA_MATRIX, "[)>\x1e05\x1d\x1e\x04", None, "No data between the macro 05/06 header and trailer"),
    (E.DATA_MATRIX, "[)>\x1e06\x1dabc\\000026\x1e\x04",
     lambda bars: setattr(bars.data_matrix, "encode_mode", gen.DataMatrixEncodeMode.EXTENDED_CODETEXT),
     "No data between the macro 05/06 header and trailer"),
    # zint read the "+" as an add-on, and the picture's text indexed past the number.
    (E.ISBN, ":+9", None, "an ISBN is 9 or 10 digits (the last may be X), or 12 or 13 of its EAN-13"),
    (E.ISBN, "9783161484100+12", None, "an ISBN is 9 or 10 digits (the last may be X), or 12 or 13 of its EAN-13"),
]


@pytest.mark.parametrize("encode_type, text, setup, reason", FAULTS,
                         ids=[f"{case[0].type_name}-{case[1][:12]!a}" for case in FAULTS])
def test_input_that_trips_a_zint_fault_is_refused_before_zint(encode_type, text, setup, reason):
    generator = gen.BarcodeGenerator(encode_type, text)
    if setup:
        setup(generator.parameters.barcode)
    with pytest.raises(RuntimeError) as refused:
        generator.generate_bar_code_image()
    assert str(refused.value).startswith("Proxy error(System.ArgumentException): ")
    assert reason in str(refused.value)


@pytest.mark.parametrize("encode_type, text", [
    (E.PDF417, "A" * 1800), (E.PDF417, "a(B)" * 200), (E.PDF417, "1" * 2000), (E.PDF417, ("a" + "\xe9") * 400),
    (E.ISBN, "316148410X"), (E.ISBN, "978316148410"), (E.DATA_MATRIX, "[)>\x1e05\x1dx\x1e\x04"),
], ids=["PDF417 1800 letters", "PDF417 800 switching", "PDF417 2000 digits", "PDF417 text and bytes", "ISBN-10",
        "ISBN 12 digits", "Data Matrix macro 05 with data"])
def test_what_fits_beside_those_faults_still_draws(encode_type, text):
    gen.BarcodeGenerator(encode_type, text).generate_bar_code_image()


FAKE_ZINT = r"""
/* A libzint that says it is another release: nothing else is called before the check. */
int ZBarcode_Version(void) { return 21200; }
"""

RUN = """
import vexlor.barcode as barcode
gen = barcode.generation
try:
    gen.BarcodeGenerator(gen.EncodeTypes.QR, "release").generate_bar_code_image()
except RuntimeError as refused:
    print(refused)
"""


def test_another_libzint_release_is_refused_by_name(tmp_path):
    source = tmp_path / "fake.c"
    source.write_text(FAKE_ZINT)
    library = tmp_path / "libzint.so.2.11"
    subprocess.run(["cc", "-shared", "-fPIC", "-Wl,-soname,libzint.so.2.11", "-o", str(library), str(source)],
                   check=True, capture_output=True, timeout=120)
    environment = dict(os.environ, LD_LIBRARY_PATH=str(tmp_path), PYTHONPATH=str(PYTHON_DIR))
    done = subprocess.run([sys.executable, "-c", textwrap.dedent(RUN)], capture_output=True, timeout=120,
                          env=environment, cwd=str(BUILD_DIR))
    assert done.returncode == 0, done.stderr.decode(errors="replace")
    printed = done.stdout.decode()
    assert "NotSupportedException" in printed
    assert "libzint 2.12.0 was found, but this library encodes with libzint 2.11" in printed
    assert "libzint2.11" in printed
