"""Value conversions between Python and .NET.

Each value goes through the barcode module's own converter, into a .NET test
entry that rebuilds the real .NET value (a DateTime, decimal, Guid, Version,
string...), and back through the module's write callbacks; .NET's own text of
the value serves as an independent oracle where it has one. The readers by
which .NET reads Python objects are driven the same way.
"""
import array
import ctypes
import datetime as dt
import decimal
import enum
import pathlib
import struct
import uuid

import pytest

import vexlor.barcode  # noqa: F401  (starts the runtime the probe calls into)
import vexlor_convprobe as probe

D = decimal.Decimal
UTC = dt.timezone.utc
TICKS_PER_US = 10
UTC_KIND = 1 << 62


def tz(**offset):
    return dt.timezone(dt.timedelta(**offset))


def ticks(value):
    """Ticks since 0001-01-01 of a naive datetime, computed by Python."""
    return (value - dt.datetime(1, 1, 1)) // dt.timedelta(microseconds=1) * TICKS_PER_US


def dotnet_o(value):
    """.NET's round-trip ("o") text of a datetime: seven fractional digits."""
    text = value.isoformat(timespec="microseconds")
    return text[:26] + "0" + text[26:]


class Color(enum.IntEnum):
    RED = 1


class MyInt(int):
    pass


# --- Record layouts ------------------------------------------------------------


@pytest.mark.parametrize("record", probe.record_names())
def test_record_layout_is_the_same_on_both_sides(record):
    native, dotnet = probe.layout(record)
    assert native == dotnet, f"{record}: C++ {native}, .NET {dotnet}"


# --- Integers, booleans, floating point -----------------------------------------

LIMITS = {
    "int8": (-2**7, 2**7 - 1), "uint8": (0, 2**8 - 1),
    "int16": (-2**15, 2**15 - 1), "uint16": (0, 2**16 - 1),
    "int32": (-2**31, 2**31 - 1), "uint32": (0, 2**32 - 1),
    "int64": (-2**63, 2**63 - 1), "uint64": (0, 2**64 - 1),
}


@pytest.mark.parametrize("kind,value", [(k, v) for k, bounds in LIMITS.items() for v in bounds])
def test_integer_limits_round_trip(kind, value):
    assert probe.echo(kind, value) == value


@pytest.mark.parametrize("kind,value,message", [
    ("int8", 128, "value '128' is out of the INT8 range"),
    ("int8", -129, "value '-129' is out of the INT8 range"),
    ("uint8", 256, "value '256' is out of the UINT8 range"),
    ("int16", 32768, "value '32768' is out of the INT16 range"),
    ("int16", -32769, "value '-32769' is out of the INT16 range"),
    ("uint16", 65536, "value '65536' is out of the UINT16 range"),
    ("int32", 2**31, "value '2147483648' is out of the INT32 range"),
    ("int32", -2**31 - 1, "value '-2147483649' is out of the INT32 range"),
    ("uint32", 2**32, "value '4294967296' is out of the UINT32 range"),
    ("uint8", -1, "can't convert negative int to unsigned"),
    ("int64", 2**63, "int too big to convert"),
    ("uint64", 2**64, "int too big to convert"),
])
def test_integer_out_of_range_raises_overflow(kind, value, message):
    with pytest.raises(OverflowError, match=message):
        probe.wire(kind, value)


@pytest.mark.parametrize("kind", list(LIMITS))
@pytest.mark.parametrize("value,type_name", [
    (True, "bool"), (Color.RED, "Color"), (MyInt(3), "MyInt"), (1.0, "float"), ("1", "str"),
])
def test_integer_converters_take_exact_ints_only(kind, value, type_name):
    with pytest.raises(TypeError, match=f"^integer argument expected, got '{type_name}'$"):
        probe.wire(kind, value)


def test_bool_converter_takes_bool_only():
    assert probe.echo("bool", True) is True
    assert probe.echo("bool", False) is False
    with pytest.raises(TypeError, match="^can't build bool from 'int'$"):
        probe.wire("bool", 1)


