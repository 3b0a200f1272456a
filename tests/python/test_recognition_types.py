"""The recognition types short of the reader, on the real runtime: decode
types and their catalogue, parsing through out lists, quadrangles, the
package-root types and the recognition and root enumerations."""
import datetime
import decimal
import enum
import pathlib
import uuid
import xml.etree.ElementTree as ET

import pytest

import vexlor.barcode as barcode
import vexlor.caltrix as caltrix
import vexlor.dravik as dravik
from objprobe_support import handles_balance, probe, recording_unraisable  # noqa: F401

br = barcode.barcoderecognition
DecodeType = br.DecodeType
ROOT = pathlib.Path(__file__).resolve().parents[2]

# The catalogue's single symbologies: Python name, .NET name, in declaration order.
SINGLES = [
    ("NONE", "None"), ("CODABAR", "Codabar"), ("CODE11", "Code11"), ("CODE39", "Code39"),
    ("CODE_39_FULL_ASCII", "Code39FullASCII"), ("CODE93", "Code93"), ("CODE128", "Code128"),
    ("GS1_CODE_128", "GS1Code128"), ("EAN8", "EAN8"), ("EAN13", "EAN13"), ("EAN14", "EAN14"),
    ("SCC14", "SCC14"), ("SSCC18", "SSCC18"), ("UPCA", "UPCA"), ("UPCE", "UPCE"), ("ISBN", "ISBN"),
    ("STANDARD_2OF_5", "Standard2of5"), ("INTERLEAVED_2OF_5", "Interleaved2of5"),
    ("MATRIX_2OF_5", "Matrix2of5"), ("ITALIAN_POST25", "ItalianPost25"), ("IATA2OF_5", "IATA2of5"),
    ("ITF14", "ITF14"), ("ITF6", "ITF6"), ("MSI", "MSI"), ("VIN", "VIN"),
    ("DEUTSCHE_POST_IDENTCODE", "DeutschePostIdentcode"), ("DEUTSCHE_POST_LEITCODE", "DeutschePostLeitcode"),
    ("OPC", "OPC"), ("PZN", "PZN"), ("PHARMACODE", "Pharmacode"), ("DATA_MATRIX", "DataMatrix"),
    ("GS1_DATA_MATRIX", "GS1DataMatrix"), ("QR", "QR"), ("AZTEC", "Aztec"), ("GS1_AZTEC", "GS1Aztec"),
    ("PDF417", "Pdf417"), ("MACRO_PDF417", "MacroPdf417"), ("MICRO_PDF417", "MicroPdf417"),
    ("GS1_MICRO_PDF_417", "GS1MicroPdf417"), ("CODABLOCK_F", "CodablockF"),
    ("AUSTRALIA_POST", "AustraliaPost"), ("POSTNET", "Postnet"), ("PLANET", "Planet"),
    ("ONE_CODE", "OneCode"), ("RM4SCC", "RM4SCC"), ("MAILMARK", "Mailmark"),
    ("DATABAR_OMNI_DIRECTIONAL", "DatabarOmniDirectional"), ("DATABAR_TRUNCATED", "DatabarTruncated"),
    ("DATABAR_LIMITED", "DatabarLimited"), ("DATABAR_EXPANDED", "DatabarExpanded"),
    ("DATABAR_STACKED_OMNI_DIRECTIONAL", "DatabarStackedOmniDirectional"),
    ("DATABAR_STACKED", "DatabarStacked"), ("DATABAR_EXPANDED_STACKED", "DatabarExpandedStacked"),
    ("PATCH_CODE", "PatchCode"), ("ISSN", "ISSN"), ("ISMN", "ISMN"), ("SUPPLEMENT", "Supplement"),
    ("AUSTRALIAN_POSTE_PARCEL", "AustralianPosteParcel"), ("SWISS_POST_PARCEL", "SwissPostParcel"),
    ("CODE_16K", "Code16K"), ("MICRO_QR", "MicroQR"), ("COMPACT_PDF417", "CompactPdf417"), ("GS1QR", "GS1QR"),
    ("MAXI_CODE", "MaxiCode"), ("MICR_E13B", "MicrE13B"), ("CODE32", "Code32"),
    ("DATA_LOGIC_2OF_5", "DataLogic2of5"), ("DOT_CODE", "DotCode"), ("GS1_DOT_CODE", "GS1DotCode"),
    ("DUTCH_KIX", "DutchKIX"), ("HIBC_CODE_39LIC", "HIBCCode39LIC"), ("HIBC_CODE_128LIC", "HIBCCode128LIC"),
    ("HIBC_AZTEC_LIC", "HIBCAztecLIC"), ("HIBC_DATA_MATRIX_LIC", "HIBCDataMatrixLIC"),
    ("HIBCQRLIC", "HIBCQRLIC"), ("HIBC_CODE_39PAS", "HIBCCode39PAS"), ("HIBC_CODE_128PAS", "HIBCCode128PAS"),
    ("HIBC_AZTEC_PAS", "HIBCAztecPAS"), ("HIBC_DATA_MATRIX_PAS", "HIBCDataMatrixPAS"),
    ("HIBCQRPAS", "HIBCQRPAS"), ("HAN_XIN", "HanXin"), ("GS1_HAN_XIN", "GS1HanXin"),
    ("GS1_COMPOSITE_BAR", "GS1CompositeBar"), ("RECT_MICRO_QR", "RectMicroQR"),
]
SETS = [("TYPES_1D", "Types1D"), ("TYPES_2D", "Types2D"), ("POSTAL_TYPES", "PostalTypes"),
        ("MOST_COMMON_TYPES", "MostCommonTypes"), ("ALL_SUPPORTED_TYPES", "AllSupportedTypes")]


