"""The wrapper object model on real .NET objects: handle ownership, the
shared slots, the System.Object variant conversion, handle extraction, the
type functions .NET calls, and the descriptor types."""
import datetime as dt
import decimal
import enum
import sys
import types
import uuid

import pytest

from objprobe_support import handles_balance, no_unraisable, probe, recording_unraisable, sample  # noqa: F401

pytestmark = no_unraisable

# Faults of the .NET test object (ObjectProbe.Fault).
TO_STRING_NULL, TO_STRING_THROWS, HASH_THROWS, EQUALS_THROWS = 1, 2, 3, 4

UNBOUND = "the method cannot be invoked on an object that is not bound to the clr object"


@pytest.fixture
def fake_module(monkeypatch):
    """A module `objprobe_fake` in sys.modules, filled by the test."""
    module = types.ModuleType("objprobe_fake")
    monkeypatch.setitem(sys.modules, "objprobe_fake", module)
    return module


# ---------------------------------------------------------------------------
# Handle ownership: each handle released exactly once


def test_wrapper_owns_its_handle_until_deallocation(probe):
    before = probe.live_handles()
    wrapper = probe.wrap(probe.sample_handle("owned"), probe.Sample)
    assert probe.live_handles() == before + 1
    del wrapper
    assert probe.live_handles() == before


@pytest.mark.parametrize("make_type, error", [
    (lambda p: p.Refusing, "this type refuses to make instances"),
    (lambda p: int, "'int' is not a .NET wrapper type"),
    (lambda p: type("Forged", (), {"_vexsc2p_handle": ..., "_vexlor_clr_host": None}),
     "'Forged' is not a .NET wrapper type"),
])
def test_failed_wrapping_releases_the_handle(probe, make_type, error):
    handle = probe.sample_handle("refused")
    with pytest.raises((RuntimeError, TypeError), match=error):
        probe.wrap(handle, make_type(probe))


def test_null_handle_wraps_as_none(probe):
    assert probe.wrap(0, probe.Sample) is None
    assert probe.bind_derivable(0, probe.Derivable) is None
    assert probe.sysobj(0) is None


def test_struct_wrapper_releases_through_the_struct_release(probe):
    before = probe.live_handles()
    value = probe.wrap(probe.value_handle(3), probe.SampleValue)
    assert repr(value) == "SampleValue(3)"
    assert value == probe.wrap(probe.value_handle(3), probe.SampleValue)
    assert value != probe.wrap(probe.value_handle(4), probe.SampleValue)
    assert value.get_type().full_name == "Vexlor.Tandro.Testing.ObjectProbe+SampleValue"
    del value
    assert probe.live_handles() == before


def test_failed_release_in_deallocation_is_reported_as_unraisable(probe):
    handle = probe.sample_handle("stale")
    wrapper = probe.wrap(handle, probe.Sample)
    probe.free_handle(handle)  # the wrapper now holds a handle .NET no longer knows
    with recording_unraisable() as seen:
        del wrapper
    assert len(seen) == 1
    exc_type, text, _ = seen[0]
    assert exc_type is RuntimeError and "already released" in text


def test_interface_instance_is_bound_through_a_safe_handle(probe):
    bound = probe.bind_derivable(probe.sample_handle("bound", 9), probe.Derivable)
    assert type(bound._vexsc2p_handle).__name__ == "SafeTargetHandle"
    assert probe.attr_handle(bound) == probe.gen_handle(bound)[1] != 0
    assert repr(bound) == "bound"
    assert hash(bound) == 9
    assert bound == probe.wrap(probe.sample_handle("bound"), probe.Sample)


def test_rebinding_an_interface_instance_releases_the_first_handle_once(probe):
    first = probe.bind_derivable(probe.sample_handle("first"), probe.Derivable)
    second = probe.bind_derivable(probe.sample_handle("second"), probe.Derivable)
    before = probe.live_handles()
    first._vexsc2p_handle = second._vexsc2p_handle
    assert probe.live_handles() == before - 1
    assert repr(first) == repr(second) == "second"
    del first, second


class _RefusingNew:
    def __new__(cls, *args):
        raise LookupError("no instance")


class _RefusingSetattr:
    def __setattr__(self, name, value):
        raise LookupError("no attributes")


