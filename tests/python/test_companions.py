"""The companion modules of the vexlor package family: vexlor.sollen (object
lifetime), vexlor.dravik (reflection types), vexlor.caltrix (drawing types)
and vexlor.morvane (in-memory stream).

The first part needs no .NET runtime. The tests at the end need the runtime,
which `import vexlor.barcode` starts; they are skipped while it cannot be
imported."""
import contextlib
import ctypes
import enum
import gc
import importlib
import io
import os
import pathlib
import subprocess
import sys
import textwrap

import pytest
import unraisable

from vexlor import caltrix, dravik, morvane, sollen

COMPANIONS = ["sollen", "dravik", "caltrix", "morvane"]
HEADER_SIZE = object.__basicsize__  # the handle is the first word after it

# Every handle-bearing type and the kind of handle its instances hold.
HANDLE_TYPES = [
    (dravik.Type, 0),
    (dravik.Object, 0),
    (dravik.Enum, 0),
    (caltrix.Color, 1),
    (caltrix.Point, 1),
    (caltrix.Rectangle, 1),
    (caltrix.Bitmap, 0),
]

# Read-only properties that need the .NET value.
VALUE_PROPERTIES = [
    (dravik.Type, "full_name"),
    *[(caltrix.Color, name) for name in ("a", "r", "g", "b", "argb", "name")],
    *[(caltrix.Point, name) for name in ("x", "y")],
    *[(caltrix.Rectangle, name) for name in ("x", "y", "width", "height")],
    *[(caltrix.Bitmap, name) for name in ("width", "height")],
]


def handle_word(obj):
    return ctypes.c_void_p.from_address(id(obj) + HEADER_SIZE)


def kind_word(obj):
    return ctypes.c_int32.from_address(id(obj) + HEADER_SIZE + ctypes.sizeof(ctypes.c_void_p))


def shell(cls):
    """An instance made as the barcode module makes one: the creation slot alone."""
    return cls.__new__(cls)


def run_python(code, **env_overrides):
    """Runs code in a fresh interpreter that finds the built package, with
    these environment variables added (the modules read them at import)."""
    env = dict(os.environ, PYTHONPATH=str(pathlib.Path(sollen.__file__).parents[1]), **env_overrides)
    return subprocess.run([sys.executable, "-c", textwrap.dedent(code)], env=env, capture_output=True, text=True)


# ---------------------------------------------------------------------------
# Version attributes


def fnv1a_hash(parts):
    """Independent statement of the version hash: 32-bit FNV-1a over the four
    parts as little-endian int32, sign-extended, -1 turned into -2."""
    value = 0x811C9DC5
    for byte in b"".join(p.to_bytes(4, "little", signed=True) for p in parts):
        value = ((value ^ byte) * 0x01000193) & 0xFFFFFFFF
    value = value - (1 << 32) if value & 0x80000000 else value
    return -2 if value == -1 else value


@pytest.fixture(params=COMPANIONS)
def companion(request):
    return importlib.import_module(f"vexlor.{request.param}")


def test_default_versions_are_published_in_the_shared_layout(companion):
    name = companion.__name__
    version, threshold = companion.VERSION, companion._BACKWARD_COMPATIBILITY_THRESHOLD
    assert type(version) is companion._ModuleVersionType
    assert type(threshold) is companion._ModuleVersionType
    assert companion._ModuleVersionType.__name__ == "_ModuleVersionType"
    assert companion._ModuleVersionType.__module__ == name
    assert (version.major, version.minor, version.patch, version.sub) == (25, 12, 0, 0)
    assert (threshold.major, threshold.minor, threshold.patch, threshold.sub) == (22, 6, 0, 0)
    assert str(version) is version.view and version.view == "25.12.0.0"
    assert repr(threshold) == f"<{name}._ModuleVersionType: 22.6.0.0>"


def test_version_hash_is_fnv1a_of_the_parts(companion):
    assert hash(companion.VERSION) == 856459920 == fnv1a_hash([25, 12, 0, 0])
    assert hash(companion._BACKWARD_COMPATIBILITY_THRESHOLD) == -310175499 == fnv1a_hash([22, 6, 0, 0])


def test_versions_order_among_themselves_only(companion):
    version, threshold = companion.VERSION, companion._BACKWARD_COMPATIBILITY_THRESHOLD
    assert version > threshold and threshold < version
    assert version >= version and version <= version and version == version
    assert version != threshold and not version == threshold
    assert (version == (25, 12, 0, 0)) is False
    with pytest.raises(TypeError):
        version < (25, 12, 0, 0)
    other = sollen if companion is not sollen else dravik
    assert (companion.VERSION == other.VERSION) is False  # another module's type: not compared


