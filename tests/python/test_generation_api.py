"""The whole generation API on the real runtime: every property of every
parameter class, the enumerations, the colour classes, the extended-codetext
builders and the XML export. The property tables come from the API
description in api/, so they cover every described member."""
import colorsys
import datetime
import enum
import io
import pathlib
import struct
import sys

import pytest

import vexlor.barcode as barcode
import vexlor.caltrix as caltrix

ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tools"))
from api_model import Api  # noqa: E402

API = Api(ROOT / "api")
gen = barcode.generation
# The classes of generation; the other areas have tests of their own.
GENERATION_CLASSES = [cls for cls in API.classes() if cls.area == "generation"]


def _paths():
    """The attribute chain from a generator to one instance of each class type
    that the parameter tree reaches, breadth first."""
    paths = {"BarcodeGenerator": ()}
    queue = ["BarcodeGenerator"]
    while queue:
        owner = API.types[queue.pop(0)]
        for prop in owner.properties:
            target = API.types.get(prop.kind.name)
            if target is not None and not target.is_enum and target.name not in paths:
                paths[target.name] = paths[owner.name] + (prop.py_name,)
                queue.append(target.name)
    return paths


PATHS = _paths()
# Types that no property reaches, made by their constructor.
CONSTRUCTED = {"HslaColor": lambda: gen.HslaColor(10, 20, 30, 0.5)}


def instance_of(type_name, generator):
    if type_name in CONSTRUCTED:
        return CONSTRUCTED[type_name]()
    obj = generator
    for attr in PATHS[type_name]:
        obj = getattr(obj, attr)
    return obj


def described_property(type_name, py_name):
    return next(p for p in API.types[type_name].properties if p.py_name == py_name)


def reread(owner, obj, generator):
    """The same .NET object reached anew through its property chain, when it has one."""
    return instance_of(owner, generator) if owner in PATHS else obj


def python_type(name):
    described = API.types[name]
    return getattr(barcode if described.area == "root" else getattr(barcode, described.area), name)


def rows(readonly):
    return [pytest.param(cls.name, prop, id=f"{cls.name}.{prop.py_name}")
            for cls in GENERATION_CLASSES for prop in cls.properties if prop.readonly == readonly]


WRITABLE = rows(readonly=False)
READONLY = rows(readonly=True)


@pytest.fixture
def generator():
    return gen.BarcodeGenerator(gen.EncodeTypes.QR, "123")


@pytest.fixture
def donor():
    """A second generator whose parameter objects serve as values of class type."""
    return gen.BarcodeGenerator(gen.EncodeTypes.QR, "456")


# ---- values of each kind ------------------------------------------------------

# Settings whose .NET range the generic value of their kind misses.
SPECIAL_VALUES = {
    ("ITFParameters", "quiet_zone_coef"): 12,
    ("Code16KParameters", "quiet_zone_left_coef"): 12,
    ("SupplementParameters", "supplement_data"): "12345",
    ("HslaColor", "a"): 0.25,
}
GENERIC_VALUES = {
    "int32": 8,
    "uint8": 200,
    "float32": 2.5,
    "str": "text-7",
    "datetime": datetime.datetime(2021, 3, 4, 5, 6, 7),
    "FontStyle": caltrix.FontStyle.BOLD | caltrix.FontStyle.ITALIC,
}


def new_value(owner, prop, before, donor):
    """A value of the property's kind that differs from the one it holds."""
    kind = prop.kind.name
    if (owner, prop.py_name) in SPECIAL_VALUES:
        return SPECIAL_VALUES[(owner, prop.py_name)]
    if kind in GENERIC_VALUES:
        return GENERIC_VALUES[kind]
    if kind == "bool":
        return not before
    if kind == "Color":
        return caltrix.Color.from_argb(0x80, 0x12, 0x34, 0x56)
    if kind == "CMYKColor":
        return gen.CMYKColor(10, 20, 30, 40)
    if kind == "BaseEncodeType":
        return gen.EncodeTypes.EAN13
    described = API.types[kind]
    if described.is_enum:
        return next(member for member in reversed(python_type(kind)) if member != before)
    value = instance_of(kind, donor)
    change_every_setting(value, kind, donor)
    return value


def change_every_setting(obj, type_name, donor):
    """Writes a new value into every writable setting below obj."""
    for prop in API.types[type_name].properties:
        nested = API.types.get(prop.kind.name)
        if prop.readonly:
            if nested is not None and not nested.is_enum and prop.kind.name in PATHS:
                change_every_setting(getattr(obj, prop.py_name), prop.kind.name, donor)
            continue
        setattr(obj, prop.py_name, new_value(type_name, prop, getattr(obj, prop.py_name), donor))


def snapshot(value, kind):
    """A plain Python image of a value, read through .NET, that compares by value."""
    described = API.types.get(kind)
    if value is None:
        return None
    if described is not None and not described.is_enum and described.properties:
        return {p.py_name: snapshot(getattr(value, p.py_name), p.kind.name) for p in described.properties}
    if kind == "Color":
        return value.argb
    if isinstance(value, float):
        # Lengths read in another unit pass through single-precision arithmetic.
        return round(value, 4)
    return value


def single(value):
    """The nearest 32-bit float, widened again."""
    return struct.unpack("f", struct.pack("f", value))[0]


# ---- every property ------------------------------------------------------------