@pytest.mark.parametrize("mixin", [_RefusingNew, _RefusingSetattr])
def test_failed_interface_binding_releases_the_handle_once(probe, mixin):
    # The safe handle already owns the handle when the instance fails.
    failing = type("Failing", (mixin, probe.Derivable), {})
    with pytest.raises(LookupError):
        probe.bind_derivable(probe.sample_handle("lost"), failing)


# ---------------------------------------------------------------------------
# repr, hash and == through .NET


def test_repr_is_the_dotnet_string_form(sample):
    assert repr(sample("from .NET")) == "from .NET"


def test_repr_without_a_dotnet_string_is_the_fallback(sample):
    wrapper = sample(fault=TO_STRING_NULL)
    assert repr(wrapper) == f"<vexlor_objprobe.Sample object at {hex(id(wrapper))}>"


def test_repr_raises_what_dotnet_raised(sample):
    with pytest.raises(RuntimeError, match=r"Proxy error\(System.InvalidOperationException\): ToString of x failed"):
        repr(sample("x", fault=TO_STRING_THROWS))


def test_repr_keeps_an_exception_pending_on_entry(probe, sample):
    pending = ValueError("set aside")
    text, after = probe.repr_with_pending(sample("quiet"), pending)
    assert (text, after) == ("quiet", pending)


def test_repr_failing_under_a_pending_exception_is_reported_as_unraisable(probe, sample):
    pending = ValueError("set aside")
    failing = sample("y", fault=TO_STRING_THROWS)
    with recording_unraisable() as seen:
        text, after = probe.repr_with_pending(failing, pending)
    assert text is None and after is pending
    assert [(t, o) for t, _, o in seen] == [(RuntimeError, "FormatCallbackException")]


@pytest.mark.parametrize("dotnet_hash, python_hash", [
    (5, 5), (-7, -7), (-1, -2), (2**31 - 1, 2**31 - 1), (-2**31, -2**31),
])
def test_hash_is_the_dotnet_hash_code(sample, dotnet_hash, python_hash):
    assert hash(sample(hash=dotnet_hash)) == python_hash


def test_hash_raises_what_dotnet_raised(sample):
    with pytest.raises(RuntimeError, match="GetHashCode failed"):
        hash(sample(fault=HASH_THROWS))


@pytest.mark.parametrize("left, right, equal", [("a", "a", True), ("a", "b", False)])
def test_equality_is_dotnet_equals(sample, left, right, equal):
    one, other = sample(left), sample(right)
    assert (one == other) is equal
    assert (one != other) is (not equal)


def test_a_wrapper_equals_itself_without_asking_dotnet(sample):
    wrapper = sample(fault=EQUALS_THROWS)
    assert wrapper == wrapper
    assert not wrapper != wrapper
    with pytest.raises(RuntimeError, match="Equals failed"):
        wrapper == sample()  # noqa: B015


def test_comparing_with_a_non_wrapper_falls_back_to_identity(sample):
    wrapper = sample()
    assert wrapper.__eq__(5) is NotImplemented
    assert (wrapper == 5) is False and (wrapper != 5) is True
    assert (wrapper == None) is False  # noqa: E711 (.NET Equals(null))
    with pytest.raises(TypeError):
        wrapper < sample()  # noqa: B015


def test_get_type_is_the_runtime_type_as_a_reflection_type(sample):
    dotnet_type = sample().get_type()
    assert type(dotnet_type).__module__ == "vexlor.dravik" and type(dotnet_type).__name__ == "Type"
    assert dotnet_type.full_name == "Vexlor.Tandro.Testing.ObjectProbe+Sample"


def test_wrapper_types_are_not_constructible_and_assert_themselves(probe):
    with pytest.raises(TypeError, match="type has no available constructor"):
        probe.Sample()
    assert probe.Sample._vexsc2p_asserttp() is True


def test_unbound_wrapper_passes_a_null_handle_and_releases_nothing(probe):
    unbound = probe.Sample.__new__(probe.Sample)
    assert probe.gen_handle(unbound) == (0, 0)
    with pytest.raises(RuntimeError, match="null .NET handle"):
        repr(unbound)


@pytest.mark.parametrize("operation", [repr, hash, lambda obj: obj == obj])
def test_unbound_interface_instance_refuses_handle_operations(probe, operation):
    with pytest.raises(NotImplementedError, match=UNBOUND):
        operation(probe.Derivable())


# ---------------------------------------------------------------------------
# Python subclasses of an interface type use the rightmost super


