"""MaxiCode codetexts: structured carrier messages of modes 2 and 3 with
standard and structured second messages, standard messages of modes 4 to
6, composed into the symbol's text and read back; the bindings of both
class trees. The expected texts follow the public message layout: postal
code, country and service class separated by GS, a structured second
message wrapped in "[)>" RS "01" GS year ... RS EOT with the primary data
after its year."""
import io
import os
import subprocess
import sys
import textwrap

import pytest

import vexlor.barcode as barcode
from conftest import BUILD_DIR, PYTHON_DIR
from zxing_oracle import zxing_read

cb = barcode.complexbarcode
gen = barcode.generation
Reader = cb.ComplexCodetextReader
Mode = gen.MaxiCodeMode
GS, RS, EOT = "\x1d", "\x1e", "\x04"


def standard_second(message):
    second = cb.MaxiCodeStandardSecondMessage()
    second.message = message
    return second


def structured_second(year, *identifiers):
    second = cb.MaxiCodeStructuredSecondMessage()
    second.year = year
    for identifier in identifiers:
        second.add(identifier)
    return second


def carrier(cls, postal, country, service, second):
    codetext = cls()
    codetext.postal_code, codetext.country_code, codetext.service_category = postal, country, service
    codetext.second_message = second
    return codetext


STRUCTURED = [
    pytest.param(cb.MaxiCodeCodetextMode2, Mode.MODE2, "152382802", 840, 1, standard_second("free text, 1 2 3"),
                 f"152382802{GS}840{GS}001{GS}free text, 1 2 3", id="mode2-standard"),
    pytest.param(cb.MaxiCodeCodetextMode2, Mode.MODE2, "1", 0, 999, structured_second(96, "1Z00004951", "UPSN", "", "7"),
                 f"[)>{RS}01{GS}961{GS}000{GS}999{GS}1Z00004951{GS}UPSN{GS}{GS}7{RS}{EOT}", id="mode2-structured"),
    pytest.param(cb.MaxiCodeCodetextMode3, Mode.MODE3, "B1050", 56, 23, structured_second(7),
                 f"[)>{RS}01{GS}07B1050{GS}056{GS}023{GS}{RS}{EOT}", id="mode3-structured-empty"),
    pytest.param(cb.MaxiCodeCodetextMode3, Mode.MODE3, "AB 12", 826, 5, standard_second(""),
                 f"AB 12{GS}826{GS}005{GS}", id="mode3-empty-message"),
]


def second_fields(second):
    if isinstance(second, cb.MaxiCodeStructuredSecondMessage):
        return ("structured", second.year, list(second.identifiers))
    return ("standard", second.message)


@pytest.mark.parametrize("cls, mode, postal, country, service, second, text", STRUCTURED)
def test_structured_message_composes_and_reads_back(cls, mode, postal, country, service, second, text):
    codetext = carrier(cls, postal, country, service, second)
    assert codetext.get_constructed_codetext() == text
    assert codetext.get_mode() is mode

    decoded = Reader.try_decode_maxi_code(mode, text)
    assert type(decoded) is cb.MaxiCodeCodetext
    assert decoded.get_mode() is mode
    structured = cb.MaxiCodeStructuredCodetext._cast_as(decoded).value
    assert type(structured) is cb.MaxiCodeStructuredCodetext
    assert (structured.postal_code, structured.country_code, structured.service_category) == (postal, country, service)
    read = structured.second_message
    assert type(read) is cb.MaxiCodeSecondMessage
    assert read.get_message() == second.get_message()
    narrowed = (cb.MaxiCodeStructuredSecondMessage._cast_as(read).value
                or cb.MaxiCodeStandardSecondMessage._cast_as(read).value)
    assert second_fields(narrowed) == second_fields(second)


@pytest.mark.parametrize("mode", [Mode.MODE4, Mode.MODE5, Mode.MODE6])
def test_standard_message_keeps_its_mode_and_text(mode):
    codetext = cb.MaxiCodeStandardCodetext()
    codetext.mode, codetext.message = mode, f"Hello{GS}world"
    assert codetext.get_constructed_codetext() == f"Hello{GS}world"
    decoded = Reader.try_decode_maxi_code(maxi_code_mode=mode, encoded_codetext=codetext.get_constructed_codetext())
    assert decoded.get_mode() is mode
    standard = cb.MaxiCodeStandardCodetext._cast_to(decoded).value
    assert (standard.mode, standard.message) == (mode, f"Hello{GS}world")
    assert cb.MaxiCodeStructuredCodetext._cast_as(decoded).value is None


@pytest.mark.parametrize("mode, text", [
    (Mode.MODE2, f"ABC{GS}840{GS}001{GS}x"),          # mode 2 takes digits only
    (Mode.MODE2, f"1234567890{GS}840{GS}001{GS}x"),   # nine digits at most
    (Mode.MODE3, f"ABCDEFG{GS}840{GS}001{GS}x"),      # six characters at most
    (Mode.MODE2, f"12345{GS}84{GS}001{GS}x"),         # country code of three digits
    (Mode.MODE3, "no separators"),
    (Mode.MODE2, None),
])
def test_reader_refuses_what_the_mode_cannot_carry(mode, text):
    assert Reader.try_decode_maxi_code(mode, text) is None