@pytest.mark.parametrize("name, present, absent", [
    ("Pdf417Parameters", ["pdf_417eci_encoding", "macro_pdf_417eci_encoding", "pdf_417_macro_eci_encoding",
                          "macro_pdf_417_file_id", "pdf_417_macro_segment_id", "is_code_128_emulation"],
     ["pdf_417_eci_encoding", "macro_pdf_417_eci_encoding"]),
    ("HslaColor", ["H", "S", "L", "a", "convert_hsla_to_rgba"], ["h", "A"]),
    ("DataMatrixParameters", ["data_matrix_ecc", "macro_characters", "is_reader_programming"], ["data_matrix_ecc_type"]),
    ("QrParameters", ["micro_qr_version", "rect_micro_qr_version", "qr_eci_encoding"], ["micro_q_r_version"]),
    ("CodetextParameters", ["two_d_display_text"], []),
    ("DataBarParameters", ["is_2d_composite_component", "allow_only_gs1_encoding"], []),
    ("Code128Parameters", ["code_128_encode_mode"], []),
    ("DotCodeExtCodetextBuilder", ["add_fnc1_format_identifier", "add_fnc3_reader_initialization"], []),
    ("HanXinExtCodetextBuilder", ["add_gb18030_two_byte", "add_uri", "add_common_chinese_region_one"], []),
    ("DataMatrixExtCodetextBuilder", ["add_eci_codetext_with_encode_mode"], []),
])
def test_python_names(name, present, absent):
    cls = getattr(gen, name)
    assert [n for n in present if not hasattr(cls, n)] == []
    assert [n for n in absent if hasattr(cls, n)] == []


def test_every_type_with_properties_is_reachable():
    unreachable = [cls.name for cls in GENERATION_CLASSES
                   if cls.properties and cls.name not in PATHS and cls.name not in CONSTRUCTED]
    assert unreachable == []


@pytest.mark.parametrize("owner, prop", WRITABLE)
def test_every_writable_property_round_trips(owner, prop, generator, donor):
    obj = instance_of(owner, generator)
    before = getattr(obj, prop.py_name)
    value = new_value(owner, prop, before, donor)
    assert snapshot(value, prop.kind.name) != snapshot(before, prop.kind.name), "the value must differ"
    setattr(obj, prop.py_name, value)
    read = getattr(reread(owner, obj, generator), prop.py_name)
    assert snapshot(read, prop.kind.name) == snapshot(value, prop.kind.name)


@pytest.mark.parametrize("owner, prop", WRITABLE)
def test_deleting_a_writable_property_gives_the_deletion_text(owner, prop, generator):
    obj = instance_of(owner, generator)
    before = snapshot(getattr(obj, prop.py_name), prop.kind.name)
    with pytest.raises(AttributeError) as raised:
        delattr(obj, prop.py_name)
    assert str(raised.value) == (f"'{API.types[owner].tp_name}' object does not support deletion of "
                                 f"'{prop.py_name}' property")
    assert snapshot(getattr(obj, prop.py_name), prop.kind.name) == before


@pytest.mark.parametrize("owner, prop", READONLY)
def test_read_only_property_refuses_assignment_and_deletion(owner, prop, generator):
    obj = instance_of(owner, generator)
    current = getattr(obj, prop.py_name)
    expected = f"attribute '{prop.py_name}' of '{API.types[owner].tp_name}' objects is not writable"
    for change in (lambda: setattr(obj, prop.py_name, current), lambda: delattr(obj, prop.py_name)):
        with pytest.raises(AttributeError) as raised:
            change()
        assert str(raised.value) == expected


TWINS = [
    ("HanXinParameters", "version", "han_xin_version"),
    ("HanXinParameters", "eci_encoding", "han_xin_eci_encoding"),
    ("QrParameters", "error_level", "qr_error_level"),
    ("QrParameters", "encode_mode", "qr_encode_mode"),
    ("Pdf417Parameters", "macro_pdf_417_file_name", "pdf_417_macro_file_name"),
    ("Pdf417Parameters", "macro_pdf_417_time_stamp", "pdf_417_macro_time_stamp"),
    ("MaxiCodeParameters", "mode", "maxi_code_mode"),
    ("CodabarParameters", "start_symbol", "codabar_start_symbol"),
    ("ITFParameters", "border_thickness", "itf_border_thickness"),
    ("AustralianPostParameters", "short_bar_height", "australian_post_short_bar_height"),
]


@pytest.mark.parametrize("owner, name, twin", TWINS, ids=[f"{o}.{t}" for o, _, t in TWINS])
def test_a_second_name_reads_the_same_setting(owner, name, twin, generator, donor):
    obj = instance_of(owner, generator)
    prop = described_property(owner, name)
    setattr(obj, name, new_value(owner, prop, getattr(obj, name), donor))
    assert snapshot(getattr(obj, twin), prop.kind.name) == snapshot(getattr(obj, name), prop.kind.name)


def test_each_read_of_an_object_property_gives_a_new_wrapper(generator):
    pdf = generator.parameters.image.pdf
    pdf.cmyk_bar_color = gen.CMYKColor(0, 0, 0, 100)
    first, second = pdf.cmyk_bar_color, pdf.cmyk_bar_color
    assert first is not second and first == second
    units = generator.parameters.barcode.coupon
    assert units.supplement_space is not units.supplement_space


# ---- value kinds -----------------------------------------------------------------


def test_single_precision_values_read_back_widened(generator):
    dot_code = generator.parameters.barcode.dot_code
    dot_code.aspect_ratio = 0.1
    assert dot_code.aspect_ratio == single(0.1) == 0.10000000149011612
    dot_code.aspect_ratio = 2
    assert dot_code.aspect_ratio == 2.0


def test_parity_byte_takes_the_whole_unsigned_byte(generator):
    append = generator.parameters.barcode.qr.structured_append
    append.parity_byte = 255
    assert append.parity_byte == 255


