"""Complex codetexts: the enumerations, Swiss QR bills and Mailmark codetexts
composed into their payload text and parsed back by the codetext reader."""
import decimal

import pytest

import vexlor.barcode as barcode

cb = barcode.complexbarcode
Reader = cb.ComplexCodetextReader
QR_IBAN = "CH44 3199 9123 0008 8901 2"   # a QR-IBAN: takes a QR reference
IBAN = "CH93 0076 2011 6238 5295 7"      # an ordinary IBAN: a creditor reference or none


# ---- enumerations --------------------------------------------------------------

@pytest.mark.parametrize("cls, members", [
    (cb.AddressType, {"UNDETERMINED": 0, "STRUCTURED": 1, "COMBINED_ELEMENTS": 2, "CONFLICTING": 3}),
    (cb.SwissQRBill.QrBillStandardVersion, {"V2_0": 0}),
    (cb.Mailmark2DType, {"AUTO": 0, "TYPE_7": 1, "TYPE_9": 2, "TYPE_29": 3}),
    (cb.HIBCLICDateFormat, {"YYYYMMDD": 0, "MMYY": 1, "MMDDYY": 2, "YYMMDD": 3, "YYMMDDHH": 4, "YYJJJ": 5,
                            "YYJJJHH": 6, "NONE": 7}),
    (cb.USADriveIdCountry, {"NONE": 0, "US": 1, "CANADA": 2}),
    (cb.USADriveIdSex, {"NONE": 0, "MALE": 1, "FEMALE": 2, "NOT_SPECIFIED": 9}),
])
def test_enumeration_members_in_declaration_order(cls, members):
    assert {m.name: m.value for m in cls} == members
    assert [m.name for m in cls] == list(members)


@pytest.mark.parametrize("cls, size, last", [
    (cb.HIBCPASDataLocation, 13, ("USER_DEFINED", 25)),
    (cb.HIBCPASDataType, 24, ("USER_DEFINED", 25)),
    (cb.USADriveIdEyeColor, 11, ("UNKNOWN", 10)),
    (cb.USADriveIdHairColor, 10, ("UNKNOWN", 9)),
])
def test_enumeration_sizes_and_gaps(cls, size, last):
    assert len(cls) == size
    assert (list(cls)[-1].name, list(cls)[-1].value) == last
    with pytest.raises(ValueError):
        cls(23 if cls is cb.HIBCPASDataType else 12 if cls is cb.HIBCPASDataLocation else 99)


def test_nested_enumeration_lives_in_its_outer_class_only():
    nested = cb.SwissQRBill.QrBillStandardVersion
    assert nested.__qualname__ == nested.__name__ == "QrBillStandardVersion"
    assert not hasattr(cb, "QrBillStandardVersion")
    assert "QrBillStandardVersion" in vars(cb.SwissQRBill)
    assert issubclass(nested, __import__("enum").IntEnum)


# ---- Swiss QR bills -------------------------------------------------------------

def structured(name, street, house, postal, town, country="CH"):
    a = cb.Address()
    a.name, a.street, a.house_no, a.postal_code, a.town, a.country_code = name, street, house, postal, town, country
    return a


def combined(name, line1, line2, country="CH"):
    a = cb.Address()
    a.name, a.address_line1, a.address_line2, a.country_code = name, line1, line2, country
    return a


def scheme(text):
    s = cb.AlternativeScheme()
    s.instruction = text
    return s


ADDRESS_FIELDS = ["name", "address_line1", "address_line2", "street", "house_no", "postal_code", "town",
                  "country_code"]


def address_fields(a):
    return {f: getattr(a, f) or "" for f in ADDRESS_FIELDS}


def bill_fields(bill):
    return {
        "version": bill.version, "amount": bill.amount, "currency": bill.currency,
        "account": bill.account.replace(" ", ""), "creditor": address_fields(bill.creditor),
        "reference": bill.reference or "", "debtor": address_fields(bill.debtor),
        "unstructured_message": bill.unstructured_message or "", "bill_information": bill.bill_information or "",
    }


def compose(account, creditor, *, amount=None, currency="CHF", reference=None, raw_reference=None, debtor=None,
            message=None, information=None):
    codetext = cb.SwissQRCodetext()
    bill = codetext.bill
    bill.account, bill.creditor, bill.currency = account, creditor, currency
    if amount is not None:
        bill.amount = decimal.Decimal(amount)
    if reference is not None:
        bill.reference = reference
    if raw_reference is not None:
        bill.create_and_set_creditor_reference(raw_reference)
    if debtor is not None:
        bill.debtor = debtor
    bill.unstructured_message, bill.bill_information = message, information
    return codetext


