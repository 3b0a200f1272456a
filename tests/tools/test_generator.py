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
    # The generator is tool code for Debian's python3, whatever interpreter runs the tests.
    done = subprocess.run(["/usr/bin/python3", str(ROOT / "tools" / "generate_bindings.py"), "--check"],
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


def _generic_api(tmp_path, classes_toml):
    """An API of the generic instances of api/ and the classes given."""
    from api_model import Api

    api_dir = tmp_path / "api"
    (api_dir / "barcoderecognition").mkdir(parents=True, exist_ok=True)
    (api_dir / "generic.toml").write_text((ROOT / "api" / "generic.toml").read_text())
    (api_dir / "barcoderecognition" / "probe.toml").write_text(classes_toml)
    names = [line.split('"')[1] for line in classes_toml.splitlines() if line.startswith("name = ")]
    order = ", ".join(f'"barcoderecognition:{n}"' for n in names)
    (api_dir / "registration.toml").write_text(
        f'order = [{order}, "_generic:_ArrayWrapper_2480B914", "_generic:_ListWrapper_2480B914"]\n')
    return Api(api_dir)


def test_a_typed_collection_is_generated_once_its_element_class_is_described(tmp_path):
    import gen_cpp
    import gen_generic

    probe = ('[[class]]\nname = "Probe"\nhash = "0BADF00D"\narea = "barcoderecognition"\n'
             'statics = ["Names: array str"]\n')
    files = gen_cpp.generate(_generic_api(tmp_path, probe))
    assert "bindings/generic/PyC_array_B3A70401.cpp" in files
    assert not any("2480B914" in name for name in files)
    assert "// _generic: _ArrayWrapper_2480B914 (not bound yet)" in files["module/registration_table.cpp"]

    described = probe + ('[[class]]\nname = "SingleDecodeType"\nhash = "1B043F7C"\narea = "barcoderecognition"\n'
                         '[[class.methods]]\nname = "Take"\nreturns = "list SingleDecodeType"\n'
                         'overloads = [["types: array SingleDecodeType"]]\n')
    api = _generic_api(tmp_path, described)
    files = gen_cpp.generate(api)
    assert {"bindings/generic/PyC_list_2480B914.cpp", "bindings/generic/PyC_array_2480B914.cpp",
            "bindings/generic/PyC_iter_2480B914.cpp"} <= files.keys()
    rows = files["module/registration_table.cpp"]
    assert '"_ArrayWrapper_2480B914", &wrpPygn_tyds_2480B914_ArrayWrapper' in rows
    # The element's converters exist for the instances to call.
    element = files["bindings/barcoderecognition/PyT_SingleDe_1B043F7C.h"]
    assert "wrpPy_conv_py_to_clr_1B043F7C_SingleDecodeType" in element
    assert "wrpPy_conv_clr_to_py_1B043F7C_SingleDecodeType" in element
    # The member maps to the instance on both sides.
    member = files["bindings/barcoderecognition/PyT_SingleDe_1B043F7C.cpp"]
    assert "wrpPygn_conv_py_to_clr_array_2480B914" in member and "wrpPygn_conv_clr_to_py_list_2480B914" in member
    assert "fn_clbk_pylist_2480B914_get_item" in files["bindings/generic/PyC_callbacks.cpp"]
    interop = gen_generic.csharp_files(api)["platform/dotnet/WrpInterop.Vexlor.BarCode/Generated/Generic/SiApi_2480B914.cs"]
    assert "GenericArguments<Vexlor.BarCode.BarCodeRecognition.SingleDecodeType, " in interop
    assert ".ToArray(argument, 1, 6)" in interop


def test_a_collection_the_description_does_not_offer_is_refused(tmp_path):
    probe = ('[[class]]\nname = "Probe"\nhash = "0BADF00D"\narea = "barcoderecognition"\n'
             'statics = ["Names: list BaseEncodeType"]\n')
    with pytest.raises(SystemExit, match="gives BaseEncodeType no typed list"):
        _generic_api(tmp_path, probe)


SHARED_BASE = ('[[class]]\nname = "Base"\nhash = "0000000B"\narea = "barcoderecognition"\nconverters = ["from_py"]\n'
               '[[class.methods]]\nname = "Same"\nreturns = "bool"\n'
               'overloads = [["other: int32"], { params = ["other: Base"], shared = true }]\n')


def _derived(inherit):
    return ('[[class]]\nname = "Derived"\nhash = "0000000D"\narea = "barcoderecognition"\nbase = "Base"\n'
            f'[[class.methods]]\nname = "Same"\nreturns = "bool"\noverloads = {inherit}\n')


def test_a_shared_overload_is_emitted_once_and_tried_by_the_derived_group(tmp_path):
    import gen_cpp

    api = _generic_api(tmp_path, SHARED_BASE + _derived('[["other: str"], { inherit = "Base", overload = 1 }]'))
    files = gen_cpp.generate(api)
    base = files["bindings/barcoderecognition/PyT_Base_0000000B.cpp"]
    derived = files["bindings/barcoderecognition/PyT_Derived_0000000D.cpp"]
    shared = "wrpPy_htgn_0000000B_Base_000_same"
    assert base.count(f"PyObject* {shared}(") == 1 and shared in derived
    assert "call_001_Same" in base and "call_001_Same" not in derived
    # The derived host binds only its own overload's entry.
    assert "call_001_Same" not in files["bindings/barcoderecognition/PyH_Derived_0000000D.h"]


@pytest.mark.parametrize("inherit, message", [
    ('[{ inherit = "Base", overload = 1 }, ["other: str"]]', "inherited attempts must follow"),
    ('[["other: str"], { inherit = "Base", overload = 0 }]', "Base shares no overload 0"),
])
def test_misplaced_or_unshared_inherited_attempts_are_refused(tmp_path, inherit, message):
    import gen_cpp

    with pytest.raises(SystemExit, match=message):
        gen_cpp.generate(_generic_api(tmp_path, SHARED_BASE + _derived(inherit)))


def test_a_lone_shared_or_inherited_overload_still_goes_through_the_shared_function(tmp_path):
    import gen_cpp

    lone_base = SHARED_BASE.replace('overloads = [["other: int32"], { params', 'overloads = [{ params')
    api = _generic_api(tmp_path, lone_base + _derived('[{ inherit = "Base", overload = 0 }]'))
    files = gen_cpp.generate(api)
    shared = "wrpPy_htgn_0000000B_Base_000_same"
    base = files["bindings/barcoderecognition/PyT_Base_0000000B.cpp"]
    derived = files["bindings/barcoderecognition/PyT_Derived_0000000D.cpp"]
    assert base.count(f"PyObject* {shared}(") == 1 and f"{shared}(self, args, kwargs, overloads, fitted)" in base
    assert f"{shared}(self, args, kwargs, overloads, fitted)" in derived and "host().call_" not in derived


def _interface_api(tmp_path, interfaces):
    """An API of the given interface descriptions (each: slot, methods text)."""
    from api_model import Api

    api_dir = tmp_path / "api"
    (api_dir / "recognition").mkdir(parents=True)
    text, order = "", []
    for i, (slot, methods) in enumerate(interfaces):
        text += (f'[[interface]]\nname = "IProbe{i}"\nhash = "0BADF00{i}"\narea = "barcoderecognition"\n'
                 f"slot = {slot}\nmethods = [{methods}]\n")
        order.append(f'"barcoderecognition:IProbe{i}"')
    (api_dir / "recognition" / "probe.toml").write_text(text)
    (api_dir / "registration.toml").write_text(f"order = [{', '.join(order)}]\n")
    return Api(api_dir)


TEXT_METHOD = '{ name = "Text", returns = "str", name_id = "317CAEB9" }'


def test_an_interface_gets_its_reverse_calls_in_its_slots(tmp_path):
    import gen_cpp

    api = _interface_api(tmp_path, [(2, TEXT_METHOD + ", " + TEXT_METHOD.replace("Text", "More"))])
    table = gen_cpp.reverse_call_table(api)["module/reverse_call_table.cpp"]
    assert "nullptr,  // 0" in table and "nullptr,  // 1" in table
    assert "rwpPy_mtfn_0BADF000_IProbe0_000_text),  // 2" in table
    assert "rwpPy_mtfn_0BADF000_IProbe0_000_more),  // 3" in table


@pytest.mark.parametrize("interfaces, message", [
    ([(0, TEXT_METHOD), (0, TEXT_METHOD)], "reverse-call slot 0 is taken"),
    ([(4, TEXT_METHOD)], "reverse-call slot 4 lies outside the table of 4"),
    ([(0, '{ name = "Count", returns = "int32", name_id = "317CAEB9" }')], "a int32 result cannot come back"),
])
def test_interface_descriptions_that_cannot_work_are_refused(tmp_path, interfaces, message):
    import gen_cpp

    with pytest.raises(SystemExit, match=message):
        gen_cpp.generate(_interface_api(tmp_path, interfaces))
