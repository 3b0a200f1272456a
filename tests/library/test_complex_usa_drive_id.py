"""US driver licence and identification card data: the codetext and its
field records composed into the card file (header, subfile directory, card
subfile, jurisdiction subfile) and read back; the jurisdiction subfile's
item protocol; the nested types. The layout checks read the file by the
published card data structure, independently of the parser."""
import datetime
import io
import xml.etree.ElementTree as ElementTree

import pytest

import vexlor.barcode as barcode
from complex_symbols import symbol_text

cb = barcode.complexbarcode
gen = barcode.generation
Reader = cb.ComplexCodetextReader
Codetext = cb.USADriveIdCodetext
Subfile = cb.USADriveIdJurisdSubfile
D = datetime.datetime
UNSET = D(1, 1, 1)

MANDATORY = {
    "vehicle_class": "D", "restriction_codes": "B", "endorsement_codes": "NONE",
    "expiration_date": D(2030, 7, 14), "family_name": "PUBLIC", "first_name": "JOHN", "middle_name": "Q",
    "issue_date": D(2022, 7, 14), "date_of_birth": D(1980, 2, 29), "sex": cb.USADriveIdSex.MALE,
    "eye_color": cb.USADriveIdEyeColor.HAZEL, "height": "069 IN", "address_street1": "789 E OAK ST",
    "address_city": "ANYTOWN", "address_state": "VA", "address_postal_code": "123459999",
    "customer_id_number": "T64235789", "document_discriminator": "0123456789ABC",
    "country_identification": cb.USADriveIdCountry.US, "family_name_truncation": "N",
    "first_name_truncation": "N", "middle_name_truncation": "U",
}
OPTIONAL = {
    "address_street2": "APT 5", "hair_color": cb.USADriveIdHairColor.SANDY, "place_of_birth": "RICHMOND, VA",
    "audit_information": "AUDIT-1", "inventory_control_number": "INV9", "alias_aka_family_name": "ROE",
    "alias_aka_given_name": "JACK", "alias_aka_suffix_name": "JR", "name_suffix": "III", "weight_range": "4",
    "race_ethnicity": "W", "standard_veh_classification": "C", "standard_endorsement_code": "H",
    "standard_restriction_code": "B", "veh_class_description": "CAR", "endorsement_code_description": "HAZMAT",
    "restriction_code_description": "LENSES", "compliance_type": "F", "card_revision_date": D(2016, 1, 1),
    "hazmat_endorsement_exp_date": D(2029, 3, 31), "limited_duration_doc_indicator": "1", "weight_pounds": 185,
    "weight_kilograms": 84, "under_18_until": D(1998, 2, 28), "under_19_until": D(1999, 2, 28),
    "under_21_until": D(2001, 2, 28), "organ_donor_indicator": "1", "veteran_indicator": "1",
}
CANADIAN = dict(MANDATORY, country_identification=cb.USADriveIdCountry.CANADA, address_state="ON",
                sex=cb.USADriveIdSex.FEMALE, eye_color=cb.USADriveIdEyeColor.MULTICOLOR)


def card(mandatory, optional=None, jurisdiction=(), iin="636000", version="10", jversion="00"):
    codetext = Codetext()
    codetext.issuer_identification_number = iin
    codetext.aamva_version_number, codetext.jurisdiction_version_number = version, jversion
    fields = codetext.mandatory_elements
    for name, value in mandatory.items():
        setattr(fields, name, value)
    extra = codetext.optional_elements
    for name, value in (optional or {}).items():
        setattr(extra, name, value)
    subfile = codetext.jurisdiction_specific_subfile
    for element_id, value in jurisdiction:
        subfile.add_or_replace(element_id, value)
    return codetext


def read_fields(record, names):
    return {name: getattr(record, name) for name in names}


def layout(text):
    """(header fields, [(type, offset, length)]) as the card data structure lays them out."""
    assert text[:9] == "@\n\x1e\rANSI "
    iin, version, jversion, count = text[9:15], text[15:17], text[17:19], int(text[19:21])
    entries = [(text[21 + 10 * i:23 + 10 * i], int(text[23 + 10 * i:27 + 10 * i]), int(text[27 + 10 * i:31 + 10 * i]))
               for i in range(count)]
    return (iin, version, jversion, count), entries


