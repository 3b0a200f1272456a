"""Every single-symbology decode type zint draws, read back with its text and
type; and the faults the reader once had, each with the picture that showed
it: Macro PDF417 and structured-append symbols, code texts in other
encodings, QR versions, symbols touching the picture's edge, confident wrong
reads, postal symbols side by side, decoders tripping over odd pictures, and
pictures on which zxing-cpp ends its process."""
import io
import os
import subprocess
import sys

import pytest
from PIL import Image, ImageFilter

import vexlor.barcode as barcode
import linear_photos
import mailmark_bars
from linear_photos import workers_started
from objprobe_support import handles_balance, probe  # noqa: F401 (fixtures)

rec = barcode.barcoderecognition
DT = rec.DecodeType
Reader = rec.BarCodeReader
PICTURES = os.path.join(os.path.dirname(__file__), "pictures")


def zint(tmp_path, symbology, data, *options, name="zint"):
    path = tmp_path / f"{name}.png"
    subprocess.run(["zint", "-b", str(symbology), "-d", data, "--scale=3", "--quietzones", "-o", str(path), *options],
                   check=True, capture_output=True, timeout=60)
    return str(path)


def read(path, *types, settings=None):
    with Reader(path, *types) as reader:
        if settings:
            settings(reader)
        return [(r.code_type_name, r.code_text) for r in reader.read_bar_codes()]


def only(path, *types):
    with Reader(path, *types) as reader:
        found = reader.read_bar_codes()
        assert len(found) == 1, [(r.code_type_name, r.code_text) for r in found]
        return found[0]


GS1 = "[01]09501101530003[17]140704"
DATABAR = "0950110153001"
EXPANDED = "[01]98898765432106[3202]012345[15]991231"