SWISS_BILLS = {
    "qr reference, structured": dict(
        account=QR_IBAN, creditor=structured("Robert Schneider AG", "Rue du Lac", "1268", "2501", "Biel"),
        amount="1949.75", reference="210000000003139471430009017",
        debtor=structured("Pia-Maria Rutschmann-Schnyder", "Grosse Marktgasse", "28", "9400", "Rorschach"),
        message="Auftrag vom 15.06.2020", information="//S1/10/10201409/11/200701/20/140.000-53"),
    "creditor reference, combined": dict(
        account=IBAN, creditor=combined("Über Straße GmbH", "Bahnhofstrasse 7", "8001 Zürich"),
        amount="0.50", currency="EUR", raw_reference="539007547034",
        debtor=combined("Hans Muster", "Postfach", "3000 Bern")),
    "open amount, no reference, no debtor": dict(
        account=IBAN, creditor=structured("Verein Ö", "", "", "9490", "Vaduz", "LI")),
}


@pytest.mark.parametrize("case", SWISS_BILLS, ids=list(SWISS_BILLS))
def test_swiss_qr_bill_text_round_trip(case):
    codetext = compose(**SWISS_BILLS[case])
    text = codetext.get_constructed_codetext()
    decoded = Reader.try_decode_swiss_qr(text)
    assert type(decoded) is cb.SwissQRCodetext
    assert bill_fields(decoded.bill) == bill_fields(codetext.bill)
    assert decoded.bill.equals(codetext.bill)
    assert decoded.get_constructed_codetext() == text
    assert str(decoded.get_barcode_type()) == "QR"


def test_swiss_qr_payload_follows_the_public_line_format():
    case = SWISS_BILLS["qr reference, structured"]
    lines = compose(**case).get_constructed_codetext().split("\r\n")
    assert lines[:4] == ["SPC", "0200", "1", "CH4431999123000889012"]
    assert lines[4:11] == ["S", "Robert Schneider AG", "Rue du Lac", "1268", "2501", "Biel", "CH"]
    assert lines[11:18] == [""] * 7                      # ultimate creditor, reserved
    assert lines[18:20] == ["1949.75", "CHF"]
    assert lines[20] == "S" and lines[26] == "CH"
    assert lines[27:31] == ["QRR", "210000000003139471430009017", "Auftrag vom 15.06.2020", "EPD"]
    assert lines[31:] == ["//S1/10/10201409/11/200701/20/140.000-53"]


def test_creditor_reference_gets_iso_check_digits():
    codetext = compose(**SWISS_BILLS["creditor reference, combined"])
    # RF + 2 check digits: mod 97 of the rearranged reference is 1 (ISO 11649).
    ref = codetext.bill.reference
    digits = "".join(str(int(c, 36)) for c in ref[4:] + ref[:4])
    assert ref.startswith("RF") and ref.endswith("539007547034") and int(digits) % 97 == 1
    assert "\r\nSCOR\r\n" in codetext.get_constructed_codetext()


@pytest.mark.parametrize("change, message", [
    (dict(account="CH44 3199 9123 0008 8901 3"), "not a valid Swiss or Liechtenstein IBAN"),
    (dict(currency="USD"), "CHF or EUR"),
    (dict(reference="210000000003139471430009018"), "check digit of QR reference"),
    (dict(account=IBAN), "a QR reference needs a QR-IBAN"),
    (dict(amount="0.001"), "hundredths"),
])
def test_swiss_qr_bill_validation_is_the_libraries(change, message):
    case = {**SWISS_BILLS["qr reference, structured"], **change}
    with pytest.raises(RuntimeError, match=r"Proxy error\(System.ArgumentException\).*" + message):
        compose(**case).get_constructed_codetext()


def test_alternative_schemes_and_bill_information_in_the_optional_lines():
    text = compose(**SWISS_BILLS["open amount, no reference, no debtor"]).get_constructed_codetext()
    lines = text.split("\r\n")
    assert lines[18:20] == ["", "CHF"] and lines[27] == "NON" and lines[-1] == "EPD"
    # Optional lines as another program writes them, LF-separated, with two schemes.
    with_schemes = "\n".join(lines + ["", "eBill/B/41010560425610173", "XY;XYService;54321"])
    decoded = Reader.try_decode_swiss_qr(with_schemes)
    assert decoded.bill.bill_information == ""
    assert decoded.get_constructed_codetext().split("\r\n")[-2:] == ["eBill/B/41010560425610173",
                                                                      "XY;XYService;54321"]


def test_reader_none_for_text_of_another_kind():
    assert Reader.try_decode_swiss_qr("SPC\r\n0100\r\n1") is None
    assert Reader.try_decode_swiss_qr(None) is None
    assert Reader.try_decode_mailmark_2d("too short") is None
    assert Reader.try_decode_mailmark("0123") is None
    assert Reader.try_decode_swiss_qr(encoded_codetext="x") is None
    with pytest.raises(TypeError):
        Reader.try_decode_swiss_qr("x", 1)
    with pytest.raises(TypeError, match="can't build String from 'int'"):
        Reader.try_decode_mailmark(5)
    with pytest.raises(TypeError, match="type has no available constructor"):
        Reader()


