"""Reading barcodes: pictures that encoders nobody here wrote made (zint and
qrencode from Debian's packages) and our own generator's pictures read back
through BarCodeReader; every way of handing over a picture, areas, decode
types, settings, the Python customer-information decoder, bad input."""
import gc
import io
import subprocess
import sys

import pytest
from PIL import Image, ImageOps

import vexlor.barcode as barcode
import vexlor.caltrix as caltrix
import vexlor.morvane as morvane
from hostile_pictures import png_claiming
from objprobe_support import handles_balance, probe  # noqa: F401 (fixtures)

rec = barcode.barcoderecognition
gen = barcode.generation
DT = rec.DecodeType
E = gen.EncodeTypes
Reader = rec.BarCodeReader


# ---- pictures ------------------------------------------------------------------


def zint(tmp_path, symbology, data, *options, name="zint"):
    path = tmp_path / f"{name}.png"
    subprocess.run(["zint", "-b", str(symbology), "-d", data, "--scale=3", "--quietzones", "-o", str(path),
                    *options], check=True, capture_output=True, timeout=60)
    return path


def qrencode(tmp_path, data, name="qrencode"):
    path = tmp_path / f"{name}.png"
    subprocess.run(["qrencode", "-s", "6", "-o", str(path), data], check=True, capture_output=True, timeout=60)
    return path


def ours(encode_type, text, setup=None):
    """PNG bytes of our generator's picture."""
    with gen.BarcodeGenerator(encode_type, text) as generator:
        if setup:
            setup(generator.parameters.barcode)
        out = io.BytesIO()
        generator.save(out, gen.BarCodeImageFormat.PNG)
        return out.getvalue()


def ink_box(path):
    """(left, top, right, bottom) of the dark pixels, as PIL finds them."""
    picture = Image.open(path).convert("RGBA")
    grey = Image.alpha_composite(Image.new("RGBA", picture.size, "white"), picture).convert("L")
    return ImageOps.invert(grey.point(lambda v: 255 if v >= 128 else 0)).getbbox()


def read(*args):
    with Reader(*args) as reader:
        return [(r.code_type_name, r.code_text) for r in reader.read_bar_codes()]


# ---- pictures nobody here made -----------------------------------------------

# (zint symbology, data, options, decode type, its name, the text read)
ZINT = [
    (58, "Hello from zint 42", (), DT.QR, "QR", None),
    (71, "Data Matrix by zint", (), DT.DATA_MATRIX, "DataMatrix", None),
    (55, "PDF417 by zint 0042", (), DT.PDF417, "Pdf417", None),
    (92, "Aztec by zint", (), DT.AZTEC, "Aztec", None),
    (20, "Zint-128 abc", ("--notext",), DT.CODE128, "Code128", None),
    (13, "400638133393", ("--notext",), DT.EAN13, "EAN13", "4006381333931"),
    (8, "ZINT CODE39", ("--notext",), DT.CODE39, "Code39", None),
]


@pytest.mark.parametrize("symbology, data, options, decode_type, name, expected", ZINT,
                         ids=[case[4] for case in ZINT])
def test_zint_pictures_are_read_with_text_type_and_region(tmp_path, symbology, data, options, decode_type, name,
                                                          expected):
    path = zint(tmp_path, symbology, data, *options)
    with Reader(str(path), decode_type) as reader:
        results = reader.read_bar_codes()
        assert len(results) == 1
        result = results[0]
        assert result.code_text == (expected or data)
        assert result.code_type_name == name and result.code_type == decode_type
        assert result.confidence in (rec.BarCodeConfidence.STRONG, rec.BarCodeConfidence.MODERATE)
        box = result.region.rectangle
        left, top, right, bottom = ink_box(path)
        # The region is the symbol's ink, to a pixel or two.
        assert abs(box.x - left) <= 2 and abs(box.y - top) <= 2
        assert abs(box.x + box.width - right) <= 3 and abs(box.y + box.height - bottom) <= 3


def test_qrencode_picture_is_read(tmp_path):
    path = qrencode(tmp_path, "https://example.org/from-qrencode?id=7")
    assert read(str(path)) == [("QR", "https://example.org/from-qrencode?id=7")]
    left, top, right, bottom = ink_box(path)
    with Reader(str(path), DT.QR) as reader:
        quadrangle = reader.read_bar_codes()[0].region.quadrangle
        assert (quadrangle.left_top.x, quadrangle.left_top.y) == (left, top)
        assert (quadrangle.right_bottom.x, quadrangle.right_bottom.y) == (right - 1, bottom - 1)


# ---- our generator's pictures ----------------------------------------------------

# (encode type, decode type, code text, what is read; None: the code text)
HIBC_ALPHABET = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%"


def hibc(body):
    """An HIBC symbol text: the flag, the body and the modulo-43 check character over both."""
    flagged = "+" + body
    return flagged + HIBC_ALPHABET[sum(HIBC_ALPHABET.index(c) for c in flagged) % 43]