# (zint symbology, data, zint options, decode type, the text read); the type's name is the row's id.
TABLE = [
    (1, "12345", (), DT.CODE11, "12345"),
    (2, "12345678", (), DT.MATRIX_2OF_5, "12345678"),
    (3, "12345678", (), DT.INTERLEAVED_2OF_5, "12345678"),
    (3, "123457", (), DT.ITF6, "123457"),
    (4, "12345678", (), DT.IATA2OF_5, "12345678"),
    (6, "12345678", (), DT.DATA_LOGIC_2OF_5, "12345678"),
    (7, "12345678", (), DT.STANDARD_2OF_5, "12345678"),
    (8, "ZINT CODE39", (), DT.CODE39, "ZINT CODE39"),
    (9, "Full ascii", (), DT.CODE_39_FULL_ASCII, "Full ascii"),
    (13, "400638133393", (), DT.EAN13, "4006381333931"),
    (13, "9638507", (), DT.EAN8, "96385074"),
    (13, "977123456700", (), DT.ISSN, "9771234567003"),
    (13, "979023456789", (), DT.ISMN, "9790234567899"),
    (69, "9783161484100", (), DT.ISBN, "9783161484100"),
    (16, "[01]98898765432106[3202]012345", (), DT.GS1_CODE_128, "(01)98898765432106(3202)012345"),
    (18, "A40156B", (), DT.CODABAR, "40156"),
    (20, "Zint-128 abc", (), DT.CODE128, "Zint-128 abc"),
    (21, "2132412342381", (), DT.DEUTSCHE_POST_LEITCODE, "21324123423811"),
    (22, "56310243031", (), DT.DEUTSCHE_POST_IDENTCODE, "563102430313"),
    (3, "1234567897", (), DT.OPC, "1234567897"),                   # Interleaved 2 of 5 with OPC's check digit
    (3, "123456789015", (), DT.ITALIAN_POST25, "123456789015"),    # ... and with Italian Post's
    (25, "CODE93 ZINT", (), DT.CODE93, "CODE93 ZINT"),
    (29, DATABAR, (), DT.DATABAR_OMNI_DIRECTIONAL, "09501101530010"),
    (29, DATABAR, ("--height=13",), DT.DATABAR_TRUNCATED, "09501101530010"),
    (30, DATABAR, (), DT.DATABAR_LIMITED, "09501101530010"),
    (31, EXPANDED, (), DT.DATABAR_EXPANDED, "(01)98898765432106(3202)012345(15)991231"),
    (34, "72527270270", (), DT.UPCA, "725272702703"),
    (37, "0123456", (), DT.UPCE, "01234565"),
    (40, "12345678901", (), DT.POSTNET, "12345678901"),
    (47, "1234567", (), DT.MSI, "1234567"),
    (51, "1234", (), DT.PHARMACODE, "1234"),
    (52, "1234562", (), DT.PZN, "12345626"),
    (55, "PDF417 by zint", (), DT.PDF417, "PDF417 by zint"),
    (55, "macro", ("--structapp=1,2,001",), DT.MACRO_PDF417, "macro"),
    (56, "Compact PDF", (), DT.COMPACT_PDF417, "Compact PDF"),
    (56, "Compact", ("--scale=1",), DT.COMPACT_PDF417, "Compact"),
    (57, "MaxiCode by zint", (), DT.MAXI_CODE, "MaxiCode by zint"),
    (58, "QR by zint", (), DT.QR, "QR by zint"),
    (58, GS1, ("--gs1",), DT.GS1QR, "(01)09501101530003(17)140704"),
    (63, "59123456", (), DT.AUSTRALIA_POST, "1159123456"),
    (70, "SN34RD1A", (), DT.RM4SCC, "SN34RD1A"),
    (71, "Data Matrix by zint", (), DT.DATA_MATRIX, "Data Matrix by zint"),
    (71, GS1, ("--gs1",), DT.GS1_DATA_MATRIX, "(01)09501101530003(17)140704"),
    (72, "9889876543210", (), DT.EAN14, "(01)98898765432106"),
    (72, "9889876543210", (), DT.SCC14, "(01)98898765432106"),
    (73, "1M8GDM9AXKP042788", (), DT.VIN, "1M8GDM9AXKP042788"),
    (75, "37610425002123456", (), DT.SSCC18, "(00)376104250021234569"),
    (79, DATABAR, (), DT.DATABAR_STACKED, "09501101530010"),
    (80, DATABAR, (), DT.DATABAR_STACKED_OMNI_DIRECTIONAL, "09501101530010"),
    (81, EXPANDED, (), DT.DATABAR_EXPANDED_STACKED, "(01)98898765432106(3202)012345(15)991231"),
    (82, "12345678901", (), DT.PLANET, "12345678901"),
    (84, "MicroPDF417 zint", (), DT.MICRO_PDF417, "MicroPDF417 zint"),
    (85, "01234567094987654321", (), DT.ONE_CODE, "01234567094987654321"),
    (89, "1234567890123", (), DT.ITF14, "12345678901231"),
    (90, "2500GG30250", (), DT.DUTCH_KIX, "2500GG30250"),
    (92, "Aztec by zint", (), DT.AZTEC, "Aztec by zint"),
    (92, "[01]09501101530003", ("--gs1",), DT.GS1_AZTEC, "(01)09501101530003"),
    (97, "MQR 42", (), DT.MICRO_QR, "MQR 42"),
    (145, "rMQR zint", (), DT.RECT_MICRO_QR, "rMQR zint"),
    (115, "DotCode zint", (), DT.DOT_CODE, "DotCode zint"),
    (115, "[01]09501101530003", ("--gs1",), DT.GS1_DOT_CODE, "(01)09501101530003"),
    (116, "Han Xin zint", (), DT.HAN_XIN, "Han Xin zint"),
    (23, "Code16K zint", (), DT.CODE_16K, "Code16K zint"),
    (74, "Codablock zint", (), DT.CODABLOCK_F, "Codablock zint"),
    (121, "1100000000000XY11", (), DT.MAILMARK, "1100000000000XY11     "),
    (121, "41E98765412345678SW1A1AA3B", (), DT.MAILMARK, "41E98765412345678SW1A1AA3B"),
    (98, "A123BJC5D6E71", (), DT.HIBC_CODE_128LIC, "+A123BJC5D6E71G"),
    (99, "A123BJC5D6E71", (), DT.HIBC_CODE_39LIC, "+A123BJC5D6E71G"),
    (102, "A123BJC5D6E71", (), DT.HIBC_DATA_MATRIX_LIC, "+A123BJC5D6E71G"),
    (104, "A123BJC5D6E71", (), DT.HIBCQRLIC, "+A123BJC5D6E71G"),
    (112, "A123BJC5D6E71", (), DT.HIBC_AZTEC_LIC, "+A123BJC5D6E71G"),
    (98, "/EU12345", (), DT.HIBC_CODE_128PAS, "+/EU12345B"),
    (99, "/EU12345", (), DT.HIBC_CODE_39PAS, "+/EU12345B"),
    (102, "/EU12345", (), DT.HIBC_DATA_MATRIX_PAS, "+/EU12345B"),
    (104, "/EU12345", (), DT.HIBCQRPAS, "+/EU12345B"),
    (112, "/EU12345", (), DT.HIBC_AZTEC_PAS, "+/EU12345B"),
    (129, "12345678", (), DT.CODE32, "123456788"),
    (130, "[99]1234-abcd", ("--primary=331234567890", "--mode=1"), DT.GS1_COMPOSITE_BAR,
     "3312345678903|(99)1234-abcd"),
    (131, "[10]ABC123[21]" + "9" * 20, ("--primary=[01]03812345678908", "--mode=3"), DT.GS1_COMPOSITE_BAR,
     "(01)03812345678908|(10)ABC123(21)" + "9" * 20),
    (133, "[17]010200[10]LOT7", ("--primary=0351234567890", "--mode=2"), DT.GS1_COMPOSITE_BAR,
     "03512345678907|(17)010200(10)LOT7"),
]