def test_versions_are_read_only_and_made_only_by_the_module(companion):
    with pytest.raises(AttributeError):
        companion.VERSION.major = 1
    with pytest.raises(TypeError):
        companion._ModuleVersionType()


@pytest.mark.parametrize("name", COMPANIONS)
def test_environment_sets_the_reported_versions(name):
    upper = name.upper()
    done = run_python(
        f"""
        from vexlor import {name} as m
        v, t = m.VERSION, m._BACKWARD_COMPATIBILITY_THRESHOLD
        print(v, v.major, v.minor, v.patch, v.sub, t, t.major, t.minor, t.patch, t.sub)
        """,
        **{f"VEXLOR_{upper}_VERSION": "25.7.9.9", f"VEXLOR_{upper}_THRESHOLD": "25.9.0.1"},
    )
    assert done.returncode == 0, done.stderr
    assert done.stdout.split() == ["25.7.9.9", "25", "7", "9", "9", "25.9.0.1", "25", "9", "0", "1"]


def test_equal_parts_with_different_views_are_equal_and_hash_alike():
    done = run_python(
        """
        from vexlor import caltrix as m
        v, t = m.VERSION, m._BACKWARD_COMPATIBILITY_THRESHOLD
        print(v, t, v == t, hash(v) == hash(t), v.view == '25.8.0.0')
        """,
        VEXLOR_CALTRIX_VERSION="25.8.0.0",
        VEXLOR_CALTRIX_THRESHOLD="25.08.00.0",
    )
    assert done.returncode == 0, done.stderr
    assert done.stdout.split() == ["25.8.0.0", "25.08.00.0", "True", "True", "True"]


@pytest.mark.parametrize(
    "text", ["25.8.0", "25.8.0.0.1", "a.b.c.d", "25.8.0.4294967296", "25..0.0", " 25.8.0.0", ""]
)
def test_malformed_version_in_the_environment_fails_the_import(text):
    done = run_python("import vexlor.morvane", VEXLOR_MORVANE_THRESHOLD=text)
    assert done.returncode != 0
    assert f"ValueError: VEXLOR_MORVANE_THRESHOLD must be a version a.b.c.d of 32-bit integers, not '{text}'" in done.stderr


# ---------------------------------------------------------------------------
# vexlor.sollen: capsule, cast results, safe handles


def capsule_slots():
    get_pointer = ctypes.pythonapi.PyCapsule_GetPointer
    get_pointer.restype = ctypes.c_void_p
    get_pointer.argtypes = [ctypes.py_object, ctypes.c_char_p]
    address = get_pointer(sollen._C_APIF, b"vexlor.sollen._C_APIF")
    return (ctypes.c_void_p * 4).from_address(address)


def cast_result_new(code, value_address):
    fn = ctypes.PYFUNCTYPE(ctypes.py_object, ctypes.c_int32, ctypes.c_void_p)(capsule_slots()[0])
    return fn(code, value_address)


def safe_handle_new(handle, type_address):
    fn = ctypes.PYFUNCTYPE(ctypes.py_object, ctypes.c_void_p, ctypes.c_void_p)(capsule_slots()[2])
    return fn(handle, type_address)


def safe_handle_is_type(obj):
    return ctypes.PYFUNCTYPE(ctypes.c_int, ctypes.py_object)(capsule_slots()[3])(obj)


def test_capsule_table_fills_slots_0_2_3_and_leaves_1_unused():
    slots = capsule_slots()
    assert [slot is not None for slot in slots] == [True, False, True, True]


class Wrapper:
    pass


@pytest.mark.parametrize(
    "code, value, expected_value, truth",
    [(0, "null", None, False), (7, "none", None, True), (-1, "wrapper", Wrapper, True), (0, "wrapper", Wrapper, False)],
)
def test_cast_result_carries_code_and_value(code, value, expected_value, truth):
    wrapper = Wrapper()
    address = {"null": None, "none": id(None), "wrapper": id(wrapper)}[value]
    result = cast_result_new(code, address)
    assert type(result) is sollen.CastOpResult
    assert result.code == code and bool(result) is truth
    assert result.value is (wrapper if expected_value is Wrapper else None)
    with pytest.raises(AttributeError):
        result.code = 1