ROUND_TRIP = [
    (E.QR, DT.QR, "Round trip: QR ✓ Köln", None),
    (E.DATA_MATRIX, DT.DATA_MATRIX, "Round trip Data Matrix", None),
    (E.AZTEC, DT.AZTEC, "Round trip Aztec", None),
    (E.PDF417, DT.PDF417, "Round trip PDF417", None),
    (E.CODE128, DT.CODE128, "Round trip 128", None),
    (E.GS1_CODE_128, DT.GS1_CODE_128, "(01)12345678901231(10)ABC12", None),
    (E.GS1_DATA_MATRIX, DT.GS1_DATA_MATRIX, "(01)12345678901231(21)XYZ9", None),
    (E.GS1QR, DT.GS1QR, "(01)12345678901231(10)LOT7", None),
    (E.CODE39, DT.CODE39, "ROUND TRIP 39", None),
    (E.CODE_39_FULL_ASCII, DT.CODE_39_FULL_ASCII, "Full ascii 39", None),
    (E.CODE93, DT.CODE93, "ROUND TRIP 93", None),
    (E.CODABAR, DT.CODABAR, "A40156B", "40156"),
    (E.EAN13, DT.EAN13, "400638133393", "4006381333931"),
    (E.EAN8, DT.EAN8, "9638507", "96385074"),
    (E.UPCA, DT.UPCA, "03600029145", "036000291452"),
    (E.UPCE, DT.UPCE, "0123456", "01234565"),
    (E.INTERLEAVED_2OF_5, DT.INTERLEAVED_2OF_5, "12345678", None),
    (E.ITF14, DT.ITF14, "1234567890123", "12345678901231"),
    (E.MSI, DT.MSI, "1234567", None),
    (E.ISBN, DT.ISBN, "978316148410", "9783161484100"),
    (E.ISSN, DT.ISSN, "0317-8471", "9770317847001"),
    (E.ISMN, DT.ISMN, "M230671187", "9790230671187"),
    (E.ITF6, DT.ITF6, "12345", "123457"),
    (E.DATABAR_OMNI_DIRECTIONAL, DT.DATABAR_OMNI_DIRECTIONAL, "1234567890123", "12345678901231"),
    (E.DATABAR_EXPANDED, DT.DATABAR_EXPANDED, "(01)12345678901231(10)ABC", None),
    (E.DATABAR_EXPANDED_STACKED, DT.DATABAR_EXPANDED_STACKED, "(01)12345678901231(10)ABCDEF", None),
    (E.DATABAR_LIMITED, DT.DATABAR_LIMITED, "1234567890123", "12345678901231"),
    (E.DATABAR_STACKED, DT.DATABAR_STACKED, "1234567890123", "12345678901231"),
    (E.DATABAR_STACKED_OMNI_DIRECTIONAL, DT.DATABAR_STACKED_OMNI_DIRECTIONAL, "1234567890123", "12345678901231"),
    (E.DATABAR_TRUNCATED, DT.DATABAR_TRUNCATED, "1234567890123", "12345678901231"),
    (E.MICRO_PDF417, DT.MICRO_PDF417, "Round trip micro", None),
    (E.GS1_MICRO_PDF_417, DT.GS1_MICRO_PDF_417, "(01)12345678901231(10)ABC", None),
    (E.GS1_COMPOSITE_BAR, DT.GS1_COMPOSITE_BAR, "(01)12345678901231|(10)ABC123", None),
    (E.MICRO_QR, DT.MICRO_QR, "MICRO 12345", None),
    (E.RECT_MICRO_QR, DT.RECT_MICRO_QR, "Round trip rMQR", None),
    (E.HAN_XIN, DT.HAN_XIN, "汉信码 Round trip", None),
    (E.CODE_16K, DT.CODE_16K, "Round trip 16K", None),
    (E.CODABLOCK_F, DT.CODABLOCK_F, "Round trip Codablock-F", None),
    (E.DOT_CODE, DT.DOT_CODE, "Round trip DotCode", None),
    (E.GS1_DOT_CODE, DT.GS1_DOT_CODE, "(01)09501101530003(10)AB-12", None),
    (E.MACRO_PDF417, DT.MACRO_PDF417, "Round trip macro", None),
    (E.MAXI_CODE, DT.MAXI_CODE, "Round trip MaxiCode", None),
    (E.AUSTRALIA_POST, DT.AUSTRALIA_POST, "12345678", "1112345678"),
    (E.ONE_CODE, DT.ONE_CODE, "01234567094987654321", None),
    (E.AUSTRALIAN_POSTE_PARCEL, DT.AUSTRALIAN_POSTE_PARCEL, "(420)3000(92)99700101ABC1234567", None),
    (E.CODE11, DT.CODE11, "123-45", None),
    (E.CODE32, DT.CODE32, "14352312", "143523126"),
    (E.DATA_LOGIC_2OF_5, DT.DATA_LOGIC_2OF_5, "12345", None),
    (E.DEUTSCHE_POST_IDENTCODE, DT.DEUTSCHE_POST_IDENTCODE, "56310243031", "563102430313"),
    (E.DEUTSCHE_POST_LEITCODE, DT.DEUTSCHE_POST_LEITCODE, "2132412345601", "21324123456014"),
    (E.DUTCH_KIX, DT.DUTCH_KIX, "2500GG30250", None),
    (E.EAN14, DT.EAN14, "1234567890123", "(01)12345678901231"),
    (E.SCC14, DT.SCC14, "1234567890123", "(01)12345678901231"),
    (E.SSCC18, DT.SSCC18, "12345678901234567", "(00)123456789012345675"),
    (E.GS1_AZTEC, DT.GS1_AZTEC, "(01)12345678901231(10)ABC", None),
    (E.IATA2OF_5, DT.IATA2OF_5, "12345", None),
    (E.MATRIX_2OF_5, DT.MATRIX_2OF_5, "12345", None),
    (E.STANDARD_2OF_5, DT.STANDARD_2OF_5, "12345", None),
    (E.PZN, DT.PZN, "1234567", "12345678"),
    (E.PHARMACODE, DT.PHARMACODE, "1234", None),
    (E.PLANET, DT.PLANET, "12345678901", None),
    (E.POSTNET, DT.POSTNET, "12345", None),
    (E.RM4SCC, DT.RM4SCC, "W1J0TR01", None),
    (E.SWISS_POST_PARCEL, DT.SWISS_POST_PARCEL, "98.34.123456.12345678", "983412345612345678"),
    (E.VIN, DT.VIN, "1M8GDM9AXKP042788", None),
    (E.HIBC_CODE_39LIC, DT.HIBC_CODE_39LIC, hibc("A123BJC5D6E71"), None),
    (E.HIBC_CODE_128LIC, DT.HIBC_CODE_128LIC, hibc("A123BJC5D6E71"), None),
    (E.HIBCQRLIC, DT.HIBCQRLIC, hibc("A123BJC5D6E71"), None),
    (E.HIBC_DATA_MATRIX_LIC, DT.HIBC_DATA_MATRIX_LIC, hibc("A123BJC5D6E71"), None),
    (E.HIBC_AZTEC_LIC, DT.HIBC_AZTEC_LIC, hibc("A123BJC5D6E71"), None),
    (E.HIBC_CODE_39PAS, DT.HIBC_CODE_39PAS, hibc("/EU12345"), None),
    (E.HIBC_CODE_128PAS, DT.HIBC_CODE_128PAS, hibc("/EU12345"), None),
    (E.HIBCQRPAS, DT.HIBCQRPAS, hibc("/EU12345"), None),
    (E.HIBC_DATA_MATRIX_PAS, DT.HIBC_DATA_MATRIX_PAS, hibc("/EU12345"), None),
    (E.HIBC_AZTEC_PAS, DT.HIBC_AZTEC_PAS, hibc("/EU12345"), None),
    (E.OPC, DT.OPC, "123456789", "1234567897"),
    (E.ITALIAN_POST25, DT.ITALIAN_POST25, "12345678901", "123456789015"),
    (E.PATCH_CODE, DT.PATCH_CODE, "Patch VI", None),
    (E.MAILMARK, DT.MAILMARK, "41E98765412345678SW1A1AA3B", None),
]

