"""HIBC LIC and PAS codetexts: composed into the label text, parsed back by
the codetext reader, and the bindings of their class trees. The check
character is computed here from the published modulo-43 rule."""
import datetime

import pytest

import vexlor.barcode as barcode
from complex_symbols import symbol_text

cb = barcode.complexbarcode
gen = barcode.generation
Reader = cb.ComplexCodetextReader
F = cb.HIBCLICDateFormat
PasType = cb.HIBCPASDataType
PasLocation = cb.HIBCPASDataLocation

HIBC = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%"


def check_char(text):
    return HIBC[sum(HIBC.index(c) for c in text) % 43]


def sealed(body):
    return "+" + body + check_char("+" + body)


def primary(lic="A123", pcn="PROD42", unit=1):
    p = cb.PrimaryData()
    p.labeler_identification_code, p.product_or_catalog_number, p.unit_of_measure_id = lic, pcn, unit
    return p


def secondary(fmt=F.NONE, expiry=datetime.datetime(1, 1, 1), lot="", serial="", made=datetime.datetime(1, 1, 1),
              quantity=0):
    s = cb.SecondaryAndAdditionalData()
    s.expiry_date_format, s.expiry_date, s.lot_number = fmt, expiry, lot
    s.serial_number, s.date_of_manufacture, s.quantity = serial, made, quantity
    return s


def secondary_fields(s):
    return (s.expiry_date_format, s.expiry_date, s.lot_number, s.serial_number, s.date_of_manufacture, s.quantity)


def primary_fields(p):
    return (p.labeler_identification_code, p.product_or_catalog_number, p.unit_of_measure_id)


NO_DATE = datetime.datetime(1, 1, 1)
D = datetime.datetime

# (secondary fields, the secondary data text the label carries)
SECONDARY = [
    pytest.param(dict(lot="LOT7"), "$LOT7", id="lot"),
    pytest.param(dict(serial="SN-1.2"), "$+SN-1.2", id="serial-alone"),
    pytest.param(dict(lot="L1", serial="S9"), "$L1/SS9", id="lot-and-serial"),
    pytest.param(dict(fmt=F.MMYY, expiry=D(2026, 5, 1), lot="A"), "$$0526A", id="mmyy"),
    pytest.param(dict(fmt=F.MMDDYY, expiry=D(2026, 5, 17), lot="A"), "$$2051726A", id="mmddyy"),
    pytest.param(dict(fmt=F.YYMMDD, expiry=D(2026, 5, 17), lot="A"), "$$3260517A", id="yymmdd"),
    pytest.param(dict(fmt=F.YYMMDDHH, expiry=D(2026, 5, 17, 13), lot="A"), "$$426051713A", id="yymmddhh"),
    pytest.param(dict(fmt=F.YYJJJ, expiry=D(2024, 12, 31), lot="A"), "$$524366A", id="yyjjj-leap"),
    pytest.param(dict(fmt=F.YYJJJHH, expiry=D(2025, 2, 1, 7), lot="A"), "$$62503207A", id="yyjjjhh"),
    pytest.param(dict(fmt=F.YYYYMMDD, expiry=D(2031, 12, 24), lot="A"), "$A/14D20311224", id="yyyymmdd"),
    pytest.param(dict(quantity=7, lot="A"), "$$8077A", id="two-digit-quantity"),
    pytest.param(dict(quantity=12345, fmt=F.YYMMDD, expiry=D(2030, 1, 2), serial="Q"), "$$+9123453300102Q",
                 id="five-digit-quantity-serial"),
    pytest.param(dict(lot="A", made=D(2024, 2, 29)), "$A/16D20240229", id="manufactured"),
]


@pytest.mark.parametrize("fields, data", SECONDARY)
def test_combined_label_composes_and_reads_back(fields, data):
    codetext = cb.HIBCLICCombinedCodetext()
    codetext.primary_data = primary()
    codetext.secondary_and_additional_data = secondary(**fields)
    text = codetext.get_constructed_codetext()
    assert text == sealed("A123PROD421/" + data)

    decoded = Reader.try_decode_hibclic(text)
    assert type(decoded) is cb.HIBCLICComplexCodetext
    assert not hasattr(decoded, "primary_data")
    combined = cb.HIBCLICCombinedCodetext._cast_as(decoded).value
    assert type(combined) is cb.HIBCLICCombinedCodetext
    assert primary_fields(combined.primary_data) == ("A123", "PROD42", 1)
    assert secondary_fields(combined.secondary_and_additional_data) == secondary_fields(secondary(**fields))


