"""The class-binding scheme on the generator's road: BarcodeGenerator, its
parameter tree, Unit, the encode types and the generation enumerations, on
the real runtime."""
import gc
import io
import pickle
import struct
import subprocess
import sys
import textwrap
import zlib

import pytest

import vexlor.barcode as barcode
import vexlor.dravik as dravik
import vexlor_testprobe as probe

from conftest import PYTHON_DIR, binding_message, run_with_faulty_entry
from objprobe_support import Raising

gen = barcode.generation


@pytest.fixture
def generator():
    return gen.BarcodeGenerator(gen.EncodeTypes.QR, "123")


def png_size(data):
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG file"
    length, kind = struct.unpack(">I4s", data[8:16])
    assert (length, kind) == (13, b"IHDR")
    width, height = struct.unpack(">II", data[16:24])
    assert zlib.crc32(data[12:29]) == struct.unpack(">I", data[29:33])[0], "IHDR checksum"
    return width, height


# ---- the main road ---------------------------------------------------------


def test_save_writes_a_png_file(tmp_path, generator):
    path = tmp_path / "qr.png"
    generator.save(str(path), gen.BarCodeImageFormat.PNG)
    width, height = png_size(path.read_bytes())
    assert width == height > 0, "a QR code is square"


def test_save_by_extension_alone(tmp_path, generator):
    path = tmp_path / "qr.png"
    generator.save(filename=str(path))
    assert png_size(path.read_bytes())


def test_save_to_a_python_stream_gives_the_same_bytes(tmp_path, generator):
    path = tmp_path / "qr.png"
    generator.save(str(path), gen.BarCodeImageFormat.PNG)
    stream = io.BytesIO()
    generator.save(stream, gen.BarCodeImageFormat.PNG)
    assert stream.getvalue() == path.read_bytes()


def test_unwritable_path_raises_the_dotnet_error(tmp_path, generator):
    with pytest.raises(RuntimeError, match=r"^Proxy error\(System\.IO\.DirectoryNotFoundException\)"):
        generator.save(str(tmp_path / "missing" / "qr.png"), gen.BarCodeImageFormat.PNG)


def test_xml_round_trip_through_a_file(tmp_path, generator):
    generator.parameters.barcode.x_dimension.pixels = 5
    generator.parameters.resolution = 150
    generator.parameters.auto_size_mode = gen.AutoSizeMode.NEAREST
    generator.parameters.barcode.is_checksum_enabled = gen.EnableChecksum.NO
    path = tmp_path / "generator.xml"
    assert generator.export_to_xml(str(path)) is True
    copy = gen.BarcodeGenerator.import_from_xml(str(path))
    assert type(copy) is gen.BarcodeGenerator
    assert copy.code_text == "123"
    assert copy.barcode_type == gen.EncodeTypes.QR
    assert copy.parameters.barcode.x_dimension.pixels == 5
    assert copy.parameters.resolution == 150
    assert copy.parameters.auto_size_mode is gen.AutoSizeMode.NEAREST
    assert copy.parameters.barcode.is_checksum_enabled is gen.EnableChecksum.NO


def test_xml_round_trip_through_a_stream(generator):
    stream = io.BytesIO()
    assert generator.export_to_xml(stream) is True
    stream.seek(0)
    assert gen.BarcodeGenerator.import_from_xml(stream).code_text == "123"


def test_with_disposes_and_keeps_the_wrapper(generator):
    with generator as bound:
        assert bound is generator
    with pytest.raises(RuntimeError, match="ObjectDisposedException"):
        generator.save(io.BytesIO(), gen.BarCodeImageFormat.PNG)


def test_writes_go_through_the_chain_of_new_wrappers(generator):
    generator.parameters.barcode.x_dimension.pixels = 2
    assert generator.parameters.barcode.x_dimension.pixels == 2.0
    first, second = generator.parameters, generator.parameters
    assert first is not second and first == second