def test_cast_result_holds_its_own_reference_to_the_wrapper():
    wrapper = Wrapper()
    before = sys.getrefcount(wrapper)
    result = cast_result_new(1, id(wrapper))
    assert sys.getrefcount(wrapper) == before + 1
    del result
    assert sys.getrefcount(wrapper) == before


def test_cast_result_in_a_cycle_is_collected():
    wrapper = Wrapper()
    wrapper.result = cast_result_new(1, id(wrapper))
    probe = Wrapper()
    wrapper.probe = probe
    before = sys.getrefcount(probe)
    del wrapper
    gc.collect()
    assert sys.getrefcount(probe) == before - 1


def test_safe_handle_keeps_the_handle_first_and_holds_its_type():
    class Target:
        pass

    before = sys.getrefcount(Target)
    safe = safe_handle_new(None, id(Target))
    assert type(safe) is sollen.SafeTargetHandle
    assert handle_word(safe).value is None and kind_word(safe).value == 0
    assert sys.getrefcount(Target) == before + 1
    del safe
    assert sys.getrefcount(Target) == before


@pytest.mark.parametrize(
    "make, expected",
    [
        (lambda: safe_handle_new(None, None), 1),
        (lambda: object(), 0),
        (lambda: shell(caltrix.Color), 0),  # same layout, other type
        (lambda: cast_result_new(1, None), 0),
    ],
)
def test_safe_handle_type_test(make, expected):
    assert safe_handle_is_type(make()) == expected


@pytest.mark.refcount_exempt("the interpreter grows by itself with each unraisable report a hook keeps")
def test_safe_handle_releases_its_handle_when_it_dies():
    # A handle nobody allocated: releasing it fails (no runtime, or an unknown
    # handle), and the failure must surface as unraisable, not crash or vanish.
    with unraisable.recording() as seen:
        safe = safe_handle_new(0x10, None)
        del safe
    assert len(seen) == 1
    assert isinstance(seen[0].exc_value, (RuntimeError, ValueError))


@pytest.mark.parametrize("cls", [sollen.SafeTargetHandle, sollen.CastOpResult])
def test_sollen_objects_are_made_only_through_the_capsule(cls):
    with pytest.raises(TypeError):
        cls()


# ---------------------------------------------------------------------------
# Handle objects of dravik and caltrix, without .NET


@pytest.mark.parametrize("cls, kind", HANDLE_TYPES)
def test_creation_slot_gives_an_empty_shell_of_the_shared_layout(cls, kind):
    obj = shell(cls)
    assert handle_word(obj).value is None
    assert kind_word(obj).value == kind
    # The class markers by which the barcode module finds the handle.
    assert cls.__dict__["_vexsc2p_handle"] is Ellipsis
    assert cls.__dict__["_vexlor_clr_host"] is (Ellipsis if kind == 1 else None)


@pytest.mark.parametrize("cls, name", VALUE_PROPERTIES)
def test_empty_shell_refuses_value_properties(cls, name):
    with pytest.raises(ValueError, match=rf"this {cls.__module__}\.{cls.__name__} object is empty"):
        getattr(shell(cls), name)
    with pytest.raises(AttributeError):
        setattr(shell(cls), name, 1)


@pytest.mark.parametrize("cls, kind", HANDLE_TYPES)
def test_empty_shell_compares_by_identity_and_has_no_hash(cls, kind):
    first, second = shell(cls), shell(cls)
    assert first == first and first != second
    assert repr(first) == f"<{cls.__module__}.{cls.__name__} object at 0x{id(first):x}>"
    with pytest.raises(ValueError):
        hash(first)


@pytest.mark.parametrize(
    "call",
    [
        lambda: shell(caltrix.Bitmap).get_pixel(0, 0),
        lambda: shell(caltrix.Bitmap).set_pixel(0, 0, shell(caltrix.Color)),
    ],
)
def test_empty_bitmap_refuses_pixel_access(call):
    with pytest.raises(ValueError, match="is empty"):
        call()


def test_dotnet_calls_before_the_runtime_starts_say_so():
    done = run_python(
        """
        from vexlor import caltrix
        calls = [lambda: caltrix.Point(1, 2), lambda: caltrix.Rectangle(1, 2, 3, 4), lambda: caltrix.Bitmap(1, 1),
                 lambda: caltrix.Color.from_argb(1, 2, 3, 4), lambda: caltrix.Color.from_argb(5),
                 caltrix.Color.black, caltrix.Color._vexsc2p_gettpextrabind, caltrix.Point._vexsc2p_gettpextratie]
        for call in calls:
            try:
                call()
                print("no error")
            except RuntimeError as e:
                print(e)
        """
    )
    assert done.returncode == 0, done.stderr
    assert done.stdout.splitlines() == ["the .NET runtime is not started; import vexlor.barcode first"] * 8


