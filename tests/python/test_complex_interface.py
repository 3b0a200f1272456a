"""IComplexCodetext: the interface type Python code subclasses, its bound and
unbound forms, and Python codetexts that .NET calls back while it generates."""
import gc
import io
import sys

import pytest

import vexlor.barcode as barcode
from objprobe_support import Raising, probe  # noqa: F401 (fixture)

cb = barcode.complexbarcode
gen = barcode.generation
FMT = gen.BarCodeImageFormat
IC = cb.IComplexCodetext
NAME = "vexlor.barcode.complexbarcode.IComplexCodetext"


class Recorded(IC):
    """A codetext written in Python that notes every call .NET makes."""

    def __init__(self, text, encode_type=None):
        self.text = text
        self.encode_type = encode_type if encode_type is not None else gen.EncodeTypes.QR
        self.calls = []

    def get_constructed_codetext(self):
        self.calls.append("get_constructed_codetext")
        return self.text

    def init_from_string(self, *args):
        self.calls.append(("init_from_string",) + args)

    def get_barcode_type(self):
        self.calls.append("get_barcode_type")
        return self.encode_type


def read_back(generator):
    stream = io.BytesIO()
    generator.save(stream, FMT.PNG)
    stream.seek(0)
    with barcode.barcoderecognition.BarCodeReader(stream) as reader:
        found = [r.code_text for r in reader.read_bar_codes()]
    return found[0] if found else None


# ---- Python codetexts in the generator --------------------------------------------

@pytest.mark.parametrize("encode_type, text", [
    (gen.EncodeTypes.QR, "Python QR codetext ✓"),
    (gen.EncodeTypes.DATA_MATRIX, "DM/2024/0042"),
    (gen.EncodeTypes.CODE128, "PY-128-7"),
])
def test_python_codetext_is_encoded_by_dotnet(encode_type, text):
    codetext = Recorded(text, encode_type)
    generator = cb.ComplexBarcodeGenerator(codetext)
    assert codetext.calls == []                      # nothing asked before rendering
    assert read_back(generator) == text
    assert sorted(codetext.calls) == ["get_barcode_type", "get_constructed_codetext"]
    codetext.text = text[::-1]                       # asked anew at every rendering
    assert read_back(generator) == text[::-1]
    assert len(codetext.calls) == 4


def test_failing_overrides_surface_from_the_outer_call():
    codetext = Recorded("ok")
    generator = cb.ComplexBarcodeGenerator(codetext)
    failure = ValueError("no text today")

    def raising():
        raise failure
    codetext.get_constructed_codetext = raising
    with pytest.raises(ValueError) as caught:
        generator.generate_bar_code_image()
    assert caught.value is failure
    codetext.get_constructed_codetext = lambda: 5
    with pytest.raises(TypeError, match="can't build String from 'int'"):
        generator.save(io.BytesIO(), FMT.PNG)
    del codetext.get_constructed_codetext
    codetext.encode_type = "QR"
    with pytest.raises(TypeError, match="can't build BaseEncodeType value from 'str'"):
        generator.save(io.BytesIO(), FMT.PNG)
    codetext.get_barcode_type = lambda: None
    with pytest.raises(RuntimeError, match="InvalidOperationException.*names no barcode type"):
        generator.save(io.BytesIO(), FMT.PNG)
    del codetext.get_barcode_type
    codetext.encode_type = gen.EncodeTypes.QR
    codetext.text = None                             # a null .NET string, which the library refuses
    with pytest.raises(RuntimeError, match="InvalidOperationException.*composed no codetext"):
        generator.save(io.BytesIO(), FMT.PNG)
    codetext.text = "ok"
    assert read_back(generator) == "ok"              # still usable after the failures


@pytest.mark.parametrize("method", ["get_barcode_type", "get_constructed_codetext"])
def test_codetext_disposing_its_generator_mid_rendering(method):
    codetext = Recorded("gone")
    generator = cb.ComplexBarcodeGenerator(codetext)
    answer = getattr(codetext, method)

    def disposing():
        generator.__exit__(None, None, None)
        return answer()
    setattr(codetext, method, disposing)
    with pytest.raises(RuntimeError, match="ObjectDisposedException"):
        generator.generate_bar_code_image()


def test_generator_holds_a_reference_until_disposed():
    codetext = Recorded("held")
    before = sys.getrefcount(codetext)
    with cb.ComplexBarcodeGenerator(codetext):
        assert sys.getrefcount(codetext) == before + 1
    assert sys.getrefcount(codetext) == before


def test_a_finalized_stand_in_is_released_under_the_interpreter_lock(probe):
    codetext = Recorded("dropped")
    before = sys.getrefcount(codetext)
    generator = cb.ComplexBarcodeGenerator(codetext)
    del generator
    gc.collect()
    # .NET finalizes the stand-in on its own thread, which holds no lock: it only queues.
    assert probe.collect_dotnet_garbage() >= 1
    assert sys.getrefcount(codetext) == before + 1
    cb.Address()                                     # any wrapper that dies releases what is queued
    assert sys.getrefcount(codetext) == before
    assert probe.collect_dotnet_garbage() == 0