# What a symbol needs beyond its defaults: the segments of a macro PDF417, the inch of a MaxiCode.
SETUP = {
    "MacroPdf417": lambda bars: setattr(bars.pdf417, "macro_pdf_417_segments_count", 2),
    "MaxiCode": lambda bars: setattr(bars.x_dimension, "pixels", 6),
}


@pytest.mark.parametrize("encode_type, decode_type, text, expected", ROUND_TRIP,
                         ids=[case[1].type_name for case in ROUND_TRIP])
def test_our_pictures_read_back(encode_type, decode_type, text, expected):
    png = ours(encode_type, text, SETUP.get(encode_type.type_name))
    assert read(io.BytesIO(png), decode_type) == [(decode_type.type_name, expected or text)]


def drawn_by_our_generator(encode_type):
    try:
        with gen.BarcodeGenerator(encode_type, "12345670") as generator:
            generator.save(io.BytesIO(), gen.BarCodeImageFormat.PNG)
    except RuntimeError as refused:
        return "NotSupportedException" not in str(refused)  # a code text this symbology refuses
    return True


def read_by_our_reader(name):
    found = []
    if not DT.try_parse(name, found) or found[0] is None:
        return False
    try:
        read(io.BytesIO(ours(E.QR, "x")), found[0])
    except RuntimeError as refused:
        assert "NotSupportedException" in str(refused)
        return False
    return True


def test_the_round_trip_covers_every_symbology_both_sides_support():
    both = {t.type_name for t in E.all_encode_types if drawn_by_our_generator(t) and read_by_our_reader(t.type_name)}
    assert both == {case[1].type_name for case in ROUND_TRIP}


def test_extended_parameters_carry_what_the_decoder_found(tmp_path):
    with Reader(str(zint(tmp_path, 20, "AB123456", "--notext")), DT.CODE128) as reader:
        extended = reader.read_bar_codes()[0].extended
        portions = [(p.code_128_sub_type, p.data) for p in extended.code128.code_128_data_portions]
        assert portions == [(rec.Code128SubType.CODE_SET_B, "AB"), (rec.Code128SubType.CODE_SET_C, "123456")]
        assert extended.one_d.value == "AB123456" and not extended.one_d.is_empty
    with Reader(str(zint(tmp_path, 58, "level", "--secure=4", name="qr")), DT.QR) as reader:
        qr = reader.read_bar_codes()[0].extended.qr
        assert qr.qr_error_level == gen.QRErrorLevel.LEVEL_H and not qr.is_empty
    with Reader(io.BytesIO(ours(E.CODABAR, "A40156B")), DT.CODABAR) as reader:
        codabar = reader.read_bar_codes()[0].extended.codabar
        assert (codabar.start_symbol, codabar.stop_symbol) == (gen.CodabarSymbol.A, gen.CodabarSymbol.B)


# ---- handing over the picture ----------------------------------------------------


def test_file_name_stream_and_bitmap_give_the_same_results(tmp_path):
    text = "same picture, four ways"
    path = tmp_path / "qr.png"
    png = ours(E.QR, text)
    path.write_bytes(png)
    with gen.BarcodeGenerator(E.QR, text) as generator:
        bitmap = generator.generate_bar_code_image()
    assert isinstance(bitmap, caltrix.Bitmap)
    expected = [("QR", text)]
    ways = [str(path), io.BytesIO(png), morvane.BytesAsStream(png), bitmap, open(path, "rb")]
    for way in ways:
        assert read(way) == expected, way
    ways[-1].close()
    with Reader() as reader:
        for way in [str(path), io.BytesIO(png), morvane.BytesAsStream(png), bitmap]:
            reader.set_bar_code_image(way)
            assert [r.code_text for r in reader.read_bar_codes()] == [text]


def test_a_lent_stream_is_read_within_the_call():
    png = ours(E.CODE128, "read at once")
    stream = io.BytesIO(png)
    reader = Reader(stream, DT.CODE128)
    stream.close()  # the reader holds the picture, not the stream
    with reader:
        assert [r.code_text for r in reader.read_bar_codes()] == ["read at once"]


def test_an_interrupt_inside_the_picture_stream_reaches_the_caller():
    class Interrupted(io.RawIOBase):
        def __init__(self, data):
            self.data = io.BytesIO(data)

        def readable(self):
            return True

        def seekable(self):
            return True

        def readinto(self, buffer):
            return self.data.readinto(buffer)

        def tell(self):
            return self.data.tell()

        def seek(self, offset, whence=0):
            if whence == 2:
                raise KeyboardInterrupt
            return self.data.seek(offset, whence)

    png = ours(E.QR, "after ctrl-c")
    with pytest.raises(KeyboardInterrupt):
        Reader(Interrupted(png), DT.QR)
    assert read(io.BytesIO(png), DT.QR) == [("QR", "after ctrl-c")]


def two_symbols(tmp_path):
    """A picture of a QR code on the left and a Code 128 barcode on the right."""
    left = Image.open(io.BytesIO(ours(E.QR, "left one"))).convert("RGB")
    right = Image.open(io.BytesIO(ours(E.CODE128, "RIGHT-128"))).convert("RGB")
    both = Image.new("RGB", (left.width + right.width + 40, max(left.height, right.height)), "white")
    both.paste(left, (0, 0))
    both.paste(right, (left.width + 40, 0))
    path = tmp_path / "two.png"
    both.save(path)
    return path, caltrix.Rectangle(0, 0, left.width, left.height), \
        caltrix.Rectangle(left.width + 40, 0, right.width, right.height)