def test_each_read_of_an_object_property_owns_its_own_handle(generator):
    before = probe.live_handles()
    first = generator.parameters
    second = generator.parameters
    assert probe.live_handles() == before + 2
    del first
    gc.collect()
    assert probe.live_handles() == before + 1
    assert second.resolution == 96.0


def test_generate_bar_code_image_gives_a_companion_bitmap(tmp_path, generator):
    bitmap = generator.generate_bar_code_image()
    assert type(bitmap).__module__ == "vexlor.caltrix" and type(bitmap).__name__ == "Bitmap"
    generator.save(str(tmp_path / "qr.png"), gen.BarCodeImageFormat.PNG)
    assert (bitmap.width, bitmap.height) == png_size((tmp_path / "qr.png").read_bytes())


# ---- the scheme's edge cases ------------------------------------------------


@pytest.mark.parametrize("call, messages", [
    (lambda: gen.BarcodeGenerator(), 2),
    (lambda: gen.BarcodeGenerator(gen.EncodeTypes.QR).save(3), 3),
    (lambda: gen.BarcodeGenerator(gen.EncodeTypes.QR).set_code_text("only text"), 3),
    (lambda: gen.BarcodeGenerator.import_from_xml(5), 2),
], ids=["ctor", "save", "set_code_text", "import_from_xml"])
def test_no_overload_fits_lists_one_message_per_overload(call, messages):
    with pytest.raises(TypeError) as raised:
        call()
    (listed,) = raised.value.args
    assert isinstance(listed, list) and len(listed) == messages and all(isinstance(m, str) for m in listed)


def test_overload_messages_name_each_converter():
    with pytest.raises(TypeError) as raised:
        gen.BarcodeGenerator(gen.EncodeTypes.QR).save(3)
    assert raised.value.args[0][:2] == ["can't build Stream from 'int'", "can't build String from 'int'"]


@pytest.mark.parametrize("make_error", [KeyboardInterrupt, lambda: SystemExit(3), MemoryError,
                                        lambda: RecursionError("deep")],
                         ids=["KeyboardInterrupt", "SystemExit", "MemoryError", "RecursionError"])
def test_a_conversion_failing_otherwise_than_by_refusal_stops_the_trial(make_error):
    generator = gen.BarcodeGenerator(gen.EncodeTypes.QR)
    error = make_error()
    with pytest.raises(type(error)) as raised:
        generator.save(Raising(error), gen.BarCodeImageFormat.PNG)
    assert raised.value is error


@pytest.mark.parametrize("error_type", [ValueError, ZeroDivisionError, ImportError, BufferError, LookupError])
def test_any_other_exception_of_a_conversion_is_a_refusal(error_type):
    error = error_type("refused")  # a new one each run: a raised exception keeps its traceback
    with pytest.raises(TypeError) as raised:
        gen.BarcodeGenerator(gen.EncodeTypes.QR).save(Raising(error), gen.BarCodeImageFormat.PNG)
    (listed,) = raised.value.args
    assert len(listed) == 3 and str(error) in listed


def test_a_buffer_the_byte_converter_cannot_take_is_a_refusal():
    generator = gen.BarcodeGenerator(gen.EncodeTypes.QR)
    with pytest.raises(TypeError) as raised:
        generator.set_code_text(memoryview(b"abcdef")[::2])
    assert raised.value.args[0][0] == "can't get internal buffer"


@pytest.mark.parametrize("arguments, expected", [
    ((b"bytes",), "bytes"),
    (("text", "utf-8"), "text"),
    (("text", "utf-8", True), "\ufefftext"),
    ((), None),
], ids=["first", "second", "third", "none"])
def test_each_overload_is_reached_by_position_and_by_name(arguments, expected):
    names = {1: ["code_bytes"], 2: ["code_text", "encoding"], 3: ["code_text", "encoding", "insert_bom"]}
    for by_name in (False, True):
        generator = gen.BarcodeGenerator(gen.EncodeTypes.QR)
        kwargs = dict(zip(names.get(len(arguments), []), arguments)) if by_name else {}
        if expected is None:
            with pytest.raises(TypeError) as raised:
                generator.set_code_text(*([] if by_name else arguments), **kwargs)
            assert len(raised.value.args[0]) == 3
            continue
        generator.set_code_text(*([] if by_name else arguments), **kwargs)
        assert generator.code_text == expected