def test_init_from_string_reverse_call(probe):
    codetext = Recorded("x")
    probe.complex_init_from_string(codetext, "parsed ✓")
    probe.complex_init_from_string(codetext, None)   # a null .NET string arrives as None
    assert codetext.calls == [("init_from_string", "parsed ✓"), ("init_from_string", None)]

    class Refusing(Recorded):
        def init_from_string(self, text):
            raise LookupError(text)
    with pytest.raises(LookupError, match="bad"):
        probe.complex_init_from_string(Refusing("x"), "bad")


def set_decoder(value):
    with barcode.barcoderecognition.BarCodeReader() as reader:
        reader.barcode_settings.australia_post.customer_information_decoder = value


@pytest.mark.parametrize("make_error, passed_on", [
    (KeyboardInterrupt, True), (lambda: SystemExit(3), True), (lambda: ValueError("odd"), False),
], ids=["interrupt", "exit", "other"])
@pytest.mark.parametrize("hand_over", [cb.ComplexBarcodeGenerator, set_decoder], ids=["generator", "decoder"])
def test_an_interrupt_in_the_instance_check_is_no_refusal(make_error, passed_on, hand_over):
    error = make_error()
    with pytest.raises(type(error) if passed_on else TypeError, match="" if passed_on else "can't build") as raised:
        hand_over(Raising(error))
    assert (raised.value is error) == passed_on


# ---- the interface type ---------------------------------------------------------

def test_exact_type_is_abstract():
    with pytest.raises(TypeError, match=rf"^Can't directly instantiate the '{NAME}' abstract class. "
                                        rf"'{NAME}' must be subclassed.$"):
        IC()
    unbound = IC.__new__(IC)
    with pytest.raises(NotImplementedError, match="^the method cannot be invoked on an object that is not bound "
                                                  "to clr object$"):
        unbound.get_barcode_type()
    with pytest.raises(NotImplementedError, match="not bound to the clr object$"):
        repr(unbound)
    with pytest.raises(AttributeError, match="the __dict__ attribute is read-only"):
        unbound.__dict__ = {}


def test_subclass_defining_nothing():
    class Empty(IC):
        pass
    empty = Empty()
    for method in ("get_constructed_codetext", "get_barcode_type"):
        with pytest.raises(NotImplementedError, match=f"^'{method}' abstract method should be implemented in subclasses$"):
            getattr(empty, method)()
    with pytest.raises(NotImplementedError, match="'init_from_string' abstract method"):
        empty.init_from_string("x")
    with pytest.raises(NotImplementedError, match="^get_type method should be implemented in subclasses$"):
        empty.get_type()
    stream = io.BytesIO()
    with pytest.raises(NotImplementedError, match="abstract method should be implemented in subclasses"):
        cb.ComplexBarcodeGenerator(empty).save(stream, FMT.PNG)
    assert stream.getvalue() == b"" and not stream.closed


def test_subclass_object_protocol():
    class Mixin:
        def __repr__(self):
            return "mixin repr"

    class WithMixin(IC, Mixin):
        pass
    a, b = Recorded("a"), Recorded("a")
    assert repr(a).startswith("<") and "Recorded" in repr(a)
    assert a == a and a != b and hash(a) == object.__hash__(a)
    assert repr(WithMixin()) == "mixin repr"
    a.__dict__ = {"text": "b"}
    assert a.text == "b"
    assert IC._vexsc2p_asserttp() is True and Recorded._vexsc2p_asserttp() is False


def test_cast_protocol():
    with pytest.raises(TypeError, match=rf"^cannot convert from  'int' to '{NAME}'$"):
        IC._reinterpret_obj(5)
    assert IC._cast_to(5).code == 0 and IC._cast_as(None).code == 0
    assert IC._is_assignable(5) is False
    swiss = cb.SwissQRCodetext()
    assert not isinstance(swiss, IC) and IC._is_assignable(swiss) is True
    assert IC._is_assignable(cb.Address()) is False
    cast = IC._cast_to(swiss)
    bound = cast.value
    assert type(bound) is IC and cast.code != 0
    assert bound.get_barcode_type() == gen.EncodeTypes.QR       # calls .NET through the handle
    with pytest.raises(TypeError, match="takes no arguments"):
        bound.get_barcode_type(1)
    with pytest.raises(RuntimeError, match="the text is not a QR bill"):
        bound.init_from_string(constructed_codetext="not a bill")
    assert str(bound.get_type().full_name) == "Vexlor.BarCode.ComplexBarcode.SwissQRCodetext"
    assert IC._type_of().full_name == "Vexlor.BarCode.ComplexBarcode.IComplexCodetext"