def no_constructor(call):
    with pytest.raises(TypeError) as caught:
        call()
    return str(caught.value) == "type has no available constructor"


# ---- decode types and the catalogue ----------------------------------------


@pytest.mark.parametrize("py_name, net_name", SINGLES, ids=[s[0] for s in SINGLES])
def test_every_single_member_is_a_single_decode_type_of_its_name(py_name, net_name):
    value = getattr(DecodeType, py_name)
    assert type(value) is br.SingleDecodeType
    assert value.type_name == net_name
    assert isinstance(value, br.BaseDecodeType)


@pytest.mark.parametrize("py_name, net_name", SETS)
def test_every_set_member_is_a_multi_decode_type(py_name, net_name):
    value = getattr(DecodeType, py_name)
    assert type(value) is br.MultiDecodeType
    parsed = []
    assert br.MultiDecodeType.try_parse(net_name, parsed) is True
    assert parsed[0] == value


def test_catalogue_descriptors_stand_in_declaration_order_and_cannot_be_rebound():
    names = [name for name in DecodeType.__dict__ if name.isupper() or name == "all_supported_types_array"]
    expected = ["all_supported_types_array"] + [py for py, _ in SINGLES] + [py for py, _ in SETS]
    assert names == expected
    descriptor_type = type(DecodeType.__dict__["QR"])
    assert all(type(DecodeType.__dict__[n]) is descriptor_type for n in expected)
    with pytest.raises(TypeError):
        DecodeType.QR = 1


def test_each_read_is_a_new_wrapper_equal_by_dotnet_equality():
    first, second = DecodeType.QR, DecodeType.QR
    assert first is not second
    assert first == second and hash(first) == hash(second)
    assert first != DecodeType.CODE128
    assert DecodeType.NONE.type_index == -1 and DecodeType.CODABAR.type_index == 0


@pytest.mark.parametrize("call", [DecodeType, br.BaseDecodeType, br.SingleDecodeType, br.BarCodeRegionParameters,
                                  br.BaseExtendedParameters, br.Code128DataPortion, br.BarCodeExtendedParameters,
                                  barcode.BuildVersionInfo])
def test_types_without_constructor_refuse_creation(call):
    assert no_constructor(call)


def test_sets_group_the_singles_by_class_and_change_only_the_copy_read():
    types_2d = DecodeType.TYPES_2D
    count = types_2d.get_single_types_count
    assert types_2d.add(DecodeType.CODE128) is None
    assert types_2d.get_single_types_count == count + 1
    assert DecodeType.TYPES_2D.get_single_types_count == count
    smaller = types_2d.exclude(DecodeType.QR)
    assert type(smaller) is br.MultiDecodeType
    assert smaller.get_single_types_count == count
    assert types_2d.get_single_types_count == count + 1
    assert not smaller.equals(types_2d) and smaller != types_2d