@pytest.mark.parametrize("fields, data", SECONDARY)
def test_secondary_label_carries_its_link_character(fields, data):
    codetext = cb.HIBCLICSecondaryAndAdditionalDataCodetext()
    codetext.data = secondary(**fields)
    codetext.link_character = "L"
    text = codetext.get_constructed_codetext()
    assert text == sealed(data + "L")

    parsed = cb.HIBCLICSecondaryAndAdditionalDataCodetext()
    parsed.init_from_string(text)
    assert parsed.link_character == "L"
    assert secondary_fields(parsed.data) == secondary_fields(codetext.data)


def test_primary_label_and_the_link_to_its_secondary():
    first = cb.HIBCLICPrimaryDataCodetext()
    first.data = primary("Z9Z9", "1234567890ABCDEFGH", 9)
    text = first.get_constructed_codetext()
    assert text == sealed("Z9Z91234567890ABCDEFGH9")
    second = cb.HIBCLICSecondaryAndAdditionalDataCodetext()
    second.data = secondary(lot="X")
    second.link_character = text[-1]   # the primary symbol's check character
    decoded = cb.HIBCLICSecondaryAndAdditionalDataCodetext._cast_as(
        Reader.try_decode_hibclic(second.get_constructed_codetext())).value
    assert decoded.link_character == text[-1]
    assert primary_fields(cb.HIBCLICPrimaryDataCodetext._cast_as(Reader.try_decode_hibclic(text)).value.data) == \
        ("Z9Z9", "1234567890ABCDEFGH", 9)


@pytest.mark.parametrize("text, fields", [
    # The older form: a Julian date and the lot number, without '$'.
    (sealed("25032LOT9") , dict(fmt=F.YYJJJ, expiry=D(2025, 2, 1), lot="LOT9")),
    (sealed("$$7LOT") , dict(lot="LOT")),
    (sealed("$$8997LOT") , dict(quantity=99, lot="LOT")),
])
def test_reader_accepts_other_spellings_of_secondary_data(text, fields):
    parsed = cb.HIBCLICSecondaryAndAdditionalDataCodetext()
    parsed.init_from_string(text[:-1] + "Q" + check_char(text[:-1] + "Q"))
    assert secondary_fields(parsed.data) == secondary_fields(secondary(**fields))


@pytest.mark.parametrize("text", [
    sealed("A123PROD421")[:-1] + "X",     # wrong check character
    "A123PROD421",                        # no flag character
    sealed("A1P1"),                       # shorter than labeler, product and unit
    sealed("A123PROD42X"),                # unit of measure not a digit
    sealed("A123P1/$$9LOT"),              # quantity cut short
    sealed("A123P1/$LOT/99X"),            # unknown supplemental data
    sealed("/AM2024"),                    # an HIBC PAS text
    "+a123prod42",                        # lower case is outside the HIBC set
    "",
    None,
])
def test_reader_refuses_what_is_no_hibc_lic_text(text):
    assert Reader.try_decode_hibclic(text) is None


def test_init_from_string_refuses_another_kind_of_label():
    codetext = cb.HIBCLICCombinedCodetext()
    with pytest.raises(RuntimeError, match="ArgumentException.*no combined"):
        codetext.init_from_string(sealed("A123PROD421"))


@pytest.mark.parametrize("build, message", [
    (lambda: primary(lic="1ABC"), "starts with a letter"),
    (lambda: primary(pcn=""), "product or catalog number"),
    (lambda: primary(unit=10), "unit of measure"),
    (lambda: primary(pcn="X" * 19), "1 to 18"),
])
def test_composing_refuses_invalid_primary_data(build, message):
    codetext = cb.HIBCLICPrimaryDataCodetext()
    codetext.data = build()
    with pytest.raises(RuntimeError, match=message):
        codetext.get_constructed_codetext()


@pytest.mark.parametrize("fields, message", [
    (dict(fmt=F.YYMMDD, expiry=D(1999, 1, 1)), "two-digit year"),
    (dict(lot="a/b"), "may not hold"),
    (dict(quantity=100000), "0 to 99999"),
])
def test_composing_refuses_invalid_secondary_data(fields, message):
    codetext = cb.HIBCLICSecondaryAndAdditionalDataCodetext()
    codetext.data = secondary(**fields)
    codetext.link_character = "A"
    with pytest.raises(RuntimeError, match=message):
        codetext.get_constructed_codetext()


