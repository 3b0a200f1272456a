"""The complex barcode generator: codetexts of .NET and of Python rendered
into real symbols, read back by a decoder nobody here wrote (zxing-cpp) and
parsed into the same typed codetext."""
import decimal
import io
import pathlib

import pytest
from PIL import Image, ImageChops

import vexlor.barcode as barcode
import vexlor.caltrix as caltrix
from conftest import binding_message, run_with_faulty_entry
import mailmark_bars
from zxing_oracle import zxing_read

cb = barcode.complexbarcode
gen = barcode.generation
FMT = gen.BarCodeImageFormat
Reader = cb.ComplexCodetextReader


def read_symbol(image):
    found = zxing_read(image)
    assert found, "no symbol found"
    return found


def rendered(codetext, fmt=FMT.PNG):
    """The codetext's symbol as PNG bytes, saved into a Python stream."""
    stream = io.BytesIO()
    with cb.ComplexBarcodeGenerator(codetext) as generator:
        generator.parameters.barcode.x_dimension.pixels = 4
        generator.save(stream, fmt)
    assert not stream.closed
    stream.seek(0)
    return stream


# ---- .NET codetexts: compose, generate, read, decode ----------------------------------

def swiss_bill(amount, reference, debtor_town, message):
    codetext = cb.SwissQRCodetext()
    bill = codetext.bill
    bill.account = "CH4431999123000889012"
    creditor = cb.Address()
    creditor.name, creditor.street, creditor.house_no = "Robert Schneider AG", "Rue du Lac", "1268"
    creditor.postal_code, creditor.town, creditor.country_code = "2501", "Biel", "CH"
    bill.creditor = creditor
    if amount:
        bill.amount = decimal.Decimal(amount)
    bill.reference = reference
    if debtor_town:
        debtor = cb.Address()
        debtor.name, debtor.address_line1, debtor.address_line2 = "Zoë Müller", "Grand-Rue 5", f"1000 {debtor_town}"
        debtor.country_code = "CH"
        bill.debtor = debtor
    bill.unstructured_message = message
    return codetext


def mailmark_2d(kind, content):
    codetext = cb.Mailmark2DCodetext()
    codetext.klass, codetext.supply_chain_id, codetext.item_id = "1", 7654321, 12345678
    codetext.destination_post_code_and_dps = "EC1A1BB1A"
    codetext.return_to_sender_post_code = "SW1A1AA"
    codetext.customer_content, codetext.data_matrix_type = content, kind
    return codetext


def swiss_fields(codetext):
    bill = codetext.bill
    return (bill.account, bill.amount, bill.currency, bill.reference, bill.unstructured_message,
            bill.creditor.name, bill.creditor.town, bill.debtor.name, bill.debtor.address_line2)


MAILMARK_2D_FIELDS = ["upu_country_id", "information_type_id", "version_id", "klass", "supply_chain_id", "item_id",
                      "destination_post_code_and_dps", "rts_flag", "return_to_sender_post_code", "customer_content"]


def mailmark_fields(codetext):
    return tuple(getattr(codetext, name) for name in MAILMARK_2D_FIELDS)


# (codetext, reader method, fields compared, symbology read)
ROUND_TRIPS = {
    "swiss bill with amount": (lambda: swiss_bill("1949.75", "210000000003139471430009017", "Lausanne",
                                                  "Auftrag vom 15.06.2020"), Reader.try_decode_swiss_qr,
                               swiss_fields, "QRCode"),
    "swiss bill open": (lambda: swiss_bill(None, "210000000003139471430009017", None, ""),
                        Reader.try_decode_swiss_qr, swiss_fields, "QRCode"),
    "mailmark 2d auto": (lambda: mailmark_2d(cb.Mailmark2DType.AUTO, "INV 1"), Reader.try_decode_mailmark_2d,
                         mailmark_fields, "DataMatrix"),
    "mailmark 2d type 7": (lambda: mailmark_2d(cb.Mailmark2DType.TYPE_7, ""), Reader.try_decode_mailmark_2d,
                           mailmark_fields, "DataMatrix"),
    "mailmark 2d type 9": (lambda: mailmark_2d(cb.Mailmark2DType.TYPE_9, "ORDER 12345 FOR DELIVERY"),
                           Reader.try_decode_mailmark_2d, mailmark_fields, "DataMatrix"),
    "mailmark 2d type 29": (lambda: mailmark_2d(cb.Mailmark2DType.TYPE_29, "ABC"), Reader.try_decode_mailmark_2d,
                            mailmark_fields, "DataMatrix"),
}