def symbol_read_back(codetext):
    """The codetext drawn by the complex generator and read by zxing-cpp."""
    stream = io.BytesIO()
    with cb.ComplexBarcodeGenerator(codetext) as generator:
        generator.parameters.barcode.x_dimension.pixels = 6  # MaxiCode is an inch wide
        generator.save(stream, gen.BarCodeImageFormat.PNG)
    found = zxing_read(stream.getvalue())
    assert found is not None and found.format == "MaxiCode", "zxing-cpp found no MaxiCode"
    return found.text


@pytest.mark.parametrize("cls, mode, postal, country, service, second, text",
                         [case for case in STRUCTURED if case.id != "mode3-empty-message"])
def test_structured_message_is_drawn_and_read_back(cls, mode, postal, country, service, second, text):
    codetext = carrier(cls, postal, country, service, second)
    decoded = Reader.try_decode_maxi_code(mode, symbol_read_back(codetext))
    structured = cb.MaxiCodeStructuredCodetext._cast_as(decoded).value
    assert (structured.postal_code, structured.country_code, structured.service_category) == (postal, country, service)
    narrowed = (cb.MaxiCodeStructuredSecondMessage._cast_as(structured.second_message).value
                or cb.MaxiCodeStandardSecondMessage._cast_as(structured.second_message).value)
    assert second_fields(narrowed) == second_fields(second)


@pytest.mark.parametrize("mode", [Mode.MODE4, Mode.MODE5, Mode.MODE6])
def test_standard_message_is_drawn_in_its_mode_and_read_back(mode):
    codetext = cb.MaxiCodeStandardCodetext()
    codetext.mode, codetext.message = mode, "MaxiCode standard message 123"
    decoded = Reader.try_decode_maxi_code(mode, symbol_read_back(codetext))
    assert cb.MaxiCodeStandardCodetext._cast_to(decoded).value.message == codetext.message


def test_a_message_zint_cannot_write_is_refused():
    codetext = carrier(cb.MaxiCodeCodetextMode3, "AB 12", 826, 5, standard_second(""))
    with cb.ComplexBarcodeGenerator(codetext) as generator:
        with pytest.raises(RuntimeError, match="ArgumentException.*MaxiCode cannot encode.*without a .secondary. message"):
            generator.generate_bar_code_image()


def test_reader_takes_only_mode_members():
    with pytest.raises(TypeError, match="can't build MaxiCodeMode value from 'int'"):
        Reader.try_decode_maxi_code(2, "x")


@pytest.mark.parametrize("change, message", [
    (lambda c, s: setattr(c, "country_code", 1000), "0 to 999"),
    (lambda c, s: setattr(c, "service_category", -1), "0 to 999"),
    (lambda c, s: setattr(c, "postal_code", ""), "1 to 9 digits"),
    (lambda c, s: s.add(f"a{GS}b"), "separator"),
    (lambda c, s: setattr(s, "year", 100), "0 to 99"),
])
def test_composing_refuses_what_the_symbol_cannot_carry(change, message):
    second = structured_second(96)
    codetext = carrier(cb.MaxiCodeCodetextMode2, "12345", 840, 1, second)
    change(codetext, second)
    with pytest.raises(RuntimeError, match=message):
        codetext.get_constructed_codetext()


# ---- the class trees ----------------------------------------------------------

@pytest.mark.parametrize("cls", [cb.MaxiCodeCodetext, cb.MaxiCodeStructuredCodetext, cb.MaxiCodeSecondMessage])
def test_abstract_classes_refuse_construction(cls):
    with pytest.raises(TypeError, match="^type has no available constructor$"):
        cls()


@pytest.mark.parametrize("cls", [cb.MaxiCodeStandardCodetext, cb.MaxiCodeCodetextMode2, cb.MaxiCodeCodetextMode3,
                                 cb.MaxiCodeStandardSecondMessage, cb.MaxiCodeStandartSecondMessage,
                                 cb.MaxiCodeStructuredSecondMessage])
def test_concrete_classes_take_no_arguments(cls):
    cls()
    with pytest.raises(TypeError):
        cls(1)