def test_data_records_parse_their_own_field_text():
    p = cb.PrimaryData()
    p.parse_from_string("B001CAT7")
    assert primary_fields(p) == ("B001", "CAT", 7)
    p.parse_from_string(sealed("C002X0"))   # a whole primary symbol, check character verified
    assert primary_fields(p) == ("C002", "X", 0)
    s = cb.SecondaryAndAdditionalData()
    s.parse_from_string("$$3260517LOT/16D20200101")
    assert secondary_fields(s) == secondary_fields(secondary(F.YYMMDD, D(2026, 5, 17), "LOT", made=D(2020, 1, 1)))
    with pytest.raises(RuntimeError):
        s.parse_from_string(None)


# ---- the class tree -----------------------------------------------------------

# ---- symbols: rendered, read by a decoder of its own, parsed back ------------------

LIC_SYMBOLOGIES = [("HIBC_CODE_128LIC", "Code128"), ("HIBC_CODE_39LIC", "Code39"),
                   ("HIBC_DATA_MATRIX_LIC", "DataMatrix"), ("HIBCQRLIC", "QRCode"), ("HIBC_AZTEC_LIC", "Aztec")]


@pytest.mark.parametrize("encode_type, symbology", LIC_SYMBOLOGIES)
@pytest.mark.parametrize("fields", [dict(fmt=F.YYJJJ, expiry=D(2027, 9, 30), lot="LOT-1.2 X", quantity=24),
                                    dict(serial="SER9", made=D(2023, 11, 5))], ids=["lot", "serial"])
def test_lic_label_survives_its_symbol(encode_type, symbology, fields):
    codetext = cb.HIBCLICCombinedCodetext()
    codetext.barcode_type = getattr(gen.EncodeTypes, encode_type)
    codetext.primary_data = primary("E203", "27300Z", 0)
    codetext.secondary_and_additional_data = secondary(**fields)
    text, read_as = symbol_text(codetext)
    assert (text, read_as) == (codetext.get_constructed_codetext(), symbology)
    decoded = cb.HIBCLICCombinedCodetext._cast_to(Reader.try_decode_hibclic(text)).value
    assert primary_fields(decoded.primary_data) == ("E203", "27300Z", 0)
    assert secondary_fields(decoded.secondary_and_additional_data) == secondary_fields(secondary(**fields))


@pytest.mark.parametrize("encode_type, symbology", [(t.replace("LIC", "PAS"), s) for t, s in LIC_SYMBOLOGIES])
def test_pas_label_survives_its_symbol(encode_type, symbology):
    codetext = cb.HIBCPASCodetext()
    codetext.barcode_type = getattr(gen.EncodeTypes, encode_type)
    codetext.data_location = PasLocation.SPECIMEN_CONTAINER
    codetext.add_record(PasType.SPECIMEN_IDENTIFICATION, "S-000731")
    codetext.add_record(PasType.PATIENT_VISIT_ID, "V 12")
    text, read_as = symbol_text(codetext)
    assert (text, read_as) == (codetext.get_constructed_codetext(), symbology)
    decoded = Reader.try_decode_hibcpas(text)
    assert decoded.data_location is PasLocation.SPECIMEN_CONTAINER
    assert [(r.data_type, r.data) for r in decoded.get_records()] == [
        (PasType.SPECIMEN_IDENTIFICATION, "S-000731"), (PasType.PATIENT_VISIT_ID, "V 12")]


def test_base_class_is_abstract_and_the_forms_derive_from_it():
    with pytest.raises(TypeError, match="^type has no available constructor$"):
        cb.HIBCLICComplexCodetext()
    for cls in (cb.HIBCLICCombinedCodetext, cb.HIBCLICPrimaryDataCodetext,
                cb.HIBCLICSecondaryAndAdditionalDataCodetext):
        codetext = cls()
        assert isinstance(codetext, cb.HIBCLICComplexCodetext)
        assert not isinstance(codetext, cb.IComplexCodetext)
        assert "get_barcode_type" not in vars(cls) and "barcode_type" not in vars(cls)
        assert type(codetext.get_barcode_type()) is gen.BaseEncodeType
        assert str(codetext.barcode_type) == "HIBCCode128LIC"
    with pytest.raises(TypeError):
        cb.PrimaryData(1)


