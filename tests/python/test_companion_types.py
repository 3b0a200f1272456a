"""Converters of the companion modules' types (reflection: Type, Object,
Enum; drawing: Color, FontStyle, Bitmap, Point, Rectangle) on real .NET
values."""
import sys
import types

import pytest

from objprobe_support import handles_balance, no_unraisable, probe, sample  # noqa: F401 (fixtures)

pytestmark = no_unraisable


@pytest.fixture(scope="module")
def caltrix():
    import vexlor.caltrix
    return vexlor.caltrix


@pytest.fixture(scope="module")
def drawing_values(caltrix):
    """One value of each drawing type that travels as a handle."""
    return {
        "Color": lambda: caltrix.Color.from_argb(10, 20, 30, 40),
        "Point": lambda: caltrix.Point(3, -4),
        "Rectangle": lambda: caltrix.Rectangle(1, 2, 30, 40),
        "Bitmap": lambda: caltrix.Bitmap(2, 3),
    }


STRUCT_TYPES = ["Color", "Point", "Rectangle"]
POINT_TYPE = "System.Drawing.Point, System.Drawing.Primitives"


@pytest.mark.parametrize("name", STRUCT_TYPES)
def test_value_of_the_exact_type_goes_as_its_struct_handle(probe, drawing_values, name):
    value = drawing_values[name]()
    kind, handle = probe.to_clr(name, value)
    assert kind == 1 and handle == probe.gen_handle(value)[1]


@pytest.mark.parametrize("name", STRUCT_TYPES + ["Bitmap"])
def test_drawing_values_round_trip_through_dotnet(probe, drawing_values, name):
    value = drawing_values[name]()
    back = probe.from_clr(name, probe.echo(value))
    assert type(back) is type(value)
    assert back is not value and back == value


@pytest.mark.parametrize("name", STRUCT_TYPES)
def test_subclass_of_a_value_type_goes_through_the_assignability_test(probe, drawing_values, name):
    value = drawing_values[name]()
    reads = []

    class Spy(type(value)):
        @property
        def _vexsc2p_handle(self):
            reads.append(self)
            return ...

    sub = probe.wrap(probe.echo(value), Spy)
    kind, handle = probe.to_clr(name, sub)
    assert kind == 1 and reads == [sub]
    assert probe.from_clr(name, probe.echo_handle(handle)) == value


@pytest.mark.parametrize("name", STRUCT_TYPES)
def test_subclass_is_never_taken_as_the_type_itself(probe, drawing_values, name):
    value = drawing_values[name]()
    hidden = type("Hidden", (type(value),), {"_vexsc2p_handle": None})
    with pytest.raises(TypeError, match=f"^can't build {name} value from 'Hidden'$"):
        probe.to_clr(name, probe.wrap(probe.echo(value), hidden))


@pytest.mark.parametrize("name, other", [("Color", "Point"), ("Point", "Rectangle"), ("Rectangle", "Color")])
def test_a_wrapper_of_another_value_is_refused_by_dotnet(probe, drawing_values, name, other):
    with pytest.raises(TypeError, match=f"^can't build {name} value from 'vexlor.caltrix.{other}'$"):
        probe.to_clr(name, drawing_values[other]())


@pytest.mark.parametrize("name", STRUCT_TYPES + ["Bitmap", "Type", "Object"])
def test_an_unrelated_wrapper_is_refused(probe, sample, name):
    with pytest.raises(TypeError, match=f"^can't build {name} value from 'vexlor_objprobe.Sample'$"):
        probe.to_clr(name, sample())


@pytest.mark.parametrize("name, outcome", [
    ("Color", "can't build Color value from 'NoneType'"),
    ("Point", "can't build Point value from 'NoneType'"),
    ("Rectangle", "can't build Rectangle value from 'NoneType'"),
    ("Bitmap", 0),
    ("Type", 0),
    ("Object", 0),
])
def test_none_is_a_null_handle_only_for_reference_types(probe, name, outcome):
    if isinstance(outcome, str):
        with pytest.raises(TypeError, match=f"^{outcome}$"):
            probe.to_clr(name, None)
    else:
        assert probe.to_clr(name, None) == outcome


def test_bitmap_subclass_is_taken_directly(probe, caltrix):
    class Canvas(caltrix.Bitmap):
        _vexsc2p_handle = None  # not read: the type test decides

    canvas = Canvas(4, 5)
    back = probe.from_clr("Bitmap", probe.echo_handle(probe.to_clr("Bitmap", canvas)))
    assert (back.width, back.height) == (4, 5) and back == canvas


@pytest.mark.parametrize("name", ["Type", "Object"])
def test_reflection_types_accept_only_their_exact_type(probe, caltrix, name):
    value = probe.from_clr(name, probe.type_handle(POINT_TYPE))
    assert probe.to_clr(name, value) == probe.gen_handle(value)[1]
    with pytest.raises(TypeError, match=f"^can't build {name} value from 'vexlor.caltrix.Color'$"):
        probe.to_clr(name, caltrix.Color.black())


@pytest.mark.parametrize("name", ["Type", "Object", "Enum", "Color", "Point", "Rectangle", "Bitmap"])
def test_null_result_is_none(probe, name):
    assert probe.from_clr(name, 0) is None


def test_type_result_is_the_reflection_type(probe):
    dotnet_type = probe.from_clr("Type", probe.type_handle("System.Drawing.Rectangle, System.Drawing.Primitives"))
    assert type(dotnet_type).__module__ == "vexlor.dravik"
    assert dotnet_type.full_name == "System.Drawing.Rectangle"


def test_result_while_the_reflection_module_cannot_be_imported_is_released(probe, monkeypatch):
    handle = probe.type_handle(POINT_TYPE)
    monkeypatch.setitem(sys.modules, "vexlor.dravik", None)
    with pytest.raises(ImportError):
        probe.from_clr("Type", handle)


def test_a_stand_in_companion_type_is_not_read_as_a_handle_object(probe, monkeypatch):
    class Color:
        _vexsc2p_handle = ...
        _vexlor_clr_host = Ellipsis

    fake = types.ModuleType("vexlor.caltrix")
    fake.Color = Color
    monkeypatch.setitem(sys.modules, "vexlor.caltrix", fake)
    with pytest.raises(TypeError, match="vexlor.caltrix.Color is not a .NET handle type of the package family"):
        probe.to_clr("Color", Color())
    with pytest.raises(TypeError, match="is not a .NET handle type"):
        probe.from_clr("Color", probe.sample_handle("released"))


def test_font_style_converts_by_its_integer_value(probe, caltrix):
    assert probe.to_clr("FontStyle", caltrix.FontStyle.BOLD | caltrix.FontStyle.ITALIC) == 3
    assert probe.from_clr("FontStyle", 3) == caltrix.FontStyle.BOLD | caltrix.FontStyle.ITALIC
    assert type(probe.from_clr("FontStyle", 8)) is caltrix.FontStyle
    with pytest.raises(TypeError, match="^can't build FontStyle value from 'int'$"):
        probe.to_clr("FontStyle", 3)


@pytest.mark.parametrize("index, name", [(0, "Color"), (1, "Point"), (2, "Rectangle")])
def test_dotnet_names_the_drawing_value_types_by_index(probe, index, name):
    handle, keep, error = probe.gettpextrabind_of(index, False)
    assert error is None
    assert probe.describe_handle(handle) == f"System.RuntimeType|System.Drawing.{name}"