@pytest.mark.parametrize("value,expected", [
    (1.5, 1.5), (-0.0, -0.0), (float("inf"), float("inf")), (3, 3.0),
    (2**63, 9.223372036854775808e18), (-2**63, -9.223372036854775808e18),
])
def test_double_round_trips(value, expected):
    result = probe.echo("double", value)
    assert result == expected and type(result) is float
    assert struct.pack("d", result) == struct.pack("d", expected)


def test_double_keeps_nan():
    assert probe.echo("double", float("nan")) != probe.echo("double", float("nan"))


@pytest.mark.parametrize("value,error,message", [
    (2**64, OverflowError, "int too big to convert"),
    (-2**63 - 1, OverflowError, "can't convert negative int to unsigned"),
    (True, TypeError, "^numeric argument expected, got 'bool'$"),
    ("1.5", TypeError, "^numeric argument expected, got 'str'$"),
])
@pytest.mark.parametrize("kind", ["double", "float"])
def test_floating_point_refusals(kind, value, error, message):
    with pytest.raises(error, match=message):
        probe.wire(kind, value)


@pytest.mark.parametrize("value", [0.1, 1e300, -1e300, 3.4028235e38])
def test_single_rounds_like_a_32_bit_float(value):
    expected = struct.unpack("f", struct.pack("f", value))[0] if abs(value) < 3.5e38 else \
        float("inf") if value > 0 else float("-inf")
    assert probe.echo("float", value) == expected


# --- What .NET reads from a variant: ints, bools, floats -------------------------

@pytest.mark.parametrize("value,described", [
    (5, "Int32:5"), (-2**31, "Int32:-2147483648"), (2**31, "Int64:2147483648"),
    (-2**63, "Int64:-9223372036854775808"), (2**63, "UInt64:9223372036854775808"),
    (2**64 - 1, "UInt64:18446744073709551615"),
])
def test_integer_reader_picks_the_narrowest_width(value, described):
    assert probe.describe(2, value) == described
    assert probe.read_back(2, value) == value


@pytest.mark.parametrize("value", [2**64, -2**63 - 1])
def test_integer_reader_refuses_what_no_width_holds(value):
    with pytest.raises(TypeError, match="^can't build integer value from 'int'$"):
        probe.read_back(2, value)


@pytest.mark.parametrize("value,truth", [(True, True), ([], False), ([0], True), (0.0, False)])
def test_bool_reader_takes_the_truth_value(value, truth):
    assert probe.read_back(1, value) is truth


def test_double_reader():
    assert probe.read_back(3, 2.5) == 2.5
    with pytest.raises(TypeError):
        probe.read_back(3, "2.5")


# --- Strings and characters ----------------------------------------------------------

STRINGS = [
    ("", 1), ("abc", 1), ("caf\xe9 \xff", 1), ("\u03a9mega", 2), ("\U0001F600", 4),
    ("a\U0001F600b\u03a9\xe9", 4), ("\ud800", 2), ("x\udfff\ud800y", 2), ("\ud800\U0001F600", 4),
    ("\ufeffmark", 2), ("nul\x00inside", 1),
]


@pytest.mark.parametrize("text,width", STRINGS)
def test_strings_of_every_width_round_trip(text, width):
    assert probe.wire("str", text) == (len(text), width)
    assert probe.echo("str", text) == text
    # .NET holds the text as UTF-16: a code point above U+FFFF is a pair.
    assert probe.text("str", text) == len(text.encode("utf-16-le", "surrogatepass")) // 2


def test_none_is_a_null_string():
    assert probe.wire("str", None)[0] == -1
    assert probe.echo("str", None) is None
    assert probe.text("str", None) == -1


def test_str_subclass_is_a_string():
    class Text(str):
        pass
    assert probe.echo("str", Text("sub")) == "sub"


@pytest.mark.parametrize("length,refused", [(2**31 - 1, False), (2**31, True), (2**40, True)])
def test_string_length_beyond_int32_is_refused_not_cut(length, refused):
    # A real str of 2^31 code points takes 2 GiB. The converter reads nothing
    # but the length before it answers, so a small str whose length field is
    # changed for the one call stands in for it.
    text = "".join(["ab", "cd"])
    field = ctypes.c_ssize_t.from_address(id(text) + 2 * ctypes.sizeof(ctypes.c_void_p))
    assert field.value == 4, "unexpected str layout"
    field.value = length
    try:
        if refused:
            with pytest.raises(OverflowError, match="^string is too long to pass to .NET$"):
                probe.wire("str", text)
        else:
            assert probe.wire("str", text) == (length, 1)
    finally:
        field.value = 4