@pytest.mark.parametrize("case", ROUND_TRIPS, ids=list(ROUND_TRIPS))
def test_compose_generate_read_decode(case):
    make, decode, fields, symbology = ROUND_TRIPS[case]
    codetext = make()
    found = read_symbol(rendered(codetext))
    assert found.format == symbology
    decoded = decode(found.text)
    assert type(decoded) is type(codetext)
    assert fields(decoded) == fields(codetext)


def test_swiss_bill_symbol_is_level_m_with_the_swiss_cross():
    """The bill's QR code is the plain one at level M but for the cross in
    its centre: 7 mm of 46, a black square with a white cross in a margin."""
    codetext = swiss_bill("10.00", "210000000003139471430009017", None, "")

    def plain_qr(level):
        generator = gen.BarcodeGenerator(gen.EncodeTypes.QR, codetext.get_constructed_codetext())
        generator.parameters.barcode.x_dimension.pixels = 4
        generator.parameters.barcode.qr.error_level = level
        stream = io.BytesIO()
        generator.save(stream, FMT.PNG)
        return Image.open(stream).convert("L")

    bill = Image.open(rendered(codetext)).convert("L")
    plain = plain_qr(gen.QRErrorLevel.LEVEL_M)
    assert bill.size == plain.size and bill.size != plain_qr(gen.QRErrorLevel.LEVEL_L).size
    left, top, right, bottom = ImageChops.difference(bill, plain).getbbox()
    code = bill.width - 2 * 4 * 4  # without the quiet zone of four modules
    assert right - left <= round(code * 7 / 46) and bottom - top <= round(code * 7 / 46)
    assert abs((left + right) - bill.width) <= 1 and abs((top + bottom) - bill.height) <= 1, "the cross is centred"
    centre = bill.width // 2
    outer = round(code * 7 / 46)
    assert bill.getpixel((centre, centre)) == 255                      # the white cross
    assert bill.getpixel((centre - outer // 3, centre - outer // 3)) == 0  # the black square between its arms
    assert read_symbol(rendered(codetext)).format == "QRCode"


def mailmark(supply_chain, klass, destination):
    codetext = cb.MailmarkCodetext()
    codetext.format, codetext.version_id, codetext.klass = 4, 1, klass
    codetext.supply_chain_id, codetext.item_id = supply_chain, 12345678
    codetext.destination_post_code_and_dps = destination
    return codetext


MAILMARK_FIELDS = ["format", "version_id", "klass", "supply_chain_id", "item_id", "destination_post_code_and_dps"]


@pytest.mark.parametrize("supply_chain, klass, destination", [
    (42, "1", "EC1A1BB1A"),        # barcode C: a supply chain of two digits
    (987654, "E", "SW1A1AA3B"),    # barcode L: six digits
    (7, "0", "XY11"),              # abroad: the international designation
], ids=["barcode C", "barcode L", "international"])
def test_four_state_mailmark_is_drawn_and_read_back(supply_chain, klass, destination):
    """Read by the test decoder of the bars, and by our reader: both texts parse into the same fields."""
    codetext = mailmark(supply_chain, klass, destination)
    text = mailmark_bars.decode(mailmark_bars.states(rendered(codetext)))
    with barcode.barcoderecognition.BarCodeReader(rendered(codetext),
                                                  barcode.barcoderecognition.DecodeType.MAILMARK) as reader:
        assert [(r.code_type_name, r.code_text) for r in reader.read_bar_codes()] == [("Mailmark", text)]
    decoded = Reader.try_decode_mailmark(text)
    assert [getattr(decoded, name) for name in MAILMARK_FIELDS] == [getattr(codetext, name) for name in MAILMARK_FIELDS]


def test_mailmark_2d_types_fix_the_symbol_size():
    sizes = {}
    for kind in (cb.Mailmark2DType.TYPE_7, cb.Mailmark2DType.TYPE_9, cb.Mailmark2DType.TYPE_29):
        sizes[kind] = Image.open(rendered(mailmark_2d(kind, ""))).size
    (w7, h7), (w9, h9), (w29, h29) = sizes.values()
    assert w7 == h7 and w9 == h9 and w9 > w7          # squares of 24 and 32 modules
    assert w29 > 2 * h29                             # a 16 by 48 rectangle


# ---- the generator's own surface ---------------------------------------------------

@pytest.fixture
def generator():
    with cb.ComplexBarcodeGenerator(mailmark_2d(cb.Mailmark2DType.AUTO, "x")) as g:
        yield g


def test_save_overloads(generator, tmp_path):
    generator.save(str(tmp_path / "a.png"))                      # file name alone: format from the extension
    generator.save(str(tmp_path / "b.svg"), FMT.SVG)
    assert (tmp_path / "a.png").read_bytes()[:8] == b"\x89PNG\r\n\x1a\n"
    assert (tmp_path / "b.svg").read_text().lstrip().startswith("<")
    with pytest.raises(TypeError) as refused:
        generator.save(pathlib.Path(tmp_path / "c.png"))
    assert len(refused.value.args[0]) == 3
    assert refused.value.args[0][0] == "can't build Stream from 'PosixPath'"
    with pytest.raises(TypeError) as refused:
        generator.save(io.BytesIO(), 3)
    assert "can't build BarCodeImageFormat value from 'int'" in refused.value.args[0][0]


def test_save_into_a_python_stream_leaves_it_open_where_it_was(generator):
    stream = io.BytesIO(b"head:")
    stream.seek(0, io.SEEK_END)
    generator.save(stream, FMT.PNG)
    assert not stream.closed
    assert stream.getvalue().startswith(b"head:\x89PNG")


def test_parameters_and_bitmap(generator):
    first, second = generator.parameters, generator.parameters
    assert first is not second
    first.barcode.x_dimension.pixels = 7
    assert second.barcode.x_dimension.pixels == 7
    bitmap = generator.generate_bar_code_image()
    assert isinstance(bitmap, caltrix.Bitmap)


def test_with_disposes_the_generator():
    codetext = mailmark_2d(cb.Mailmark2DType.AUTO, "")
    with cb.ComplexBarcodeGenerator(codetext) as g:
        assert isinstance(g, cb.ComplexBarcodeGenerator)
    with pytest.raises(RuntimeError, match="ObjectDisposedException"):
        g.save(io.BytesIO(), FMT.PNG)
    with pytest.raises(KeyError):
        with cb.ComplexBarcodeGenerator(codetext):
            raise KeyError("body")


def test_constructor_arguments():
    with pytest.raises(TypeError):
        cb.ComplexBarcodeGenerator()
    with pytest.raises(TypeError, match="can't build IComplexCodetext value from 'int'"):
        cb.ComplexBarcodeGenerator(5)
    with pytest.raises(RuntimeError, match="ArgumentNullException"):
        cb.ComplexBarcodeGenerator(None)
    assert isinstance(cb.ComplexBarcodeGenerator(complex_codetext=cb.MailmarkCodetext()), cb.ComplexBarcodeGenerator)


def test_generator_unusable_when_the_disposable_host_cannot_bind():
    printed = run_with_faulty_entry("Vexlor.Tandro.Interop.SiApiDisposable::btp_IsAssignable", """
        import vexlor.barcode as barcode
        cb = barcode.complexbarcode
        try:
            cb.ComplexBarcodeGenerator(cb.MailmarkCodetext())
        except TypeError as failure:
            print("generator:", failure, "|", failure.__cause__ is failure.__context__, "|", failure.__cause__)
        print("codetext:", cb.MailmarkCodetext().get_constructed_codetext())
    """)
    message = binding_message("Vexlor.Tandro.Interop.SiApiDisposable", "btp_IsAssignable")
    assert printed == [
        f"generator: one or more refereced type is not initialized | True | {message}",
        "codetext: 0100000000000" + " " * 9,
    ]