def test_swiss_qr_codetext_constructor_overloads():
    bill = cb.SwissQRCodetext().bill
    bill.currency = "EUR"
    assert cb.SwissQRCodetext(bill=bill).bill.currency == "EUR"
    assert cb.SwissQRCodetext(None).bill.currency == "CHF"      # a null bill: a fresh one
    with pytest.raises(TypeError) as refused:
        cb.SwissQRCodetext(5)
    messages = refused.value.args[0]
    assert messages[0] == "can't build SwissQRBill value from 'int'"
    assert "takes" in messages[1] and len(messages) == 2
    with pytest.raises(TypeError, match="type has no available constructor"):
        cb.SwissQRBill()


def test_bill_views_are_live_and_distinct():
    codetext = cb.SwissQRCodetext()
    first, second = codetext.bill, codetext.bill
    assert first is not second
    first.account = IBAN
    assert second.account == IBAN
    creditor = second.creditor
    creditor.town = "Chur"
    assert codetext.bill.creditor.town == "Chur"
    assert codetext.bill.creditor.type == cb.AddressType.STRUCTURED
    codetext.init_from_string(compose(**SWISS_BILLS["open amount, no reference, no debtor"])
                              .get_constructed_codetext())
    assert first.creditor.town == "Vaduz"       # parsing fills the bill the views show


def test_bill_property_conversions():
    bill = cb.SwissQRCodetext().bill
    bill.version = cb.SwissQRBill.QrBillStandardVersion.V2_0
    assert bill.version is cb.SwissQRBill.QrBillStandardVersion.V2_0
    with pytest.raises(TypeError, match="can't build QrBillStandardVersion value from 'int'"):
        bill.version = 0
    bill.amount = decimal.Decimal("12.50")
    assert bill.amount == decimal.Decimal("12.50")
    with pytest.raises(TypeError, match="can't build Decimal from 'float'"):
        bill.amount = 12.5
    with pytest.raises(TypeError, match="can't build Address value from 'str'"):
        bill.debtor = "nobody"
    with pytest.raises(AttributeError, match="object does not support deletion of 'unstructured_message'"):
        del bill.unstructured_message


def test_address_type_from_its_fields():
    a = cb.Address()
    assert a.type is cb.AddressType.UNDETERMINED
    a.address_line1 = "Line"
    assert a.type is cb.AddressType.COMBINED_ELEMENTS
    a.town = "Bern"
    assert a.type is cb.AddressType.CONFLICTING
    with pytest.raises(AttributeError):
        a.type = cb.AddressType.STRUCTURED
    with pytest.raises(AttributeError, match=r"'vexlor.barcode.complexbarcode.Address' object does not "
                                             r"support deletion of 'street' property"):
        del a.street
    a.name = None
    assert a.name is None
    b = cb.Address()
    assert not a.equals(b)
    a.clear()
    assert a.equals(b) and a.type is cb.AddressType.UNDETERMINED
    with pytest.raises(TypeError, match="can't build Address value from 'vexlor.barcode.complexbarcode.AlternativeScheme'"):
        a.equals(cb.AlternativeScheme())
    assert scheme("x").equals(scheme("x")) and not scheme("x").equals(scheme("y"))


# ---- Mailmark ------------------------------------------------------------------

MAILMARK_4STATE = [
    # (fields, composed text): barcode C for a short supply chain id, L for a long one
    (dict(format=1, version_id=1, klass="0", supply_chain_id=12, item_id=1234, destination_post_code_and_dps="EC1A1BB1A"),
     "11012" + "00001234" + "EC1A1BB1A"),
    (dict(format=4, version_id=2, klass="C", supply_chain_id=654321, item_id=99999999,
          destination_post_code_and_dps="SW1"), "42C" + "654321" + "99999999" + "SW1      "),
]


@pytest.mark.parametrize("fields, text", MAILMARK_4STATE)
def test_mailmark_codetext_both_ways(fields, text):
    codetext = cb.MailmarkCodetext()
    for name, value in fields.items():
        setattr(codetext, name, value)
    assert codetext.get_constructed_codetext() == text
    decoded = Reader.try_decode_mailmark(text)
    assert type(decoded) is cb.MailmarkCodetext
    assert {name: getattr(decoded, name) for name in fields} == fields
    assert str(decoded.get_barcode_type()) == "Mailmark"
    assert type(decoded.get_barcode_type()) is barcode.generation.BaseEncodeType   # the declared type


