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


def _interop_source(tmp_path, params):
    """The C# interop class generated for a one-method class whose overload takes `params`."""
    import gen_csharp
    from api_model import Api

    api_dir = tmp_path / "api"
    (api_dir / "generation").mkdir(parents=True)
    quoted = ", ".join(f'"{p}"' for p in params)
    (api_dir / "generation" / "probe.toml").write_text(
        '[[class]]\nname = "Probe"\nhash = "0BADF00D"\narea = "generation"\n'
        f'[[class.methods]]\nname = "Take"\nreturns = "bool"\noverloads = [[{quoted}]]\n')
    (api_dir / "registration.toml").write_text('order = ["generation:Probe"]\n')
    api = Api(api_dir)
    return gen_csharp.InteropClass(api, api.types["Probe"]).build()


@pytest.mark.parametrize("param, wire, use", [
    ("checked: int32", "int @checked", "@checked"),
    ("in: str", "PyStringArg* @in", "@in->Decode()"),
    ("lock: stream", "VariantArg* @lock", "Streams.Lend(@lock)"),
    ("e: int32", "int e_", "Take(text->Decode(), e_)"),
    ("self: bool", "int self_", "self_ != 0"),
    ("returned: out Probe", "IntPtr* returned_", "*returned_ = Handles.Alloc(returned_value)"),
    ("default: out Probe", "IntPtr* @default", "*@default = Handles.Alloc(default_value)"),
], ids=["keyword", "keyword_str", "keyword_lent", "catch_name", "receiver_name", "result_name", "keyword_out"])
def test_interop_parameter_names_are_valid_csharp(tmp_path, param, wire, use):
    source = _interop_source(tmp_path, ["text: str", param])
    assert f"call_000_Take(IntPtr self, PyStringArg* text, {wire})" in source
    assert use in source