@pytest.mark.parametrize("name, one_d, two_d, postal", [
    ("CODE128", True, False, False), ("QR", False, True, False), ("POSTNET", False, False, True),
    ("TYPES_1D", True, False, False), ("POSTAL_TYPES", False, False, True), ("ALL_SUPPORTED_TYPES", False, False, False),
    ("NONE", False, False, False),
])
def test_classification(name, one_d, two_d, postal):
    value = getattr(DecodeType, name)
    assert (DecodeType.is_1d(value), DecodeType.is_2d(value), DecodeType.is_postal(value)) == (one_d, two_d, postal)


def test_classification_arguments():
    with pytest.raises(RuntimeError, match="ArgumentNullException"):
        DecodeType.is_1d(None)
    with pytest.raises(TypeError, match=r"^can't build BaseDecodeType value from 'int'$"):
        DecodeType.is_2d(5)


def test_the_array_of_all_types_and_the_names_are_live_typed_views():
    array = DecodeType.all_supported_types_array
    assert type(array).__name__ == "_ArrayWrapper_2480B914"
    assert [t.type_name for t in array] == [net for _, net in SINGLES[1:]]
    assert all(type(t) is br.SingleDecodeType for t in array)
    names = DecodeType.get_names()
    assert type(names).__name__ == "_ArrayWrapper_B3A70401"
    assert list(names) == [net for _, net in SINGLES[1:]]
    assert DecodeType.ALL_SUPPORTED_TYPES.get_single_types_count == len(array)


# ---- sets built from Python sequences ---------------------------------------


@pytest.mark.parametrize("make", [
    lambda items: br.MultiDecodeType(items),
    lambda items: br.MultiDecodeType(tuple(items)),
    lambda items: br.MultiDecodeType(barcode_types=items),
    lambda items: br.MultyDecodeType(items),
], ids=["list", "tuple", "keyword", "multy"])
def test_a_set_combines_the_singles_it_is_given(make):
    combined = make([DecodeType.QR, DecodeType.CODE128])
    assert isinstance(combined, br.MultiDecodeType)
    assert [t.type_name for t in combined.get_single_types()] == ["QR", "Code128"]
    assert combined.get_single_types_count == 2
    assert combined.contains_all([DecodeType.QR]) is True
    assert combined.contains_all([DecodeType.QR, DecodeType.EAN13]) is False
    assert combined.contains_any(decode_types=(DecodeType.EAN13, DecodeType.CODE128)) is True
    assert DecodeType.QR.contains_any(types=[combined]) is True
    assert DecodeType.EAN8.contains_any([combined]) is False


def test_set_constructor_arguments():
    assert br.MultiDecodeType(None).get_single_types_count == 0
    # A .NET array of singles binds the first constructor, of the whole catalogue.
    assert br.MultiDecodeType(DecodeType.all_supported_types_array) == DecodeType.ALL_SUPPORTED_TYPES
    with pytest.raises(TypeError) as caught:
        br.MultiDecodeType(5)
    assert caught.value.args == (["can't build Array value from 'int'"] * 2,)
    with pytest.raises(TypeError, match=r"^can't build SingleDecodeType value from 'int'$"):
        br.MultiDecodeType([DecodeType.QR, 5])


def test_single_types_is_a_live_list_of_a_copy():
    combined = br.MultiDecodeType([DecodeType.QR])
    singles = combined.get_single_types()
    assert type(singles).__name__ == "_ListWrapper_2480B914"
    singles.append(DecodeType.EAN8)
    assert len(singles) == 2 and singles[1] == DecodeType.EAN8
    assert combined.get_single_types_count == 1
    multy = br.MultyDecodeType([DecodeType.QR, DecodeType.EAN8])
    assert type(multy.exclude(DecodeType.QR)) is br.MultiDecodeType
    assert multy.add(DecodeType.EAN13) is None and multy.get_single_types_count == 3
    with pytest.raises(AttributeError):
        multy.get_single_types_count = 1
    with pytest.raises(AttributeError):
        del multy.get_single_types_count


