"""Results, regions and extended parameters, on results the interop
assembly's test probe builds as the reader does (a QR code with every
family filled, and one whose enumeration values are no members)."""
import ctypes
import datetime

import pytest

import vexlor.barcode as barcode
import vexlor.caltrix as caltrix
import vexlor.dravik as dravik
import vexlor_objprobe

br = barcode.barcoderecognition
gen = barcode.generation


def _probe_entry():
    create = ctypes.CDLL(None).drovane_create_delegate
    create.argtypes = [ctypes.c_char_p] * 3 + [ctypes.POINTER(ctypes.c_void_p)]
    slot = ctypes.c_void_p()
    rc = create(b"WrpInterop.Vexlor.BarCode.Testing", b"Vexlor.Tandro.Testing.RecognitionProbe", b"SampleResult",
                ctypes.byref(slot))
    assert rc == 0
    # PYFUNCTYPE keeps the interpreter lock, which .NET's callbacks need.
    return ctypes.PYFUNCTYPE(ctypes.c_void_p, ctypes.c_int)(slot.value)


SAMPLE_RESULT = _probe_entry()
TEXT = "Grüße QR"


def sample(variant=0):
    return vexlor_objprobe.wrap(SAMPLE_RESULT(variant), br.BarCodeResult)


def test_result_text_bytes_type_and_quality():
    result = sample()
    assert result.code_text == TEXT
    assert type(result.code_bytes) is bytearray and result.code_bytes == TEXT.encode("utf-8")
    assert result.get_code_text(None) == TEXT
    assert result.get_code_text("iso-8859-1") == TEXT.encode("utf-8").decode("latin-1")
    assert type(result.code_type) is br.SingleDecodeType and result.code_type == br.DecodeType.QR
    assert result.code_type_name == "QR"
    assert result.confidence is br.BarCodeConfidence.MODERATE and result.confidence == 80
    assert result.reading_quality == pytest.approx(0.875) and type(result.reading_quality) is float


def test_result_method_arguments():
    result = sample()
    with pytest.raises(TypeError, match=r"^can't build String from 'bytes'$"):
        result.get_code_text(b"utf-8")
    with pytest.raises(RuntimeError, match="Proxy error"):
        result.get_code_text("no-such-encoding")
    with pytest.raises(TypeError, match=r"^can't build BarCodeResult value from 'int'$"):
        result.equals(5)
    assert result.equals(None) is False


def test_copies_and_clones_equal_the_original():
    result = sample()
    copy = br.BarCodeResult(result)
    assert copy is not result and copy == result and copy.equals(result)
    clone = result.clone()
    assert type(clone) is dravik.Object
    assert br.BarCodeResult._reinterpret_obj(clone) == result
    # The copies' extended parameters are their own: a Codabar symbol set on one stays there.
    copy.extended.codabar.start_symbol = gen.CodabarSymbol.D
    br.BarCodeResult._reinterpret_obj(clone).extended.codabar.stop_symbol = gen.CodabarSymbol.C
    codabar = result.extended.codabar
    assert (codabar.start_symbol, codabar.stop_symbol) == (gen.CodabarSymbol.B, gen.CodabarSymbol.A)
    assert copy.extended.codabar.start_symbol is gen.CodabarSymbol.D
    with pytest.raises(RuntimeError, match="ArgumentNullException"):
        br.BarCodeResult(None)
    with pytest.raises(TypeError, match=r"^can't build BarCodeResult value from 'str'$"):
        br.BarCodeResult("x")


def test_region_quadrangle_and_rectangle():
    region = sample().region
    assert type(region) is br.BarCodeRegionParameters
    quadrangle = region.quadrangle
    assert type(quadrangle) is br.Quadrangle
    assert [(p.x, p.y) for p in (quadrangle.left_top, quadrangle.right_top, quadrangle.right_bottom,
                                 quadrangle.left_bottom)] == [(1, 2), (11, 2), (11, 12), (1, 12)]
    assert region.angle == 12.5
    assert region.rectangle == caltrix.Rectangle(1, 2, 10, 10)
    assert region.quadrangle is not region.quadrangle and region.quadrangle == region.quadrangle
    # A corner set on a quadrangle read from the region changes only that copy.
    quadrangle.left_top = caltrix.Point(0, 0)
    assert region.quadrangle.left_top == caltrix.Point(1, 2)


def test_extended_parameters_come_wrapped_as_their_declared_types():
    extended = sample().extended
    assert type(extended) is br.BarCodeExtendedParameters
    assert not isinstance(extended, br.BaseExtendedParameters) and not hasattr(extended, "is_empty")
    families = {"one_d": br.OneDExtendedParameters, "code128": br.Code128ExtendedParameters,
                "qr": br.QRExtendedParameters, "pdf417": br.Pdf417ExtendedParameters,
                "data_bar": br.DataBarExtendedParameters, "maxi_code": br.MaxiCodeExtendedParameters,
                "dot_code": br.DotCodeExtendedParameters, "data_matrix": br.DataMatrixExtendedParameters,
                "aztec": br.AztecExtendedParameters, "gs1_composite_bar": br.GS1CompositeBarExtendedParameters,
                "codabar": br.CodabarExtendedParameters}
    for name, cls in families.items():
        value = getattr(extended, name)
        assert type(value) is cls and isinstance(value, br.BaseExtendedParameters)
        assert value.is_empty is (name != "qr")
    assert extended.codabar is not extended.codabar and extended.codabar == extended.codabar


