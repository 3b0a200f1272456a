"""Every encode type draws: one table of valid sample data for all of them.

Each symbol that zxing-cpp, zbar or our own reader can read comes back as its
text; each one libzint draws has the module pattern of zint's own drawing of
the same data (the zint tool's --dump), sampled from our picture at the
centres of its modules, hexagons or dots. The three GS1 symbologies zint
2.11 cannot write are refused, naming why."""
import io
import subprocess

import pytest
from PIL import Image

import vexlor.barcode as barcode
from zint_oracle import MODULE, assert_modules_are_zints, dark, drawn, zint_rows
from zxing_oracle import zxing_read

gen = barcode.generation
rec = barcode.barcoderecognition
E = gen.EncodeTypes
DT = rec.DecodeType
FMT = gen.BarCodeImageFormat


def pdf417_segments(bars):
    bars.pdf417.macro_pdf_417_segments_count = 2


def no_bearers(bars):
    bars.itf.border_type = gen.ITF14BorderType.NONE


def large(bars):
    bars.x_dimension.pixels = 10  # MaxiCode and DotCode, drawn in shapes


# name: (code text, settings, zint's arguments for the same symbol, reader, text read)
# reader: "zbar", "zxing", "ours" (our reader, by the decode type of the same name) or None.
# The text read is the code text when None; zint's arguments None for the symbols built here.
GS1 = "(01)12345678901231(10)ABC"
HIBC_LIC, HIBC_PAS = "+A99912345/$$52001510X3", "+/EU1234567/Z1L"
COUPON = "51414110090(8110)106141416543213500110000310123196000"
EPARCEL = "(420)3000(92)99700101ABC1234567"
TABLE = {
    "CODABAR": ("A40156B", None, ["-b", "18"], "zbar", None),
    "CODE11": ("123-45", None, ["-b", "1", "--vers=1"], None, None),
    "CODE39": ("CODE 39", None, ["-b", "8"], "zbar", None),
    "CODE_39_FULL_ASCII": ("Code 39 ascii", None, ["-b", "9"], "ours", None),
    "CODE93": ("CODE 93", None, ["-b", "25"], "zbar", None),
    "CODE128": ("Code 128", None, ["-b", "20"], "zbar", None),
    "GS1_CODE_128": (GS1, None, ["-b", "16", "--gs1parens"], "zbar", "011234567890123110ABC"),
    "EAN8": ("9638507", None, ["-b", "13"], "zbar", "96385074"),
    "EAN13": ("400638133393", None, ["-b", "13"], "zbar", "4006381333931"),
    "EAN14": ("1234567890123", None, ["-b", "72"], "zbar", "0112345678901231"),
    "SCC14": ("1234567890123", None, ["-b", "72"], "zbar", "0112345678901231"),
    "SSCC18": ("12345678901234567", None, ["-b", "75"], "zbar", "00123456789012345675"),
    "UPCA": ("03600029145", None, ["-b", "34"], "zxing", "036000291452"),
    "UPCE": ("0123456", None, ["-b", "37"], "zxing", "01234565"),
    "ISBN": ("978316148410", None, ["-b", "69", "-d", "9783161484100"], "zbar", "9783161484100"),
    "ISSN": ("0317-8471", None, ["-b", "13", "-d", "977031784700"], "zbar", "9770317847001"),
    "ISMN": ("M230671187", None, ["-b", "13", "-d", "979023067118"], "zbar", "9790230671187"),
    "STANDARD_2OF_5": ("12345", None, ["-b", "7"], None, None),
    "INTERLEAVED_2OF_5": ("12345678", None, ["-b", "3"], "zbar", None),
    "MATRIX_2OF_5": ("12345", None, ["-b", "2"], None, None),
    "ITALIAN_POST25": ("12345678901", None, ["-b", "3", "-d", "123456789015"], "zbar", "123456789015"),
    "IATA2OF_5": ("12345", None, ["-b", "4"], None, None),
    "ITF14": ("1234567890123", no_bearers, ["-b", "89"], "zbar", "12345678901231"),
    "ITF6": ("12345", None, ["-b", "3", "-d", "123457"], "zbar", "123457"),
    "MSI": ("1234", None, ["-b", "47"], "ours", None),
    "VIN": ("1M8GDM9AXKP042788", None, ["-b", "73"], "zbar", None),
    "DEUTSCHE_POST_IDENTCODE": ("56310243031", None, ["-b", "22"], "zbar", "563102430313"),
    "DEUTSCHE_POST_LEITCODE": ("2132412345601", None, ["-b", "21"], "zbar", "21324123456014"),
    "OPC": ("020711721", None, ["-b", "3", "-d", "0207117219"], "zbar", "0207117219"),
    "PZN": ("1234567", None, ["-b", "52"], "zbar", "-12345678"),
    "CODE_16K": ("Code 16K symbol", None, ["-b", "23"], "ours", None),
    "PHARMACODE": ("1234", None, ["-b", "51"], None, None),
    "DATA_MATRIX": ("Data Matrix", None, ["-b", "71", "--square"], "zxing", None),
    "QR": ("QR Code ✓", None, ["-b", "58", "--secure=1"], "zbar", None),
    "AZTEC": ("Aztec", None, ["-b", "92", "--secure=2"], "zxing", None),
    "GS1_AZTEC": (GS1, None, ["-b", "92", "--gs1", "--gs1parens", "--secure=2"], "zxing", "011234567890123110ABC"),
    "PDF417": ("PDF417", None, ["-b", "55", "--secure=2"], "zxing", None),
    "MACRO_PDF417": ("Macro PDF417", pdf417_segments, ["-b", "55", "--secure=2", "--structapp=1,2,000"], "ours", None),
    "GS1_DATA_MATRIX": (GS1, None, ["-b", "71", "--gs1", "--gs1parens", "--square"], "zxing", "011234567890123110ABC"),
    "MICRO_PDF417": ("MicroPDF", None, ["-b", "84"], "ours", None),
    "GS1QR": (GS1, None, ["-b", "58", "--gs1", "--gs1parens", "--secure=1"], "zbar", "011234567890123110ABC"),
    "MAXI_CODE": ("MaxiCode mode 4", large, ["-b", "57", "--mode=4"], "zxing", None),
    "DOT_CODE": ("DotCode", large, ["-b", "115"], "ours", None),
    "HAN_XIN": ("Han Xin", None, ["-b", "116", "--secure=1"], "ours", None),
    "MICRO_QR": ("12345", None, ["-b", "97", "--secure=1"], "zxing", None),
    "RECT_MICRO_QR": ("rMQR", None, ["-b", "145", "--secure=2"], None, None),
    "AUSTRALIA_POST": ("12345678", None, ["-b", "63"], "ours", "1112345678"),
    "POSTNET": ("12345", None, ["-b", "40"], None, None),
    "PLANET": ("12345678901", None, ["-b", "82"], None, None),
    "ONE_CODE": ("01234567094987654321", None, ["-b", "85"], "ours", None),
    "RM4SCC": ("W1J0TR01", None, ["-b", "70"], None, None),
    "MAILMARK": ("1100000000000XY11     ", None, ["-b", "121"], None, None),
    "DATABAR_OMNI_DIRECTIONAL": ("1234567890123", None, ["-b", "29"], "zbar", "0112345678901231"),
    "DATABAR_TRUNCATED": ("1234567890123", None, ["-b", "29", "--height=13"], "zbar", "0112345678901231"),
    "DATABAR_LIMITED": ("1234567890123", None, ["-b", "30"], "ours", "12345678901231"),
    "DATABAR_EXPANDED": (GS1, None, ["-b", "31", "--gs1parens"], "zbar", "011234567890123110ABC"),
    "DATABAR_EXPANDED_STACKED": (GS1 + "DEF", None, ["-b", "81", "--gs1parens", "--cols=2"], "zbar",
                                 "011234567890123110ABCDEF"),
    "DATABAR_STACKED": ("1234567890123", None, ["-b", "79"], "zbar", "0112345678901231"),
    "DATABAR_STACKED_OMNI_DIRECTIONAL": ("1234567890123", None, ["-b", "80"], "zbar", "0112345678901231"),
    "SINGAPORE_POST": ("SG1234", None, ["-b", "70"], None, None),
    "AUSTRALIAN_POSTE_PARCEL": (EPARCEL, None, ["-b", "16", "--gs1parens"], "ours", None),
    "SWISS_POST_PARCEL": ("98.34.123456.12345678", None, ["-b", "20", "-d", "983412345612345678"], "zbar",
                          "983412345612345678"),
    "PATCH_CODE": ("Patch T", None, None, None, None),
    "CODE32": ("14352312", None, ["-b", "129"], "zbar", "48VZ9Q"),
    "DATA_LOGIC_2OF_5": ("12345", None, ["-b", "6"], None, None),
    "DUTCH_KIX": ("2500GG30250", None, ["-b", "90"], None, None),
    "UPCA_GS_1_CODE_128_COUPON": (COUPON, None, None, "zbar", ["8110106141416543213500110000310123196000",
                                                                "0514141100906"]),
    "UPCA_GS_1_DATABAR_COUPON": (COUPON, None, None, "zbar", ["8110106141416543213500110000310123196000",
                                                               "0514141100906"]),
    "CODABLOCK_F": ("Codablock F text", None, ["-b", "74"], None, None),
    "GS1_COMPOSITE_BAR": ("(01)12345678901231|(10)ABC123", None,
                          ["-b", "131", "--gs1parens", "--primary=(01)12345678901231", "-d", "(10)ABC123"], "zxing",
                          "0112345678901231"),
    "HIBC_CODE_39LIC": (HIBC_LIC, None, ["-b", "8"], "zbar", None),
    "HIBC_CODE_128LIC": (HIBC_LIC, None, ["-b", "20"], "zbar", None),
    "HIBC_AZTEC_LIC": (HIBC_LIC, None, ["-b", "92", "--secure=2"], "zxing", None),
    "HIBC_DATA_MATRIX_LIC": (HIBC_LIC, None, ["-b", "71", "--square"], "zxing", None),
    "HIBCQRLIC": (HIBC_LIC, None, ["-b", "58", "--secure=1"], "zbar", None),
    "HIBC_CODE_39PAS": (HIBC_PAS, None, ["-b", "8"], "zbar", None),
    "HIBC_CODE_128PAS": (HIBC_PAS, None, ["-b", "20"], "zbar", None),
    "HIBC_AZTEC_PAS": (HIBC_PAS, None, ["-b", "92", "--secure=2"], "zxing", None),
    "HIBC_DATA_MATRIX_PAS": (HIBC_PAS, None, ["-b", "71", "--square"], "zxing", None),
    "HIBCQRPAS": (HIBC_PAS, None, ["-b", "58", "--secure=1"], "zbar", None),
    "GS1_DOT_CODE": (GS1, large, ["-b", "115", "--gs1", "--gs1parens"], "ours", None),
}