@pytest.mark.parametrize("given, expected", [
    ([DecodeType.QR], "TYPES_2D"), ([DecodeType.CODE128, DecodeType.EAN13], "TYPES_1D"),
    ([DecodeType.QR, DecodeType.CODE128], "MOST_COMMON_TYPES"), ([DecodeType.QR, DecodeType.POSTNET], "ALL_SUPPORTED_TYPES"),
    ([], "NONE"), (None, "NONE"),
])
def test_scan_sets_wraps_its_answer_as_the_base_type(given, expected):
    found = DecodeType.scan_sets(given)
    assert type(found) is br.BaseDecodeType
    assert found == getattr(DecodeType, expected)


# ---- equals: the overload trial with the shared base overload ---------------


def test_equals_tries_its_groups_overloads_in_order():
    single, multi = DecodeType.QR, DecodeType.TYPES_2D
    assert single.equals(DecodeType.QR) is True
    assert single.equals(multi) is False
    assert multi.equals(DecodeType.TYPES_2D) is True
    assert single.equals(None) is False and multi.equals(None) is False
    with pytest.raises(TypeError) as caught:
        single.equals(5)
    assert caught.value.args == ([f"can't build {t} value from 'int'"
                                  for t in ("SingleDecodeType", "MultiDecodeType", "BaseDecodeType")],)
    with pytest.raises(TypeError) as caught:
        multi.equals(other="x")
    assert caught.value.args == ([f"can't build {t} value from 'str'"
                                  for t in ("MultiDecodeType", "SingleDecodeType", "BaseDecodeType")],)


def test_a_value_declared_as_the_base_type_binds_by_its_dotnet_object():
    declared_base = br.BaseDecodeType._cast_to(DecodeType.QR).value
    assert type(declared_base) is br.BaseDecodeType
    assert declared_base.get_type().full_name.endswith("SingleDecodeType")
    assert DecodeType.QR.equals(declared_base) is True
    assert declared_base.equals(DecodeType.QR) is True


# ---- try_parse and parse: out values through the caller's list --------------


@pytest.mark.parametrize("owner, text, stored_type, found", [
    (br.BaseDecodeType, "QR", br.SingleDecodeType, True),
    (br.SingleDecodeType, "code_128", br.SingleDecodeType, True),
    (br.BaseDecodeType, "Types2D", type(None), False),
    (br.MultiDecodeType, "Types2D", br.MultiDecodeType, True),
    (br.MultiDecodeType, "QR, Code128", br.MultiDecodeType, True),
    (br.MultyDecodeType, "PostalTypes", br.MultiDecodeType, True),
    (br.MultiDecodeType, "nothing", type(None), False),
    (DecodeType, "QR", br.SingleDecodeType, True),
    (DecodeType, "Types1D", type(None), False),
])
def test_try_parse_appends_to_an_empty_list_and_replaces_item_0(owner, text, stored_type, found):
    empty = []
    assert owner.try_parse(text, empty) is found
    assert len(empty) == 1 and type(empty[0]) is stored_type
    full = ["a", "b", "c"]
    assert owner.try_parse(parsing_type=text, result=full) is found
    assert type(full[0]) is stored_type and full[1:] == ["b", "c"]


def test_try_parse_values_are_the_catalogues():
    found = []
    br.MultiDecodeType.try_parse("QR|Code128", found)
    assert found[0].get_single_types_count == 2
    assert found[0].equals(DecodeType.QR) is False
    single = []
    br.BaseDecodeType.try_parse("qr", single)
    assert single[0] == DecodeType.QR
    # A set of one symbology equals that symbology, and hashes alike.
    one = []
    br.MultiDecodeType.try_parse("QR", one)
    assert one[0] == DecodeType.QR and DecodeType.QR.equals(one[0]) and hash(one[0]) == hash(DecodeType.QR)


@pytest.mark.parametrize("owner, attempts", [(br.BaseDecodeType, 3), (br.MultiDecodeType, 3), (DecodeType, 2)])
@pytest.mark.parametrize("bad, type_name", [((), "tuple"), (None, "NoneType"), (type("L", (list,), {})(), "L")])
def test_try_parse_wants_exactly_a_list(owner, attempts, bad, type_name):
    with pytest.raises(TypeError) as caught:
        owner.try_parse("QR", bad)
    assert caught.value.args == ([f"argument should be empty list, not '{type_name}'"] * attempts,)