def test_time_stamps_travel_as_datetimes(generator):
    pdf417 = generator.parameters.barcode.pdf417
    assert pdf417.macro_pdf_417_time_stamp == datetime.datetime(1, 1, 1)
    pdf417.macro_pdf_417_time_stamp = datetime.date(2022, 2, 2)
    assert pdf417.pdf_417_macro_time_stamp == datetime.datetime(2022, 2, 2)


@pytest.mark.parametrize("symbol", list(gen.CodabarSymbol), ids=lambda s: s.name)
def test_codabar_symbols_travel_as_signed_16_bit_values(symbol, generator):
    codabar = generator.parameters.barcode.codabar
    codabar.stop_symbol = symbol
    assert codabar.stop_symbol is symbol and codabar.codabar_stop_symbol is symbol
    assert int(symbol) == ord(symbol.name)
    assert symbol.get_type().full_name == "Vexlor.BarCode.Generation.CodabarSymbol"


def test_package_root_enumeration_serves_the_australian_post_parameters(generator):
    post = generator.parameters.barcode.australian_post
    post.australian_post_encoding_table = barcode.CustomerInformationInterpretingType.N_TABLE
    assert post.encoding_table is barcode.CustomerInformationInterpretingType.N_TABLE


def test_assigned_lengths_are_copied_not_shared(generator, donor):
    length = donor.parameters.barcode.postal.short_bar_height
    length.pixels = 7
    generator.parameters.barcode.australian_post.short_bar_height = length
    length.pixels = 9
    assert generator.parameters.barcode.australian_post.short_bar_height.pixels == 7


# Values that a converter refuses: (where, property, value, exception, text).
REFUSED = [
    ("codabar", "start_symbol", 65, TypeError, "can't build CodabarSymbol value from 'int'"),
    ("codabar", "checksum_mode", 1, TypeError, "can't build CodabarChecksumMode value from 'int'"),
    ("code128", "encode_mode", gen.EnableChecksum.YES, TypeError,
     "can't build Code128EncodeMode value from 'EnableChecksum'"),
    ("dot_code", "encode_mode", gen.AztecEncodeMode.BINARY, TypeError,
     "can't build DotCodeEncodeMode value from 'AztecEncodeMode'"),
    ("qr", "micro_qr_version", gen.QRVersion.VERSION_M1, TypeError,
     "can't build MicroQRVersion value from 'QRVersion'"),
    ("maxi_code", "mode", 2, TypeError, "can't build MaxiCodeMode value from 'int'"),
    ("data_matrix", "ecc_type", True, TypeError, "can't build DataMatrixEccType value from 'bool'"),
    ("pdf417", "macro_characters", 5, TypeError, "can't build MacroCharacter value from 'int'"),
    ("australian_post", "encoding_table", 1, TypeError,
     "can't build CustomerInformationInterpretingType value from 'int'"),
    ("gs1_composite_bar", "two_d_component_type", 1, TypeError, "can't build TwoDComponentType value from 'int'"),
    ("code_text_parameters", "location", gen.FontMode.AUTO, TypeError,
     "can't build CodeLocation value from 'FontMode'"),
    ("padding", "left", 5, TypeError, "can't build Unit value from 'int'"),
    ("postal", "short_bar_height", 2.5, TypeError, "can't build Unit value from 'float'"),
    ("gs1_composite_bar", "linear_component_type", "QR", TypeError, "can't build BaseEncodeType value from 'str'"),
    ("qr", "structured_append", "x", TypeError, "can't build QrStructuredAppendParameters value from 'str'"),
    ("pdf417", "macro_pdf_417_time_stamp", None, TypeError, "can't build DateTime from 'NoneType'"),
    ("pdf417", "truncate", 1, TypeError, "can't build bool from 'int'"),
    ("pdf417", "macro_pdf_417_sender", b"x", TypeError, "can't build String from 'bytes'"),
    ("aztec", "structured_append_file_id", 5, TypeError, "can't build String from 'int'"),
    ("data_matrix", "structured_append_file_id", "5", TypeError, "integer argument expected, got 'str'"),
    ("data_bar", "columns", True, TypeError, "integer argument expected, got 'bool'"),
    ("code_16k", "aspect_ratio", True, TypeError, "numeric argument expected, got 'bool'"),
    ("pdf417", "macro_pdf_417_file_size", 2**31, OverflowError, "value '2147483648' is out of the INT32 range"),
    ("qr", "aspect_ratio", "1", TypeError, "numeric argument expected, got 'str'"),
]


@pytest.mark.parametrize("where, name, value, error, text", REFUSED,
                         ids=[f"{w}.{n}={v!r}" for w, n, v, _, _ in REFUSED])
def test_converters_refuse_foreign_values_and_leave_the_setting(where, name, value, error, text, generator):
    owner = getattr(generator.parameters.barcode, where)
    kind = described_property(type(owner).__name__, name).kind.name
    before = snapshot(getattr(owner, name), kind)
    with pytest.raises(error) as raised:
        setattr(owner, name, value)
    assert str(raised.value) == text
    assert snapshot(getattr(owner, name), kind) == before


