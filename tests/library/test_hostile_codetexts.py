"""Complex-codetext parsers take no text that their composer refuses, and
refuse it with the composer's own message; messages quote whole characters."""
import pytest

import vexlor.barcode as barcode
from conftest import failure
from test_complex_usa_drive_id import MANDATORY, card

cb = barcode.complexbarcode
Reader = cb.ComplexCodetextReader
IBAN = "CH93 0076 2011 6238 5295 7"


def swiss_bill(message="Rechnung 17"):
    codetext = cb.SwissQRCodetext()
    bill = codetext.bill
    bill.account, bill.unstructured_message = IBAN, message
    creditor = cb.Address()
    creditor.name, creditor.street, creditor.house_no = "Verein Ö", "Bahnhofstrasse", "7"
    creditor.postal_code, creditor.town, creditor.country_code = "9490", "Vaduz", "LI"
    bill.creditor = creditor
    return codetext


SWISS = swiss_bill().get_constructed_codetext().split("\r\n")


@pytest.mark.parametrize("version", ["02g00", "0200x", "020", "02 0", "２００"])
def test_a_swiss_qr_version_line_is_02_and_two_digits(version):
    text = "\r\n".join(SWISS[:1] + [version] + SWISS[2:])
    assert Reader.try_decode_swiss_qr(text) is None
    assert "not a QR bill of version 2" in failure(lambda: cb.SwissQRCodetext().init_from_string(text))


@pytest.mark.parametrize("message, shown", [
    ("nul \x00", "\\u0000"), ("escape \x1b[31m", "\\u001b"), ("turned \u202egnp.exe", "\\u202e"),
    ("half \ud800 pair", "\\ud800"),
], ids=["NUL", "escape sequence", "right-to-left override", "lone surrogate"])
def test_a_swiss_qr_field_is_refused_alike_by_parser_and_composer(message, shown):
    text = "\r\n".join(SWISS[:29] + [message] + SWISS[30:])
    assert Reader.try_decode_swiss_qr(text) is None
    parsed = cb.SwissQRCodetext()
    parser_says = failure(lambda: parsed.init_from_string(text))
    composer_says = failure(swiss_bill(message).get_constructed_codetext)
    assert parser_says == composer_says
    assert f"the unstructured message cannot hold the character '{shown}'" in composer_says
    assert parsed.bill.unstructured_message is None  # a refused text changes nothing


def test_a_mailmark_text_the_composer_refuses_is_refused_alike():
    text = "99999999999999999999\nx\x00"
    assert Reader.try_decode_mailmark(text) is None
    parsed = cb.MailmarkCodetext()
    parser_says = failure(lambda: parsed.init_from_string(text))
    composed = cb.MailmarkCodetext()
    composed.format = 9
    assert parser_says == failure(composed.get_constructed_codetext)
    assert "Format must be from 0 to 4" in parser_says
    assert parsed.format == 0


DRIVE_ID = card(MANDATORY, jurisdiction=[("ZVA", "01")]).get_constructed_codetext()


def test_a_drive_id_element_the_composer_refuses_is_refused_alike():
    text = DRIVE_ID.replace("ZVA01", "ZV!01")
    assert Reader.try_decode_usa_drive_id(text) is None
    parser_says = failure(lambda: cb.USADriveIdCodetext().init_from_string(text))
    assert parser_says == failure(card(MANDATORY, jurisdiction=[("ZV!", "01")]).get_constructed_codetext)
    assert 'jurisdiction element identifier "ZV!" is not Z and two letters or digits' in parser_says


@pytest.mark.parametrize("trailing", [1, 48 << 20], ids=["one character", "48 MB"])
def test_drive_id_data_after_the_last_subfile_is_refused(trailing):
    text = DRIVE_ID + "X" * trailing
    assert Reader.try_decode_usa_drive_id(text) is None
    message = failure(lambda: cb.USADriveIdCodetext().init_from_string(text))
    assert f"the card data goes on for {trailing} characters after its last subfile" in message


PAIR = "\U00090ed2"  # two UTF-16 units


@pytest.mark.parametrize("cls", [cb.MailmarkCodetext, cb.Mailmark2DCodetext, cb.SwissQRCodetext,
                                 cb.USADriveIdCodetext, cb.HIBCLICCombinedCodetext, cb.HIBCPASCodetext])
@pytest.mark.parametrize("text", ["17" + PAIR + "abc" * 7, "1" + PAIR * 12, "@\n\x1e\rANSI " + PAIR * 30,
                                  "+" + PAIR * 3, ("0" * 44 + PAIR)[:45] + "x"])
def test_a_message_never_holds_half_of_a_surrogate_pair(cls, text):
    message = failure(lambda: cls().init_from_string(text))
    message.encode("utf-8")  # a lone surrogate cannot be encoded
    assert "\\ud" not in message


def test_the_character_a_mailmark_text_may_not_hold_is_named_whole():
    message = failure(lambda: cb.MailmarkCodetext().init_from_string("17" + PAIR + "abc" * 6))
    assert f"a Mailmark codetext holds only ASCII characters, not '{PAIR}' (at 2)" in message
