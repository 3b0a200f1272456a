"""The text read is the text drawn: data without an ECI is ISO 8859-1 (Shift JIS
in a QR Kanji segment, GB 18030 in Han Xin's Chinese modes), an ECI is obeyed,
nothing else is guessed; the generator draws exactly the code text or refuses it
saying why."""
import re

import pytest

import vexlor.barcode as barcode
from test_reader_own_symbologies import picture
from text_round_trip import cases, round_trip

rec = barcode.barcoderecognition
DT = rec.DecodeType

MICRO_QR_SHIFT_JIS = "Micro QR has no ECI: beyond ISO 8859-1 it holds Kanji alone"


@pytest.mark.parametrize("name, text, refusal", [
    # Each was read as another text (Shift JIS or UTF-8 guessed, or nothing at all).
    ("QR", "\xe9" * 8, None),
    ("DATA_MATRIX", "\xc8\xc8", None),
    ("PDF417", "\xa2", None),
    ("CODE128", "\xd5\xa7ZJ", None),
    ("AZTEC", "\xc1\xba\xc2", None),
    ("QR", "\xc1\xba\xc2", None),
    ("HAN_XIN", "\r\nH\x80an Xin", None),
    # zint wrote the Kanji of these as Shift JIS bytes, which without an ECI are ISO 8859-1.
    ("MICRO_QR", "1|\u4e2d2345", MICRO_QR_SHIFT_JIS),
    ("MICRO_QR", "\\\u4e2d", MICRO_QR_SHIFT_JIS),
    ("MICRO_QR", "\u4e2d\u6587", None),
    ("MICRO_QR", "a\\b~", None),
    ("RECT_MICRO_QR", "r\u4e2dMQR", None),
    ("QR", "\xa5\\~\u4e2d\uff71", None),
    ("RECT_MICRO_QR", "\u6771\u4eac 1-1 \\~\uff71", None),
    # zint 2.11's Code 16K latches after a Shift where it means to stay: an FNC4 for the reader;
    # data one place short of full rows it draws without check characters (redrawn with a row more).
    ("CODE_16K", "Code\x1d 16K", "zint 2.11 writes a code set change after a Shift as FNC4"),
    ("CODE_16K", "A\x1d B", None),
    ("CODE_16K", "Code 16K text", None),  # zint leaves out its check characters: redrawn a row longer
    ("CODE_16K", "Code 16K tex", None),
    ("CODE_16K", "\xd8x\xe3\xefB\xb9\xd7\xc8", None),  # a check character of 106, a value Code 128 has not
    # zint writes GS as Aztec's FNC1, which means GS1 or an application indicator first or after one letter.
    ("AZTEC", "A\x1dztec", "zint writes GS as Aztec's FNC1"),
    ("AZTEC", "\x1dztec", "zint writes GS as Aztec's FNC1"),
    ("AZTEC", "AB\x1dztec", None),
    # zint took a leading U+FEFF for its input's byte-order mark and dropped it.
    ("QR", "\ufeffQR", None),
    ("DATA_MATRIX", "\ufeffDM", None),
    ("PDF417", "\ufeffPDF", None),
    ("MICRO_QR", "\ufeff1", "Micro QR has no ECI to hold the leading U\\+FEFF"),
    ("CODE128", "\ufeffA", "zint would drop the leading U\\+FEFF"),
    # Drawn as U+FFFD while the code text kept it.
    ("QR", "\ud800x", "U\\+D800 at 0 is half of a surrogate pair"),
    ("CODE128", "ab\udfff", "U\\+DFFF at 2 is half of a surrogate pair"),
])
def test_texts_are_read_as_drawn_or_refused_saying_why(name, text, refusal):
    assert_read_as_drawn(round_trip(name, text), text, refusal)


def assert_read_as_drawn(result, text, refusal):
    """Read back as the text drawn; or, where a reason is given, refused for it."""
    outcome, found = result
    if refusal:
        assert outcome == "refused" and "ArgumentException" in found and re.search(refusal, found)
    else:
        assert (outcome, found) == ("read", [text])


@pytest.mark.parametrize("name, settings, eci, text, refusal", [
    # zint's Shift JIS puts backslash and tilde among the Kanji (U+FF3C, U+FF5E for a reader)
    ("QR", "qr", "SHIFT_JIS", "a\\b~\u4e2d", None),
    ("DATA_MATRIX", "data_matrix", "SHIFT_JIS", "a\\b~\u4e2d", None),
    ("AZTEC", "aztec", "SHIFT_JIS", "\xa5", "the character set of ECI 20 \\(shift_jis\\) does not hold"),
    # zxing-cpp 1.4 took GB 18030's bytes for ISO 8859-1
    ("QR", "qr", "GB18030", "\u4e2d\u6587\x80", None),
    ("PDF417", "pdf417", "WIN1251", "\u041f\u0440\u0438\u0432\u0435\u0442", None),
    ("HAN_XIN", "han_xin", "UTF8", "\ufeff\u4e2d", None),
])
def test_texts_behind_an_eci_are_read_as_drawn_or_refused(name, settings, eci, text, refusal):
    def setup(bars):
        getattr(bars, settings).eci_encoding = getattr(barcode.generation.ECIEncodings, eci)
    assert_read_as_drawn(round_trip(name, text, setup), text, refusal)


@pytest.mark.parametrize("runs, refusal", [
    ([("SHIFT_JIS", "\u4e2d\\~"), (None, "a\\b~")], None),
    ([("UTF8", "\ufeffx"), (None, "\xe9")], None),
    ([(None, "\u4e2d"), ("UTF8", "x")], "'\u4e2d' stands in a run without an ECI, which holds ISO 8859-1 only"),
])
@pytest.mark.parametrize("name, settings, mode", [
    ("QR", "qr", "QREncodeMode"), ("DATA_MATRIX", "data_matrix", "DataMatrixEncodeMode"),
])
def test_extended_code_texts_are_read_as_drawn_or_refused(runs, refusal, name, settings, mode):
    gen = barcode.generation
    builder = gen.QrExtCodetextBuilder()
    for eci, run in runs:
        if eci:
            builder.add_eci_codetext(getattr(gen.ECIEncodings, eci), run)
        else:
            builder.add_plain_codetext(run)

    def setup(bars):
        getattr(bars, settings).encode_mode = getattr(gen, mode).EXTENDED
    result = round_trip(name, builder.get_extended_codetext(), setup)
    assert_read_as_drawn(result, "".join(run for _, run in runs), refusal)


@pytest.mark.parametrize("options, expected", [
    # Another encoder's Shift JIS bytes without an ECI: ISO 8859-1 by the standard, never guessed.
    ((), "1|\x92\x862345"),
    (("--eci=20",), "1|\u4e2d2345"),
    (("--eci=26",), "1|\u4e2d2345"),
])
def test_qr_bytes_are_read_in_the_character_set_the_symbol_states(tmp_path, options, expected):
    path = picture(tmp_path, 58, "1|\u4e2d2345", *options)
    with rec.BarCodeReader(str(path), DT.QR) as reader:
        assert [r.code_text for r in reader.read_bar_codes()] == [expected]


ROUND_TRIPS = list(cases(seed=30, per_kind=3))


@pytest.mark.parametrize("name, kind, text", ROUND_TRIPS,
                         ids=[f"{name}-{kind}-{i}" for i, (name, kind, _) in enumerate(ROUND_TRIPS)])
def test_random_texts_are_read_as_drawn_or_refused(name, kind, text):
    outcome, found = round_trip(name, text)
    if outcome == "refused":
        assert "ArgumentException" in found
    else:
        assert found == [text]