def test_areas_restrict_the_read(tmp_path):
    path, left, right = two_symbols(tmp_path)
    assert sorted(read(str(path))) == [("Code128", "RIGHT-128"), ("QR", "left one")]
    bitmap = bitmap_of(path)
    assert read(bitmap, left, DT.ALL_SUPPORTED_TYPES) == [("QR", "left one")]
    assert read(bitmap, right, [DT.CODE128, DT.QR]) == [("Code128", "RIGHT-128")]
    assert read(bitmap, [right, left], DT.ALL_SUPPORTED_TYPES) == [("Code128", "RIGHT-128"), ("QR", "left one")]
    with Reader() as reader:
        reader.set_bar_code_image(bitmap, right)
        assert [r.code_text for r in reader.read_bar_codes()] == ["RIGHT-128"]
        reader.set_bar_code_image(bitmap, [left])
        assert [r.code_text for r in reader.read_bar_codes()] == ["left one"]


def test_every_symbol_of_a_busy_picture_is_found(tmp_path):
    symbols = [(E.QR, "first"), (E.QR, "second"), (E.DATA_MATRIX, "third"), (E.CODE128, "FOURTH"),
               (E.PDF417, "fifth")]
    pictures = [Image.open(io.BytesIO(ours(t, text))).convert("L") for t, text in symbols]
    busy = Image.new("L", (sum(p.width for p in pictures) + 40 * len(pictures), max(p.height for p in pictures) + 40),
                     255)
    x = 20
    for i, picture in enumerate(pictures):
        busy.paste(picture, (x, 10 + 5 * i))
        x += picture.width + 40
    path = tmp_path / "busy.png"
    busy.save(path)
    found = read(str(path))
    assert sorted(text for _, text in found) == sorted(text for _, text in symbols)
    assert {name for name, _ in found} == {"QR", "DataMatrix", "Code128", "Pdf417"}


def test_decode_types_choose_what_is_found(tmp_path):
    path, _, _ = two_symbols(tmp_path)
    assert read(str(path), DT.QR) == [("QR", "left one")]
    assert read(str(path), DT.TYPES_1D) == [("Code128", "RIGHT-128")]
    assert read(str(path), [DT.EAN13, DT.PDF417]) == []
    with Reader(str(path)) as reader:
        reader.set_bar_code_read_type([DT.CODE128])
        assert [r.code_text for r in reader.read_bar_codes()] == ["RIGHT-128"]
        reader.set_bar_code_read_type(DT.DATA_MATRIX)
        assert list(reader.read_bar_codes()) == []


def test_symbologies_the_library_cannot_read_are_named():
    with Reader(io.BytesIO(ours(E.QR, "x")), [DT.QR, DT.MICR_E13B, DT.SUPPLEMENT]) as reader:
        with pytest.raises(RuntimeError, match=r"NotSupportedException.*MicrE13B, Supplement"):
            reader.read_bar_codes()


def test_a_set_of_which_nothing_can_be_read_is_refused():
    unreadable = rec.MultiDecodeType([DT.MICR_E13B, DT.SUPPLEMENT])
    with Reader(io.BytesIO(ours(E.QR, "x")), unreadable) as reader:
        with pytest.raises(RuntimeError, match=r"NotSupportedException.*MicrE13B, Supplement"):
            reader.read_bar_codes()
    mixed = rec.MultiDecodeType([DT.MICR_E13B, DT.QR])
    assert read(io.BytesIO(ours(E.QR, "x")), mixed) == [("QR", "x")]


def test_results_are_a_live_typed_array():
    with Reader(io.BytesIO(ours(E.QR, "array")), DT.QR) as reader:
        results = reader.read_bar_codes()
        assert type(results).__name__ == "_ArrayWrapper_C79CBDA4"
        assert len(results) == 1 and [r.code_text for r in results] == ["array"]
        assert isinstance(results[0], rec.BarCodeResult) and isinstance(results[-1], rec.BarCodeResult)
        assert reader.found_count == 1 and reader.found_bar_codes[0].code_text == "array"
        assert results[0].equals(reader.found_bar_codes[0])


def test_with_disposes_the_reader():
    with Reader(io.BytesIO(ours(E.QR, "x"))) as reader:
        assert reader.read_bar_codes()[0].code_text == "x"
    with pytest.raises(RuntimeError, match="ObjectDisposedException"):
        reader.read_bar_codes()


def test_constructor_overloads_and_properties_follow_the_binding_scheme(tmp_path):
    path = tmp_path / "qr.png"
    path.write_bytes(ours(E.QR, "scheme"))
    with pytest.raises(TypeError) as refused:
        Reader(path)  # a path object is no str
    assert isinstance(refused.value.args[0], list) and len(refused.value.args[0]) == 14
    with pytest.raises(TypeError):
        Reader(path.read_bytes())  # bytes are neither a bitmap, a file name nor a stream
    assert read(str(path), DT.QR) == [("QR", "scheme")]
    with pytest.raises(RuntimeError, match="no picture"):
        Reader(image=None, type=DT.QR).read_bar_codes()
    with Reader(str(path), [DT.QR, DT.CODE128]) as reader:
        assert reader.quality_settings is not reader.quality_settings
        with pytest.raises(AttributeError, match="does not support deletion of 'timeout' property"):
            del reader.timeout
        with pytest.raises(AttributeError):
            reader.found_count = 1
        with pytest.raises(TypeError) as refused:
            reader.set_bar_code_image(1)
        assert len(refused.value.args[0]) == 5


# ---- settings --------------------------------------------------------------------


def test_xml_export_and_import_round_trip(tmp_path):
    with Reader(None, [DT.QR, DT.CODE128]) as reader:
        reader.timeout = 2500
        quality = reader.quality_settings
        quality.inverse_image = rec.InverseImageMode.ENABLED
        quality.x_dimension = rec.XDimensionMode.USE_MINIMAL_X_DIMENSION
        quality.minimal_x_dimension = 2.5
        quality.allow_incorrect_barcodes = True
        settings = reader.barcode_settings
        settings.checksum_validation = rec.ChecksumValidation.OFF
        settings.strip_fnc = True
        settings.australia_post.customer_information_interpreting_type = barcode.CustomerInformationInterpretingType.N_TABLE
        memory = io.BytesIO()
        assert reader.export_to_xml(memory) is True
        assert reader.export_to_xml(str(tmp_path / "reader.xml")) is True
    for source in (io.BytesIO(memory.getvalue()), str(tmp_path / "reader.xml")):
        with Reader.import_from_xml(source) as copy:
            assert copy.timeout == 2500
            q = copy.quality_settings
            assert (q.inverse_image, q.x_dimension, q.minimal_x_dimension, q.allow_incorrect_barcodes) == \
                (rec.InverseImageMode.ENABLED, rec.XDimensionMode.USE_MINIMAL_X_DIMENSION, 2.5, True)
            s = copy.barcode_settings
            assert (s.checksum_validation, s.strip_fnc, s.detect_encoding) == (rec.ChecksumValidation.OFF, True, True)
            assert s.australia_post.customer_information_interpreting_type == \
                barcode.CustomerInformationInterpretingType.N_TABLE
            # The decode types came along: a Data Matrix is not looked for (read without a timeout,
            # which a loaded machine could run past).
            copy.timeout = 0
            copy.set_bar_code_image(io.BytesIO(ours(E.DATA_MATRIX, "dm")))
            assert list(copy.read_bar_codes()) == []
            copy.set_bar_code_image(io.BytesIO(ours(E.CODE128, "C128")))
            assert [r.code_text for r in copy.read_bar_codes()] == ["C128"]