# ---------------------------------------------------------------------------
# FontStyle


@pytest.mark.parametrize(
    "name, value", [("REGULAR", 0), ("BOLD", 1), ("ITALIC", 2), ("UNDERLINE", 4), ("STRIKEOUT", 8)]
)
def test_font_style_members(name, value):
    member = caltrix.FontStyle(value)
    assert member is caltrix.FontStyle[name]
    assert member == value and member.name == name


def test_font_style_is_an_int_flag_that_combines():
    assert issubclass(caltrix.FontStyle, enum.IntFlag)
    assert (caltrix.FontStyle.__module__, caltrix.FontStyle.__qualname__) == ("vexlor.caltrix", "FontStyle")
    combined = caltrix.FontStyle(3)
    assert isinstance(combined, caltrix.FontStyle)
    assert combined == caltrix.FontStyle.BOLD | caltrix.FontStyle.ITALIC and int(combined) == 3


# ---------------------------------------------------------------------------
# BytesAsStream, against io.BytesIO as the oracle

STREAM_SCENARIOS = {
    "write then read back": [("write", b"hello"), ("tell",), ("seek", 0), ("read",), ("read",), ("tell",)],
    "partial reads": [("write", b"abcdef"), ("seek", 1), ("read", 2), ("read", 0), ("read", None), ("read", -1)],
    "seek forms": [("write", b"abcdef"), ("seek", -2, 2), ("read",), ("seek", -10, 1), ("tell",), ("seek", 3, 1)],
    "write past the end fills with zeros": [("write", b"ab"), ("seek", 5), ("write", b"x"), ("read",)],
    "overwrite in the middle": [("write", b"abcdef"), ("seek", 2), ("write", bytearray(b"XY")), ("read", 1)],
    "readinto": [("write", b"abcde"), ("seek", 1), ("readinto", 3), ("readinto", 5), ("readinto", 2)],
    "truncate": [("write", b"abcdef"), ("truncate", 4), ("tell",), ("seek", 2), ("truncate",), ("read",)],
    "buffer kinds": [("write", memoryview(b"ab")), ("write", bytearray(b"cd")), ("write", b""), ("seek", 0),
                     ("read",)],
    "capabilities": [("readable",), ("writable",), ("seekable",), ("flush",)],
}


def apply(stream, op):
    name, *args = op
    if name == "readinto":
        buffer = bytearray(args[0])
        return stream.readinto(memoryview(buffer)), bytes(buffer)
    return getattr(stream, name)(*args)


@pytest.mark.parametrize("ops", STREAM_SCENARIOS.values(), ids=STREAM_SCENARIOS.keys())
@pytest.mark.parametrize("initial", [b"", b"0123456789"])
def test_bytes_as_stream_behaves_like_bytes_io(ops, initial):
    ours, oracle = morvane.BytesAsStream(initial), io.BytesIO(initial)
    for op in ops:
        expected = apply(oracle, op)
        got = apply(ours, op)
        assert (type(got), got) == (type(expected), expected), op
    assert ours.getvalue() == oracle.getvalue()


def test_bytes_as_stream_truncate_extends_like_a_file():
    stream = morvane.BytesAsStream(b"ab")
    assert stream.truncate(5) == 5
    assert stream.tell() == 0 and stream.getvalue() == b"ab\0\0\0"


@pytest.mark.parametrize(
    "op, error",
    [
        (("seek", -1), ValueError),
        (("seek", 0, 3), ValueError),
        (("seek", 0, -1), ValueError),
        (("truncate", -1), ValueError),
        (("write", "text"), TypeError),
        (("write", None), TypeError),
        (("readinto", b"read-only"), TypeError),
        (("read", "3"), TypeError),
        (("read", 1, 2), TypeError),
    ],
)
def test_bytes_as_stream_refuses_bad_arguments(op, error):
    stream = morvane.BytesAsStream(b"abc")
    name, *args = op
    with pytest.raises(error):
        getattr(stream, name)(*args)
    assert stream.tell() == 0 and stream.getvalue() == b"abc"