CASES = [
    pytest.param(MANDATORY, OPTIONAL, [("ZVA", "01"), ("ZVB", "SOME VALUE")], "MMDDCCYY", id="us-full"),
    pytest.param(CANADIAN, {}, [], "CCYYMMDD", id="canada-mandatory-only"),
    pytest.param({"family_name": "DOE"}, {"weight_pounds": 7}, [("ZNZ", "")], "MMDDCCYY", id="sparse"),
]


@pytest.mark.parametrize("mandatory, optional, jurisdiction, dates", CASES)
def test_card_composes_and_reads_back(mandatory, optional, jurisdiction, dates):
    codetext = card(mandatory, optional, jurisdiction)
    text = codetext.get_constructed_codetext()

    (iin, version, jversion, count), entries = layout(text)
    assert (iin, version, jversion) == ("636000", "10", "00")
    assert count == len(entries) == (2 if jurisdiction else 1) == codetext.number_of_entries
    for subfile_type, offset, length in entries:
        assert text[offset:offset + 2] == subfile_type and text[offset + length - 1] == "\r"
    assert [e[0] for e in entries] == ["DL"] + ([f"Z{jurisdiction[0][0][1]}"] if jurisdiction else [])
    assert [(s.type, s.offset, s.length) for s in codetext.subfile_designator] == entries
    birth = mandatory.get("date_of_birth")
    if birth:
        assert "DBB" + birth.strftime("%m%d%Y" if dates == "MMDDCCYY" else "%Y%m%d") + "\n" in text

    decoded = Reader.try_decode_usa_drive_id(text)
    assert type(decoded) is Codetext
    assert (decoded.issuer_identification_number, decoded.aamva_version_number,
            decoded.jurisdiction_version_number, decoded.number_of_entries) == ("636000", "10", "00", count)
    assert [(s.type, s.offset, s.length) for s in decoded.subfile_designator] == entries
    expected_mandatory = read_fields(codetext.mandatory_elements, MANDATORY)
    assert read_fields(decoded.mandatory_elements, MANDATORY) == expected_mandatory
    expected_optional = read_fields(codetext.optional_elements, OPTIONAL)
    assert read_fields(decoded.optional_elements, OPTIONAL) == expected_optional
    assert [(e.element_id, e.value) for e in decoded.jurisdiction_specific_subfile] == list(jurisdiction)
    assert decoded.get_constructed_codetext() == text


@pytest.mark.parametrize("mandatory, optional, jurisdiction, dates", CASES)
def test_card_survives_its_pdf417_symbol(mandatory, optional, jurisdiction, dates):
    codetext = card(mandatory, optional, jurisdiction)
    assert not isinstance(codetext, cb.IComplexCodetext)
    text, read_as = symbol_text(codetext)
    assert (text, read_as) == (codetext.get_constructed_codetext(), "PDF417")
    decoded = Reader.try_decode_usa_drive_id(text)
    assert read_fields(decoded.mandatory_elements, MANDATORY) == read_fields(codetext.mandatory_elements, MANDATORY)
    assert read_fields(decoded.optional_elements, OPTIONAL) == read_fields(codetext.optional_elements, OPTIONAL)
    assert [(e.element_id, e.value) for e in decoded.jurisdiction_specific_subfile] == list(jurisdiction)


def test_unset_fields_read_back_unset():
    decoded = Reader.try_decode_usa_drive_id(card({}).get_constructed_codetext())
    fields = decoded.mandatory_elements
    assert (fields.expiration_date, fields.sex, fields.eye_color, fields.country_identification, fields.first_name) == \
        (UNSET, cb.USADriveIdSex.NONE, cb.USADriveIdEyeColor.NO_INFO, cb.USADriveIdCountry.NONE, "")
    extra = decoded.optional_elements
    assert (extra.hair_color, extra.weight_pounds, extra.place_of_birth, extra.under_21_until) == \
        (cb.USADriveIdHairColor.NO_INFO, 0, None, UNSET)