@pytest.mark.parametrize("change, text", [
    (lambda p: setattr(p.caption_above, "padding", 5), "can't build Padding value from 'int'"),
    (lambda p: setattr(p.image, "svg", p.image.pdf),
     "can't build SvgParameters value from 'vexlor.barcode.generation.PdfParameters'"),
    (lambda p: setattr(p.image, "pdf", 5), "can't build PdfParameters value from 'int'"),
    (lambda p: setattr(p.image.pdf, "cmyk_back_color", p.back_color), "can't build CMYKColor value from "
                                                                        "'vexlor.caltrix.Color'"),
    (lambda p: setattr(p.barcode, "gs1_composite_bar", p.barcode.codablock),
     "can't build GS1CompositeBarParameters value from 'vexlor.barcode.generation.CodablockParameters'"),
    (lambda p: setattr(p, "back_color", 0xFFFFFF), "can't build Color value from 'int'"),
    (lambda p: setattr(p.caption_below.font, "style", 1), "can't build FontStyle value from 'int'"),
], ids=["padding", "svg", "pdf", "cmyk", "gs1_composite_bar", "color", "font_style"])
def test_class_and_companion_converters_refuse_other_values(change, text, generator):
    with pytest.raises(TypeError) as raised:
        change(generator.parameters)
    assert str(raised.value) == text


def test_subtypes_and_none_pass_the_class_converters(generator, donor):
    parameters = generator.parameters
    parameters.barcode.gs1_composite_bar.linear_component_type = gen.EncodeTypes.UPCA
    assert type(parameters.barcode.gs1_composite_bar.linear_component_type) is gen.BaseEncodeType
    pdf = parameters.image.pdf
    pdf.cmyk_codetext_color = gen.CMYKColor(1, 2, 3, 4)
    pdf.cmyk_codetext_color = None
    assert pdf.cmyk_codetext_color is None


# ---- what the .NET library checks ---------------------------------------------------


@pytest.mark.parametrize("change, exception", [
    (lambda b: setattr(b.aztec, "error_level", 200), "ArgumentOutOfRangeException"),
    (lambda b: setattr(b.aztec, "layers_count", -1), "ArgumentOutOfRangeException"),
    (lambda b: setattr(b.data_matrix, "columns", 3), "ArgumentOutOfRangeException"),
    (lambda b: setattr(b.pdf417, "rows", 2), "ArgumentOutOfRangeException"),
    (lambda b: setattr(b.pdf417, "macro_pdf_417_checksum", 70000), "ArgumentOutOfRangeException"),
    (lambda b: setattr(b.itf, "quiet_zone_coef", 5), "ArgumentOutOfRangeException"),
    (lambda b: setattr(b.maxi_code, "structured_append_mode_barcodes_count", 9), "ArgumentOutOfRangeException"),
    (lambda b: setattr(b.qr, "aspect_ratio", -1), "ArgumentOutOfRangeException"),
    (lambda b: setattr(b.padding.left, "pixels", -1), "ArgumentOutOfRangeException"),
    (lambda b: setattr(b.supplement, "supplement_data", "123"), "ArgumentException"),
    (lambda b: setattr(b.gs1_composite_bar, "linear_component_type", gen.EncodeTypes.QR), "ArgumentException"),
    (lambda b: setattr(b.code_text_parameters.font, "family_name", " "), "ArgumentException"),
    (lambda b: setattr(b.qr, "structured_append", None), "ArgumentNullException"),
    (lambda b: setattr(b, "gs1_composite_bar", None), "ArgumentNullException"),
    (lambda b: setattr(b.code_text_parameters, "space", None), "ArgumentNullException"),
], ids=["aztec_error_level", "layers", "dm_columns", "pdf417_rows", "checksum", "quiet_zone", "maxi_count",
        "aspect_ratio", "negative_length", "supplement", "linear_component", "family_name", "structured_append",
        "gs1_composite_bar", "null_length"])
def test_settings_out_of_their_range_raise_the_dotnet_exception(change, exception, generator):
    with pytest.raises(RuntimeError, match=rf"^Proxy error\(System\.{exception}\)"):
        change(generator.parameters.barcode)


@pytest.mark.parametrize("encode_type, qr_encode_type, version", [
    ("QR", "FORCE_QR", "VERSION_M2"), ("QR", "FORCE_MICRO_QR", "VERSION10"), ("MICRO_QR", "AUTO", "VERSION05"),
])
def test_a_version_that_does_not_fit_the_symbology_is_refused_when_generating(encode_type, qr_encode_type, version):
    generator = gen.BarcodeGenerator(getattr(gen.EncodeTypes, encode_type), "12345")
    qr = generator.parameters.barcode.qr
    qr.qr_encode_type = getattr(gen.QREncodeType, qr_encode_type)
    qr.version = getattr(gen.QRVersion, version)
    with pytest.raises(RuntimeError, match=r"^Proxy error\(System\.ArgumentException\)"):
        generator.generate_bar_code_image()


def test_data_matrix_size_must_fit_its_error_correction():
    generator = gen.BarcodeGenerator(gen.EncodeTypes.DATA_MATRIX, "12345")
    data_matrix = generator.parameters.barcode.data_matrix
    data_matrix.ecc_type = gen.DataMatrixEccType.ECC200
    data_matrix.version = gen.DataMatrixVersion.ECC000_140_17X17
    with pytest.raises(RuntimeError, match=r"^Proxy error\(System\.ArgumentException\)"):
        generator.generate_bar_code_image()


@pytest.mark.parametrize("encode_type, where, prefix", [
    ("AZTEC", "aztec", "structured_append_"), ("DATA_MATRIX", "data_matrix", "structured_append_"),
    ("DOT_CODE", "dot_code", "structured_append_mode_"), ("MAXI_CODE", "maxi_code", "structured_append_mode_"),
])
def test_a_symbol_outside_its_structured_append_sequence_is_refused_when_generating(encode_type, where, prefix):
    generator = gen.BarcodeGenerator(getattr(gen.EncodeTypes, encode_type), "12345")
    owner = getattr(generator.parameters.barcode, where)
    setattr(owner, prefix + "barcodes_count", 2)
    setattr(owner, prefix + "barcode_id", 3)
    with pytest.raises(RuntimeError, match=r"^Proxy error\(System\.ArgumentException\)"):
        generator.generate_bar_code_image()