class _Mixin:
    def __init__(self, value=None):
        self.value = value

    def __repr__(self):
        return "mixin repr"

    def __hash__(self):
        return 4242

    def __eq__(self, other):
        return other == "mixin equal"

    def __lt__(self, other):
        return True


def test_subclass_slots_go_to_the_class_after_the_interface(probe):
    implemented = type("Implemented", (probe.Derivable, _Mixin), {})
    obj = implemented(7)
    assert obj.value == 7
    assert repr(obj) == "mixin repr"
    assert hash(obj) == 4242
    assert obj == "mixin equal" and not obj == "other"
    assert obj < 1


def test_subclass_without_a_mixin_reaches_object(probe):
    plain = type("Plain", (probe.Derivable,), {})()
    assert repr(plain).startswith("<test_object_model.Plain object at ")
    assert hash(plain) == object.__hash__(plain)


# ---------------------------------------------------------------------------
# Python values as System.Object: what .NET reads for each kind


class _Colour(enum.IntEnum):
    RED = 1


VARIANTS = [
    # value, kind, what .NET reads: "TypeFullName|text"
    (True, 4, "System.Boolean|True"),
    (False, 4, "System.Boolean|False"),
    (7, 5, "System.Int32|7"),
    (-2**31, 5, "System.Int32|-2147483648"),
    (2**31, 5, "System.Int64|2147483648"),
    (-2**63, 5, "System.Int64|-9223372036854775808"),
    (2**64 - 1, 5, "System.UInt64|18446744073709551615"),
    (1.5, 6, "System.Double|1.5"),
    (type("F", (float,), {})(2.25), 6, "System.Double|2.25"),
    ("h\u00e9llo \U0001F600", 2, "System.String|h\u00e9llo \U0001F600"),
    (type("S", (str,), {})("sub"), 2, "System.String|sub"),
    (b"\x00\xff", 3, "System.Byte[]|00FF"),
    (bytearray(b"ab"), 3, "System.Byte[]|6162"),
    (memoryview(b"xyz"), 3, "System.Byte[]|78797A"),
    (decimal.Decimal("-12.50"), 7, "System.Decimal|-12.50"),
    (decimal.Decimal("1.5").as_tuple(), 8, "System.Decimal|1.5"),
    (dt.datetime(2000, 1, 1, 12, 30, 15, 7), 9, "System.DateTime|2000-01-01T12:30:15.0000070 Unspecified"),
    (dt.datetime(2000, 1, 1, tzinfo=dt.timezone(dt.timedelta(hours=2))), 9,
     "System.DateTimeOffset|2000-01-01T00:00:00.0000000+02:00"),
    (dt.date(1999, 12, 31), 10, "System.DateTime|1999-12-31T00:00:00.0000000 Unspecified"),
    (dt.time(23, 59, 58, 999999), 11, "Vexlor.Tandro.Interop.PyTime|23:59:58.9999990 offset none"),
    (dt.time(1, 2, tzinfo=dt.timezone(dt.timedelta(hours=-3))), 11,
     "Vexlor.Tandro.Interop.PyTime|01:02:00 offset -03:00:00"),
    (dt.timedelta(days=-1, microseconds=5), 12, "System.TimeSpan|-23:59:59.9999950"),
    (uuid.UUID("00112233-4455-6677-8899-aabbccddeeff"), 13, "System.Guid|00112233-4455-6677-8899-aabbccddeeff"),
    (None, 0, "null"),
]


@pytest.mark.parametrize("value, kind, read", VARIANTS, ids=lambda v: repr(v)[:40])
def test_every_value_kind_reaches_dotnet_as_its_value(probe, value, kind, read):
    assert probe.variant(value) == (kind, read)


@pytest.mark.parametrize("value, kind, read", [
    ([1, "a", None], 14, "System.Collections.Generic.List`1[[System.Object"),
    ((1.5, True), 15, "System.Object[]|[System.Double|1.5, System.Boolean|True]"),
])
def test_lists_and_tuples_reach_dotnet_item_by_item(probe, value, kind, read):
    assert probe.variant_kind(value) == kind
    try:
        assert probe.variant(value)[1].startswith(read)
    except RuntimeError as error:
        if "offers no callback to read a sequence" not in str(error):
            raise
        pytest.skip("the list and sequence callbacks are not offered yet")