@pytest.mark.parametrize("encode", [
    lambda text: text.encode("utf-16"),                              # its byte-order mark, its declaration kept
    lambda text: b"\xfe\xff" + text.encode("utf-16-be"),
    lambda text: text.replace('encoding="utf-8"', 'encoding="utf-16"').encode("utf-16"),
    lambda text: text.encode("utf-8-sig"),
], ids=["utf-16", "utf-16-be", "utf-16 declared", "utf-8 with its mark"])
def test_xml_saved_again_in_another_encoding_with_its_byte_order_mark_imports(encode):
    with Reader(None, [DT.CODE128]) as reader:
        reader.timeout = 1234
        memory = io.BytesIO()
        reader.export_to_xml(memory)
    text = memory.getvalue().decode("utf-8-sig")
    with Reader.import_from_xml(io.BytesIO(encode(text))) as copy:
        assert copy.timeout == 1234


def test_settings_objects_are_views_and_presets_are_fresh():
    with Reader() as reader:
        reader.quality_settings.barcode_quality = rec.BarcodeQualityMode.LOW
        assert reader.quality_settings.barcode_quality == rec.BarcodeQualityMode.LOW
        reader.quality_settings = rec.QualitySettings.max_quality
        assert reader.quality_settings.inverse_image == rec.InverseImageMode.ENABLED
        preset = rec.QualitySettings.high_performance
        preset.deconvolution = rec.DeconvolutionMode.SLOW
        assert rec.QualitySettings.high_performance.deconvolution == rec.DeconvolutionMode.FAST
        with pytest.raises(RuntimeError, match="ArgumentNullException"):
            reader.quality_settings = None
        with pytest.raises(RuntimeError, match="ArgumentOutOfRangeException"):
            reader.timeout = -1
        with pytest.raises(TypeError, match="can't build XDimensionMode value from 'int'"):
            reader.quality_settings.x_dimension = 4
        with pytest.raises(TypeError, match="can't build bool from 'int'"):
            reader.quality_settings.allow_incorrect_barcodes = 1
        reader.quality_settings.minimal_x_dimension = 3
        assert reader.quality_settings.minimal_x_dimension == 3.0
        assert isinstance(reader.quality_settings.minimal_x_dimension, float)
        with pytest.raises(AttributeError):
            reader.barcode_settings.australia_post = None
    for settings_type in (rec.QualitySettings, rec.BarcodeSettings, rec.AustraliaPostSettings,
                          barcode.common.ProcessorSettings):
        with pytest.raises(TypeError, match="type has no available constructor"):
            settings_type()


def test_processor_settings_are_shared_and_checked():
    first, second = Reader.processor_settings, rec.BarCodeReader().processor_settings
    assert first is not second and first == second
    saved = (first.use_all_cores, first.use_only_this_cores_count, first.max_additional_allowed_threads)
    try:
        first.use_all_cores = False
        first.use_only_this_cores_count = 1
        assert (second.use_all_cores, second.use_only_this_cores_count) == (False, 1)
        with pytest.raises(RuntimeError, match="ArgumentOutOfRangeException"):
            first.use_only_this_cores_count = 0
        with pytest.raises(TypeError, match="integer argument expected"):
            first.max_additional_allowed_threads = True
    finally:
        first.use_all_cores, first.use_only_this_cores_count, first.max_additional_allowed_threads = saved


@pytest.mark.parametrize("cores", [1, 4])
def test_areas_read_alike_on_one_core_or_several(tmp_path, cores):
    path, left, right = two_symbols(tmp_path)
    settings = Reader.processor_settings
    assert settings.max_additional_allowed_threads == 0  # the calling thread alone unless allowed
    saved = (settings.use_all_cores, settings.use_only_this_cores_count, settings.max_additional_allowed_threads)
    try:
        settings.use_all_cores, settings.use_only_this_cores_count = False, cores
        settings.max_additional_allowed_threads = cores - 1
        with Image.open(path) as picture:
            areas = [left, right, caltrix.Rectangle(0, 0, picture.width, picture.height)]
        found = read(bitmap_of(path), areas, DT.ALL_SUPPORTED_TYPES)
        # Area by area, in the order given.
        assert found[:2] == [("QR", "left one"), ("Code128", "RIGHT-128")]
        assert sorted(found[2:]) == [("Code128", "RIGHT-128"), ("QR", "left one")]
    finally:
        settings.use_all_cores, settings.use_only_this_cores_count, settings.max_additional_allowed_threads = saved


def bitmap_of(path):
    picture = Image.open(path).convert("L")
    bitmap = caltrix.Bitmap(picture.width, picture.height)
    black, white = caltrix.Color.black(), caltrix.Color.white()
    for y in range(picture.height):
        for x in range(picture.width):
            bitmap.set_pixel(x, y, black if picture.getpixel((x, y)) < 128 else white)
    return bitmap


def turned(png, degrees):
    """The picture turned counter-clockwise, on white."""
    picture = Image.open(io.BytesIO(png)).convert("L")
    out = io.BytesIO()
    picture.rotate(degrees, expand=True, fillcolor=255).save(out, "PNG")
    return out.getvalue()