class OtherHash(str):
    """Equal in text to a parameter name, but not the same dictionary key."""

    def __hash__(self):
        return 7

    def __eq__(self, other):
        return self is other


def test_two_keywords_with_one_name_fit_no_overload():
    kwargs = {"code_text": "text", OtherHash("code_text"): "again"}
    with pytest.raises(TypeError) as raised:
        gen.BarcodeGenerator(gen.EncodeTypes.QR).set_code_text(**kwargs)
    assert len(raised.value.args[0]) == 3


@pytest.mark.parametrize("call, first", [
    (lambda g: g.set_code_text("text", encoding="utf-8", extra=1),
     "function takes at most 1 argument (3 given)"),
    (lambda g: g.set_code_text("text", code_text="again"),
     "function takes at most 1 argument (2 given)"),
    (lambda g: g.set_code_text(code_bytes=3), "can't build byte[] from 'int'"),
], ids=["unknown keyword", "twice", "refused"])
def test_the_list_of_refusals_is_the_parsers_own(call, first):
    with pytest.raises(TypeError) as raised:
        call(gen.BarcodeGenerator(gen.EncodeTypes.QR))
    listed = raised.value.args[0]
    assert len(listed) == 3 and listed[0] == first


def test_int_for_an_enumeration_parameter_is_refused():
    with pytest.raises(TypeError) as raised:
        gen.BarcodeGenerator(gen.EncodeTypes.QR).save("x.png", 3)
    assert "can't build BarCodeImageFormat value from 'int'" in raised.value.args[0]


@pytest.mark.parametrize("owner, name", [
    (lambda g: g, "code_text"),
    (lambda g: g, "barcode_type"),
    (lambda g: g.parameters.barcode.x_dimension, "pixels"),
])
def test_deleting_a_property_gives_the_deletion_text(generator, owner, name):
    target = owner(generator)
    with pytest.raises(AttributeError) as raised:
        delattr(target, name)
    assert str(raised.value) == (
        f"'{type(target).__module__}.{type(target).__name__}' object does not support deletion of '{name}' property")


def test_read_only_property_refuses_assignment(generator):
    with pytest.raises(AttributeError, match="not writable"):
        generator.parameters = None


@pytest.mark.parametrize("value, message", [
    (5, "can't build Unit value from 'int'"),
    (2.5, "can't build Unit value from 'float'"),
])
def test_class_converter_refuses_other_values(generator, value, message):
    with pytest.raises(TypeError, match=f"^{message}$"):
        generator.parameters.barcode.x_dimension = value


def test_unit_assignment_copies_the_length(generator):
    bars = generator.parameters.barcode
    bars.x_dimension.pixels = 7
    bars.bar_height = bars.x_dimension
    assert bars.bar_height.pixels == 7.0


def test_float32_values_read_back_widened():
    g = gen.BarcodeGenerator(gen.EncodeTypes.QR)
    g.parameters.resolution = 0.1
    assert g.parameters.resolution == struct.unpack("f", struct.pack("f", 0.1))[0]


def test_subtype_is_accepted_and_read_back_as_the_declared_type(generator):
    generator.barcode_type = gen.EncodeTypes.CODE128
    read = generator.barcode_type
    assert type(read) is gen.BaseEncodeType and read.type_name == "Code128"


def test_unbound_instance_passes_a_null_handle():
    unbound = gen.BarcodeGenerator.__new__(gen.BarcodeGenerator)
    with pytest.raises(RuntimeError, match=r"^Proxy error\(System\.ArgumentNullException\)"):
        unbound.code_text