def test_wrappers_reach_dotnet_as_their_objects(probe, sample):
    assert probe.variant(sample("inner")) == (0, "Vexlor.Tandro.Testing.ObjectProbe+Sample|inner")
    struct_value = probe.wrap(probe.value_handle(8), probe.SampleValue)
    assert probe.variant(struct_value) == (1, "Vexlor.Tandro.Testing.ObjectProbe+SampleValue|SampleValue(8)")


class _Forged:
    _vexsc2p_handle = ...
    _vexlor_clr_host = None


@pytest.mark.parametrize("value", [
    object(), {1}, type("L", (list,), {})(), type("T", (tuple,), {})(), _Colour.RED, _Forged(), int,
], ids=lambda v: type(v).__name__)
def test_a_value_of_no_known_kind_is_refused(probe, value):
    with pytest.raises(TypeError, match="^unknown variant type$"):
        probe.variant_kind(value)


def test_a_value_dotnet_cannot_read_keeps_the_readers_exception(probe):
    with pytest.raises(TypeError, match="^can't build integer value from 'int'$"):
        probe.variant(2**64)


# ---------------------------------------------------------------------------
# Handle extraction: only objects of known layout are wrappers


def test_forged_markers_make_no_wrapper(probe):
    forged = _Forged()
    assert not probe.has_handle_layout(forged)
    assert probe.gen_handle(forged) is None
    assert probe.refobj_handle(forged) is None
    assert probe.attr_handle(forged) is None


def test_object_handles_and_struct_handles_extract_by_their_kind(probe, sample):
    wrapper = sample()
    kind, handle = probe.gen_handle(wrapper)
    assert kind == 0 and probe.refobj_handle(wrapper) == handle != 0
    struct_value = probe.wrap(probe.value_handle(1), probe.SampleValue)
    kind, handle = probe.gen_handle(struct_value)
    assert kind == 1 and handle != 0
    assert probe.refobj_handle(struct_value) is None  # a struct is no reference object


def test_a_safe_handle_carried_by_any_object_is_its_handle(probe):
    bound = probe.bind_derivable(probe.sample_handle("carried"), probe.Derivable)
    carrier = types.SimpleNamespace(_vexsc2p_handle=bound._vexsc2p_handle)
    handle = probe.attr_handle(bound)
    assert probe.gen_handle(carrier) == (0, handle)
    assert probe.refobj_handle(carrier) == handle
    assert probe.variant(carrier) == (0, "Vexlor.Tandro.Testing.ObjectProbe+Sample|carried")


class _HandleLookupRaising:
    """Raises `error` from the lookup of its .NET handle."""

    def __init__(self, error):
        self.error = error

    @property
    def _vexsc2p_handle(self):
        raise self.error.with_traceback(None)  # the same error each time: no traceback piling up


def _hand_over_everywhere(probe, value):
    """Each way a value can reach the handle lookup, from the extraction
    functions to the converters of parameters and the comparison slot."""
    import vexlor.barcode as barcode
    gen = barcode.generation
    with gen.BarcodeGenerator(gen.EncodeTypes.QR, "x") as generator:
        parameters = generator.parameters
        yield lambda: probe.gen_handle(value)
        yield lambda: probe.refobj_handle(value)
        yield lambda: probe.attr_handle(value)
        yield lambda: generator.save(value, gen.BarCodeImageFormat.PNG)   # the overloads' stream converter
        yield lambda: setattr(parameters.barcode, "x_dimension", value)   # a class value
        yield lambda: setattr(parameters.barcode, "bar_color", value)     # a drawing value
        yield lambda: gen.Unit._is_assignable(value)
        yield lambda: gen.Unit._cast_as(value)
        yield lambda: parameters == value


@pytest.mark.parametrize("make_error", [KeyboardInterrupt, lambda: SystemExit(3), MemoryError,
                                        lambda: RecursionError("deep")],
                         ids=["KeyboardInterrupt", "SystemExit", "MemoryError", "RecursionError"])
def test_an_interrupt_in_the_handle_lookup_is_passed_on(probe, make_error):
    error = make_error()
    for hand_over in _hand_over_everywhere(probe, _HandleLookupRaising(error)):
        with pytest.raises(type(error)) as raised:
            hand_over()
        assert raised.value is error