def test_string_converter_refuses_other_types():
    with pytest.raises(TypeError, match="^can't build String from 'bytes'$"):
        probe.wire("str", b"abc")


@pytest.mark.parametrize("text,width", STRINGS)
def test_string_reader(text, width):
    assert probe.read_back(0, text) == text


@pytest.mark.parametrize("text", [t for t, _ in STRINGS if "\ud800" not in t and "\udfff" not in t])
def test_utf16_reader(text):
    assert probe.read_back(12, text) == text


@pytest.mark.parametrize("value,error", [("\ud800", UnicodeEncodeError), (5, TypeError)])
def test_utf16_reader_failures(value, error):
    with pytest.raises(error):
        probe.read_back(12, value)


@pytest.mark.parametrize("value,expected,temporary", [
    ("plain", "plain", False),
    (pathlib.PurePosixPath("/tmp/a b"), "/tmp/a b", True),
    (b"/tmp/\xc3\xa9", "/tmp/\xe9", True),
    (b"/tmp/\xff", "/tmp/\udcff", True),
])
def test_path_strings(value, expected, temporary):
    assert probe.wire("path", value)[2] is temporary
    assert probe.echo("path", value) == expected


def test_path_none_and_refusal():
    assert probe.echo("path", None) is None
    with pytest.raises(TypeError, match="os.PathLike"):
        probe.wire("path", 5)


@pytest.mark.parametrize("char", ["A", "\xe9", "\u03a9", "\uffff", "\x00"])
def test_chars_round_trip(char):
    assert probe.wire("char", char) == ord(char)
    assert probe.echo("char", char) == char


@pytest.mark.parametrize("value,error,message", [
    ("", TypeError, "^string must contain one UTF-16 code unit$"),
    ("ab", TypeError, "^string must contain one UTF-16 code unit$"),
    ("\U0001F600", TypeError, "^string must contain one UTF-16 code unit$"),
    (65, TypeError, "^can't build Char from 'int'$"),
    ("\ud800", UnicodeEncodeError, "surrogates not allowed"),
])
def test_char_refusals(value, error, message):
    with pytest.raises(error, match=message):
        probe.wire("char", value)


@pytest.mark.parametrize("unit", [0xD800, 0xDFFF])
def test_dotnet_lone_surrogate_char_reaches_python(unit):
    assert probe.echo_raw("char", unit) == chr(unit)


# --- Byte buffers ----------------------------------------------------------------------


@pytest.mark.parametrize("value", [
    b"abc", bytearray(b"\x00\xff"), memoryview(b"view"), array.array("i", [1, -2]), b"", bytearray(),
])
def test_bytes_like_values_round_trip(value):
    assert probe.echo("bytes", value) == bytearray(bytes(value))
    assert probe.wire("bytes", value) == (1, len(bytes(value)))


def test_none_is_a_null_byte_array():
    assert probe.wire("bytes", None) == (0, 0)
    assert probe.echo("bytes", None) is None


def test_byte_array_converter_refuses_non_buffers():
    with pytest.raises(TypeError, match="^can't build byte\\[\\] from 'str'$"):
        probe.wire("bytes", "abc")


def assert_not_exported(data):
    """A bytearray with a buffer still exported refuses to be resized."""
    data.extend(b"!")
    del data[-1]


def test_buffer_released_after_the_call():
    data = bytearray(b"payload")
    assert probe.echo("bytes", data) == data
    assert_not_exported(data)


def test_buffer_released_when_a_later_argument_fails():
    data = bytearray(b"payload")
    with pytest.raises(TypeError, match="integer argument expected, got 'str'"):
        probe.bytes_and_int32(data, "not an int")
    assert_not_exported(data)
    assert probe.bytes_and_int32(data, 7) == data
    assert_not_exported(data)