# Decode types zint draws that this reader refuses by name (README: what it does not do yet).
NOT_READ = set()


@pytest.mark.parametrize("symbology, data, options, decode_type, text", TABLE,
                         ids=[f"{case[3].type_name}-{i}" for i, case in enumerate(TABLE)])
def test_zint_picture_of_every_decode_type_is_read(tmp_path, symbology, data, options, decode_type, text):
    path = zint(tmp_path, symbology, data, *options)
    try:
        found = read(path, decode_type)
    except RuntimeError as refused:
        assert "NotSupportedException" in str(refused) and decode_type.type_name in NOT_READ
        return
    assert found == [(decode_type.type_name, text)]


def generated(tmp_path, encode_type, text, page=None):
    """Our generator's picture of the code text (a patch code on a page of that format)."""
    path = str(tmp_path / "ours.png")
    with barcode.generation.BarcodeGenerator(encode_type, text) as generator:
        if page is not None:
            generator.parameters.barcode.patch_code.patch_format = page
        generator.save(path)
    return path


E = barcode.generation.EncodeTypes
PAGE = barcode.generation.PatchFormat


@pytest.mark.parametrize("encode_type, text, decode_type, found", [
    (E.OPC, "123456789", DT.OPC, ["1234567897"]),
    (E.ITALIAN_POST25, "12345678901", DT.ITALIAN_POST25, ["123456789015"]),
    (E.INTERLEAVED_2OF_5, "1234567890", DT.OPC, []),                 # the check digit fails
    (E.INTERLEAVED_2OF_5, "123456789010", DT.ITALIAN_POST25, []),
    (E.OPC, "123456789", DT.INTERLEAVED_2OF_5, ["1234567897"]),     # asked for alone, the general type reads it
    *[(E.PATCH_CODE, name, DT.PATCH_CODE, [name]) for name in
      ("Patch I", "Patch II", "Patch III", "Patch IV", "Patch VI", "Patch T")],
    (E.PATCH_CODE, "2", DT.PATCH_CODE, ["Patch II"]),               # the generator's other spelling
])
def test_our_generators_pictures_of_the_types_drawn_on_top_of_zint(tmp_path, encode_type, text, decode_type, found):
    path = generated(tmp_path, encode_type, text)
    assert read(path, decode_type) == [(decode_type.type_name, t) for t in found]