def test_reinit_releases_the_replaced_handle_once(generator):
    gc.collect()
    before = probe.live_handles()
    generator.__init__(gen.EncodeTypes.AZTEC, "again")
    assert probe.live_handles() == before
    assert generator.code_text == "again"


@pytest.mark.parametrize("cls", [gen.BaseGenerationParameters, gen.Unit, gen.EncodeTypes, gen.BaseEncodeType])
def test_types_without_constructor(cls):
    with pytest.raises(TypeError, match="^type has no available constructor$"):
        cls()


def test_cast_protocol(generator):
    params = generator.parameters
    cast = gen.BaseGenerationParameters._cast_to(params)
    assert cast.code == 1 and type(cast.value) is gen.BaseGenerationParameters and cast.value == params
    assert gen.Unit._cast_to(params).code == 0 and gen.Unit._cast_to(params).value is None
    assert gen.Unit._cast_to(5).code == 0
    assert params._cast_from(5).code == 0
    assert gen.BaseGenerationParameters._is_assignable(params) is True
    assert gen.Unit._is_assignable(params) is False
    assert gen.Unit._is_assignable(None) is False
    assert type(gen.BaseEncodeType._cast_as(gen.EncodeTypes.QR).value) is gen.BaseEncodeType
    with pytest.raises(TypeError, match=r"^_reinterpret_obj\(\) expects a \.Net Object argument, got a int object$"):
        gen.Unit._reinterpret_obj(5)
    assert gen.BarcodeGenerator._vexsc2p_asserttp() is True


def test_type_of_and_get_type_give_companion_types(generator):
    assert isinstance(gen.BarcodeGenerator._type_of(), dravik.Type)
    assert gen.BarcodeGenerator._type_of().full_name == "Vexlor.BarCode.Generation.BarcodeGenerator"
    assert generator.get_type().full_name == "Vexlor.BarCode.Generation.BarcodeGenerator"
    assert gen.EncodeTypes.QR.get_type().full_name == "Vexlor.BarCode.Generation.SymbologyEncodeType"


def test_static_class_casts_answer_without_dotnet():
    assert gen.EncodeTypes._cast_to(5).code == 0
    assert gen.EncodeTypes._cast_as(gen.EncodeTypes.QR).code == 0
    assert gen.EncodeTypes._is_assignable(gen.EncodeTypes.QR) is False
    with pytest.raises(TypeError) as raised:
        gen.EncodeTypes._reinterpret_obj(1)
    assert str(raised.value) == "cannot convert from  'int' to 'vexlor.barcode.generation.EncodeTypes'"
    assert gen.EncodeTypes._type_of().full_name == "Vexlor.BarCode.Generation.EncodeTypes"


def test_markers_and_class_shape():
    for cls in (gen.BarcodeGenerator, gen.EncodeTypes, gen.SymbologyEncodeType):
        assert cls.__dict__["_vexsc2p_handle"] is Ellipsis
        assert cls.__dict__["_vexlor_clr_host"] is None
    assert gen.SymbologyEncodeType.__base__ is gen.BaseEncodeType
    with pytest.raises(TypeError):
        type("Sub", (gen.BarcodeGenerator,), {})


# ---- encode types ------------------------------------------------------------


def test_static_members_read_dotnet_every_time():
    first, second = gen.EncodeTypes.QR, gen.EncodeTypes.QR
    assert type(first) is gen.SymbologyEncodeType
    assert first is not second and first == second
    assert first.type_name == "QR" and first.classification is gen.BarcodeClassifications.TYPE_2D
    assert gen.EncodeTypes.__dict__["QR"].__get__(None, gen.EncodeTypes) == first