@pytest.mark.parametrize("reader", [None, 11])
def test_non_contiguous_buffer_is_refused_and_left_unexported(reader):
    data = bytearray(b"abcdef")
    view = memoryview(data)[::2]
    with pytest.raises(BufferError, match="^can't get internal buffer$"):
        probe.wire("bytes", view) if reader is None else probe.read_back(reader, view)
    view.release()  # fails while the view itself is still exported
    assert_not_exported(data)


def test_buffer_reader_copies_and_releases():
    data = bytearray(b"read me")
    assert probe.read_back(11, data) == data
    assert_not_exported(data)
    assert probe.read_back(11, b"") == bytearray()


# --- Guid and Version ---------------------------------------------------------------

UUIDS = [uuid.UUID(int=0), uuid.UUID("00112233-4455-6677-8899-aabbccddeeff"), uuid.UUID(int=2**128 - 1)]


@pytest.mark.parametrize("value", UUIDS)
def test_guid_round_trips_and_matches_dotnet_text(value):
    assert probe.wire("guid", value) == value.bytes_le
    assert probe.text("guid", value) == str(value)
    assert probe.echo("guid", value) == value
    assert probe.read_back(10, value) == value


def test_guid_converter_refuses_other_types():
    with pytest.raises(TypeError, match="^can't build Guid from 'str'$"):
        probe.wire("guid", str(UUIDS[1]))


class FakeUuid:
    def __init__(self, bytes_le):
        self.bytes_le = bytes_le


@pytest.mark.parametrize("bytes_le,error", [("not bytes", TypeError), (b"short", ValueError)])
def test_guid_reader_reports_a_bad_bytes_le(bytes_le, error):
    # .NET must see the failure instead of continuing with unset bytes.
    with pytest.raises(error, match="bytes_le"):
        probe.read_back(10, FakeUuid(bytes_le))


@pytest.mark.parametrize("value,text", [
    ((1, 2), "1.2"), ((1, 2, 3), "1.2.3"), ((1, 2, 3, 4), "1.2.3.4"), ((0, 2**31 - 1), "0.2147483647"),
])
def test_versions_round_trip(value, text):
    assert probe.text("version", value) == text
    assert probe.echo("version", value) == value


def test_version_none_and_bools():
    assert probe.echo("version", None) is None
    assert probe.wire("version", (True, False))[:3] == (2, 1, 0)


@pytest.mark.parametrize("value,error,message", [
    ((1,), ValueError, r"^a version number tuple must contains at least 2 and at most 4 elements \(1 given\)$"),
    ((1, 2, 3, 4, 5), ValueError, r"at most 4 elements \(5 given\)$"),
    ((1, -1), ValueError, "^an element of a version number tuple must be greater or equal zero, not -1$"),
    ((1, 2.0), ValueError, "^an element of a version number tuple must be integer, not float$"),
    ([1, 2], TypeError, "^a tuple or None is required, not 'list'$"),
    ((1, 2**31), OverflowError, "^value '2147483648' is out of the INT32 range$"),
    ((1, 2**64), OverflowError, "int too big to convert"),
])
def test_version_refusals(value, error, message):
    with pytest.raises(error, match=message):
        probe.wire("version", value)


# --- Out and by-reference parameters -----------------------------------------------


def test_by_reference_list_gets_the_result():
    box = [41]
    probe.byref_increment(box)
    assert box == [42]


@pytest.mark.parametrize("value,message", [
    ([], "^argument should be list contains default value, not 'list'$"),
    ((1,), "^argument should be list contains default value, not 'tuple'$"),
    (["x"], "^integer argument expected, got 'str'$"),
])
def test_by_reference_refusals(value, message):
    with pytest.raises(TypeError, match=message):
        probe.byref_increment(value)


@pytest.mark.parametrize("initial,expected", [([], ["\xe9t\xe9"]), ([1, 2], ["\xe9t\xe9", 2])])
def test_out_parameter_list_gets_the_result(initial, expected):
    probe.out_str(initial, "\xe9t\xe9")
    assert initial == expected


def test_out_parameter_must_be_a_list():
    class Box(list):
        pass
    for value in [(), Box()]:
        with pytest.raises(TypeError, match="^argument should be empty list, not '"):
            probe.out_str(value, "x")


# --- Indexes, argument counts, protocol tests -------------------------------------