def test_a_patch_page_reads_its_patches_and_sets_leave_patches_out(tmp_path):
    """Top and bottom patches, each its own symbol; a patch is any four bars, two of them wide, so
    sets never look for one (as for Pharmacode)."""
    path = generated(tmp_path, E.PATCH_CODE, "Patch III", PAGE.A4)
    with Reader(path, DT.PATCH_CODE) as reader:
        found = reader.read_bar_codes()
        assert [(r.code_type_name, r.code_text) for r in found] == [("PatchCode", "Patch III")] * 2
        assert found[0].region.rectangle.height < 200 and found[0].confidence == rec.BarCodeConfidence.MODERATE
    assert read(path) == []


def mailmark_with_full_bars(tmp_path, data, groups):
    """zint's Mailmark with the first bar of each of these extender groups (three bars each) that is not
    full drawn full: each such group is no symbol of the code, an error the check numbers must mend."""
    image = Image.open(zint(tmp_path, 121, data)).convert("L")
    bars, top, bottom = mailmark_bars.spans(image)
    for group in groups:
        start, end = next(bar for bar in bars[3 * group:3 * group + 3]
                          if max(image.getpixel((bar[0], top)), image.getpixel((bar[0], bottom - 1))) >= 128)
        image.paste(0, (start, top, end, bottom))
    image.save(tmp_path / "damaged.png")
    return str(tmp_path / "damaged.png")


@pytest.mark.parametrize("groups, found", [
    ((3, 9, 15), ["41E98765412345678SW1A1AA3B"]),       # three groups mended
    ((0, 3, 9, 12, 15, 18, 21, 24), []),                # eight: beyond the seven check numbers, nothing
])
def test_a_damaged_mailmark_is_mended_or_not_read(tmp_path, groups, found):
    path = mailmark_with_full_bars(tmp_path, "41E98765412345678SW1A1AA3B", groups)
    with Reader(path, DT.MAILMARK) as reader:
        results = reader.read_bar_codes()
        assert [r.code_text for r in results] == found
        assert all(r.confidence == rec.BarCodeConfidence.STRONG for r in results)


def test_a_mailmark_upside_down_and_our_generators_read(tmp_path):
    Image.open(zint(tmp_path, 121, "2104212345678EC1A1BB1A")).rotate(180).save(tmp_path / "turned.png")
    assert read(str(tmp_path / "turned.png"), DT.MAILMARK) == [("Mailmark", "2104212345678EC1A1BB1A")]
    path = generated(tmp_path, E.MAILMARK, "0300987654321XY11")
    assert read(path) == [("Mailmark", "0300987654321XY11     ")]


@pytest.mark.parametrize("truncate, turn", [(False, 0), (True, 0), (True, 180), (False, 7)])
def test_compact_pdf417_is_told_by_its_one_module_stop(tmp_path, truncate, turn):
    """Our generator's PDF417, truncated or not: each set reads it as its own type, and a type that is not
    its own finds nothing (PDF417 alone reads both, as the general type)."""
    path = tmp_path / "pdf.png"
    with barcode.generation.BarcodeGenerator(E.PDF417, "Compact or not") as generator:
        generator.parameters.barcode.pdf417.truncate = truncate
        generator.save(str(path))
    Image.open(path).rotate(turn, expand=True, fillcolor=255).save(path)
    name = "CompactPdf417" if truncate else "Pdf417"
    assert read(str(path)) == [(name, "Compact or not")]
    assert read(str(path), DT.COMPACT_PDF417) == ([(name, "Compact or not")] if truncate else [])
    assert read(str(path), DT.PDF417) == [("Pdf417", "Compact or not")]