@pytest.mark.parametrize("encode_type, decode_type", [(E.QR, DT.QR), (E.DATA_MATRIX, DT.DATA_MATRIX)])
@pytest.mark.parametrize("degrees, angle", [(0, 0.0), (30, 330.0), (90, 270.0), (180, 180.0), (270, 90.0)])
def test_region_angle_follows_a_turned_matrix_symbol(encode_type, decode_type, degrees, angle):
    big = Image.open(io.BytesIO(ours(encode_type, "turned"))).convert("L")
    out = io.BytesIO()
    big.resize((big.width * 4, big.height * 4), Image.NEAREST).save(out, "PNG")
    with Reader(io.BytesIO(turned(out.getvalue(), degrees)), decode_type) as reader:
        result = reader.read_bar_codes()[0]
        assert result.code_text == "turned"
        assert (result.region.angle - angle + 180.0) % 360.0 - 180.0 == pytest.approx(0.0, abs=1.5)


@pytest.mark.parametrize("preset, found", [
    ("high_performance", []), ("normal_quality", ["UPRIGHT"]), ("high_quality", ["UPRIGHT"]), ("max_quality", ["UPRIGHT"]),
])
def test_every_preset_but_the_fastest_finds_an_upright_linear_symbol(preset, found):
    with Reader(io.BytesIO(turned(ours(E.CODE128, "UPRIGHT"), 90)), DT.CODE128) as reader:
        reader.quality_settings = getattr(rec.QualitySettings, preset)
        results = reader.read_bar_codes()
        assert [r.code_text for r in results] == found
        assert [r.region.angle for r in results] == [270.0] * len(found)


def test_inverse_image_setting_decides_whether_light_on_dark_is_read(tmp_path):
    path = tmp_path / "inverted.png"
    ImageOps.invert(Image.open(io.BytesIO(ours(E.QR, "light on dark"))).convert("L")).save(path)
    with Reader(str(path), DT.QR) as reader:
        assert [r.code_text for r in reader.read_bar_codes()] == ["light on dark"]
        reader.quality_settings.inverse_image = rec.InverseImageMode.DISABLED
        assert list(reader.read_bar_codes()) == []


@pytest.mark.parametrize("mode, minimal, found", [
    (rec.XDimensionMode.AUTO, 0, ["modules"]),
    (rec.XDimensionMode.USE_MINIMAL_X_DIMENSION, 2, ["modules"]),
    # Modules expected four times wider than they are: the picture is shrunk past reading.
    (rec.XDimensionMode.USE_MINIMAL_X_DIMENSION, 8, []),
    # Halved, the modules are a pixel wide: still read.
    (rec.XDimensionMode.LARGE, 0, ["modules"]),
])
def test_x_dimension_settings_resample_the_picture(mode, minimal, found):
    with Reader(io.BytesIO(ours(E.QR, "modules")), DT.QR) as reader:
        reader.quality_settings.x_dimension = mode
        reader.quality_settings.minimal_x_dimension = minimal
        assert [r.code_text for r in reader.read_bar_codes()] == found


def test_checksum_validation_takes_the_check_digit_apart(tmp_path):
    path = zint(tmp_path, 8, "CHECK 39", "--notext", "--vers=1")  # with its mod 43 check character
    with Reader(str(path), DT.CODE39) as reader:
        plain = reader.read_bar_codes()[0]
        assert plain.code_text.startswith("CHECK 39") and len(plain.code_text) == 9
        assert plain.confidence == rec.BarCodeConfidence.MODERATE
        reader.barcode_settings.checksum_validation = rec.ChecksumValidation.ON
        checked = reader.read_bar_codes()[0]
        assert checked.code_text == "CHECK 39" and checked.confidence == rec.BarCodeConfidence.STRONG
        assert checked.extended.one_d.check_sum == plain.code_text[-1]


def test_strip_fnc_drops_the_gs1_separator():
    png = ours(E.CODE128, "AB")  # plain text first, to show nothing else changes
    assert read(io.BytesIO(png), DT.CODE128) == [("Code128", "AB")]
    gs1 = ours(E.GS1_CODE_128, "(10)ABC(21)XYZ")
    with Reader(io.BytesIO(gs1), DT.CODE128) as reader:
        assert [r.code_text for r in reader.read_bar_codes()] == ["10ABC\x1d21XYZ"]
        reader.barcode_settings.strip_fnc = True
        assert [r.code_text for r in reader.read_bar_codes()] == ["10ABC21XYZ"]


def test_timeout_stops_a_long_read():
    with Reader(io.BytesIO(ours(E.QR, "t")), DT.QR) as reader:
        reader.timeout = 1
        reader.quality_settings = rec.QualitySettings.max_quality
        big = Image.new("L", (3000, 3000), 255)
        big.paste(Image.open(io.BytesIO(ours(E.QR, "t"))), (1500, 1500))
        out = io.BytesIO()
        big.save(out, "PNG")
        reader.set_bar_code_image(io.BytesIO(out.getvalue()))
        with pytest.raises(RuntimeError, match="TimeoutException"):
            reader.read_bar_codes()


# ---- Australia Post and the Python customer-information decoder ---------------------


def australia_post(tmp_path, data="1234567839987", name="auspost"):
    return zint(tmp_path, 63, data, name=name)


@pytest.mark.parametrize("data, table, expected", [
    ("12345678", barcode.CustomerInformationInterpretingType.C_TABLE, "1112345678"),
    ("1234567839987", barcode.CustomerInformationInterpretingType.C_TABLE, "591234567839987"),
    ("12345678ABcd9", barcode.CustomerInformationInterpretingType.C_TABLE, "5912345678ABcd9"),
    ("12345678 #z12", barcode.CustomerInformationInterpretingType.C_TABLE, "5912345678 #z12"),
    ("1234567801234567", barcode.CustomerInformationInterpretingType.N_TABLE, "591234567801234567"),
    ("12345678012345678901234", barcode.CustomerInformationInterpretingType.N_TABLE, "6212345678012345678901234"),
])
def test_australia_post_symbols_are_read(tmp_path, data, table, expected):
    with Reader(str(australia_post(tmp_path, data)), DT.AUSTRALIA_POST) as reader:
        reader.barcode_settings.australia_post.customer_information_interpreting_type = table
        results = reader.read_bar_codes()
        assert [(r.code_type_name, r.code_text) for r in results] == [("AustraliaPost", expected)]


class Recorder(rec.AustraliaPostCustomerInformationDecoder):
    def __init__(self, answer=lambda field: f"<{field}>"):
        super().__init__()
        self.fields = []
        self.answer = answer

    def decode(self, customer_information_field):
        self.fields.append(customer_information_field)
        return self.answer(customer_information_field)