REFUSED = {"GS1_MICRO_PDF_417": "MicroPDF417", "GS1_CODABLOCK_F": "Codablock-F", "GS1_HAN_XIN": "Han Xin"}


def test_the_table_holds_every_encode_type():
    names = {name for name in dir(E) if isinstance(getattr(E, name), gen.BaseEncodeType) and name != "NONE"}
    assert len(names) == 84 and names == set(TABLE) | set(REFUSED)


def read(reader, name, png, tmp_path):
    if reader == "zxing":
        found = zxing_read(png)
        return [found.text] if found else []
    if reader == "ours":
        with rec.BarCodeReader(io.BytesIO(png), getattr(DT, name)) as ours:
            return [r.code_text for r in ours.read_bar_codes()]
    path = tmp_path / "symbol.png"
    path.write_bytes(png)
    done = subprocess.run(["zbarimg", "-q", "--raw", "--nodbus", str(path)], capture_output=True, timeout=60)
    return done.stdout.decode("utf-8").split("\n")[:-1]


READ = [name for name, case in TABLE.items() if case[3]]


@pytest.mark.parametrize("name", READ)
def test_symbol_reads_back_as_its_text(name, tmp_path):
    text, setup, _, reader, expected = TABLE[name]
    found = read(reader, name, drawn(getattr(E, name), text, setup), tmp_path)
    wanted = expected if isinstance(expected, list) else [expected or text]
    assert sorted(found) == sorted(wanted)