def test_macro_pdf417_is_found_and_typed_with_its_control_block(tmp_path):
    path = zint(tmp_path, 55, "macro", "--structapp=1,2,001")
    assert read(path, DT.MACRO_PDF417) == [("MacroPdf417", "macro")]
    found = only(path)
    assert found.code_type_name == "MacroPdf417"
    pdf = found.extended.pdf417
    assert (pdf.macro_pdf_417_segment_id, pdf.macro_pdf_417_segments_count, pdf.macro_pdf_417_file_id) == (0, 2, "001")


def test_structured_append_fields_and_texts(tmp_path):
    aztec = only(zint(tmp_path, 92, "AZ SA", "--structapp=1,2", name="aztec"))
    assert aztec.code_text == "AZ SA"  # the header stays out of the text
    assert (aztec.extended.aztec.structured_append_barcode_id, aztec.extended.aztec.structured_append_barcodes_count) \
        == (1, 2)
    qr = only(zint(tmp_path, 58, "Hello", "--structapp=1,2,001", name="qr")).extended.qr
    assert (qr.structured_append_mode_bar_code_index, qr.structured_append_mode_bar_codes_quantity,
            qr.structured_append_mode_parity_data) == (0, 2, 1)
    dm = only(zint(tmp_path, 71, "DMSA", "--structapp=2,3,1001", name="dm")).extended.data_matrix
    assert (dm.structured_append_barcode_id, dm.structured_append_barcodes_count) == (2, 3)


@pytest.mark.parametrize("version", [1, 5, 12])
def test_qr_version_is_reported(tmp_path, version):
    qr = only(zint(tmp_path, 58, "Version", f"--vers={version}")).extended.qr
    assert qr.version == getattr(barcode.generation.QRVersion, f"VERSION{version:02d}")


def test_code_text_in_an_encoding_decodes_the_text_bytes(tmp_path):
    found = only(zint(tmp_path, 58, "Köln ✓"))
    assert found.code_text == "Köln ✓"
    assert found.get_code_text("utf-8") == "Köln ✓"


@pytest.mark.parametrize("symbology, data, decode_type", [
    (71, "edge", DT.DATA_MATRIX),                 # zint's default Data Matrix: no quiet zone
    (85, "01234567094987654321", DT.ONE_CODE),    # 258 x 16, bars to the edges
])
def test_symbols_touching_the_picture_edge_are_found(tmp_path, symbology, data, decode_type):
    path = tmp_path / "edge.png"
    subprocess.run(["zint", "-b", str(symbology), "-d", data, "-o", str(path)], check=True, capture_output=True)
    assert read(str(path), decode_type) == [(decode_type.type_name, data)]
    assert read(str(path)) == [(decode_type.type_name, data)]


@pytest.mark.parametrize("preset", ["high_quality", "max_quality"])
def test_a_turned_blurred_symbol_gives_no_confident_wrong_read(tmp_path, preset):
    picture = Image.open(zint(tmp_path, 20, "ABC-12345")).convert("L")
    picture.rotate(30, expand=True, fillcolor=255).filter(ImageFilter.GaussianBlur(2)).save(tmp_path / "turned.png")
    with Reader(str(tmp_path / "turned.png")) as reader:
        reader.quality_settings = getattr(rec.QualitySettings, preset)
        wrong = [(r.code_type_name, r.code_text) for r in reader.read_bar_codes()
                 if r.code_text != "ABC-12345" and r.confidence == rec.BarCodeConfidence.STRONG]
    assert wrong == []