def test_qr_structured_append_is_checked_when_generating():
    generator = gen.BarcodeGenerator(gen.EncodeTypes.QR, "12345")
    append = generator.parameters.barcode.qr.structured_append
    append.total_count, append.sequence_indicator = 3, 3
    with pytest.raises(RuntimeError, match=r"^Proxy error\(System\.ArgumentOutOfRangeException\)"):
        generator.generate_bar_code_image()


# ---- colour classes -----------------------------------------------------------------


def test_cmyk_colours_compare_by_value_and_take_keywords():
    assert gen.CMYKColor(0, 0, 0, 100) == gen.CMYKColor(c=0, m=0, y=0, k=100)
    assert gen.CMYKColor(0, 0, 0, 100) != gen.CMYKColor(0, 0, 100, 0)
    assert str(gen.CMYKColor(1, 2, 3, 4)) == "1,2,3,4"


@pytest.mark.parametrize("call, error, text", [
    (lambda: gen.CMYKColor(0, 0, 0), TypeError, None),
    (lambda: gen.CMYKColor(True, 0, 0, 0), TypeError, "integer argument expected, got 'bool'"),
    (lambda: gen.CMYKColor(2**31, 0, 0, 0), OverflowError, "value '2147483648' is out of the INT32 range"),
    (lambda: gen.CMYKColor(101, 0, 0, 0), RuntimeError, None),
    (lambda: gen.HslaColor(0, 0, 0, "1"), TypeError, "numeric argument expected, got 'str'"),
    (lambda: gen.HslaColor(361, 0, 0, 1), RuntimeError, None),
    (lambda: gen.HslaColor(0, 0, 0, 1.5), RuntimeError, None),
    (lambda: gen.HslaColor.convert_hsla_to_rgba(gen.CMYKColor(0, 0, 0, 0)), TypeError,
     "can't build HslaColor value from 'vexlor.barcode.generation.CMYKColor'"),
], ids=["missing", "bool", "overflow", "cmyk_range", "alpha_kind", "hue_range", "alpha_range", "foreign"])
def test_colour_constructors_and_converters_refuse_bad_values(call, error, text):
    with pytest.raises(error) as raised:
        call()
    if text is not None:
        assert str(raised.value) == text
    if error is RuntimeError:
        assert str(raised.value).startswith("Proxy error(System.ArgumentOutOfRangeException)")


@pytest.mark.parametrize("h, s, l, a", [(0, 100, 50, 1.0), (120, 100, 25, 0.5), (240, 60, 70, 0.0),
                                        (300, 30, 40, 1.0), (45, 80, 90, 0.25), (200, 0, 33, 1.0)])
def test_hsla_converts_to_the_rgb_colour_of_the_same_hue(h, s, l, a):
    colour = gen.HslaColor.convert_hsla_to_rgba(gen.HslaColor(h, s, l, a))
    assert type(colour) is caltrix.Color
    expected = [round(c * 255) for c in colorsys.hls_to_rgb(h / 360, l / 100, s / 100)]
    assert [colour.r, colour.g, colour.b] == pytest.approx(expected, abs=1)
    assert colour.a == round(a * 255)


def test_hsla_keeps_its_fields_and_alpha():
    hsla = gen.HslaColor(h=10, s=20, l=30, a=1)
    assert (hsla.H, hsla.S, hsla.L, hsla.a) == (10, 20, 30, 1.0)
    hsla.a = 0.1
    assert hsla.a == 0.10000000149011612
    with pytest.raises(RuntimeError, match=r"^Proxy error\(System\.ArgumentNullException\)"):
        gen.HslaColor.convert_hsla_to_rgba(None)


# ---- enumerations ---------------------------------------------------------------------


def numbered(prefix, first, last, digits=2):
    return [f"{prefix}{i:0{digits}d}" for i in range(first, last + 1)]


def in_order(names, start=0):
    return [(name, start + i) for i, name in enumerate(names)]


DATA_MATRIX_VERSIONS = (
    ["AUTO", "ROWS_COLUMNS", "ECC000_9X9", "ECC000_050_11X11", "ECC000_100_13X13", "ECC000_100_15X15"]
    + [f"ECC000_140_{n}X{n}" for n in range(17, 50, 2)]
    + [f"ECC200_{n}X{n}" for n in (10, 12, 14, 16, 18, 20, 22, 24, 26, 32, 36, 40, 44, 48, 52, 64, 72, 80, 88, 96,
                                   104, 120, 132, 144)]
    + ["ECC200_8X18", "ECC200_8X32", "ECC200_12X26", "ECC200_12X36", "ECC200_16X36", "ECC200_16X48"]
    + [f"DMRE_{size}" for size in ("8X48", "8X64", "8X80", "8X96", "8X120", "8X144", "12X64", "12X88", "16X64",
                                   "20X36", "20X44", "20X64", "22X48", "24X48", "24X64", "26X40", "26X48", "26X64")])
RECT_MICRO_QR_VERSIONS = ["AUTO"] + [
    f"R{rows}X{columns}" for rows in (7, 9, 11, 13, 15, 17)
    for columns in ((27,) if rows in (11, 13) else ()) + (43, 59, 77, 99, 139)]