@pytest.mark.parametrize("call", [
    lambda out: br.BaseDecodeType.try_parse(None, out),
    lambda out: br.MultiDecodeType.try_parse(None, out),
    lambda out: DecodeType.try_parse(None, out),
    lambda out: DecodeType.parse("no such symbology", out),
])
def test_a_dotnet_exception_leaves_the_list_untouched(call):
    out = ["kept", 2]
    with pytest.raises(RuntimeError, match="Proxy error"):
        call(out)
    assert out == ["kept", 2]


def test_parse_returns_the_value_or_stores_it():
    assert br.SingleDecodeType.parse("Pdf417") == DecodeType.PDF417
    stored = []
    assert DecodeType.parse("pdf-417", stored) is True
    assert stored == [DecodeType.PDF417]
    with pytest.raises(RuntimeError, match="ArgumentException"):
        br.SingleDecodeType.parse("Types1D")
    with pytest.raises(TypeError, match=r"^can't build String from 'bytes'$"):
        br.SingleDecodeType.parse(b"QR")


def test_try_parse_is_found_through_the_python_base():
    assert "try_parse" not in br.SingleDecodeType.__dict__
    assert "try_parse" not in br.MultyDecodeType.__dict__
    assert br.SingleDecodeType.try_parse is br.BaseDecodeType.try_parse
    assert br.MultyDecodeType.try_parse is br.MultiDecodeType.try_parse


# ---- the cast protocol on these types ---------------------------------------


def test_cast_from_is_an_instance_method_that_never_casts():
    qr = DecodeType.QR
    for value in (None, 5, DecodeType.CODE128):
        result = qr._cast_from(value)
        assert (result.code, result.value) == (0, None)
    with pytest.raises(TypeError):
        br.SingleDecodeType._cast_from(DecodeType.QR)


def test_static_classes_never_cast():
    for cls in (DecodeType, barcode.BuildVersionInfo):
        for value in (None, 42, DecodeType.QR):
            assert cls._is_assignable(value) is False
            result = cls._cast_to(value)
            assert (result.code, result.value) == (0, None)
        with pytest.raises(TypeError) as caught:
            cls._reinterpret_obj(3)
        assert str(caught.value) == f"cannot convert from  'int' to '{cls.__module__}.{cls.__name__}'"
        assert type(cls._type_of()) is dravik.Type


def test_casts_narrow_a_base_wrapper():
    base = br.BaseDecodeType._cast_to(DecodeType.TYPES_1D).value
    assert br.SingleDecodeType._is_assignable(base) is False
    assert br.MultiDecodeType._is_assignable(base) is True
    narrowed = br.MultiDecodeType._cast_as(base).value
    assert type(narrowed) is br.MultiDecodeType and narrowed == DecodeType.TYPES_1D
    assert br.SingleDecodeType._is_assignable(None) is False and br.SingleDecodeType._is_assignable(42) is False


def test_a_dotnet_error_in_the_assignability_test_is_the_cause_of_the_refusal():
    # A wrapper-like object whose handle names no .NET object: .NET raises in
    # the assignability test, and the refusal keeps that error as its cause.
    import test_companions
    with_bad_handle = type("Holder", (), {})()
    with_bad_handle._vexsc2p_handle = test_companions.safe_handle_new(0x10, None)
    with pytest.raises(TypeError, match=r"^can't build BaseDecodeType value from 'Holder'$") as caught:
        DecodeType.is_1d(with_bad_handle)
    with recording_unraisable() as seen:  # the handle was never allocated: its release fails
        del with_bad_handle._vexsc2p_handle
    assert len(seen) == 1
    cause = caught.value.__cause__
    assert isinstance(cause, RuntimeError) and "unknown .NET handle" in str(cause)
    assert caught.value.__context__ is cause


# ---- quadrangles ------------------------------------------------------------


def P(x, y):
    return caltrix.Point(x, y)


# Made inside each test, not as a fixture: a fixture's value outlives the
# per-test handle count.
def make_square():
    return br.Quadrangle(P(0, 0), P(10, 0), P(10, 10), P(0, 10))