@pytest.mark.parametrize("given,name,low,high,message", [
    (2, "pop", 0, 1, r"^pop\(\) takes at most 1 argument \(2 given\)$"),
    (0, None, 1, 1, r"^function takes exactly 1 argument \(0 given\)$"),
    (1, "read", 2, 3, r"^read\(\) takes at least 2 arguments \(1 given\)$"),
    (5, "f", 0, 3, r"^f\(\) takes at most 3 arguments \(5 given\)$"),
])
def test_argument_count_messages(given, name, low, high, message):
    with pytest.raises(TypeError, match=message):
        probe.args_count(given, name, low, high)


def test_argument_count_in_range():
    assert probe.args_count(1, "pop", 0, 1) is False


def test_indexes():
    assert probe.to_index(5) == 5
    assert probe.to_index(Color.RED) == 1
    with pytest.raises(TypeError, match="^argument should be integer or None, not 'NoneType'$"):
        probe.to_index(None)
    with pytest.raises(OverflowError):
        probe.to_index(2**70)
    assert probe.optional_index(None) == -7  # left as it was
    assert probe.optional_index(3) == 3


@pytest.mark.parametrize("value,has_length,has_iter", [
    ([], True, True), ({}, True, True), ("s", True, True), (iter([]), False, True), (5, False, False),
])
def test_protocol_tests(value, has_length, has_iter):
    assert probe.has_length(value) is has_length
    assert probe.has_iter(value) is has_iter


# --- Date and time ----------------------------------------------------------------------


@pytest.mark.parametrize("value,expected", [
    (dt.datetime(1, 1, 1), 0),
    (dt.datetime(2000, 1, 1), 630822816000000000),
    (dt.datetime(9999, 12, 31, 23, 59, 59, 999999), 3155378975999999990),
    (dt.datetime(2000, 1, 1, tzinfo=tz(hours=1)), 5242508798427387904),
    (dt.datetime(2000, 1, 1, tzinfo=UTC), 630822816000000000 | UTC_KIND),
    (dt.date(2000, 1, 1), 630822816000000000),
    (dt.date(9999, 12, 31), 3155378112000000000),
])
def test_datetime_ticks_and_kind_bits(value, expected):
    assert probe.wire("datetime", value) == expected


@pytest.mark.parametrize("value", [
    dt.datetime(1, 1, 1), dt.datetime(9999, 12, 31, 23, 59, 59, 999999), dt.datetime(2024, 2, 29, 12, 30, 1, 7),
    dt.datetime(1900, 3, 1), dt.datetime(2000, 2, 29, 23, 59, 59),
])
def test_naive_datetime_round_trips_as_unspecified(value):
    assert probe.wire("datetime", value) == ticks(value)
    assert probe.text("datetime", value) == f"{dotnet_o(value)}|Unspecified"
    result = probe.echo("datetime", value)
    assert result == value and result.tzinfo is None


@pytest.mark.parametrize("value", [
    dt.datetime(2000, 1, 1, tzinfo=tz(hours=1)), dt.datetime(2024, 6, 30, 23, 0, tzinfo=tz(hours=-5, minutes=-30)),
    dt.datetime(9999, 12, 31, 23, 59, 59, 999999, tzinfo=UTC),
])
def test_aware_datetime_becomes_utc(value):
    utc = value.astimezone(UTC)
    assert probe.text("datetime", value) == f"{dotnet_o(utc.replace(tzinfo=None))}Z|Utc"
    result = probe.echo("datetime", value)
    assert result == value and result.tzinfo is UTC


def test_date_becomes_midnight():
    assert probe.echo("datetime", dt.date(2000, 1, 1)) == dt.datetime(2000, 1, 1)


@pytest.mark.parametrize("value", [
    dt.datetime(1, 1, 1, tzinfo=tz(hours=1)), dt.datetime(9999, 12, 31, 23, tzinfo=tz(hours=-2)),
])
def test_aware_datetime_outside_dotnet_range(value):
    with pytest.raises(OverflowError, match="^value too large or too small for .Net DateTime$"):
        probe.wire("datetime", value)


class FixedZone(dt.tzinfo):
    def __init__(self, offset):
        self.offset = offset

    def utcoffset(self, when):
        return self.offset