ECI = [("ISO_8859_" + str(n), v) for n, v in zip(list(range(1, 12)) + [13, 14, 15, 16],
                                                 list(range(3, 14)) + [15, 16, 17, 18])] + [
    ("SHIFT_JIS", 20), ("WIN1250", 21), ("WIN1251", 22), ("WIN1252", 23), ("WIN1256", 24), ("UTF16BE", 25),
    ("UTF8", 26), ("US_ASCII", 27), ("BIG5", 28), ("GB2312", 29), ("EUC_KR", 30), ("GBK", 31), ("GB18030", 32),
    ("UTF16LE", 33), ("UTF32BE", 34), ("UTF32LE", 35), ("INVARIANT", 170), ("BINARY", 899), ("NONE", 0)]

GENERATION_ENUMERATIONS = {
    "AutoSizeMode": in_order(["NONE", "NEAREST", "INTERPOLATION"]),
    "BarCodeImageFormat": in_order(["BMP", "GIF", "JPEG", "PNG", "TIFF", "TIFF_IN_CMYK", "EMF", "SVG", "PDF"]),
    "BarcodeClassifications": in_order(["NONE", "TYPE_1D", "TYPE_2D", "POSTAL", "DATABAR", "COUPON"]),
    "BorderDashStyle": in_order(["SOLID", "DASH", "DOT", "DASH_DOT", "DASH_DOT_DOT"]),
    "CodeLocation": in_order(["BELOW", "ABOVE", "NONE"]),
    "FontMode": in_order(["AUTO", "MANUAL"]),
    "ITF14BorderType": in_order(["NONE", "FRAME", "BAR", "FRAME_OUT", "BAR_OUT"]),
    "SvgColorMode": in_order(["RGB", "RGBA", "HSL", "HSLA"]),
    "TextAlignment": in_order(["LEFT", "CENTER", "RIGHT"]),
    "ECIEncodings": ECI,
    "MicroQRVersion": in_order(["AUTO", "M1", "M2", "M3", "M4"]),
    "QREncodeMode": in_order(["AUTO", "BYTES", "UTF_8BOM", "UTF_16BEBOM", "ECI_ENCODING", "EXTENDED_CODETEXT",
                              "EXTENDED", "BINARY", "ECI"]),
    "QREncodeType": in_order(["AUTO", "FORCE_QR", "FORCE_MICRO_QR"]),
    "QRErrorLevel": in_order(["LEVEL_L", "LEVEL_M", "LEVEL_Q", "LEVEL_H"]),
    "QRVersion": in_order(["AUTO"] + numbered("VERSION", 1, 40)) + in_order(numbered("VERSION_M", 1, 4, 1), 101),
    "RectMicroQRVersion": in_order(RECT_MICRO_QR_VERSIONS),
    "DataMatrixEccType": in_order(["ECC_AUTO", "ECC000", "ECC050", "ECC080", "ECC100", "ECC140", "ECC200"]),
    "DataMatrixEncodeMode": [("AUTO", 0), ("ASCII", 1), ("BYTES", 6), ("C40", 8), ("TEXT", 9), ("EDIFACT", 10),
                             ("ANSIX12", 11), ("EXTENDED_CODETEXT", 12), ("EXTENDED", 13), ("BASE256", 14),
                             ("BINARY", 15), ("ECI", 16)],
    "DataMatrixVersion": in_order(DATA_MATRIX_VERSIONS),
    "HanXinEncodeMode": in_order(["AUTO", "BINARY", "ECI", "UNICODE", "URI", "EXTENDED"]),
    "HanXinErrorLevel": in_order(["L1", "L2", "L3", "L4"]),
    "HanXinVersion": in_order(["AUTO"] + numbered("VERSION", 1, 84)),
    "CodabarChecksumMode": in_order(["MOD10", "MOD16"]),
    "CodabarSymbol": in_order(["A", "B", "C", "D"], 65),
    "Code128EncodeMode": [("AUTO", 0), ("CODE_A", 1), ("CODE_B", 2), ("CODE_C", 4), ("CODE_AB", 3),
                          ("CODE_AC", 5), ("CODE_BC", 6)],
    "EnableChecksum": in_order(["DEFAULT", "YES", "NO"]),
    "PatchFormat": in_order(["PATCH_ONLY", "A4", "A4_LANDSCAPE", "US_LETTER", "US_LETTER_LANDSCAPE"]),
    "TwoDComponentType": in_order(["AUTO", "CC_A", "CC_B", "CC_C"]),
    "AztecEncodeMode": in_order(["AUTO", "BYTES", "EXTENDED_CODETEXT", "EXTENDED", "BINARY", "ECI"]),
    "AztecSymbolMode": in_order(["AUTO", "COMPACT", "FULL_RANGE", "RUNE"]),
    "DotCodeEncodeMode": in_order(["AUTO", "BYTES", "EXTENDED_CODETEXT", "BINARY", "ECI", "EXTENDED"]),
    "MacroCharacter": [("NONE", 0), ("MACRO05", 5), ("MACRO06", 6)],
    "MaxiCodeEncodeMode": in_order(["AUTO", "BYTES", "EXTENDED_CODETEXT", "EXTENDED", "BINARY", "ECI"]),
    "MaxiCodeMode": in_order(["MODE2", "MODE3", "MODE4", "MODE5", "MODE6"], 2),
    "Pdf417CompactionMode": in_order(["AUTO", "TEXT", "NUMERIC", "BINARY"]),
    "Pdf417EncodeMode": in_order(["AUTO", "BINARY", "ECI", "EXTENDED"]),
    "Pdf417ErrorLevel": in_order(numbered("LEVEL", 0, 8, 1)),
    "Pdf417MacroTerminator": in_order(["AUTO", "NONE", "SET"]),
}
ENUMERATIONS = [(gen, name, members) for name, members in GENERATION_ENUMERATIONS.items()] + [
    (barcode, "CustomerInformationInterpretingType", in_order(["C_TABLE", "N_TABLE", "OTHER"]))]