def test_reader_follows_the_directory_of_a_card_written_elsewhere():
    # Written by hand by the card data structure: an "ID" card, a wrong offset
    # for the jurisdiction subfile, and elements the tables do not know.
    card_subfile = "IDDAQD12345678\nDCSDOE\nDACJANE\nDBB19900115\nDCGCAN\nDBC2\nDAYBLU\nDXXIGNORED\r"
    jurisdiction = "ZOZOA1\nZOBTWO\r"
    start = 21 + 2 * 10
    text = ("@\n\x1e\rANSI 636012090102" + f"ID{start:04d}{len(card_subfile):04d}" + f"ZO{9999:04d}{len(jurisdiction):04d}"
            + card_subfile + jurisdiction)
    decoded = Reader.try_decode_usa_drive_id(text)
    fields = decoded.mandatory_elements
    assert (fields.customer_id_number, fields.family_name, fields.first_name, fields.date_of_birth, fields.sex,
            fields.eye_color) == ("D12345678", "DOE", "JANE", D(1990, 1, 15), cb.USADriveIdSex.FEMALE,
                                  cb.USADriveIdEyeColor.BLUE)
    assert (decoded.aamva_version_number, decoded.jurisdiction_version_number) == ("09", "01")
    assert [(e.element_id, e.value) for e in decoded.jurisdiction_specific_subfile] == [("ZOA", "1"), ("ZOB", "TWO")]
    # Composing again keeps the card's subfile types and writes true offsets.
    again = decoded.get_constructed_codetext()
    assert [e[0] for e in layout(again)[1]] == ["ID", "ZO"]
    assert all(again[o:o + 2] == t for t, o, _ in layout(again)[1])


@pytest.mark.parametrize("text", [
    None, "", "ANSI 636000100001DL00310010DLDAQ1\r", "@\n\x1e\rANSI 63600A100001DL00310010DLDAQ1\r",
    "@\n\x1e\rANSI 636000100000", "@\n\x1e\rANSI 636000100001DL00310010DLDBB13452020\r",
    "@\n\x1e\rANSI 636000100001DL00310010DLDBC5\r",
])
def test_reader_refuses_what_is_no_card_data(text):
    assert Reader.try_decode_usa_drive_id(text) is None


@pytest.mark.parametrize("change, message", [
    (lambda c: setattr(c, "issuer_identification_number", "63600"), "issuer identification number"),
    (lambda c: setattr(c, "aamva_version_number", "X1"), "AAMVA version number"),
    (lambda c: setattr(c.mandatory_elements, "family_name", "LINE\nBREAK"), "printable ASCII"),
    (lambda c: setattr(c.optional_elements, "weight_pounds", 1000), "1 to 999"),
    (lambda c: c.jurisdiction_specific_subfile.add_or_replace("DAQ", "1"), "not Z and two"),
    (lambda c: setattr(c, "mandatory_elements", None), "no mandatory elements"),
])
def test_composing_refuses_what_a_card_cannot_carry(change, message):
    codetext = card(MANDATORY)
    change(codetext)
    with pytest.raises(RuntimeError, match=message):
        codetext.get_constructed_codetext()


def test_subfile_directory_is_a_live_list():
    codetext = card(MANDATORY, jurisdiction=[("ZVA", "1")])
    directory = codetext.subfile_designator
    assert len(directory) == 0
    entry = Codetext.SubfileProperties()
    entry.type = "ID"
    directory.append(entry)
    codetext.get_constructed_codetext()
    assert [(s.type, s.offset) for s in directory] == [("ID", 41), ("ZV", directory[1].offset)]
    assert entry.offset == 41   # the entry object itself was filled in
    with pytest.raises(TypeError, match="can't build SubfileProperties value from 'str'"):
        directory.append("DL")
    codetext.subfile_designator = [entry]   # a Python list becomes the directory
    assert len(codetext.subfile_designator) == 1
    codetext.subfile_designator = None
    assert codetext.subfile_designator is None
    assert layout(codetext.get_constructed_codetext())[1][0][0] == "DL"


def test_save_to_xml_writes_every_element_and_leaves_the_stream_open():
    codetext = card(MANDATORY, {"weight_pounds": 185}, [("ZVA", "01")])
    codetext.get_constructed_codetext()
    stream = io.BytesIO()
    codetext.save_to_xml(stream)
    assert not stream.closed
    root = ElementTree.fromstring(stream.getvalue())
    assert root.get("IssuerIdentificationNumber") == "636000" and root.get("NumberOfEntries") == "2"
    mandatory = {e.get("Id"): e.get("Value") for e in root.find("MandatoryElements")}
    assert len(mandatory) == 22 and mandatory["DBB"] == "02291980" and mandatory["DAY"] == "HAZ"
    assert {e.get("Id"): e.get("Value") for e in root.find("OptionalElements")} == {"DAW": "185"}
    assert [(e.get("Id"), e.get("Value")) for e in root.find("JurisdictionSpecificSubfile")] == [("ZVA", "01")]
    assert [e.get("Type") for e in root.find("SubfileDesignator")] == ["DL", "ZV"]
    with pytest.raises(TypeError):
        codetext.save_to_xml(io.StringIO())