@pytest.mark.parametrize("offset,error,message", [
    (3600, TypeError, "^instance utcoffset\\(\\) return wrong value$"),
    (dt.timedelta(days=20_000_000), OverflowError, "^value too large or too small utc offset$"),
])
def test_bad_utc_offsets(offset, error, message):
    with pytest.raises(error, match=message):
        probe.wire("datetime", dt.datetime(2000, 1, 1, tzinfo=FixedZone(offset)))


def test_tzinfo_without_offset_is_naive():
    assert probe.wire("datetime", dt.datetime(2000, 1, 1, tzinfo=FixedZone(None))) == 630822816000000000


@pytest.mark.parametrize("kind", ["datetime", "datetimeoffset"])
def test_datetime_converters_refuse_other_types(kind):
    with pytest.raises(TypeError, match="^can't build DateTime from 'str'$"):
        probe.wire(kind, "2000-01-01")


@pytest.mark.parametrize("value,expected", [
    (dt.time(12, 30, 15, 5), dt.datetime(1, 1, 1, 12, 30, 15, 5)),
    (dt.time(0, 0), dt.datetime(1, 1, 1)),
    (dt.time(23, 59, 59, 999999), dt.datetime(1, 1, 1, 23, 59, 59, 999999)),
    (dt.time(12, tzinfo=tz(hours=-2)), dt.datetime(1, 1, 1, 14, tzinfo=UTC)),
    (dt.time(0, 30, tzinfo=tz(hours=1)), dt.datetime(1, 1, 1, 23, 30, tzinfo=UTC)),
    (dt.time(23, 30, tzinfo=tz(hours=-1)), dt.datetime(1, 1, 1, 0, 30, tzinfo=UTC)),
])
def test_time_is_its_time_of_day_on_the_first_day(value, expected):
    # .NET represents a time of day as that time on 0001-01-01; an aware time
    # moves to UTC within its day.
    result = probe.echo("datetime", value)
    assert result == expected and result.tzinfo is expected.tzinfo
    assert probe.wire("datetime", value) == ticks(expected.replace(tzinfo=None)) | (UTC_KIND if value.tzinfo else 0)