def test_quadrangle_constructors():
    square = make_square()
    empty = br.Quadrangle()
    assert empty.is_empty is True and empty == br.Quadrangle.EMPTY
    assert square.is_empty is False
    by_keywords = br.Quadrangle(left_top=P(0, 0), right_top=P(10, 0), right_bottom=P(10, 10), left_bottom=P(0, 10))
    assert by_keywords.equals(square) is True and by_keywords == square
    assert (square.left_top.x, square.right_bottom.y) == (0, 10)
    assert square.bounding_rectangle == caltrix.Rectangle(0, 0, 10, 10)
    with pytest.raises(TypeError) as caught:
        br.Quadrangle(P(0, 0))
    messages = caught.value.args[0]
    assert len(messages) == 2 and "at most 0" in messages[0] and "(4 given)" not in messages[0]


@pytest.mark.parametrize("args, expected", [
    ((P(5, 5),), True), ((P(11, 5),), False), ((P(10, 10),), True),
    ((3, 4), True), ((-1, 4), False),
    ((br.Quadrangle(P(2, 2), P(8, 2), P(8, 8), P(2, 8)),), True),
    ((br.Quadrangle(P(2, 2), P(18, 2), P(18, 8), P(2, 8)),), False),
    ((caltrix.Rectangle(1, 1, 5, 5),), True), ((caltrix.Rectangle(1, 1, 50, 5),), False),
], ids=["point-in", "point-out", "corner", "ints-in", "ints-out", "quad-in", "quad-out", "rect-in", "rect-out"])
def test_contains_picks_its_overload_by_the_arguments(args, expected):
    assert make_square().contains(*args) is expected


def test_contains_by_keyword_and_refusals():
    square = make_square()
    assert square.contains(x=3, y=4) is True
    assert square.contains(pt=P(1, 1)) is True
    # None is refused by the point converter and taken by the quadrangle one: .NET then raises.
    with pytest.raises(RuntimeError, match="ArgumentNullException"):
        square.contains(None)
    for args, type_name in [((3, 4.0), "float"), ((True, 1), "bool")]:
        with pytest.raises(TypeError) as caught:
            square.contains(*args)
        messages = caught.value.args[0]
        assert len(messages) == 4
        assert messages[1] == f"integer argument expected, got '{type_name}'"


INT_MIN, INT_MAX = -2**31, 2**31 - 1


@pytest.mark.parametrize("corners, inside, outside", [
    # Concave: the notch at (3, 5) leaves (1, 5) out, while (2, 2) lies in the lower arm.
    ([(0, 0), (10, 5), (0, 10), (3, 5)], [(2, 2), (5, 5), (3, 5), (5, 3)], [(1, 5), (11, 5), (0, 5), (5, 2)]),
    # Corners that coincide or line up enclose only the segment or point they make.
    ([(0, 0), (10, 0), (10, 0), (0, 0)], [(5, 0), (0, 0), (10, 0)], [(1000, 0), (-1, 0), (5, 1)]),
    ([(5, 5)] * 4, [(5, 5)], [(100, 100), (5, 6)]),
    # Coordinates at the ends of the int range must not overflow.
    ([(INT_MIN, INT_MIN), (INT_MAX, INT_MIN), (INT_MAX, INT_MAX), (INT_MIN, INT_MAX)],
     [(0, 0), (INT_MAX, INT_MAX), (INT_MIN, 0)], []),
    ([(INT_MIN, INT_MIN), (INT_MAX, INT_MIN), (INT_MAX, 0), (INT_MIN, 0)], [(0, -5)], [(0, 5), (INT_MAX, INT_MAX)]),
], ids=["concave", "segment", "point", "whole-range", "half-range"])
def test_contains_on_odd_outlines(corners, inside, outside):
    quadrangle = br.Quadrangle(*(P(x, y) for x, y in corners))
    assert [quadrangle.contains(x, y) for x, y in inside] == [True] * len(inside)
    assert [quadrangle.contains(P(x, y)) for x, y in outside] == [False] * len(outside)


def test_a_bounding_rectangle_wider_than_an_int_raises():
    quadrangle = br.Quadrangle(P(INT_MIN, 0), P(INT_MAX, 0), P(INT_MAX, 1), P(INT_MIN, 1))
    with pytest.raises(RuntimeError, match="OverflowException"):
        quadrangle.bounding_rectangle
    half = br.Quadrangle(P(0, 0), P(INT_MAX, 0), P(INT_MAX, 1), P(0, 1))
    assert half.bounding_rectangle == caltrix.Rectangle(0, 0, INT_MAX, 1)