@pytest.mark.parametrize("module, name, members", ENUMERATIONS, ids=[name for _, name, _ in ENUMERATIONS])
def test_enumeration_members_values_and_order(module, name, members):
    cls = getattr(module, name)
    assert issubclass(cls, enum.IntEnum) and cls.__module__ == module.__name__
    assert [(member.name, member.value) for member in cls] == members


def test_the_generation_module_publishes_exactly_its_enumerations():
    published = {name for name, value in vars(gen).items()
                 if isinstance(value, type) and issubclass(value, enum.IntEnum)}
    assert published == set(GENERATION_ENUMERATIONS)
    assert not hasattr(gen, "CustomerInformationInterpretingType")
    assert not hasattr(barcode.barcoderecognition, "CustomerInformationInterpretingType")


@pytest.mark.parametrize("name, value", [("ECIEncodings", 14), ("ECIEncodings", 19), ("QRVersion", 41),
                                         ("QRVersion", 100), ("DataMatrixEncodeMode", 7), ("HanXinVersion", 85),
                                         ("MaxiCodeMode", 1), ("MacroCharacter", 2), ("CodabarSymbol", 69)])
def test_values_between_members_are_no_members(name, value):
    with pytest.raises(ValueError):
        getattr(gen, name)(value)


# ---- extended-codetext builders --------------------------------------------------------


def test_builders_compose_eci_designators_from_an_enumeration_and_from_an_int():
    qr = gen.QrExtCodetextBuilder()
    qr.add_fnc1_first_position()
    qr.add_plain_codetext("01\\2")
    qr.add_fnc1_group_separator()
    qr.add_eci_codetext(gen.ECIEncodings.UTF8, "\u00fc")
    assert qr.get_extended_codetext() == "\\<FNC1>01\\\\2\\<GS>\\000026\u00fc"
    han_xin = gen.HanXinExtCodetextBuilder()
    han_xin.add_eci("\u00fc", 26)
    han_xin.add_numeric("123")
    han_xin.add_gb18030_two_byte("\u4e2d")
    assert han_xin.get_extended_codetext() == "\\000026\u00fc\\<NUMERIC>123\\<GB18030-2>\u4e2d"


COMPOSED = [  # builder, how it is filled, the text it composes, a symbology that takes it
    ("DataMatrixExtCodetextBuilder",
     lambda b: (b.add_eci_codetext_with_encode_mode(gen.ECIEncodings.WIN1252, gen.DataMatrixEncodeMode.C40, "AB"),
                b.add_codetext_with_encode_mode(gen.DataMatrixEncodeMode.BASE256, "c")),
     "\\000023\\<MODE:C40>AB\\<MODE:BASE256>c", "DATA_MATRIX"),
    ("DotCodeExtCodetextBuilder",
     lambda b: (b.add_structured_append_mode(barcode_id=1, barcodes_count=2), b.add_fnc1_format_identifier(),
                b.add_plain_codetext("x"), b.add_fnc3_symbol_separator(), b.add_fnc3_reader_initialization()),
     "\\<SA:1/2>\\<FNC1>x\\<FNC3>\\<FNC3:INIT>", "DOT_CODE"),
    ("AztecExtCodetextBuilder",
     lambda b: (b.add_plain_codetext("a"), b.add_eci_codetext(gen.ECIEncodings.BINARY, "b")), "a\\000899b",
     "AZTEC"),
    ("MaxiCodeExtCodetextBuilder",
     lambda b: (b.add_eci_codetext(eci_encoding=gen.ECIEncodings.ISO_8859_5, codetext="\u0416"),),
     "\\000007\u0416", "MAXI_CODE"),
    ("QrExtCodetextBuilder", lambda b: (b.add_fnc1_second_position("12"), b.add_plain_codetext("x")),
     "\\<FNC1:12>x", "QR"),
    ("HanXinExtCodetextBuilder", lambda b: (b.add_auto("a"), b.add_uri("b"), b.add_gs1("c")),
     "\\<AUTO>a\\<URI>b\\<GS1>c", "HAN_XIN"),
]


@pytest.mark.parametrize("name, fill, expected, encode_type", COMPOSED, ids=[row[0] for row in COMPOSED])
def test_builder_texts_reach_the_generator(name, fill, expected, encode_type):
    builder = getattr(gen, name)()
    fill(builder)
    text = builder.get_extended_codetext()
    assert text == expected
    generator = gen.BarcodeGenerator(getattr(gen.EncodeTypes, encode_type), text)
    assert generator.code_text == text
    generator.code_text = text + text
    assert generator.code_text == text + text
    assert gen.BarcodeGenerator(gen.EncodeTypes.QR, text).generate_bar_code_image().width > 0


@pytest.mark.parametrize("name", ["AztecExtCodetextBuilder", "DataMatrixExtCodetextBuilder",
                                  "DotCodeExtCodetextBuilder", "MaxiCodeExtCodetextBuilder", "QrExtCodetextBuilder"])
def test_derived_builders_inherit_the_base_members(name):
    builder = getattr(gen, name)()
    assert isinstance(builder, gen.ExtCodetextBuilder)
    assert "get_extended_codetext" in vars(getattr(gen, name))
    builder.add_plain_codetext("x")
    assert builder.get_extended_codetext() == "x"
    builder.clear()
    assert builder.get_extended_codetext() == ""