class FailingStream(io.BytesIO):
    """A stream whose write or flush fails with the error a full disk gives."""

    def __init__(self, failing):
        super().__init__()
        self.failing = failing

    def write(self, data):
        if self.failing == "write":
            raise OSError(28, "No space left on device")
        return super().write(data)

    def flush(self):
        if self.failing == "flush":
            raise OSError(28, "No space left on device")


@pytest.mark.parametrize("failing", ["write", "flush"])
def test_save_to_xml_raises_the_streams_own_error(failing):
    # The XML writer flushes the stream again while it closes; that use must
    # not replace the error the stream raised first.
    codetext = card(MANDATORY)
    stream = FailingStream(failing)
    with pytest.raises(OSError, match="No space left on device"):
        codetext.save_to_xml(stream)
    assert not stream.closed
    stream.failing = None                            # lets it close quietly when collected


def test_barcode_type_is_pdf417():
    assert type(Codetext().get_barcode_type()) is gen.BaseEncodeType
    assert str(Codetext().get_barcode_type()) == "Pdf417"


# ---- the types and their setters -------------------------------------------------

def test_nested_types_live_in_their_outer_class():
    for outer, name in [(Codetext, "MandatoryFields"), (Codetext, "OptionalFields"), (Codetext, "SubfileProperties"),
                        (Subfile, "DataElement")]:
        nested = vars(outer)[name]
        assert nested.__name__ == f"{outer.__name__}+{name}"
        assert nested.__module__ == "vexlor.barcode.complexbarcode"
        assert not hasattr(cb, name)
        with pytest.raises(TypeError):
            nested(None)
    with pytest.raises(TypeError):
        Codetext(x=1)


def test_records_are_read_anew_and_refuse_the_wrong_record():
    codetext = Codetext()
    assert codetext.mandatory_elements is not codetext.mandatory_elements
    codetext.mandatory_elements.first_name = "ANN"
    assert codetext.mandatory_elements.first_name == "ANN"
    with pytest.raises(TypeError, match="can't build MandatoryFields value from "
                                        "'vexlor.barcode.complexbarcode.USADriveIdCodetext\\+OptionalFields'"):
        codetext.mandatory_elements = Codetext.OptionalFields()
    replacement = Codetext.MandatoryFields()
    replacement.first_name = "BO"
    codetext.mandatory_elements = replacement
    assert codetext.mandatory_elements.first_name == "BO"


@pytest.mark.parametrize("owner, name, value, error, message", [
    (lambda: Codetext.MandatoryFields(), "sex", 1, TypeError, "can't build USADriveIdSex value from 'int'"),
    (lambda: Codetext.OptionalFields(), "hair_color", cb.USADriveIdEyeColor.BLACK, TypeError,
     "can't build USADriveIdHairColor value from 'USADriveIdEyeColor'"),
    (lambda: Codetext.MandatoryFields(), "expiration_date", "2030-01-01", TypeError,
     "can't build DateTime from 'str'"),
    (lambda: Codetext(), "number_of_entries", True, TypeError, "integer argument expected, got 'bool'"),
    (lambda: Codetext(), "number_of_entries", 2 ** 31, OverflowError, "value '2147483648' is out of the INT32 range"),
    (lambda: Codetext.SubfileProperties(), "offset", 1.5, TypeError, "integer argument expected, got 'float'"),
])
def test_setters_refuse_values_of_the_wrong_kind(owner, name, value, error, message):
    with pytest.raises(error, match=message):
        setattr(owner(), name, value)


def test_setters_and_deletion():
    fields = Codetext.MandatoryFields()
    fields.expiration_date = datetime.date(2030, 1, 2)
    assert fields.expiration_date == D(2030, 1, 2)
    fields.first_name = None
    assert fields.first_name is None
    fields.sex = cb.USADriveIdSex.NOT_SPECIFIED
    assert fields.sex is cb.USADriveIdSex.NOT_SPECIFIED
    codetext = Codetext()
    codetext.number_of_entries = -2 ** 31
    assert codetext.number_of_entries == -2 ** 31
    with pytest.raises(AttributeError, match="^'vexlor.barcode.complexbarcode.USADriveIdCodetext\\+MandatoryFields' "
                                             "object does not support deletion of 'first_name' property$"):
        del fields.first_name


# ---- the jurisdiction subfile ------------------------------------------------------

def element(element_id, value):
    e = Subfile.DataElement()
    e.element_id, e.value = element_id, value
    return e