def test_corners_are_settable_and_not_deletable():
    square = make_square()
    square.right_bottom = P(20, 30)
    assert square.bounding_rectangle == caltrix.Rectangle(0, 0, 20, 30)
    assert square.contains(15, 20) is True
    with pytest.raises(AttributeError, match=r"^'vexlor.barcode.barcoderecognition.Quadrangle' object does not "
                                             r"support deletion of 'left_top' property$"):
        del square.left_top
    with pytest.raises(AttributeError):
        square.is_empty = True
    with pytest.raises(TypeError, match=r"^can't build Point value from 'tuple'$"):
        square.left_top = (1, 2)


def test_init_again_rebinds_the_wrapper_and_releases_the_first_object(probe):
    quadrangle = br.Quadrangle()
    before = probe.live_handles()
    quadrangle.__init__(P(0, 0), P(4, 0), P(4, 4), P(0, 4))
    assert probe.live_handles() == before
    assert quadrangle.contains(2, 2) is True and quadrangle.is_empty is False


def test_empty_is_a_new_wrapper_at_each_read():
    first, second = br.Quadrangle.EMPTY, br.Quadrangle.EMPTY
    assert first is not second and first == second
    first.left_top = P(1, 1)
    assert br.Quadrangle.EMPTY.is_empty is True
    assert "EMPTY" in br.Quadrangle.__dict__


# ---- package root types -----------------------------------------------------


def project_properties():
    """The build constants as the library's project file sets them."""
    project = ET.parse(ROOT / "platform/dotnet/Vexlor.BarCode/Vexlor.BarCode.csproj").getroot()
    values = {e.tag: e.text for group in project.iter("PropertyGroup") for e in group}
    values["ReleaseDate"] = next(e.get("Value") for e in project.iter("AssemblyMetadata")
                                 if e.get("Include") == "ReleaseDate")
    return values


def test_build_version_constants_come_from_the_library():
    expected = project_properties()
    info = barcode.BuildVersionInfo
    assert info.ASSEMBLY_VERSION == expected["AssemblyVersion"]
    assert info.FILE_VERSION == expected["FileVersion"]
    assert info.PRODUCT == expected["Product"]
    major, minor = (int(part) for part in expected["AssemblyVersion"].split(".")[:2])
    assert (info.PRODUCT_MAJOR, info.PRODUCT_MINOR) == (major, minor)
    assert type(info.PRODUCT_MAJOR) is int
    assert info.RELEASE_DATE == expected["ReleaseDate"] and type(info.RELEASE_DATE) is str
    names = [n for n in info.__dict__ if n.isupper()]
    assert names == ["ASSEMBLY_VERSION", "FILE_VERSION", "PRODUCT", "PRODUCT_MAJOR", "PRODUCT_MINOR", "RELEASE_DATE"]


class Unknown:
    pass


@pytest.mark.parametrize("value, expected", [
    (None, None), (True, True), (5, 5), (2 ** 40, 2 ** 40), (-2.5, -2.5),
    (decimal.Decimal("1.25"), decimal.Decimal("1.25")),
    (decimal.Decimal("-3.5").as_tuple(), decimal.Decimal("-3.5")),
    (uuid.UUID(int=12345), uuid.UUID(int=12345)),
    (datetime.timedelta(days=1, seconds=3), datetime.timedelta(days=1, seconds=3)),
    (datetime.datetime(2020, 1, 2, 3, 4, 5), datetime.datetime(2020, 1, 2, 3, 4, 5)),
    (datetime.date(2020, 1, 2), datetime.datetime(2020, 1, 2)),
    ("text", "text"), (b"ab", bytearray(b"ab")), (bytearray(b"cd"), bytearray(b"cd")),
], ids=lambda v: type(v).__name__)
def test_default_value_round_trips_every_value_kind(value, expected):
    attribute = barcode.XmlSerializationAttribute()
    attribute.default_value = value
    read = attribute.default_value
    assert read == expected and type(read) is type(expected)


@pytest.mark.parametrize("value, text", [
    ([1, "a"], "System.Collections.Generic.List`1[System.Object]"),
    ((1, 2), "System.Object[]"),
    (datetime.time(3, 4, 5), None),
    (DecodeType.QR, "QR"),
])
def test_default_value_keeps_dotnet_objects_as_objects(value, text):
    attribute = barcode.XmlSerializationAttribute()
    attribute.default_value = value
    read = attribute.default_value
    assert type(read) is dravik.Object
    if text is not None:
        assert str(read) == text