CLOSED_CALLS = [
    ("read",), ("readinto", bytearray(1)), ("write", b"x"), ("seek", 0), ("tell",), ("truncate",), ("flush",),
    ("readable",), ("writable",), ("seekable",), ("getvalue",), ("__enter__",),
]


@pytest.mark.parametrize("op", CLOSED_CALLS, ids=[op[0] for op in CLOSED_CALLS])
def test_closed_bytes_as_stream_refuses_io(op):
    stream = morvane.BytesAsStream(b"abc")
    assert stream.closed is False
    stream.close()
    assert stream.closed is True
    name, *args = op
    with pytest.raises(ValueError, match="closed file"):
        getattr(stream, name)(*args)
    stream.close()  # a second close does nothing
    assert stream.closed is True


def test_bytes_as_stream_as_context_manager():
    with morvane.BytesAsStream() as stream:
        stream.write(b"data")
    assert stream.closed is True


def test_bytes_as_stream_reinitialises():
    stream = morvane.BytesAsStream(b"abc")
    stream.close()
    stream.__init__(b"xy")
    assert (stream.closed, stream.read(), stream.tell()) == (False, b"xy", 2)
    with pytest.raises(TypeError):
        morvane.BytesAsStream(12)


# ---------------------------------------------------------------------------
# With the .NET runtime


def live_handles_counter():
    """The .NET handle registry's live count, through the interop assembly's
    test probe; None when the probe is not there."""
    create = getattr(ctypes.CDLL(None), "drovane_create_delegate", None)
    entry = ctypes.c_void_p()
    if create is None or create(b"WrpInterop.Vexlor.BarCode.Testing", b"Vexlor.Tandro.Testing.BridgeProbe",
                                b"LiveHandles", ctypes.byref(entry)) != 0:
        return None
    return ctypes.CFUNCTYPE(ctypes.c_int64)(entry.value)


@pytest.fixture(scope="module")
def dotnet():
    """The runtime; afterwards every handle these tests made must be released."""
    pytest.importorskip("vexlor.barcode", reason="the .NET runtime starts with vexlor.barcode")
    live_handles = live_handles_counter()
    gc.collect()
    before = live_handles() if live_handles else None
    yield
    if live_handles:
        gc.collect()
        assert live_handles() == before, "companion objects left .NET handles alive"


@contextlib.contextmanager
def type_view(safe):
    """A dravik.Type showing the System.Type whose handle `safe` owns. The view
    is emptied before it dies, so only the owner releases the handle."""
    view = shell(dravik.Type)
    handle_word(view).value = handle_word(safe).value
    try:
        yield view
    finally:
        handle_word(view).value = None


COLOR_COMPONENTS = [(255, 0, 0, 0), (0, 0, 0, 0), (1, 2, 3, 4), (128, 255, 16, 200), (255, 255, 255, 255)]


@pytest.mark.parametrize("a, r, g, b", COLOR_COMPONENTS)
def test_color_from_components_round_trip(dotnet, a, r, g, b):
    argb = a << 24 | r << 16 | g << 8 | b
    color = caltrix.Color.from_argb(a, r, g, b)
    assert (color.a, color.r, color.g, color.b, color.argb) == (a, r, g, b, argb)
    assert color.name == f"{argb:x}"  # .NET names an unnamed colour by its ARGB value in hexadecimal
    assert str(color) == f"Color [A={a}, R={r}, G={g}, B={b}]"
    for same in (caltrix.Color.from_argb(argb), caltrix.Color.from_argb(argb - (1 << 32) if a >= 128 else argb)):
        assert same == color and hash(same) == hash(color)
    assert handle_word(color).value is not None and kind_word(color).value == 1


@pytest.mark.parametrize(
    "factory, name, argb",
    [
        (caltrix.Color.black, "Black", 0xFF000000),
        (caltrix.Color.white, "White", 0xFFFFFFFF),
        (caltrix.Color.red, "Red", 0xFFFF0000),
        (caltrix.Color.green, "Green", 0xFF008000),
        (caltrix.Color.blue, "Blue", 0xFF0000FF),
        (caltrix.Color.transparent, "Transparent", 0x00FFFFFF),
    ],
)
def test_named_colors(dotnet, factory, name, argb):
    color = factory()
    assert (color.name, color.argb, str(color)) == (name, argb, f"Color [{name}]")
    assert color == factory()
    # .NET equality tells a known colour from an unnamed one of the same ARGB.
    assert color != caltrix.Color.from_argb(argb)