def post_reader(path, decoder, timeout=0):
    reader = Reader(str(path), DT.AUSTRALIA_POST)
    reader.timeout = timeout
    post = reader.barcode_settings.australia_post
    post.customer_information_interpreting_type = barcode.CustomerInformationInterpretingType.OTHER
    post.customer_information_decoder = decoder
    return reader


# With a timeout the read runs on a worker thread; the decoder is still called on the calling thread.
WITH_AND_WITHOUT_TIMEOUT = pytest.mark.parametrize("timeout", [0, 60000], ids=["no timeout", "timeout"])


@WITH_AND_WITHOUT_TIMEOUT
def test_python_decoder_is_called_and_its_text_used(tmp_path, timeout):
    decoder = Recorder()
    with post_reader(australia_post(tmp_path), decoder, timeout) as reader:
        assert [r.code_text for r in reader.read_bar_codes()] == ["5912345678<3023223223213203>"]
        assert decoder.fields == ["3023223223213203"]  # the field's bar values, as zint drew them
        assert reader.barcode_settings.australia_post.customer_information_decoder is decoder
        # Without a decoder the field's bars stand as they are.
        reader.barcode_settings.australia_post.customer_information_decoder = None
        assert [r.code_text for r in reader.read_bar_codes()] == ["59123456783023223223213203"]


def test_a_symbol_beside_another_is_read(tmp_path):
    post_path = australia_post(tmp_path)
    post = Image.open(post_path).convert("L")
    qr = Image.open(zint(tmp_path, 58, "beside the post")).convert("L")
    both = Image.new("L", (post.width + 40 + qr.width, max(post.height, qr.height)), 255)
    both.paste(post, (0, 0))
    both.paste(qr, (post.width + 40, 0))
    path = tmp_path / "both.png"
    both.save(path)
    with Reader(str(path)) as reader:
        found = {r.code_type_name: r for r in reader.read_bar_codes()}
    assert {name: r.code_text for name, r in found.items()} == {"AustraliaPost": "591234567839987",
                                                                 "QR": "beside the post"}
    box = found["AustraliaPost"].region.rectangle
    left, top, right, bottom = ink_box(post_path)
    assert abs(box.x - left) <= 3 and abs(box.y - top) <= 3
    assert abs(box.x + box.width - right) <= 3 and abs(box.y + box.height - bottom) <= 3


def test_an_upside_down_symbol_is_read(tmp_path):
    path = australia_post(tmp_path, "12345678ABcd9")
    Image.open(path).rotate(180).save(path)
    assert read(str(path), DT.AUSTRALIA_POST) == [("AustraliaPost", "5912345678ABcd9")]


def test_a_symbol_without_field_hands_the_decoder_none(tmp_path):
    decoder = Recorder(lambda field: "no field" if field is None else field)
    with post_reader(australia_post(tmp_path, "12345678"), decoder) as reader:
        assert [r.code_text for r in reader.read_bar_codes()] == ["1112345678no field"]
        assert decoder.fields == [None]


@pytest.mark.parametrize("answer, raised, text", [
    (lambda field: None, None, "5912345678"),
    (lambda field: b"bytes", TypeError, "can't build String from 'bytes'"),
    (lambda field: 1 / 0, ZeroDivisionError, "division by zero"),
])
@WITH_AND_WITHOUT_TIMEOUT
def test_decoder_results_and_failures(tmp_path, answer, raised, text, timeout):
    with post_reader(australia_post(tmp_path), Recorder(answer), timeout) as reader:
        if raised is None:
            assert [r.code_text for r in reader.read_bar_codes()] == [text]
        else:
            with pytest.raises(raised, match=text):
                reader.read_bar_codes()
            # The reader stays usable.
            reader.barcode_settings.australia_post.customer_information_decoder = None
            assert len(reader.read_bar_codes()) == 1


def test_decoder_that_takes_no_field_fails_the_read(tmp_path):
    class NoField(rec.AustraliaPostCustomerInformationDecoder):
        def decode(self):
            return "never"

    with post_reader(australia_post(tmp_path), NoField()) as reader:
        with pytest.raises(TypeError, match="positional argument"):
            reader.read_bar_codes()


@WITH_AND_WITHOUT_TIMEOUT
def test_abort_from_the_decoder_ends_the_read_with_what_was_found(tmp_path, timeout):
    first = Image.open(australia_post(tmp_path, "1234567839987", "one"))
    second = Image.open(australia_post(tmp_path, "8765432139987", "two"))
    both = Image.new("RGB", (max(first.width, second.width), first.height + second.height + 20), "white")
    both.paste(first, (0, 0))
    both.paste(second, (0, first.height + 20))
    path = tmp_path / "both.png"
    both.save(path)
    areas = [caltrix.Rectangle(0, 0, first.width, first.height),
             caltrix.Rectangle(0, first.height + 20, second.width, second.height)]
    holder = {}

    def stop(field):
        holder["reader"].abort()
        return "stopped"

    with Reader(bitmap_of(path), areas, DT.AUSTRALIA_POST) as reader:
        reader.timeout = timeout
        assert [r.code_text[:10] for r in reader.read_bar_codes()] == ["5912345678", "5987654321"]
        post = reader.barcode_settings.australia_post
        post.customer_information_interpreting_type = barcode.CustomerInformationInterpretingType.OTHER
        post.customer_information_decoder = Recorder(stop)
        holder["reader"] = reader
        assert [r.code_text for r in reader.read_bar_codes()] == ["5912345678stopped"]
        holder.clear()
        # The next read starts afresh.
        post.customer_information_decoder = None
        assert len(reader.read_bar_codes()) == 2


def test_a_temporary_decoder_lives_while_net_holds_it(tmp_path):
    with post_reader(australia_post(tmp_path), Recorder(lambda field: "still here")) as reader:
        gc.collect()
        assert [r.code_text for r in reader.read_bar_codes()] == ["5912345678still here"]


def test_the_decoder_reference_is_given_back_when_replaced(tmp_path):
    decoder = Recorder()
    before = sys.getrefcount(decoder)
    with post_reader(australia_post(tmp_path), decoder) as reader:
        assert sys.getrefcount(decoder) == before + 1
        post = reader.barcode_settings.australia_post
        post.customer_information_decoder = decoder  # the same object again: one reference still
        assert sys.getrefcount(decoder) == before + 1
        post.customer_information_decoder = Recorder()
        assert sys.getrefcount(decoder) == before