@pytest.mark.parametrize("value", [Unknown(), barcode.XmlSerializationType.ELEMENT])
def test_default_value_refuses_what_no_variant_kind_takes(value):
    attribute = barcode.XmlSerializationAttribute()
    with pytest.raises(TypeError, match=r"^unknown variant type$"):
        attribute.default_value = value


def test_xml_serialization_attribute_properties():
    attribute = barcode.XmlSerializationAttribute()
    assert attribute.name is None
    attribute.name = "width"
    attribute.type = barcode.XmlSerializationType.ATTRIBUTE
    assert (attribute.name, attribute.type) == ("width", barcode.XmlSerializationType.ATTRIBUTE)
    attribute.name = None
    assert attribute.name is None
    with pytest.raises(TypeError, match=r"^can't build XmlSerializationType value from 'int'$"):
        attribute.type = 1
    assert attribute.type is barcode.XmlSerializationType.ATTRIBUTE
    for name in ("type", "name", "default_value"):
        with pytest.raises(AttributeError, match=f"does not support deletion of '{name}' property"):
            delattr(attribute, name)
    with pytest.raises(TypeError):
        barcode.XmlSerializationAttribute(1)


# ---- enumerations -----------------------------------------------------------


ENUMERATIONS = [
    (br, "BarCodeConfidence", [("NONE", 0), ("MODERATE", 80), ("STRONG", 100)], False),
    (br, "BarcodeQualityMode", [("HIGH", 0), ("NORMAL", 1), ("LOW", 2)], True),
    (br, "ChecksumValidation", [("DEFAULT", 0), ("ON", 1), ("OFF", 2)], True),
    (br, "Code128SubType", [("CODE_SET_A", 1), ("CODE_SET_B", 2), ("CODE_SET_C", 3)], False),
    (br, "ComplexBackgroundMode", [("AUTO", 0), ("DISABLED", 1), ("ENABLED", 2)], True),
    (br, "DeconvolutionMode", [("FAST", 0), ("NORMAL", 1), ("SLOW", 2)], True),
    (br, "InverseImageMode", [("AUTO", 0), ("DISABLED", 1), ("ENABLED", 2)], True),
    (br, "XDimensionMode", [("AUTO", 0), ("SMALL", 1), ("NORMAL", 2), ("LARGE", 3), ("USE_MINIMAL_X_DIMENSION", 4)],
     True),
    (barcode, "CustomerInformationInterpretingType", [("C_TABLE", 0), ("N_TABLE", 1), ("OTHER", 2)], True),
    (barcode, "XmlSerializationType", [("ATTRIBUTE", 0), ("ELEMENT", 1)], True),
]


@pytest.mark.parametrize("module, name, members, from_python", ENUMERATIONS, ids=[e[1] for e in ENUMERATIONS])
def test_enumeration_members_values_and_place(module, name, members, from_python):
    cls = getattr(module, name)
    assert issubclass(cls, enum.IntEnum) and cls.__module__ == module.__name__
    assert [(m.name, m.value) for m in cls] == members
    other = br if module is barcode else barcode
    assert not hasattr(other, name)
    # The converter from Python exists only where a property takes the enumeration.
    header = next((ROOT / "bindings/barcoderecognition").glob(f"PyT_{name[:8]}_*.h")).read_text()
    assert (f"wrpPy_conv_py_to_clr_" in header) is from_python
    assert "wrpPy_conv_clr_to_py_" in header
    for attr in ("_type_of", "_cast_to", "_cast_from", "_reinterpret_obj", "_as_uni_enum", "_cast_as",
                 "_is_assignable", "get_type", "_vexsc2p_asserttp"):
        assert hasattr(cls, attr)


def test_confidence_values_outside_the_members_are_refused():
    assert br.BarCodeConfidence(80) is br.BarCodeConfidence.MODERATE and br.BarCodeConfidence.MODERATE == 80
    with pytest.raises(ValueError):
        br.BarCodeConfidence(50)
    with pytest.raises(ValueError):
        br.Code128SubType(0)