@pytest.mark.parametrize(
    "args, error",
    [
        ((256, 0, 0, 0), ValueError),
        ((0, -1, 0, 0), ValueError),
        ((1 << 32,), ValueError),
        ((-(1 << 31) - 1,), ValueError),
        ((1, 2), TypeError),
        (("red",), TypeError),
    ],
)
def test_color_from_argb_refuses_bad_values(dotnet, args, error):
    with pytest.raises(error):
        caltrix.Color.from_argb(*args)


def test_color_subclass_is_made_by_class_methods_and_compares_as_color(dotnet):
    class Shade(caltrix.Color):
        pass

    shade = Shade.from_argb(9, 8, 7, 6)
    assert type(shade) is Shade
    assert shade == caltrix.Color.from_argb(9, 8, 7, 6) and caltrix.Color.from_argb(9, 8, 7, 6) == shade
    assert (caltrix.Point(1, 2) == caltrix.Color.black()) is False


@pytest.mark.parametrize(
    "cls, args, names, text",
    [
        (caltrix.Point, (3, -4), ("x", "y"), "{X=3,Y=-4}"),
        (caltrix.Rectangle, (1, 2, 30, 40), ("x", "y", "width", "height"), "{X=1,Y=2,Width=30,Height=40}"),
    ],
)
def test_point_and_rectangle_values(dotnet, cls, args, names, text):
    value = cls(*args)
    assert tuple(getattr(value, n) for n in names) == args
    assert str(value) == repr(value) == text
    assert value == cls(**dict(zip(names, args))) and hash(value) == hash(cls(*args))
    assert value != cls(*(a + 1 for a in args))
    value.__init__(*(a + 1 for a in args))
    assert tuple(getattr(value, n) for n in names) == tuple(a + 1 for a in args)


def test_bitmap_pixels(dotnet):
    bitmap = caltrix.Bitmap(3, 2)
    assert (bitmap.width, bitmap.height, str(bitmap)) == (3, 2, "Bitmap 3x2")
    assert bitmap.get_pixel(2, 1).argb == 0  # created transparent black
    bitmap.set_pixel(2, 1, caltrix.Color.from_argb(0x80112233))
    pixel = bitmap.get_pixel(2, 1)
    assert type(pixel) is caltrix.Color and pixel.argb == 0x80112233
    assert bitmap.get_pixel(1, 1).argb == 0
    assert bitmap == bitmap and bitmap != caltrix.Bitmap(3, 2)  # a reference type: .NET identity


@pytest.mark.parametrize(
    "call, error",
    [
        (lambda b: b.get_pixel(3, 0), IndexError),
        (lambda b: b.get_pixel(0, -1), IndexError),
        (lambda b: b.set_pixel(0, 2, caltrix.Color.black()), IndexError),
        (lambda b: b.set_pixel(0, 0, caltrix.Point(1, 1)), TypeError),
        (lambda b: caltrix.Bitmap(0, 1), ValueError),
        (lambda b: caltrix.Bitmap(1, -1), ValueError),
    ],
)
def test_bitmap_refuses_bad_pixels_and_sizes(dotnet, call, error):
    with pytest.raises(error):
        call(caltrix.Bitmap(3, 2))


@pytest.mark.parametrize("method", ["_vexsc2p_gettpextrabind", "_vexsc2p_gettpextratie"])
@pytest.mark.parametrize(
    "cls, full_name",
    [
        (caltrix.Color, "System.Drawing.Color"),
        (caltrix.Point, "System.Drawing.Point"),
        (caltrix.Rectangle, "System.Drawing.Rectangle"),
    ],
)
def test_value_types_name_their_dotnet_type_through_a_safe_handle(dotnet, method, cls, full_name):
    safe = getattr(cls, method)()
    assert safe_handle_is_type(safe) == 1 and handle_word(safe).value is not None
    with type_view(safe) as view:
        assert view.full_name == full_name and str(view) == full_name


def test_reflection_type_equality_goes_through_dotnet(dotnet):
    first, second = caltrix.Color._vexsc2p_gettpextrabind(), caltrix.Color._vexsc2p_gettpextratie()
    other = caltrix.Point._vexsc2p_gettpextrabind()
    assert handle_word(first).value != handle_word(second).value
    with type_view(first) as a, type_view(second) as b, type_view(other) as c:
        assert a == b and hash(a) == hash(b)
        assert a != c