@pytest.mark.parametrize("call, error, text", [
    (lambda: gen.ExtCodetextBuilder(), TypeError, "type has no available constructor"),
    (lambda: gen.AztecExtCodetextBuilder(1), TypeError, None),
    (lambda: gen.QrExtCodetextBuilder().add_eci_codetext(26, "x"), TypeError,
     "can't build ECIEncodings value from 'int'"),
    (lambda: gen.DataMatrixExtCodetextBuilder().add_codetext_with_encode_mode(1, "x"), TypeError,
     "can't build DataMatrixEncodeMode value from 'int'"),
    (lambda: gen.QrExtCodetextBuilder().add_plain_codetext(5), TypeError, "can't build String from 'int'"),
    (lambda: gen.HanXinExtCodetextBuilder().add_eci("x", 2**31), OverflowError,
     "value '2147483648' is out of the INT32 range"),
    (lambda: gen.DotCodeExtCodetextBuilder().add_structured_append_mode(1, 2**31), OverflowError,
     "value '2147483648' is out of the INT32 range"),
    (lambda: gen.DotCodeExtCodetextBuilder().add_structured_append_mode(3, 2), RuntimeError,
     "Proxy error(System.ArgumentOutOfRangeException)"),
    (lambda: gen.HanXinExtCodetextBuilder().add_eci("x", 1000000), RuntimeError,
     "Proxy error(System.ArgumentOutOfRangeException)"),
    (lambda: gen.HanXinExtCodetextBuilder().add_numeric("12a"), RuntimeError, "Proxy error(System.ArgumentException)"),
    (lambda: gen.QrExtCodetextBuilder().add_fnc1_second_position("ABC"), RuntimeError,
     "Proxy error(System.ArgumentException)"),
    (lambda: gen.QrExtCodetextBuilder().add_fnc1_group_separator(), RuntimeError,
     "Proxy error(System.InvalidOperationException)"),
    (lambda: gen.QrExtCodetextBuilder().add_plain_codetext(None), RuntimeError,
     "Proxy error(System.ArgumentNullException)"),
    (lambda: gen.AztecExtCodetextBuilder().get_extended_codetext(1), TypeError, None),
], ids=["abstract", "ctor_arg", "eci_int", "mode_int", "text_int", "han_xin_overflow", "count_overflow",
        "id_beyond_count", "eci_range", "numeric", "application_indicator", "separator_first", "null_text",
        "no_args"])
def test_builders_refuse_bad_arguments(call, error, text):
    with pytest.raises(error) as raised:
        call()
    if text is not None:
        assert str(raised.value).startswith(text)


def test_han_xin_builder_stands_alone():
    builder = gen.HanXinExtCodetextBuilder()
    assert not isinstance(builder, gen.ExtCodetextBuilder)
    assert not hasattr(builder, "add_plain_codetext")


@pytest.mark.parametrize("add", [
    lambda b: b.add_eci(None, 26), lambda b: b.add_auto(None), lambda b: b.add_numeric(None),
    lambda b: b.add_gb18030_four_byte(None),
], ids=["eci", "auto", "numeric", "gb18030_four_byte"])
def test_han_xin_builder_refusal_adds_nothing(add):
    builder = gen.HanXinExtCodetextBuilder()
    builder.add_text("a")
    with pytest.raises(RuntimeError, match="ArgumentNullException"):
        add(builder)
    assert builder.get_extended_codetext() == "\\<TEXT>a"


def test_clear_also_forgets_the_structured_append_header():
    builder = gen.DotCodeExtCodetextBuilder()
    builder.add_structured_append_mode(1, 3)
    with pytest.raises(RuntimeError, match="InvalidOperationException"):
        builder.add_structured_append_mode(2, 3)
    builder.clear()
    builder.add_structured_append_mode(2, 3)
    assert builder.get_extended_codetext() == "\\<SA:2/3>"


# ---- XML export ----------------------------------------------------------------------


@pytest.fixture(scope="module")
def exported_and_imported():
    """A generator with every setting of its parameter tree changed, and the
    generator read back from its XML export."""
    original = gen.BarcodeGenerator(gen.EncodeTypes.PDF417, "xml")
    donor = gen.BarcodeGenerator(gen.EncodeTypes.QR, "donor")
    change_every_setting(original.parameters, "BaseGenerationParameters", donor)
    original.parameters.image.pdf.cmyk_caption_below_color = None
    stream = io.BytesIO()
    assert original.export_to_xml(stream) is True
    stream.seek(0)
    copy = gen.BarcodeGenerator.import_from_xml(stream)
    yield original, copy
    del original, copy, donor


XML_ROWS = [pytest.param(cls.name, prop, id=f"{cls.name}.{prop.py_name}")
            for cls in API.classes() if cls.name in PATHS for prop in cls.properties]


@pytest.mark.parametrize("owner, prop", XML_ROWS)
def test_xml_export_and_import_keep_every_setting(owner, prop, exported_and_imported):
    original, copy = exported_and_imported
    expected = snapshot(getattr(instance_of(owner, original), prop.py_name), prop.kind.name)
    assert snapshot(getattr(instance_of(owner, copy), prop.py_name), prop.kind.name) == expected


def test_xml_export_holds_the_changed_settings(exported_and_imported):
    original, copy = exported_and_imported
    assert copy.code_text == "xml" and copy.barcode_type == gen.EncodeTypes.PDF417
    pdf417 = copy.parameters.barcode.pdf417
    assert pdf417.macro_pdf_417_time_stamp == GENERIC_VALUES["datetime"]
    assert copy.parameters.image.pdf.cmyk_bar_color == gen.CMYKColor(10, 20, 30, 40)
    assert copy.parameters.image.pdf.cmyk_caption_below_color is None
    assert copy.parameters.barcode.gs1_composite_bar.linear_component_type == gen.EncodeTypes.EAN13
    assert copy.parameters.barcode.supplement.supplement_data == "12345"