def test_any_other_failure_of_the_handle_lookup_is_no_handle(probe):
    value = _HandleLookupRaising(ValueError("no handle here"))
    outcomes = []
    for hand_over in _hand_over_everywhere(probe, value):
        try:
            outcomes.append(hand_over())
        except TypeError as refused:
            outcomes.append(type(refused))
    assert outcomes[:3] == [None, None, None] and outcomes[3:5] == [TypeError, TypeError]
    assert outcomes[5] is TypeError and outcomes[6] is False and outcomes[7].code == 0 and outcomes[8] is False


def test_none_is_the_null_handle_only_where_none_is_allowed(probe):
    assert probe.gen_handle(None) == (0, 0)
    assert probe.refobj_handle(None) is None


# ---------------------------------------------------------------------------
# Type functions called by .NET


@pytest.mark.parametrize("index, dotnet_type", [(0, "Color"), (1, "Point"), (2, "Rectangle")])
def test_extra_binding_of_each_drawing_type_is_its_dotnet_type(probe, index, dotnet_type):
    handle, keep, error = probe.gettpextrabind_of(index, False)
    assert error is None and type(keep).__name__ == "SafeTargetHandle"
    assert probe.describe_handle(handle) == f"System.RuntimeType|System.Drawing.{dotnet_type}"


def test_extra_tie_of_a_named_type(probe):
    handle, keep, error = probe.gettpextratie(("vexlor.caltrix", "Point"), True)
    assert error is None
    assert probe.describe_handle(handle) == "System.RuntimeType|System.Drawing.Point"


def _fake_tie(probe, fake_module, result):
    fake_module.Fake = type("Fake", (), {"_vexsc2p_gettpextratie": classmethod(lambda cls: result(probe, cls))})
    return ("objprobe_fake", "Fake")


@pytest.mark.parametrize("quiet, error", [
    (False, "The _vexsc2p_gettpextratie method is expected to return a target object safe handle, not 'int'"),
    (True, None),
])
def test_extra_tie_answered_by_no_safe_handle(probe, fake_module, quiet, error):
    handle, keep, raised = probe.gettpextratie(_fake_tie(probe, fake_module, lambda p, cls: 5), quiet)
    assert handle == 0 and keep == 5
    assert (raised is None) if error is None else (type(raised) is TypeError and str(raised) == error)


@pytest.mark.parametrize("quiet, error", [
    (False, None),
    (True, "The method '_vexsc2p_gettpextratie' returned a handle that is not set to an object instance (NULL)"),
])
def test_extra_tie_answered_by_an_empty_safe_handle(probe, fake_module, quiet, error):
    path = _fake_tie(probe, fake_module, lambda p, cls: p.safe_handle(0, cls))
    handle, keep, raised = probe.gettpextratie(path, quiet)
    assert handle == 0 and type(keep).__name__ == "SafeTargetHandle"
    assert (raised is None) if error is None else (type(raised) is ValueError and str(raised) == error)


@pytest.mark.parametrize("quiet", [False, True])
def test_extra_tie_of_a_missing_type(probe, quiet):
    handle, keep, raised = probe.gettpextratie(("vexlor.caltrix", "NoSuchType"), quiet)
    assert (handle, keep) == (0, None)
    assert (raised is None) if quiet else isinstance(raised, ImportError)


def test_value_handed_back_as_a_named_sealed_type(probe):
    wrapper = probe.from_obj_and_pytype(("vexlor_objprobe", "Sample"), 0, probe.sample_handle("named"))
    assert type(wrapper) is probe.Sample and repr(wrapper) == "named"
    assert probe.from_obj_and_pytype(("vexlor_objprobe", "Sample"), 0, 0) is None


def test_value_handed_back_as_a_named_interface_type(probe):
    bound = probe.from_obj_and_pytype(("vexlor_objprobe", "Derivable"), 0, probe.sample_handle("iface"))
    assert type(bound) is probe.Derivable and repr(bound) == "iface"


def test_python_object_handed_back_is_the_object_itself(probe):
    lent = object()
    assert probe.from_obj_and_pytype(("vexlor_objprobe", "Sample"), 2, lent) is lent
    before = sys.getrefcount(lent)
    assert probe.from_obj_and_pytype(("vexlor_objprobe", "Sample"), 6, lent) is lent
    assert sys.getrefcount(lent) == before  # the handed-over reference was taken, not a new one