def test_bars_right_beside_a_symbol_make_it_incorrect(tmp_path):
    """A linear symbol without its quiet zone is left out, or reported with no confidence when asked."""
    picture = Image.open(zint(tmp_path, 20, "QUIET", "--notext")).convert("L")
    crowded = picture.copy()
    for x in range(picture.width // 2 - 40, picture.width // 2, 6):  # bars where the left quiet zone was
        crowded.paste(0, (x - picture.width // 2 + 40 + 4, 0, x - picture.width // 2 + 40 + 7, picture.height))
    crowded.save(tmp_path / "crowded.png")
    assert ("Code128", "QUIET") not in read(str(tmp_path / "crowded.png"), DT.CODE128)
    with Reader(str(tmp_path / "crowded.png"), DT.CODE128) as reader:
        reader.quality_settings.allow_incorrect_barcodes = True
        found = [(r.code_text, r.confidence) for r in reader.read_bar_codes()]
    assert found in ([], [("QUIET", rec.BarCodeConfidence.NONE)])


def test_four_australia_post_symbols_side_by_side_are_all_found(tmp_path):
    one = Image.open(zint(tmp_path, 63, "59123456")).convert("L")
    row = Image.new("L", (one.width * 4 + 60, one.height), 255)
    for i in range(4):
        row.paste(one, (i * (one.width + 20), 0))
    row.save(tmp_path / "four.png")
    assert read(str(tmp_path / "four.png")) == [("AustraliaPost", "1159123456")] * 4


@pytest.mark.parametrize("types", [(DT.MSI,), ()])
def test_a_strip_of_bars_reads_nothing_and_fails_nothing(tmp_path, types):
    strip = Image.new("L", (32, 1), 255)
    for x in range(0, 32, 3):
        strip.putpixel((x, 0), 0)
    strip.save(tmp_path / "strip.png")
    assert read(str(tmp_path / "strip.png"), *types) == []


def test_a_picture_zxing_cpp_ends_its_process_on_is_read_in_ours():
    """zxing-cpp 1.4 asserts on these rows of Code 39 pieces; our reader reads them in a process of its
    own. Run apart, so that a failure here cannot end the test run."""
    picture = os.path.join(PICTURES, "linear_rows_zxing_cpp_aborts_on.png")
    code = ("import vexlor.barcode as b; r = b.barcoderecognition.BarCodeReader(%r);"
            " print(sorted({x.code_text for x in r.read_bar_codes()}))" % picture)
    done = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True, timeout=120, env=os.environ)
    assert done.returncode == 0, done.stderr
    assert done.stdout.strip() == "['CODE39']"


def test_the_reader_reads_on_after_its_worker_ended(handles_balance):
    with open(os.path.join(PICTURES, "linear_rows_zxing_cpp_aborts_on.png"), "rb") as f:
        hostile = f.read()
    before = None
    for _ in range(3):
        with Reader(io.BytesIO(hostile), DT.CODE39) as reader:
            assert {r.code_text for r in reader.read_bar_codes()} == {"CODE39"}
        before = workers_started() if before is None else before
    # The picture ended a worker once; asked again, it goes to ZXing.Net at once, no worker started for it.
    assert workers_started() == before


def test_photos_of_an_ean13_are_read_by_zxing_cpp_without_ending_its_worker(tmp_path):
    """zxing-cpp 1.4 asserts when it compares an EAN-13 read in the photo with the same symbol read in
    a smaller copy of it (its own downscaling): every such photo ended the worker."""
    symbol = Image.open(zint(tmp_path, 13, "400638133393", "--notext")).convert("L")
    symbol = symbol.resize((symbol.width * 2 // 3, symbol.height * 2 // 3))
    photos = [linear_photos.photo(symbol, seed) for seed in range(4)]
    assert read(io.BytesIO(photos[0])) == [("EAN13", "4006381333931")]
    before = workers_started()
    for photo in photos[1:]:
        assert read(io.BytesIO(photo)) == [("EAN13", "4006381333931")]
        assert read(io.BytesIO(photo), DT.EAN13) == [("EAN13", "4006381333931")]
    assert workers_started() == before


def shared_pixel_mappings():
    """The sizes of this process's mappings of the memory it shares with zxing-cpp's workers."""
    sizes = []
    with open("/proc/self/maps") as maps:
        for line in maps:
            if "vexlor-zxread-pixels" in line:
                start, end = (int(v, 16) for v in line.split()[0].split("-"))
                sizes.append(end - start)
    return sizes


def test_small_and_large_pictures_in_turn_reach_the_worker_and_large_ones_leave_no_memory(tmp_path):
    """The pixels go to the worker through shared memory, grown for a large picture and given back
    after it: pictures of either size read right in any order, and no large mapping stays."""
    qr = Image.open(zint(tmp_path, 58, "shared")).convert("L")
    small, large = Image.new("L", (400, 400), 255), Image.new("L", (2600, 2000), 255)
    small.paste(qr, (40, 40))
    large.paste(qr, (1900, 1500))
    small.save(tmp_path / "small.png")
    large.save(tmp_path / "large.png")
    for name in ("small", "large", "small", "large"):
        assert read(str(tmp_path / f"{name}.png"), DT.QR) == [("QR", "shared")]
        kept = shared_pixel_mappings()
        # A small picture's memory is kept for the next read; a large one's is given back.
        assert kept if name == "small" else all(size <= 4 << 20 for size in kept)


LARGE_READS = """
import gc, sys, vexlor.barcode as b
rec = b.barcoderecognition

def resident():
    with open("/proc/self/status") as status:
        return next(int(line.split()[1]) // 1024 for line in status if line.startswith("VmRSS:"))

def read(path):
    with rec.BarCodeReader(path) as reader:
        return [r.code_text for r in reader.read_bar_codes()]

assert read(sys.argv[1]) == ["large"]
gc.collect()
before = resident()
for _ in range(4):
    assert read(sys.argv[2]) == ["large"]
gc.collect()
print(resident() - before)
"""


def test_a_process_keeps_no_memory_of_the_large_pictures_it_read(tmp_path):
    """Each read of a 9-megapixel picture leaves some 40 MB of copies on the large object heap, which
    the collector would keep: they are given back when the read ends and the reader lets it go."""
    qr = Image.open(zint(tmp_path, 58, "large")).convert("L")
    small, large = Image.new("L", (400, 400), 255), Image.linear_gradient("L").resize((3000, 3000))
    small.paste(qr, (40, 40))
    large.paste(qr, (1900, 1500))
    small.save(tmp_path / "small.png")
    large.save(tmp_path / "large.png", compress_level=1)
    done = subprocess.run([sys.executable, "-c", LARGE_READS, str(tmp_path / "small.png"), str(tmp_path / "large.png")],
                          capture_output=True, text=True, timeout=300, env=os.environ)
    assert done.returncode == 0, done.stderr
    assert int(done.stdout) < 40


FORKED_READS = """
import os, sys, vexlor.barcode as b
rec = b.barcoderecognition

def read():
    with rec.BarCodeReader(sys.argv[1]) as reader:
        return [r.code_text for r in reader.read_bar_codes()] == ["forked"]

assert read()  # the parent's worker runs
pid = os.fork()
if pid == 0:
    os._exit(0 if read() and read() else 1)  # workers of the child's own
# A child that hangs ends the test at the subprocess's own timeout.
done, status = os.waitpid(pid, 0)
# (os.waitstatus_to_exitcode came with 3.9)
print(os.WEXITSTATUS(status) if os.WIFEXITED(status) else -os.WTERMSIG(status), read())
"""


def test_parent_and_forked_child_each_read_with_workers_of_their_own(tmp_path):
    """The child inherits the parent's socket to its worker: it must neither use nor end that
    worker, and the parent's reads go on after the child is gone."""
    path = zint(tmp_path, 58, "forked")
    done = subprocess.run([sys.executable, "-c", FORKED_READS, path], capture_output=True, text=True, timeout=180,
                          env=os.environ)
    assert done.returncode == 0, done.stderr
    assert done.stdout.split() == ["0", "True"]