@pytest.fixture
def subfile():
    s = Subfile()
    for element_id, value in [("ZVA", "1"), ("ZVB", "2"), ("ZVC", "3")]:
        s.add_or_replace(element_id, value)
    return s


def pairs(s):
    return [(e.element_id, e.value) for e in s]


def test_subfile_reads_items_by_position_only(subfile):
    assert subfile.count == 3
    assert [type(e) for e in subfile] == [Subfile.DataElement] * 3
    assert pairs(subfile) == [("ZVA", "1"), ("ZVB", "2"), ("ZVC", "3")]
    assert subfile[2].value == "3" and subfile[0] is not subfile[0]
    for index in (-1, 3, 2 ** 31 - 1):
        with pytest.raises(IndexError, match="^list index out of range$"):
            subfile[index]
    with pytest.raises(OverflowError, match=r"^the index \(2147483648\) is out of the INT32 range$"):
        subfile[2 ** 31]
    with pytest.raises(TypeError):
        len(subfile)
    with pytest.raises(TypeError):
        subfile[0:2]
    with pytest.raises(TypeError):
        reversed(subfile)
    with pytest.raises(AttributeError):
        subfile.count = 1
    held = subfile[1]
    assert held in subfile and element("ZVB", "2") not in subfile   # the .NET element's own identity


def test_subfile_item_assignment(subfile):
    subfile[1] = element("ZVX", "new")
    assert pairs(subfile) == [("ZVA", "1"), ("ZVX", "new"), ("ZVC", "3")]
    with pytest.raises(IndexError, match="^list index out of range$"):
        subfile[3] = element("ZVD", "4")
    with pytest.raises(TypeError, match="^can't build DataElement value from 'str'$"):
        subfile[0] = "ZVA"
    with pytest.raises(RuntimeError, match="ArgumentNullException"):
        subfile[0] = None
    with pytest.raises(RuntimeError, match="already holds element ZVC"):
        subfile[0] = element("ZVC", "dup")
    for index in (0, 2 ** 31):
        with pytest.raises(TypeError, match="^'vexlor.barcode.complexbarcode.USADriveIdJurisdSubfile' "
                                            "object does not support item deletion$"):
            del subfile[index]
    assert subfile.count == 3


def test_subfile_methods_and_their_overloads(subfile):
    assert subfile.remove_at(0) is True and subfile.remove_at(5) is False
    assert subfile.remove_at("ZVC") is True and subfile.remove_at(id="ZVC") is False
    assert subfile.remove_at(None) is False
    for refused in (True, 2 ** 31):   # the index overload's refusal is only its parse message
        with pytest.raises(TypeError) as raised:
            subfile.remove_at(refused)
        assert len(raised.value.args[0]) == 2
    replaced = subfile.add_or_replace(element("ZVB", "B"))
    assert replaced.value == "B" and pairs(subfile) == [("ZVB", "B")]
    assert subfile.add_or_replace(id="ZVD", value="D").element_id == "ZVD"
    with pytest.raises(TypeError) as raised:
        subfile.add_or_replace("ZVE")
    assert raised.value.args[0][0] == "can't build DataElement value from 'str'"
    assert subfile.find_data_element("ZVQ", False) is None
    assert subfile.find_data_element("ZVQ", is_open_or_create=True).value == ""
    with pytest.raises(TypeError, match="can't build bool from 'int'"):
        subfile.find_data_element("ZVQ", 1)
    inserted = subfile.insert(0, element("ZVA", "A"))
    assert inserted.element_id == "ZVA" and pairs(subfile)[0] == ("ZVA", "A")
    with pytest.raises(RuntimeError, match="ArgumentOutOfRangeException"):
        subfile.insert(9, element("ZVZ", "Z"))
    with pytest.raises(OverflowError, match="out of the INT32 range"):
        subfile.insert(2 ** 31, element("ZVZ", "Z"))
    assert subfile.clear() is None and subfile.count == 0
    with pytest.raises(TypeError):
        subfile.clear(1)


def test_new_data_element_and_subfile_of_a_codetext():
    fresh = Subfile.DataElement()
    assert (fresh.element_id, fresh.value) == ("", "")
    codetext = Codetext()
    codetext.jurisdiction_specific_subfile.add_or_replace("ZVA", "1")
    assert codetext.jurisdiction_specific_subfile.count == 1
    codetext.jurisdiction_specific_subfile = None
    assert codetext.jurisdiction_specific_subfile is None
    with pytest.raises(TypeError, match="can't build USADriveIdJurisdSubfile value from 'list'"):
        codetext.jurisdiction_specific_subfile = []