def test_inherited_members_come_from_the_bases():
    codetext = cb.MaxiCodeCodetextMode2()
    assert isinstance(codetext, cb.MaxiCodeStructuredCodetext) and isinstance(codetext, cb.MaxiCodeCodetext)
    assert set(vars(cb.MaxiCodeCodetextMode2)) & {"postal_code", "encode_mode", "get_barcode_type"} == set()
    assert type(codetext.get_barcode_type()) is gen.BaseEncodeType
    assert str(codetext.get_barcode_type()) == "MaxiCode"
    codetext.encode_mode = gen.MaxiCodeEncodeMode.BYTES
    codetext.maxi_code_encode_mode = gen.MaxiCodeEncodeMode.EXTENDED
    assert (codetext.encode_mode, codetext.maxi_code_encode_mode) == (gen.MaxiCodeEncodeMode.BYTES,
                                                                    gen.MaxiCodeEncodeMode.EXTENDED)
    codetext.eci_encoding = gen.ECIEncodings.UTF8
    assert codetext.eci_encoding is gen.ECIEncodings.UTF8
    old = cb.MaxiCodeStandartSecondMessage()
    assert isinstance(old, cb.MaxiCodeStandardSecondMessage) and isinstance(old, cb.MaxiCodeSecondMessage)
    old.message = "m"
    assert old.get_message() == "m"


def test_second_message_is_read_as_the_declared_type():
    codetext = cb.MaxiCodeCodetextMode3()
    assert codetext.second_message is None
    codetext.second_message = standard_second("abc")
    read = codetext.second_message
    assert type(read) is cb.MaxiCodeSecondMessage and not hasattr(read, "message")
    assert cb.MaxiCodeStandardSecondMessage._cast_as(read).value.message == "abc"
    codetext.second_message = None
    assert codetext.second_message is None
    with pytest.raises(TypeError, match="can't build MaxiCodeSecondMessage value from "
                                        "'vexlor.barcode.complexbarcode.MaxiCodeStandardCodetext'"):
        codetext.second_message = cb.MaxiCodeStandardCodetext()
    with pytest.raises(AttributeError, match="does not support deletion of 'second_message' property"):
        del codetext.second_message


def test_standard_codetext_mode_and_get_mode():
    codetext = cb.MaxiCodeStandardCodetext()
    assert codetext.mode is Mode.MODE4 and codetext.get_mode() is Mode.MODE4
    with pytest.raises(TypeError, match="can't build MaxiCodeMode value from 'int'"):
        codetext.mode = 5
    with pytest.raises(RuntimeError, match="mode 4, 5 or 6"):
        codetext.mode = Mode.MODE2


def test_identifiers_are_a_live_list_of_the_message():
    second = structured_second(99, "a")
    identifiers = second.identifiers
    identifiers.append("b")
    second.add(None)
    assert list(second.identifiers) == ["a", "b", None]
    with pytest.raises(RuntimeError, match="identifier 2 is null"):
        second.get_message()
    del identifiers[2]
    assert second.get_message() == f"[)>{RS}01{GS}99a{GS}b{RS}{EOT}"
    second.clear()
    assert len(identifiers) == 0
    with pytest.raises(AttributeError):
        second.identifiers = []
    with pytest.raises(TypeError, match="can't build String from 'int'"):
        second.add(5)


# ---- a base whose host cannot bind --------------------------------------------

def test_a_failed_base_makes_the_whole_chain_below_it_unusable():
    env = dict(os.environ)
    env["NETCORE_WRAPPER_NETCORE_DIR_vexlor"] = str(BUILD_DIR / "test-runtimes" / "faulty")
    env["DROVANE_FAULT_DELEGATE"] = (
        "WrpNs_Vexlor.WrpNs_BarCode.WrpNs_ComplexBarcode.WrpCs_MaxiCode_3D508B8E::get_ECIEncoding=-2146233069")
    code = textwrap.dedent("""
        import vexlor.barcode as barcode
        cb, gen = barcode.complexbarcode, barcode.generation
        def attempt(label, call):
            try:
                call()
                print(label, "ok")
            except TypeError as failure:
                print(label, failure, "|", failure.__cause__, "|", failure.__context__ is failure.__cause__)
        attempt("base:", cb.MaxiCodeCodetext._type_of)
        attempt("derived:", cb.MaxiCodeStandardCodetext)
        attempt("two levels down:", cb.MaxiCodeCodetextMode2)
        attempt("cast:", lambda: cb.MaxiCodeStructuredCodetext._cast_as(cb.MaxiCodeStandardSecondMessage()))
        attempt("read:", lambda: cb.ComplexCodetextReader.try_decode_maxi_code(gen.MaxiCodeMode.MODE4, "x"))
        attempt("other tree:", cb.MaxiCodeStandartSecondMessage)
    """)
    done = subprocess.run([sys.executable, "-c", code], env=env, capture_output=True, text=True, timeout=120,
                          cwd=str(PYTHON_DIR))
    assert done.returncode == 0, done.stderr
    message = ("While initializing the host for the 'WrpNs_Vexlor.WrpNs_BarCode.WrpNs_ComplexBarcode."
               "WrpCs_MaxiCode_3D508B8E (Assembly=WrpInterop.Vexlor.BarCode)' type, an error occurred - "
               "Method 'get_ECIEncoding' not found (error=-2146233069)")
    chained = f"one or more refereced type is not initialized | {message} | True"
    assert done.stdout.splitlines() == [
        f"base: {message} | None | True",
        f"derived: {chained}",
        f"two levels down: {chained}",
        f"cast: {chained}",
        f"read: {message} | None | True",
        "other tree: ok",
    ]