def test_barcode_type_is_one_of_the_lic_symbologies():
    codetext = cb.HIBCLICPrimaryDataCodetext()
    codetext.barcode_type = gen.EncodeTypes.HIBCQRLIC
    assert str(codetext.get_barcode_type()) == "HIBCQRLIC"
    with pytest.raises(RuntimeError, match="no HIBC LIC symbology"):
        codetext.barcode_type = gen.EncodeTypes.QR
    with pytest.raises(TypeError, match="can't build BaseEncodeType value from 'str'"):
        codetext.barcode_type = "QR"


def test_data_records_are_read_anew_and_act_on_the_codetext():
    codetext = cb.HIBCLICCombinedCodetext()
    first, second = codetext.primary_data, codetext.primary_data
    assert first is not second
    first.labeler_identification_code = "K123"
    assert codetext.primary_data.labeler_identification_code == "K123"
    with pytest.raises(TypeError, match="can't build PrimaryData value from 'str'"):
        codetext.primary_data = "A123"
    codetext.primary_data = None
    with pytest.raises(RuntimeError, match="no primary data"):
        codetext.get_constructed_codetext()


@pytest.mark.parametrize("value, error, message", [
    ("AB", TypeError, "string must contain one UTF-16 code unit"),
    ("", TypeError, "string must contain one UTF-16 code unit"),
    ("\U0001F600", TypeError, "string must contain one UTF-16 code unit"),
    (None, TypeError, "can't build Char from 'NoneType'"),
    (65, TypeError, "can't build Char from 'int'"),
])
def test_link_character_takes_one_utf16_code_unit(value, error, message):
    codetext = cb.HIBCLICSecondaryAndAdditionalDataCodetext()
    codetext.link_character = "Z"
    with pytest.raises(error, match=message):
        codetext.link_character = value
    assert codetext.link_character == "Z"
    codetext.link_character = "\uffff"   # zero-extended, not sign-extended
    assert codetext.link_character == "\uffff"


def test_secondary_data_setters_convert_or_refuse():
    s = cb.SecondaryAndAdditionalData()
    s.expiry_date = datetime.date(2027, 3, 4)
    assert s.expiry_date == datetime.datetime(2027, 3, 4)
    s.expiry_date_format = F.MMYY
    assert type(s.expiry_date_format) is F and s.expiry_date_format == 1
    with pytest.raises(TypeError, match="can't build HIBCLICDateFormat value from 'int'"):
        s.expiry_date_format = 1
    with pytest.raises(TypeError, match="can't build DateTime from 'str'"):
        s.expiry_date = "2027-03-04"
    with pytest.raises(OverflowError, match="value '2147483648' is out of the INT32 range"):
        s.quantity = 2 ** 31
    s.quantity = -2 ** 31
    assert s.quantity == -2 ** 31
    s.lot_number = None   # a null string: the composition treats it as empty
    assert s.lot_number is None
    with pytest.raises(AttributeError, match="'vexlor.barcode.complexbarcode.SecondaryAndAdditionalData' "
                                             "object does not support deletion of 'quantity' property"):
        del s.quantity


# ---- HIBC PAS -------------------------------------------------------------------

PAS = [
    pytest.param(PasLocation.PATIENT, [(PasType.PATIENT_IDENTIFICATION, "123456")], "/AC123456", id="patient"),
    pytest.param(PasLocation.USER_DEFINED, [(PasType.USER_DEFINED, "X-1"), (PasType.DATE_TIME, "202401011230")],
                 "/ZZX-1/M202401011230", id="user-defined"),
    pytest.param(PasLocation.SURGICAL_INSTRUMENT,
                 [(PasType.LABELER_IDENTIFICATION_CODE, "A123"), (PasType.XML_DOCUMENT, ""),
                  (PasType.MANUFACTURER_SERIAL_NUMBER, "SN 7.$+%")],
                 "/LAA123/W/QSN 7.$+%", id="three-records"),
]