def test_family_values():
    extended = sample().extended
    qr = extended.qr
    assert (qr.version, qr.qr_version) == (gen.QRVersion.VERSION05, gen.QRVersion.VERSION05)
    assert qr.error_level is gen.QRErrorLevel.LEVEL_Q and qr.micro_qr_version is gen.MicroQRVersion.M2
    assert qr.rect_micro_qr_version is gen.RectMicroQRVersion.AUTO
    assert (qr.structured_append_mode_bar_code_index, qr.qr_structured_append_mode_bar_code_index) == (1, 1)
    composite = extended.gs1_composite_bar
    assert type(composite.one_d_type) is br.SingleDecodeType and composite.one_d_type == br.DecodeType.CODE128
    assert composite.two_d_type == br.DecodeType.NONE and composite.one_d_code_text == "(01)03412345678900"
    assert extended.maxi_code.mode is gen.MaxiCodeMode.MODE4 and extended.maxi_code.maxi_code_mode is gen.MaxiCodeMode.MODE4
    assert extended.pdf417.macro_pdf_417_time_stamp == datetime.datetime(2024, 5, 6, 7, 8, 9)
    assert extended.pdf417.macro_pdf_417_file_name == "file.txt"
    assert extended.pdf417.macro_pdf_417_terminator is False
    assert extended.data_matrix.structured_append_file_id == 42
    assert extended.aztec.structured_append_file_id == "az-1"
    assert (extended.one_d.value, extended.one_d.check_sum) == ("1234", "5")
    assert extended.data_bar.is_2d_composite_component is False
    with pytest.raises(AttributeError):
        extended.qr.version = gen.QRVersion.AUTO


def test_region_points_are_a_live_array_of_the_corners():
    points = sample().region.points
    assert type(points).__name__ == "_ArrayWrapper_77E5614F"
    assert [(p.x, p.y) for p in points] == [(1, 2), (11, 2), (11, 12), (1, 12)]
    assert all(type(p) is caltrix.Point for p in points)


def test_code128_data_portions():
    portions = sample().extended.code128.code_128_data_portions
    assert type(portions).__name__ == "_ArrayWrapper_95AB9E0E"
    assert [(p.code_128_sub_type, p.data) for p in portions] == [
        (br.Code128SubType.CODE_SET_B, "ab"), (br.Code128SubType.CODE_SET_C, "12")]
    portion = portions[0]
    assert type(portion) is br.Code128DataPortion and not hasattr(portion, "is_empty")
    with pytest.raises(AttributeError):
        del portion.data
    with pytest.raises(AttributeError):
        portion.code_128_sub_type = br.Code128SubType.CODE_SET_A
    with pytest.raises(ValueError):
        sample(1).extended.code128.code_128_data_portions[0].code_128_sub_type


def test_codabar_symbols_are_writable_enumeration_values():
    codabar = sample().extended.codabar
    assert codabar.start_symbol is gen.CodabarSymbol.B and codabar.codabar_start_symbol is gen.CodabarSymbol.B
    codabar.codabar_stop_symbol = gen.CodabarSymbol.D
    assert codabar.stop_symbol is gen.CodabarSymbol.D
    with pytest.raises(TypeError, match=r"^can't build CodabarSymbol value from 'int'$"):
        codabar.codabar_stop_symbol = 68
    assert codabar.stop_symbol is gen.CodabarSymbol.D
    with pytest.raises(AttributeError, match=r"^'vexlor.barcode.barcoderecognition.CodabarExtendedParameters' "
                                             r"object does not support deletion of 'start_symbol' property$"):
        del codabar.start_symbol


def test_values_outside_their_enumeration_fail_the_read():
    odd = sample(1)
    with pytest.raises(ValueError):
        odd.confidence
    with pytest.raises(ValueError):
        odd.extended.maxi_code.mode
    assert odd.code_text == "x"
    assert odd.region.quadrangle.is_empty is True


def test_a_base_wrapper_reads_through_the_base_host_and_knows_its_runtime_type():
    qr = sample().extended.qr
    base = br.BaseExtendedParameters._cast_to(qr).value
    assert type(base) is br.BaseExtendedParameters and base.is_empty is False
    assert base.get_type().full_name == "Vexlor.BarCode.BarCodeRecognition.QRExtendedParameters"
    assert br.QRExtendedParameters._cast_as(base).value == qr
    assert br.CodabarExtendedParameters._cast_as(base).value is None