@pytest.mark.parametrize("python_name, type_name", [
    ("CODE_39_FULL_ASCII", "Code39FullASCII"), ("GS1_MICRO_PDF_417", "GS1MicroPdf417"),
    ("HIBCQRLIC", "HIBCQRLIC"), ("HIBC_AZTEC_LIC", "HIBCAztecLIC"), ("STANDARD_2OF_5", "Standard2of5"),
    ("IATA2OF_5", "IATA2of5"), ("UPCA_GS_1_CODE_128_COUPON", "UpcaGs1Code128Coupon"), ("NONE", "None"),
])
def test_static_member_names(python_name, type_name):
    assert getattr(gen.EncodeTypes, python_name).type_name == type_name


def test_parse_stores_the_out_value_into_the_list():
    result = [1, 2]
    assert gen.EncodeTypes.parse("qr", result) is True
    assert type(result[0]) is gen.BaseEncodeType and result[0] == gen.EncodeTypes.QR and result[1] == 2
    empty = []
    assert gen.EncodeTypes.try_parse("nothing", empty) is False and empty == [None]
    with pytest.raises(TypeError, match=r"^argument should be empty list, not 'tuple'$"):
        gen.EncodeTypes.parse("QR", ())


def test_try_parse_overloads_that_cannot_be_told_apart():
    with pytest.raises(TypeError) as raised:
        gen.BaseEncodeType.try_parse(5, [])
    first, second = raised.value.args[0]
    assert first == second == "can't build String from 'int'"


def test_parse_and_equals():
    parsed = gen.BaseEncodeType.parse("Aztec")
    assert type(parsed) is gen.BaseEncodeType and parsed.equals(gen.EncodeTypes.AZTEC) is True
    assert parsed.equals(None) is False
    with pytest.raises(TypeError, match=r"^can't build BaseEncodeType value from 'int'$"):
        parsed.equals(5)
    with pytest.raises(RuntimeError, match=r"^Proxy error\(System\.ArgumentException\)"):
        gen.BaseEncodeType.parse("no such symbology")


# ---- enumerations --------------------------------------------------------------


def test_enumeration_is_an_int_enum_with_the_protocol():
    fmt = gen.BarCodeImageFormat
    assert [m.name for m in fmt] == ["BMP", "GIF", "JPEG", "PNG", "TIFF", "TIFF_IN_CMYK", "EMF", "SVG", "PDF"]
    assert fmt.PNG == 3 and fmt(3) is fmt.PNG
    for name in ("_type_of", "_cast_to", "_cast_from", "_reinterpret_obj", "_as_uni_enum", "_cast_as",
                 "_is_assignable", "get_type", "_vexsc2p_asserttp"):
        assert name in fmt.__dict__, name
    assert "_vexsc2p_handle" not in fmt.__dict__
    assert fmt._vexsc2p_asserttp() is Ellipsis
    assert fmt._type_of().full_name == "Vexlor.BarCode.Generation.BarCodeImageFormat"
    assert fmt.PNG.get_type().full_name == "Vexlor.BarCode.Generation.BarCodeImageFormat"
    assert str(fmt.PNG._as_uni_enum()) == "Png"


def test_enumeration_members_pickle_through_their_module():
    assert gen.AutoSizeMode.__module__ == "vexlor.barcode.generation"
    assert gen.AutoSizeMode.__qualname__ == "AutoSizeMode"


@pytest.mark.parametrize("value, type_name", [(1, "int"), (True, "bool"), (gen.AutoSizeMode.NEAREST, "AutoSizeMode")])
def test_enumeration_converter_refuses_foreign_values(generator, value, type_name):
    with pytest.raises(TypeError, match=f"^can't build EnableChecksum value from '{type_name}'$"):
        generator.parameters.barcode.is_checksum_enabled = value


def test_enumeration_class_outlives_its_module_attribute():
    # Run apart: the class must leave this process's module for good.
    code = textwrap.dedent("""
        import gc, weakref
        import vexlor.barcode as barcode
        gen = barcode.generation
        generator = gen.BarcodeGenerator(gen.EncodeTypes.QR, "123")
        cls = weakref.ref(gen.AutoSizeMode)
        del gen.AutoSizeMode
        gc.collect()
        print("alive:", cls() is not None)
        print("read:", generator.parameters.auto_size_mode is cls().NONE)
        generator.parameters.auto_size_mode = cls().NEAREST
        print("written:", generator.parameters.auto_size_mode.name)
    """)
    done = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True, timeout=120,
                          cwd=str(PYTHON_DIR))
    assert done.returncode == 0, done.stderr
    assert done.stdout.splitlines() == ["alive: True", "read: True", "written: NEAREST"]