MAILMARK_2D = dict(upu_country_id="JGB ", information_type_id="0", version_id="1", klass="2",
                   supply_chain_id=1234567, item_id=42, destination_post_code_and_dps="EC1A1BB1A", rts_flag="1",
                   return_to_sender_post_code="SW1A1AA", customer_content="Order 42/7")


def test_mailmark_2d_codetext_both_ways():
    codetext = cb.Mailmark2DCodetext()
    for name, value in MAILMARK_2D.items():
        setattr(codetext, name, value)
    text = codetext.get_constructed_codetext()
    assert text == "JGB 012" + "1234567" + "00000042" + "EC1A1BB1A" + "1" + "SW1A1AA" + " " * 6 + "Order 42/7"
    decoded = Reader.try_decode_mailmark_2d(text)
    assert {name: getattr(decoded, name) for name in MAILMARK_2D} == MAILMARK_2D


@pytest.mark.parametrize("cls, fields, bad_text", [
    (cb.MailmarkCodetext, MAILMARK_4STATE[0][0], "4190099XXXXXXXXXEF1 1AA"),
    (cb.Mailmark2DCodetext, MAILMARK_2D, "XXX 99Z" + "x" * 7 + " " * 40),
    (cb.Mailmark2DCodetext, MAILMARK_2D, "XXX 99Z" + "0" * 15 + " " * 9 + "7" + " " * 13),
])
def test_mailmark_text_that_fails_to_parse_leaves_the_codetext_as_it_was(cls, fields, bad_text):
    codetext = cls()
    for name, value in fields.items():
        setattr(codetext, name, value)
    before = codetext.get_constructed_codetext()
    with pytest.raises(RuntimeError, match="FormatException|ArgumentException"):
        codetext.init_from_string(bad_text)
    assert codetext.get_constructed_codetext() == before


def test_mailmark_property_kinds():
    four_state, two_d = cb.MailmarkCodetext(), cb.Mailmark2DCodetext()
    with pytest.raises(TypeError, match="integer argument expected, got 'str'"):
        four_state.version_id = "1"
    with pytest.raises(TypeError, match="can't build String from 'int'"):
        two_d.version_id = 1
    with pytest.raises(OverflowError, match="value '2147483648' is out of the INT32 range"):
        two_d.supply_chain_id = 2147483648
    two_d.supply_chain_id = -2147483648
    with pytest.raises(RuntimeError, match="SupplyChainID must be from 0"):
        two_d.get_constructed_codetext()
    with pytest.raises(TypeError, match="can't build Mailmark2DType value from 'int'"):
        two_d.data_matrix_type = 1
    two_d.data_matrix_type = cb.Mailmark2DType.TYPE_29
    assert two_d.data_matrix_type is cb.Mailmark2DType.TYPE_29
    mode = barcode.generation.DataMatrixEncodeMode.C40
    two_d.customer_content_encode_mode = mode
    assert two_d.customer_content_encode_mode is mode
    with pytest.raises(AttributeError, match=r"'vexlor.barcode.complexbarcode.MailmarkCodetext' object does not "
                                             r"support deletion of 'klass' property"):
        del four_state.klass
    with pytest.raises(TypeError):
        cb.MailmarkCodetext(1)
    assert not isinstance(four_state, cb.__dict__.get("IComplexCodetext", ()))


def test_alternative_schemes_are_a_live_list_of_the_bill():
    codetext = compose(**SWISS_BILLS["open amount, no reference, no debtor"])
    bill = codetext.bill
    schemes = bill.alternative_schemes
    assert len(schemes) == 0 and type(schemes).__name__ == "_ListWrapper_C7376DB2"
    schemes.append(scheme("eBill/B/41010560425610173"))
    assert [s.instruction for s in bill.alternative_schemes] == ["eBill/B/41010560425610173"]
    bill.alternative_schemes = [scheme("A1"), scheme("B2")]                  # a Python list
    assert [s.instruction for s in codetext.bill.alternative_schemes] == ["A1", "B2"]
    bill.alternative_schemes = (scheme("T1"),)                                # another sequence
    assert [s.instruction for s in bill.alternative_schemes] == ["T1"]
    with pytest.raises(TypeError, match="can't build AlternativeScheme value from 'int'"):
        bill.alternative_schemes = [5]
    with pytest.raises(TypeError, match="can't build List value from 'int'"):
        bill.alternative_schemes = 5
    bill.alternative_schemes.insert(0, scheme("first"))
    text = codetext.get_constructed_codetext()
    assert text.split("\r\n")[-3:] == ["", "first", "T1"]   # no bill information, then the two schemes
    decoded = Reader.try_decode_swiss_qr(text)
    assert [s.instruction for s in decoded.bill.alternative_schemes] == ["first", "T1"]
    bill.alternative_schemes.append(scheme("third"))
    with pytest.raises(RuntimeError, match="at most 2 alternative schemes"):
        codetext.get_constructed_codetext()