def test_the_decoder_reference_is_given_back_when_the_settings_go(tmp_path):
    import vexlor_objprobe
    decoder = Recorder()
    before = sys.getrefcount(decoder)
    reader = post_reader(australia_post(tmp_path), decoder)
    del reader
    gc.collect()
    assert vexlor_objprobe.collect_dotnet_garbage() >= 1
    # The finalizer thread holds no interpreter lock: it leaves the release to the next call from Python.
    assert sys.getrefcount(decoder) == before + 1
    Reader().timeout  # noqa: B018 (any call that frees a handle)
    gc.collect()
    assert sys.getrefcount(decoder) == before


def test_the_decoder_interface_type():
    Decoder = rec.AustraliaPostCustomerInformationDecoder
    name = "vexlor.barcode.barcoderecognition.AustraliaPostCustomerInformationDecoder"
    with pytest.raises(TypeError, match=f"Can't directly instantiate the '{name}' abstract class"):
        Decoder()

    class Bare(Decoder):
        pass

    bare, other = Bare(), Bare()
    assert repr(bare).startswith("<") and hash(bare) == object.__hash__(bare) and bare != other
    with pytest.raises(NotImplementedError, match="'decode' abstract method should be implemented in subclasses"):
        bare.decode(1, 2, 3)
    with pytest.raises(NotImplementedError, match="get_type method should be implemented in subclasses"):
        bare.get_type()
    assert Decoder._vexsc2p_asserttp() is True and Bare._vexsc2p_asserttp() is False
    bare.__dict__ = {"kept": 1}
    assert bare.kept == 1
    with pytest.raises(TypeError, match=f"cannot convert from  'int' to '{name}'"):
        Decoder._reinterpret_obj(1)
    assert str(Decoder._type_of()) == "Vexlor.BarCode.BarCodeRecognition.AustraliaPostCustomerInformationDecoder"
    assert Decoder._is_assignable(bare) is False and Decoder._is_assignable(None) is False
    # An instance of the exact type made without __init__ is bound to nothing.
    unbound = Decoder.__new__(Decoder)
    with pytest.raises(NotImplementedError, match="not bound to clr object"):
        unbound.decode("x")
    with pytest.raises(NotImplementedError, match="not bound to the clr object"):
        repr(unbound)
    with pytest.raises(AttributeError, match="the __dict__ attribute is read-only"):
        unbound.__dict__ = {}


def test_decoder_type_refuses_other_values():
    with Reader() as reader:
        post = reader.barcode_settings.australia_post
        with pytest.raises(TypeError, match="can't build AustraliaPostCustomerInformationDecoder value from 'int'"):
            post.customer_information_decoder = 5
        with pytest.raises(AttributeError, match="does not support deletion of 'customer_information_decoder'"):
            del post.customer_information_decoder


def test_incorrect_symbols_are_let_through_only_when_allowed(tmp_path):
    path = australia_post(tmp_path)
    picture = Image.open(path).convert("L")
    # Turn one bar of the customer field into a full bar: the parity no longer holds.
    bars = [x for x in range(picture.width) if picture.getpixel((x, picture.height // 2)) < 128]
    starts = [x for x in bars if x - 1 not in bars]
    bar = starts[24]
    for y in range(picture.height):
        for x in range(bar, bar + 3):
            if any(picture.getpixel((b, y)) < 128 for b in range(picture.width)):
                picture.putpixel((x, y), 0)
    picture.save(path)
    with Reader(str(path), DT.AUSTRALIA_POST) as reader:
        assert list(reader.read_bar_codes()) == []
        reader.quality_settings.allow_incorrect_barcodes = True
        results = reader.read_bar_codes()
        assert len(results) == 1 and results[0].confidence == rec.BarCodeConfidence.NONE


# ---- bad input -----------------------------------------------------------------------


def truncated_png():
    png = ours(E.QR, "cut short")
    return png[: len(png) // 2]


@pytest.mark.parametrize("make, message", [
    (lambda tmp: (str(tmp / "missing.png"),), "FileNotFoundException"),
    (lambda tmp: (write(tmp / "text.png", b"not a picture at all"),), "not in a format that can be read"),
    (lambda tmp: (io.BytesIO(b""),), "the image stream is empty"),
    (lambda tmp: (io.BytesIO(truncated_png()),), "could not be decoded completely"),
    (lambda tmp: (write(tmp / "cut.png", truncated_png()),), "could not be decoded completely"),
])
def test_bad_pictures_raise_clear_errors(tmp_path, make, message):
    with pytest.raises(RuntimeError, match=message):
        Reader(*make(tmp_path))


@pytest.mark.parametrize("width, height", [(100000, 100000), (20000, 20000), (9000, 8000)])
def test_a_picture_too_large_is_refused_before_memory_is_taken_for_it(tmp_path, width, height):
    # The size is checked from the header: nothing is decoded into gigabytes of pixels first.
    for source in (io.BytesIO(png_claiming(width, height)), write(tmp_path / "huge.png", png_claiming(width, height))):
        with pytest.raises(RuntimeError, match=f"too large to read: {width}x{height} pixels"):
            Reader(source)
    # The largest allowed size is decoded (and this one is cut short).
    with pytest.raises(RuntimeError, match="could not be decoded completely"):
        Reader(io.BytesIO(png_claiming(8192, 8192)))


def write(path, data):
    path.write_bytes(data)
    return str(path)


@pytest.mark.parametrize("area, message", [
    (caltrix.Rectangle(0, 0, 0, 0), "needs a positive size, not 0x0"),
    (caltrix.Rectangle(10, 10, -5, 3), "needs a positive size"),
    (caltrix.Rectangle(5000, 5000, 10, 10), "lies outside"),
])
def test_bad_areas_raise_clear_errors(area, message):
    with gen.BarcodeGenerator(E.QR, "area") as generator:
        bitmap = generator.generate_bar_code_image()
    with Reader(bitmap, area, DT.QR) as reader:
        with pytest.raises(RuntimeError, match=message):
            reader.read_bar_codes()


def test_a_reader_without_picture_says_so():
    with Reader(None) as reader:
        with pytest.raises(RuntimeError, match="no picture to read"):
            reader.read_bar_codes()