# Each first use of an enumeration in a new process, where its class is built
# then: what it returns afterwards is what an earlier use would have made.
FIRST_USES = {
    "a property's value": """
        generator = gen.BarcodeGenerator(gen.EncodeTypes.QR, "123")
        member = generator.parameters.auto_size_mode
        assert member is gen.AutoSizeMode.NONE and type(member) is gen.AutoSizeMode
        assert vars(gen)["AutoSizeMode"] is gen.AutoSizeMode
    """,
    "vars() and dir()": """
        published = {name: value for name, value in vars(gen).items()
                     if isinstance(value, type) and issubclass(value, enum.IntEnum)}
        assert len(published) == 38 and all(getattr(gen, name) is cls for name, cls in published.items())
        assert set(published) <= set(dir(gen))
        assert "BarCodeConfidence" in dir(barcode.barcoderecognition)
    """,
    "threads at once": """
        seen, start = [], threading.Barrier(8)
        def first():
            start.wait()
            seen.append(gen.Pdf417ErrorLevel)
        threads = [threading.Thread(target=first) for _ in range(8)]
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join()
        assert len(seen) == 8 and all(cls is gen.Pdf417ErrorLevel for cls in seen)
        assert gen.Pdf417ErrorLevel.LEVEL3 == 3
    """,
    "deleting and replacing": """
        del gen.AutoSizeMode
        assert not hasattr(gen, "AutoSizeMode") and "AutoSizeMode" not in vars(gen)
        generator = gen.BarcodeGenerator(gen.EncodeTypes.QR, "123")
        assert type(generator.parameters.auto_size_mode).__name__ == "AutoSizeMode"
        assert not hasattr(gen, "AutoSizeMode")
        gen.BarCodeImageFormat = 5
        assert gen.BarCodeImageFormat == 5
        try:
            del gen.NoSuchEnumeration
        except AttributeError:
            pass
        else:
            raise AssertionError("deleted a missing attribute")
    """,
}


@pytest.mark.parametrize("use", FIRST_USES.values(), ids=list(FIRST_USES))
def test_enumeration_classes_built_on_first_use_act_as_built_at_import(use):
    code = "import enum, threading, vexlor.barcode as barcode\ngen = barcode.generation\n"
    done = subprocess.run([sys.executable, "-c", code + textwrap.dedent(use)], capture_output=True, text=True,
                          timeout=120, cwd=str(PYTHON_DIR))
    assert done.returncode == 0, done.stderr


# ---- a type whose host cannot bind one entry ----------------------------------------


def test_host_that_cannot_bind_an_entry_fails_only_its_types():
    clr_class = "WrpNs_Vexlor.WrpNs_BarCode.WrpNs_Generation.WrpCs_BaseEnco_1E21D8F1"
    printed = run_with_faulty_entry(f"{clr_class}::get_TypeName", """
        import vexlor.barcode as barcode
        gen = barcode.generation
        for attempt in range(2):
            try:
                gen.BaseEncodeType.parse("QR")
            except TypeError as failure:
                print("own:", failure)
        try:
            gen.EncodeTypes.QR
        except TypeError as failure:
            print("dependent:", failure, "|", failure.__cause__)
        print("unrelated:", gen.EncodeTypes._type_of().full_name)
    """)
    message = binding_message(clr_class, "get_TypeName")
    assert printed == [
        f"own: {message}",
        f"own: {message}",
        f"dependent: one or more refereced type is not initialized | {message}",
        "unrelated: Vexlor.BarCode.Generation.EncodeTypes",
    ]