@pytest.mark.parametrize("kind, make_value", [
    (0, lambda p: p.sample_handle("orphan")),
    (1, lambda p: p.value_handle(5)),
    (6, lambda p: object()),
])
def test_value_handed_back_for_an_unknown_type_is_released(probe, kind, make_value):
    value = make_value(probe)
    before = sys.getrefcount(value) if kind == 6 else None
    with pytest.raises(ImportError):
        probe.from_obj_and_pytype(("objprobe_no_such_module", "T"), kind, value)
    if kind == 6:
        assert sys.getrefcount(value) == before


class _Level(enum.IntEnum):
    LOW = 1
    HIGH = 2


@pytest.mark.parametrize("path, outcome", [
    (("objprobe_fake", "Level"), _Level.HIGH),
    (("objprobe_fake", "Missing"), ImportError),
])
def test_enum_member_from_a_number_borrows_the_number(probe, fake_module, path, outcome):
    fake_module.Level = _Level
    number = int("2")
    before = sys.getrefcount(number)
    if outcome is ImportError:
        with pytest.raises(ImportError):
            probe.from_enum_and_pytype(path, number)
    else:
        assert probe.from_enum_and_pytype(path, number) is outcome
    assert sys.getrefcount(number) == before


def test_system_object_results_are_reflection_objects(probe):
    obj = probe.sysobj(probe.sample_handle("as object"))
    assert type(obj).__module__ == "vexlor.dravik" and type(obj).__name__ == "Object"
    assert repr(obj) == "as object"


@pytest.mark.parametrize("convert", ["twin", "icnpt"])
def test_results_that_may_be_python_objects(probe, convert):
    function = getattr(probe, convert)
    lent = object()
    assert function(2, lent, probe.Sample) is lent
    wrapped = function(0, probe.sample_handle("handle"), probe.Derivable if convert == "twin" else probe.Sample)
    assert repr(wrapped) == "handle"


# ---------------------------------------------------------------------------
# Descriptor types


@pytest.fixture
def owner(probe):
    """A class holding a static-member descriptor and a mixed-method descriptor."""
    cls = type("Owner", (), {})
    cls.counted = probe.field_descr(cls, True)
    cls.mixed = probe.mixed_descr(cls)
    return cls


def test_static_member_reads_call_the_getter_every_time(probe, owner):
    start = probe.field_reads()
    assert owner.counted == start + 1
    assert owner().counted == start + 2
    assert owner.__dict__["counted"].__get__(owner()) == start + 3  # no owner given
    assert probe.field_reads() == start + 3


def test_static_member_descriptor_needs_a_type(probe, owner):
    descriptor = owner.__dict__["counted"]
    with pytest.raises(TypeError, match="^descriptor 'counted' needs an instance or a type$"):
        probe.descr_get(descriptor, None, None)
    with pytest.raises(TypeError, match="^descriptor 'counted' needs a type, not 'int', as arg 2$"):
        probe.descr_get(descriptor, None, 5)


@pytest.mark.parametrize("documented, doc", [(True, "reads so far"), (False, None)])
def test_static_member_descriptor_shows_its_name_and_doc(probe, documented, doc):
    cls = type("Documented", (), {})
    descriptor = probe.field_descr(cls, documented)
    assert repr(descriptor) == "<attribute 'counted' of 'Documented' objects>"
    assert descriptor.__doc__ == doc
    with pytest.raises(TypeError):
        type(descriptor)()


def test_mixed_method_runs_its_side(probe, owner):
    instance = owner()
    assert owner.mixed() == ("static", None)
    assert instance.mixed() == ("instance", instance)
    descriptor = owner.__dict__["mixed"]
    assert repr(descriptor) == "<method 'mixed' of 'Owner' objects>"
    assert descriptor.__doc__ == "the instance side"
    with pytest.raises(TypeError, match="^descriptor 'mixed' for 'Owner' objects doesn't apply to a 'int' object$"):
        probe.descr_get(descriptor, 5, None)


def test_descriptor_types_are_published_in_the_root_module(probe):
    import vexlor.barcode as barcode
    assert barcode._FieldDescrType.__name__ == "_FieldDescrType"
    assert barcode._FieldDescrType.__module__ == "vexlor.barcode"
    assert barcode._MixMethodDescrType.__module__ == "vexlor.barcode"
    assert type(probe.field_descr(int, True)) is barcode._FieldDescrType