@pytest.mark.parametrize("location, records, body", PAS)
def test_pas_codetext_composes_and_reads_back(location, records, body):
    codetext = cb.HIBCPASCodetext()
    codetext.data_location = location
    for data_type, data in records:
        codetext.add_record(data_type, data)
    text = codetext.get_constructed_codetext()
    assert text == sealed(body)

    decoded = Reader.try_decode_hibcpas(encoded_codetext=text)
    assert type(decoded) is cb.HIBCPASCodetext
    assert decoded.data_location is location
    assert [(r.data_type, r.data) for r in decoded.get_records()] == records
    assert all(type(r.data_type) is PasType for r in decoded.get_records())


@pytest.mark.parametrize("text", [sealed("A123PROD421"), sealed("/"), sealed("/A"), sealed("/YA1"),
                                  sealed("/AX1"), sealed("/AC1")[:-1] + "0", None])
def test_reader_refuses_what_is_no_hibc_pas_text(text):
    assert Reader.try_decode_hibcpas(text) is None


def test_pas_codetext_needs_a_record_and_valid_data():
    codetext = cb.HIBCPASCodetext()
    with pytest.raises(RuntimeError, match="at least one record"):
        codetext.get_constructed_codetext()
    codetext.add_record(PasType.DATE_TIME, "2024/01")
    with pytest.raises(RuntimeError, match="may not hold '/'"):
        codetext.get_constructed_codetext()
    codetext.clear()
    assert len(codetext.get_records()) == 0


def test_add_record_and_record_constructor_choose_their_overload():
    codetext = cb.HIBCPASCodetext()
    codetext.add_record(PasType.DATE_TIME, "1")
    codetext.add_record(cb.HIBCPASRecord(PasType.ASSET_IDENTIFICATION, "2"))
    codetext.add_record(record=cb.HIBCPASRecord(data_type=PasType.DEMOGRAPHIC_DATA, data="3"))
    empty = cb.HIBCPASRecord()
    assert (empty.data_type, empty.data) == (PasType.LABELER_IDENTIFICATION_CODE, "")
    codetext.add_record(empty)
    assert [(r.data_type, r.data) for r in codetext.get_records()] == [
        (PasType.DATE_TIME, "1"), (PasType.ASSET_IDENTIFICATION, "2"), (PasType.DEMOGRAPHIC_DATA, "3"),
        (PasType.LABELER_IDENTIFICATION_CODE, "")]
    with pytest.raises(TypeError) as raised:
        cb.HIBCPASRecord(12, "x")
    assert raised.value.args[0][0] == "can't build HIBCPASDataType value from 'int'"
    assert len(raised.value.args[0]) == 2
    with pytest.raises(TypeError) as raised:
        codetext.add_record("text")
    assert len(raised.value.args[0]) == 2
    with pytest.raises(RuntimeError, match="ArgumentNullException"):
        codetext.add_record(None)


def test_records_list_is_the_codetexts_own():
    codetext = cb.HIBCPASCodetext()
    codetext.add_record(PasType.DATE_TIME, "1")
    records, again = codetext.get_records(), codetext.get_records()
    assert records is not again
    records.append(cb.HIBCPASRecord(PasType.PURCHASE_ORDER_NUMBER, "PO9"))
    assert len(again) == 2
    assert codetext.get_constructed_codetext() == sealed("/AM1/OPO9")
    assert records[0] is not records[0]
    records[0].data = "2"
    assert codetext.get_records()[0].data == "2"
    with pytest.raises(TypeError, match="can't build HIBCPASRecord value from 'str'"):
        records.append("x")
    del records[0]
    assert [r.data for r in codetext.get_records()] == ["PO9"]


def test_pas_properties_take_members_of_their_enumerations():
    codetext = cb.HIBCPASCodetext()
    with pytest.raises(TypeError, match="can't build HIBCPASDataLocation value from 'int'"):
        codetext.data_location = 25
    codetext.data_location = PasLocation.USER_DEFINED
    assert codetext.data_location is PasLocation.USER_DEFINED
    assert type(codetext.get_barcode_type()) is gen.BaseEncodeType
    codetext.barcode_type = gen.EncodeTypes.HIBC_DATA_MATRIX_PAS
    assert str(codetext.barcode_type) == "HIBCDataMatrixPAS"
    with pytest.raises(AttributeError, match="'vexlor.barcode.complexbarcode.HIBCPASRecord' "
                                             "object does not support deletion of 'data' property"):
        del cb.HIBCPASRecord().data