# ---- the module pattern of zint's own drawing -------------------------------------


SHAPED = {"MAXI_CODE", "DOT_CODE", "GS1_DOT_CODE"}
SQUARES = [name for name, case in TABLE.items() if case[2] and name not in SHAPED]


@pytest.mark.parametrize("name", SQUARES)
def test_modules_are_those_zint_draws(name):
    text, setup, arguments, _, _ = TABLE[name]
    assert_modules_are_zints(getattr(E, name), text, setup, arguments)


@pytest.mark.parametrize("name", sorted(SHAPED))
def test_shapes_are_where_zint_puts_its_modules(name):
    text, setup, arguments, _, _ = TABLE[name]
    image = Image.open(io.BytesIO(drawn(getattr(E, name), text, setup, gen.CodeLocation.NONE))).convert("L")
    size = 10  # the module of the "large" setting
    # The dump pads each row to whole hexadecimal digits: 30 columns for MaxiCode,
    # DotCode's as wide as the picture without its quiet zone of three modules.
    columns = 30 if name == "MAXI_CODE" else image.width // size - 6
    theirs = [row[:columns] for row in zint_rows(arguments, text)]
    if name == "MAXI_CODE":
        # Rows 0.866 modules apart, odd rows half a module to the right; the
        # bullseye's rings are not modules. Quiet zone: one module.
        def centre(row, column):
            return size * (1 + column + 0.5 + 0.5 * (row % 2)), size * (1 + 0.577 + 0.866 * row)
        skip = lambda row, column: (column + 0.5 * (row % 2) - 14) ** 2 + ((row - 16) * 0.866) ** 2 < 5.5 ** 2
    else:
        # Dots at the centres of a grid; quiet zone: three modules.
        def centre(row, column):
            return size * (3 + column + 0.5), size * (3 + row + 0.5)
        skip = lambda row, column: False
    ours = ["".join("1" if dark(image, *centre(r, c)) else "0" for c in range(len(row)))
            for r, row in enumerate(theirs)]
    for r, (mine, zints) in enumerate(zip(ours, theirs)):
        assert all(a == b for c, (a, b) in enumerate(zip(mine, zints)) if not skip(r, c)), f"row {r}"


@pytest.mark.parametrize("name", sorted(REFUSED))
def test_what_zint_cannot_write_is_refused_saying_why(name):
    with pytest.raises(RuntimeError, match=rf"NotSupportedException\): the {getattr(E, name).type_name} symbology "
                                           rf"cannot be generated: zint 2\.11 writes {REFUSED[name]}"):
        gen.BarcodeGenerator(getattr(E, name), "(01)12345678901231").generate_bar_code_image()
