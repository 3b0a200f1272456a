"""The version objects `VERSION` and `_BACKWARD_COMPATIBILITY_THRESHOLD`."""
import operator
import struct

import pytest

import family_fakes


@pytest.fixture(scope="module")
def barcode():
    import vexlor.barcode
    return vexlor.barcode


@pytest.fixture(scope="module")
def make(barcode):
    """A `_ModuleVersionType` object with any parts and view."""
    def make(parts, view="any view"):
        return family_fakes.make_version(view, parts, version_type=barcode._ModuleVersionType)
    return make


def fnv1a_hash(parts):
    """32-bit FNV-1a over the parts as little-endian int32, as a Python hash."""
    h = 0x811C9DC5
    for byte in struct.pack("<4i", *parts):
        h = ((h ^ byte) * 0x01000193) & 0xFFFFFFFF
    h = h - (1 << 32) if h & 0x80000000 else h
    return -2 if h == -1 else h


@pytest.mark.parametrize("attr, parts, text, expected_hash", [
    ("VERSION", (25, 12, 0, 0), "25.12.0.0", 856459920),
    ("_BACKWARD_COMPATIBILITY_THRESHOLD", (22, 6, 0, 0), "22.6.0.0", -310175499),
])
def test_root_versions(barcode, attr, parts, text, expected_hash):
    v = getattr(barcode, attr)
    assert type(v) is barcode._ModuleVersionType
    assert (v.major, v.minor, v.patch, v.sub) == parts
    assert str(v) == text
    assert str(v) is v.view, "str() must hand out the view object itself"
    assert repr(v) == f"<vexlor.barcode._ModuleVersionType: {text}>"
    assert hash(v) == expected_hash


def test_version_above_threshold(barcode):
    assert barcode.VERSION > barcode._BACKWARD_COMPATIBILITY_THRESHOLD


@pytest.mark.parametrize("parts", [
    (0, 0, 0, 0), (25, 8, 0, 0), (-1, 0, 0, 0), (1, -2, 3, -4),
    (2**31 - 1, -2**31, 0, 7),
])
def test_hash_is_fnv1a_of_the_parts(make, parts):
    assert hash(make(parts)) == fnv1a_hash(parts)


def test_view_takes_no_part_in_equality_or_hash(make):
    a, b = make((25, 8, 0, 0), "25.8"), make((25, 8, 0, 0), "25.8.0.0-final")
    assert a == b and not a != b
    assert hash(a) == hash(b)
    assert {a: 1}[b] == 1


OPERATORS = [operator.lt, operator.le, operator.eq, operator.ne, operator.gt, operator.ge]


@pytest.mark.parametrize("left, right", [
    ((25, 12, 0, 0), (25, 12, 0, 0)),
    ((25, 12, 0, 0), (25, 8, 0, 0)),
    ((25, 8, 9, 9), (25, 9, 0, 0)),
    ((25, 8, 0, 1), (25, 8, 0, 0)),
    ((-1, 0, 0, 0), (0, 0, 0, 0)),      # signed: -1 is below 0
    ((0, 0, 0, -5), (0, 0, 0, 3)),
    ((-2**31, 0, 0, 0), (2**31 - 1, 0, 0, 0)),
])
@pytest.mark.parametrize("op", OPERATORS, ids=lambda op: op.__name__)
def test_comparison_orders_parts_like_tuples(make, left, right, op):
    assert op(make(left), make(right)) is op(left, right)
    assert op(make(right), make(left)) is op(right, left)


@pytest.mark.parametrize("other", [
    (25, 12, 0, 0), "25.12.0.0", 25, None,
    family_fakes.make_version("25.12.0.0"),  # another module's version type
])
def test_comparison_with_other_objects_is_not_implemented(barcode, other):
    v = barcode.VERSION
    for op in OPERATORS:
        assert getattr(v, f"__{op.__name__}__")(other) is NotImplemented
    assert v != other and not v == other
    with pytest.raises(TypeError):
        v < other


@pytest.mark.parametrize("attr", ["major", "minor", "patch", "sub", "view"])
def test_attributes_are_read_only(barcode, attr):
    v = barcode.VERSION
    with pytest.raises(AttributeError):
        setattr(v, attr, 1)
    with pytest.raises(AttributeError):
        delattr(v, attr)


def test_type_cannot_be_called_or_subclassed(barcode):
    version_type = barcode._ModuleVersionType
    assert version_type.__module__ == "vexlor.barcode"
    assert version_type.__name__ == "_ModuleVersionType"
    with pytest.raises(TypeError):
        version_type()
    with pytest.raises(TypeError):
        type("Derived", (version_type,), {})