@pytest.mark.parametrize("value", [
    dt.datetime(2000, 1, 1, tzinfo=tz(hours=1)), dt.datetime(2024, 6, 30, 23, 15, 0, 123456, tzinfo=tz(hours=-9)),
    dt.datetime(1, 1, 1, 12, tzinfo=tz(hours=1)), dt.datetime(2000, 1, 1, tzinfo=UTC),
])
def test_datetime_offset_round_trips(value):
    assert probe.wire("datetimeoffset", value) == (
        ticks(value.replace(tzinfo=None)), value.utcoffset() // dt.timedelta(microseconds=1) * TICKS_PER_US)
    assert probe.text("datetimeoffset", value) == dotnet_o(value)
    result = probe.echo("datetimeoffset", value)
    assert result == value and result.utcoffset() == value.utcoffset()


@pytest.mark.parametrize("value,message", [
    (dt.datetime(2000, 1, 1), "^The tzinfo property of a given datetime should not be None$"),
    (dt.time(12), "^The tzinfo property of a given time should not be None$"),
])
def test_datetime_offset_needs_an_offset(value, message):
    with pytest.raises(ValueError, match=message):
        probe.wire("datetimeoffset", value)


def test_datetime_offset_refuses_a_date():
    with pytest.raises(TypeError, match="^can't build DateTime from 'datetime.date'$"):
        probe.wire("datetimeoffset", dt.date(2000, 1, 1))


def test_aware_time_as_datetime_offset_keeps_its_time_of_day():
    value = dt.time(12, 30, tzinfo=tz(hours=2))
    assert probe.wire("datetimeoffset", value) == (ticks(dt.datetime(1, 1, 1, 12, 30)), 72000000000)
    assert probe.echo("datetimeoffset", value) == dt.datetime(1, 1, 1, 12, 30, tzinfo=tz(hours=2))


@pytest.mark.parametrize("word,expected", [
    (630822816000000005, dt.datetime(2000, 1, 1)),
    (630822816000000005 | UTC_KIND, dt.datetime(2000, 1, 1, tzinfo=UTC)),
    (3155378975999999999, dt.datetime(9999, 12, 31, 23, 59, 59, 999999)),
])
def test_dotnet_datetimes_drop_ticks_below_a_microsecond(word, expected):
    result = probe.echo_raw("datetime", word)
    assert result == expected and result.tzinfo is expected.tzinfo


def test_local_datetime_arrives_at_the_local_offset():
    result = probe.echo_local_datetime(630822816000000000)
    assert result.replace(tzinfo=None) == dt.datetime(2000, 1, 1)
    assert result.utcoffset() == dt.datetime(2000, 1, 1).astimezone().utcoffset()


@pytest.mark.parametrize("value,expected", [
    (dt.timedelta(seconds=922337203685, microseconds=477580), 9223372036854775800),
    (-dt.timedelta(seconds=922337203685, microseconds=477580), -9223372036854775800),
    (dt.timedelta(days=-1), -864000000000),
    (dt.timedelta(microseconds=-1), -10),
    (dt.timedelta(days=-3, seconds=5, microseconds=7), -2591949999930),
    (dt.timedelta(0), 0),
])
def test_timespan_ticks(value, expected):
    assert probe.wire("timespan", value) == expected
    assert probe.echo("timespan", value) == value
    assert probe.read_back(9, value) == value


@pytest.mark.parametrize("value", [
    dt.timedelta(seconds=922337203685, microseconds=477581),
    -dt.timedelta(seconds=922337203685, microseconds=477581),
    dt.timedelta.max,
])
def test_timespan_out_of_range(value):
    with pytest.raises(OverflowError, match="^value too large or too small for .Net TimeSpan$"):
        probe.wire("timespan", value)


def test_timespan_refuses_other_types():
    with pytest.raises(TypeError, match="^can't build TimeSpan from 'int'$"):
        probe.wire("timespan", 5)


@pytest.mark.parametrize("raw,expected", [
    (-10, dt.timedelta(microseconds=-1)), (-5, dt.timedelta(0)), (15, dt.timedelta(microseconds=1)),
    (-864000000001, dt.timedelta(days=-1)),
])
def test_dotnet_timespans_drop_the_last_tick_toward_zero(raw, expected):
    assert probe.echo_raw("timespan", raw) == expected


@pytest.mark.parametrize("offset,name,expected", [
    (0, None, UTC),
    (36000000000, "CET", dt.timezone(dt.timedelta(hours=1), "CET")),
    (-198000000000, None, tz(hours=-5, minutes=-30)),
    (0, "\ud800zone", dt.timezone(dt.timedelta(0), "\ud800zone")),
])
def test_dotnet_time_zones(offset, name, expected):
    result = probe.make_timezone(offset, name)
    assert result == expected
    assert result.tzname(None) == expected.tzname(None)


def test_time_zone_of_a_day_is_refused_by_python():
    with pytest.raises(ValueError):
        probe.make_timezone(864000000000, None)


@pytest.mark.parametrize("reader,value,described", [
    (6, dt.datetime(2000, 1, 1, 12), "DateTime:2000-01-01T12:00:00.0000000|Unspecified"),
    (6, dt.datetime(2000, 1, 1, 12, tzinfo=tz(hours=1)), "DateTimeOffset:2000-01-01T12:00:00.0000000+01:00"),
    (7, dt.date(2000, 1, 1), "DateTime:2000-01-01T00:00:00.0000000|Unspecified"),
    (8, dt.time(12, 30), "PyTime:PyTime { TimeOfDay = 12:30:00, UtcOffset =  }"),
    (8, dt.time(12, 30, tzinfo=tz(hours=1)), "PyTime:PyTime { TimeOfDay = 12:30:00, UtcOffset = 01:00:00 }"),
])
def test_datetime_readers(reader, value, described):
    assert probe.describe(reader, value) == described


def test_datetime_readers_round_trip():
    aware = dt.datetime(2000, 1, 1, 12, tzinfo=tz(hours=1))
    assert probe.read_back(6, aware) == aware
    assert probe.read_back(6, dt.datetime(2000, 1, 1)) == dt.datetime(2000, 1, 1)
    assert probe.read_back(8, dt.time(9, 5, 1, 2)) == dt.timedelta(hours=9, minutes=5, seconds=1, microseconds=2)


# --- Decimal ------------------------------------------------------------------------------

MAX_DECIMAL = "79228162514264337593543950335"


@pytest.mark.parametrize("value,expected", [
    (MAX_DECIMAL, MAX_DECIMAL),
    ("-" + MAX_DECIMAL, "-" + MAX_DECIMAL),
    ("7.9228162514264337593543950336", "7.922816251426433759354395034"),
    ("0.79228162514264337593543950336", "0.7922816251426433759354395034"),
    ("5E-29", "0"), ("5E-30", "0"), ("6E-29", "0.0000000000000000000000000001"),
    ("0.0000000000000000000000000001", "0.0000000000000000000000000001"),
    ("1.0000000000000000000000000000", "1.0000000000000000000000000000"),
    ("1E+28", "10000000000000000000000000000"),
    ("-0", "0"), ("-0.00", "0"),
    ("1.50", "1.50"), ("-1.50", "-1.50"), ("123456789.987654321", "123456789.987654321"),
    # 31 digits: the 30th digit alone decides, half to even.
    ("10000000000000000000000000000.51", "10000000000000000000000000000"),
    ("10000000000000000000000000001.51", "10000000000000000000000000002"),
])
def test_decimals_against_dotnet_text(value, expected):
    assert probe.text("decimal", D(value)) == expected
    assert probe.echo("decimal", D(value)) == D(expected)


@pytest.mark.parametrize("value,words", [
    (MAX_DECIMAL, (0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0)),
    ("1E+28", ((10**28) & 0xFFFFFFFF, (10**28 >> 32) & 0xFFFFFFFF, 10**28 >> 64, 0)),
    ("-0", (0, 0, 0, 0)),
    ("-1.5", (15, 0, 0, 1 << 31 | 1 << 16)),
    ("0.0000000000000000000000000001", (1, 0, 0, 28 << 16)),
])
def test_decimal_words(value, words):
    assert probe.wire("decimal", D(value)) == words


def test_decimal_scale_and_sign_survive_the_round_trip():
    assert probe.echo("decimal", D("-1.50")).as_tuple() == D("-1.50").as_tuple()
    assert probe.echo_raw("decimal", (0, 0, 0, 2 << 16)).as_tuple() == (0, (0,), -2)


@pytest.mark.parametrize("value,message", [
    ("79228162514264337593543950336", "^value too large for .Net decimal$"),
    ("1E+29", "^value too large for .Net decimal$"),
    ("12E+28", "^value too large for .Net decimal$"),
    ("Infinity", "^value too large for .Net 'Decimal'$"),
    ("-Infinity", "^value too large for .Net 'Decimal'$"),
    ("NaN", "^value is not a number$"),
    ("sNaN", "^value is not a number$"),
])
def test_decimal_overflow(value, message):
    with pytest.raises(OverflowError, match=message):
        probe.wire("decimal", D(value))


def test_decimal_tuple_is_accepted():
    assert probe.echo("decimal", D("-12.5").as_tuple()) == D("-12.5")


@pytest.mark.parametrize("value,type_name", [("1.5", "str"), (1.5, "float"), (1, "int")])
def test_decimal_refuses_other_types(value, type_name):
    with pytest.raises(TypeError, match=f"^can't build Decimal from '{type_name}'$"):
        probe.wire("decimal", value)


def test_decimal_readers():
    assert probe.read_back(4, D("1.25")) == D("1.25")
    assert probe.read_back(5, D("-1.25").as_tuple()) == D("-1.25")
    assert probe.describe(4, D(MAX_DECIMAL)) == f"Decimal:{MAX_DECIMAL}"


@pytest.mark.parametrize("sign,digits,exponent,error", [
    (2, (1,), 0, ValueError), (0, (1, 10), 0, ValueError), (0, [1], 0, TypeError), (0, (1,), 1.5, TypeError),
])
def test_hand_made_decimal_tuples_are_checked(sign, digits, exponent, error):
    with pytest.raises(error):
        probe.read_back(5, decimal.DecimalTuple(sign, digits, exponent))
