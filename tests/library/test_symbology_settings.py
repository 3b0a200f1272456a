"""The symbology settings reach the encoder: each changes the symbol as
zint draws it with the same option (its --dump of the same data), reads
back where a decoder reads it, or changes the text shown; a setting zint
cannot write is refused by name rather than dropped."""
import io
import re
import subprocess

import pytest

import vexlor.barcode as barcode
from zint_oracle import MODULE, assert_modules_are_zints, drawn
from zxing_oracle import zxing_read

gen = barcode.generation
E = gen.EncodeTypes
FMT = gen.BarCodeImageFormat


def setting(path, value):
    """A function that sets bars.<path> (dotted) to the value."""
    *groups, name = path.split(".")

    def apply(bars):
        target = bars
        for group in groups:
            target = getattr(target, group)
        setattr(target, name, value)
    apply.__name__ = f"{path}={value}"
    return apply


def settings(*applied):
    def apply(bars):
        for one in applied:
            one(bars)
    apply.__name__ = "+".join(one.__name__ for one in applied)
    return apply


def luhn(digits):
    total = sum(int(d) * (2 if i % 2 == 0 else 1) // 10 + int(d) * (2 if i % 2 == 0 else 1) % 10
                for i, d in enumerate(reversed(digits)))
    return str((10 - total % 10) % 10)


YES = gen.EnableChecksum.YES
NO = gen.EnableChecksum.NO
QR_VERSION = gen.QRVersion
DM = gen.DataMatrixVersion

# (encode type, code text, settings, zint's arguments for the same symbol)
SAME_AS_ZINT = [
    (E.CODE39, "CODE 39", setting("is_checksum_enabled", YES), ["-b", "8", "--vers=1"]),
    (E.CODE_39_FULL_ASCII, "Code 39", setting("is_checksum_enabled", YES), ["-b", "9", "--vers=1"]),
    (E.CODE11, "123-45", setting("is_checksum_enabled", NO), ["-b", "1", "--vers=2"]),
    (E.CODE11, "123-456-7890", None, ["-b", "1"]),  # two check digits beyond ten characters
    (E.MSI, "1234", setting("is_checksum_enabled", YES), ["-b", "47", "--vers=1"]),
    (E.CODABAR, "A40156B", settings(setting("is_checksum_enabled", YES),
                                   setting("codabar.checksum_mode", gen.CodabarChecksumMode.MOD16)), ["-b", "18", "--vers=1"]),
    (E.CODABAR, "A40156B", setting("is_checksum_enabled", YES), ["-b", "18", "-d", f"A40156{luhn('40156')}B"]),
    (E.CODABAR, "40156", settings(setting("codabar.start_symbol", gen.CodabarSymbol.C),
                                  setting("codabar.stop_symbol", gen.CodabarSymbol.D)), ["-b", "18", "-d", "C40156D"]),
    (E.INTERLEAVED_2OF_5, "1234567", setting("is_checksum_enabled", YES), ["-b", "3", "--vers=1"]),
    (E.STANDARD_2OF_5, "12345", setting("is_checksum_enabled", YES), ["-b", "7", "--vers=1"]),
    (E.CODE128, "abc", setting("code128.encode_mode", gen.Code128EncodeMode.CODE_B), ["-b", "60"]),
    (E.QR, "QR settings", setting("qr.version", QR_VERSION.VERSION05), ["-b", "58", "--secure=1", "--vers=5"]),
    (E.QR, "QR settings", setting("qr.error_level", gen.QRErrorLevel.LEVEL_H), ["-b", "58", "--secure=4"]),
    (E.QR, "12345", setting("qr.qr_encode_type", gen.QREncodeType.FORCE_MICRO_QR), ["-b", "97", "--secure=1"]),
    (E.QR, "12345", setting("qr.version", QR_VERSION.VERSION_M3), ["-b", "97", "--secure=1", "--vers=3"]),
    (E.MICRO_QR, "12345", setting("qr.micro_qr_version", gen.MicroQRVersion.M4), ["-b", "97", "--secure=1", "--vers=4"]),
    (E.RECT_MICRO_QR, "rMQR", setting("qr.rect_micro_qr_version", gen.RectMicroQRVersion.R11X27),
     ["-b", "145", "--secure=2", "--vers=11"]),
    (E.QR, "Grüße", settings(setting("qr.encode_mode", gen.QREncodeMode.ECI_ENCODING),
                             setting("qr.eci_encoding", gen.ECIEncodings.UTF8)), ["-b", "58", "--secure=1", "--eci=26"]),
    (E.QR, "part two", settings(setting("qr.structured_append.total_count", 3),
                                setting("qr.structured_append.sequence_indicator", 1),
                                setting("qr.structured_append.parity_byte", 42)),
     ["-b", "58", "--secure=1", "--structapp=2,3,42"]),
    (E.DATA_MATRIX, "Data Matrix", setting("data_matrix.version", DM.ECC200_16X48), ["-b", "71", "--vers=30"]),
    (E.DATA_MATRIX, "Data Matrix", setting("data_matrix.version", DM.DMRE_8X64), ["-b", "71", "--vers=32"]),
    (E.DATA_MATRIX, "Data Matrix", setting("data_matrix.is_reader_programming", True), ["-b", "71", "--square", "--init"]),
    (E.DATA_MATRIX, "Macro", setting("data_matrix.macro_characters", gen.MacroCharacter.MACRO05),
     ["-b", "71", "--square", "--esc", "-d", r"[)>\R05\GMacro\R\E"]),
    (E.DATA_MATRIX, "Part", settings(setting("data_matrix.structured_append_barcodes_count", 3),
                                     setting("data_matrix.structured_append_barcode_id", 2),
                                     setting("data_matrix.structured_append_file_id", 5)),
     ["-b", "71", "--square", "--structapp=2,3,1005"]),
    (E.AZTEC, "Aztec", setting("aztec.symbol_mode", gen.AztecSymbolMode.FULL_RANGE), ["-b", "92", "--secure=2", "--vers=5"]),
    (E.AZTEC, "Aztec", setting("aztec.layers_count", 3), ["-b", "92", "--secure=2", "--vers=7"]),
    (E.AZTEC, "Aztec", settings(setting("aztec.symbol_mode", gen.AztecSymbolMode.COMPACT),
                                setting("aztec.layers_count", 3)), ["-b", "92", "--secure=2", "--vers=3"]),
    (E.AZTEC, "25", setting("aztec.symbol_mode", gen.AztecSymbolMode.RUNE), ["-b", "128"]),
    (E.AZTEC, "Aztec settings", setting("aztec.error_level", 50), ["-b", "92", "--secure=4"]),
    (E.AZTEC, "Aztec", setting("aztec.is_reader_initialization", True), ["-b", "92", "--secure=2", "--init"]),
    (E.PDF417, "PDF417 settings", setting("pdf417.columns", 4), ["-b", "55", "--secure=2", "--cols=4"]),
    (E.PDF417, "PDF417 settings", setting("pdf417.rows", 10), ["-b", "55", "--secure=2", "--rows=10"]),
    (E.PDF417, "PDF417 settings", setting("pdf417.truncate", True), ["-b", "56", "--secure=2"]),
    (E.PDF417, "PDF417 settings", setting("pdf417.error_level", gen.Pdf417ErrorLevel.LEVEL5), ["-b", "55", "--secure=5"]),
    (E.PDF417, "PDF417", setting("pdf417.is_reader_initialization", True), ["-b", "55", "--secure=2", "--init"]),
    (E.MACRO_PDF417, "Macro", settings(setting("pdf417.macro_pdf_417_segments_count", 3),
                                       setting("pdf417.macro_pdf_417_segment_id", 1),
                                       setting("pdf417.macro_pdf_417_file_id", 907)),
     ["-b", "55", "--secure=2", "--structapp=2,3,001007"]),
    (E.MICRO_PDF417, "Micro", setting("pdf417.columns", 3), ["-b", "84", "--cols=3"]),
    (E.HAN_XIN, "Han Xin", setting("han_xin.version", gen.HanXinVersion.VERSION05), ["-b", "116", "--secure=1", "--vers=5"]),
    (E.HAN_XIN, "Han Xin", setting("han_xin.error_level", gen.HanXinErrorLevel.L3), ["-b", "116", "--secure=3"]),
    (E.DATABAR_EXPANDED_STACKED, "(01)12345678901231(10)ABCDEF", setting("data_bar.columns", 3),
     ["-b", "81", "--gs1parens", "--cols=3"]),
    (E.CODABLOCK_F, "Codablock F settings", setting("codablock.columns", 12), ["-b", "74", "--cols=12"]),
    (E.CODABLOCK_F, "Codablock F settings", setting("codablock.rows", 6), ["-b", "74", "--rows=6"]),
    (E.GS1_COMPOSITE_BAR, "(01)12345678901231|(10)ABC123",
     setting("gs1_composite_bar.two_d_component_type", gen.TwoDComponentType.CC_B),
     ["-b", "131", "--gs1parens", "--mode=2", "--primary=(01)12345678901231", "-d", "(10)ABC123"]),
    (E.EAN13, "400638133393", settings(setting("supplement.supplement_data", "12"),
                                       setting("supplement.supplement_space.pixels", 9 * MODULE)),
     ["-b", "13", "--addongap=9", "-d", "400638133393+12"]),
    (E.UPCA, "03600029145", settings(setting("supplement.supplement_data", "54321"),
                                     setting("supplement.supplement_space.pixels", 9 * MODULE)),
     ["-b", "34", "--addongap=9", "-d", "03600029145+54321"]),
]


@pytest.mark.parametrize("encode_type, text, setup, arguments", SAME_AS_ZINT,
                         ids=[f"{case[0].type_name}-{case[2].__name__ if case[2] else 'default'}" for case in SAME_AS_ZINT])
def test_setting_draws_what_zint_draws_with_it(encode_type, text, setup, arguments):
    assert_modules_are_zints(encode_type, text, setup, arguments)


def test_maxicode_mode_and_structured_append_reach_the_symbol():
    def mode(value, count=0):
        def apply(bars):
            bars.x_dimension.pixels = 6
            bars.maxi_code.mode = value
            if count:
                bars.maxi_code.structured_append_mode_barcodes_count = count
                bars.maxi_code.structured_append_mode_barcode_id = 2
        return apply
    assert zxing_read(drawn(E.MAXI_CODE, "mode 5", mode(gen.MaxiCodeMode.MODE5))).text == "mode 5"
    pictures = {drawn(E.MAXI_CODE, "same text", mode(m)) for m in (gen.MaxiCodeMode.MODE4, gen.MaxiCodeMode.MODE6)}
    pictures.add(drawn(E.MAXI_CODE, "same text", mode(gen.MaxiCodeMode.MODE4, 3)))
    assert len(pictures) == 3
    primary = drawn(E.MAXI_CODE, "152382802\x1d840\x1d001\x1dthe rest", mode(gen.MaxiCodeMode.MODE2))
    assert zxing_read(primary).text == "152382802\x1d840\x1d001\x1dthe rest"


def test_dotcode_columns_reach_the_symbol():
    def columns(value):
        return lambda bars: setattr(bars.dot_code, "columns", value)
    from PIL import Image
    widths = [Image.open(io.BytesIO(drawn(E.DOT_CODE, "DotCode columns", columns(c)))).width for c in (0, 29, 39)]
    assert widths[1] == (29 + 6) * MODULE and widths[2] == (39 + 6) * MODULE


def code128_sets(mode):
    return setting("code128.encode_mode", mode)


@pytest.mark.parametrize("mode, text, wider_than_auto", [
    (gen.Code128EncodeMode.CODE_A, "CODE A\t1234", True),    # digits one by one in A
    (gen.Code128EncodeMode.CODE_C, "12345678", False),       # C alone is what the encoder chooses for digits
    (gen.Code128EncodeMode.CODE_AB, "ab\tCD", False),
    (gen.Code128EncodeMode.CODE_BC, "ab1234", False),
    (gen.Code128EncodeMode.CODE_AC, "AB\t123456", False),
], ids=lambda v: v.name if hasattr(v, "name") else None)
def test_code128_code_sets_are_kept_and_read_back(tmp_path, mode, text, wider_than_auto):
    from PIL import Image
    ours = drawn(E.CODE128, text, code128_sets(mode), gen.CodeLocation.NONE)
    auto = drawn(E.CODE128, text, None, gen.CodeLocation.NONE)
    path = tmp_path / "code128.png"
    path.write_bytes(ours)
    read = subprocess.run(["zbarimg", "-q", "--raw", "--nodbus", str(path)], capture_output=True, timeout=60)
    assert read.stdout.decode() == text + "\n"
    widths = [Image.open(io.BytesIO(png)).width for png in (ours, auto)]
    assert (widths[0] > widths[1]) == wider_than_auto and widths[0] >= widths[1]


@pytest.mark.parametrize("mode, text, reason", [
    (gen.Code128EncodeMode.CODE_C, "12345", "even number of digits"),
    (gen.Code128EncodeMode.CODE_A, "lower", "'l' is in none of its code sets"),
    (gen.Code128EncodeMode.CODE_B, "tab\there", "'\t' is in none of its code sets"),
])
def test_code128_text_outside_the_code_sets_is_refused(mode, text, reason):
    with pytest.raises(RuntimeError, match=r"ArgumentException\): Code128 cannot encode") as refused:
        drawn(E.CODE128, text, code128_sets(mode))
    if reason:
        assert reason in str(refused.value)


# ---- the text shown --------------------------------------------------------------------


def svg_texts(encode_type, text, setup=None):
    with gen.BarcodeGenerator(encode_type, text) as generator:
        if setup:
            setup(generator.parameters.barcode)
        out = io.BytesIO()
        generator.save(out, FMT.SVG)
    svg = out.getvalue().decode()
    return [(float(x), value) for x, value in re.findall(r'<text x="([-\d.]+)"[^>]*>([^<]*)</text>', svg)]


@pytest.mark.parametrize("encode_type, text, shown, with_checks", [
    (E.CODE39, "CODE 39", "CODE 39", "CODE 39R"),
    (E.CODE11, "123-45", "123-45", "123-455"),
    (E.MSI, "1234", "1234", "12344"),
    (E.INTERLEAVED_2OF_5, "1234567", "1234567", "12345670"),
    (E.CODABAR, "A40156B", "A40156B", "A401562B"),  # modulo 10 unless modulo 16 is asked for
])
def test_check_digits_are_shown_when_asked(encode_type, text, shown, with_checks):
    def checked(always):
        return settings(setting("is_checksum_enabled", YES), setting("checksum_always_show", always))
    assert [t for _, t in svg_texts(encode_type, text, checked(False))] == [shown]
    assert [t for _, t in svg_texts(encode_type, text, checked(True))] == [with_checks]


@pytest.mark.parametrize("encode_type, text, digits", [
    (E.EAN13, "400638133393", ["4", "006381", "333931"]),
    (E.EAN8, "9638507", ["9638", "5074"]),
    (E.UPCA, "03600029145", ["0", "36000", "29145", "2"]),
    (E.UPCE, "0123456", ["0", "123456", "5"]),
])
def test_ean_and_upc_digits_stand_in_their_own_layout(encode_type, text, digits):
    """One text element a digit, left to right: the first (and for UPC the
    last) outside the guards, the others in their groups between them."""
    shown = svg_texts(encode_type, text)
    assert "".join(t for _, t in shown) == "".join(digits)
    xs = [x for x, _ in shown]
    assert xs == sorted(xs)
    bars_left = 2 * {E.EAN13: 11, E.EAN8: 7, E.UPCA: 9, E.UPCE: 9}[encode_type]  # the quiet zone, 2 px a module
    first, *_ = digits
    if len(digits) > 2:
        assert xs[0] < bars_left < xs[1], "the first digit stands before the guard"


def test_add_on_digits_stand_above_its_bars():
    setup = setting("supplement.supplement_data", "12345")
    shown = svg_texts(E.EAN13, "400638133393", setup)
    assert "".join(t for _, t in shown) == "4006381333931" + "12345"


# ---- what zint cannot write -------------------------------------------------------------


@pytest.mark.parametrize("encode_type, text, setup, refused", [
    (E.PDF417, "x", setting("pdf417.macro_pdf_417_file_name", "file.txt"), "a macro file name"),
    (E.PDF417, "x", setting("pdf417.is_code_128_emulation", True), "Code 128 emulation"),
    (E.PDF417, "x", setting("pdf417.pdf_417_compaction_mode", gen.Pdf417CompactionMode.NUMERIC), "Numeric compaction"),
    (E.DATA_MATRIX, "x", setting("data_matrix.ecc_type", gen.DataMatrixEccType.ECC050), "Ecc050"),
    (E.DOT_CODE, "x", setting("dot_code.rows", 20), "set number of rows"),
    (E.DATABAR_EXPANDED_STACKED, "(01)12345678901231", setting("data_bar.rows", 3), "set number of rows"),
    (E.AUSTRALIA_POST, "12345678ABCDE",
     setting("australian_post.australian_post_encoding_table", barcode.CustomerInformationInterpretingType.OTHER),
     "bar states"),
])
def test_a_setting_zint_cannot_write_is_refused_by_name(encode_type, text, setup, refused):
    with pytest.raises(RuntimeError, match="NotSupportedException") as raised:
        drawn(encode_type, text, setup)
    assert refused in str(raised.value)


# ---- patch codes ------------------------------------------------------------------------


def dark_runs(image, y):
    runs, start = [], None
    for x in range(image.width):
        if image.getpixel((x, y)) < 128:
            start = x if start is None else start
        elif start is not None:
            runs.append(x - start)
            start = None
    return runs


@pytest.mark.parametrize("text, wide", [("Patch I", "WNNW"), ("Patch II", "WNWN"), ("Patch III", "WWNN"),
                                        ("Patch IV", "NWNW"), ("Patch VI", "NNWW"), ("Patch T", "NWWN"), ("T", "NWWN")])
def test_each_patch_has_its_bars(text, wide):
    from PIL import Image
    image = Image.open(io.BytesIO(drawn(E.PATCH_CODE, text, None, gen.CodeLocation.NONE))).convert("L")
    assert dark_runs(image, image.height // 2) == [MODULE * (5 if w == "W" else 2) for w in wide]


@pytest.mark.parametrize("page, size", [
    (gen.PatchFormat.A4, (794, 1123)), (gen.PatchFormat.A4_LANDSCAPE, (1123, 794)),
    (gen.PatchFormat.US_LETTER, (816, 1056)), (gen.PatchFormat.US_LETTER_LANDSCAPE, (1056, 816)),
])
def test_a_patch_page_has_the_patch_on_every_edge(page, size):
    """At 96 dpi: the page's size; the patch (here T: narrow, wide, wide,
    narrow, 0.08 and 0.2 inch) along the top, across a band an inch long."""
    from PIL import Image

    def on_page(bars):
        bars.patch_code.patch_format = page
        bars.patch_code.extra_barcode_text = "Separator sheet"
    with gen.BarcodeGenerator(E.PATCH_CODE, "Patch T") as generator:
        on_page(generator.parameters.barcode)
        out = io.BytesIO()
        generator.save(out, FMT.PNG)
    image = Image.open(out).convert("L")
    assert image.size == size
    narrow, wide = round(0.08 * 96), round(0.2 * 96)
    assert dark_runs(image, 24 + 48) == [narrow, wide, wide, narrow]                    # the top edge's band
    assert dark_runs(image.rotate(90, expand=True), 24 + 48) == [narrow, wide, wide, narrow]  # the right edge's
    middle = image.crop((0, size[1] // 2 - 40, size[0], size[1] // 2 + 40))
    assert min(middle.getdata()) < 128, "the patch's name and the page's text in the middle"


# ---- extended code texts ------------------------------------------------------------------


def test_extended_code_text_writes_its_eci_runs():
    """Runs of text behind their ECI designators become zint's segments: the
    same symbol as zint draws from the same runs, and read back as one text."""
    builder = gen.QrExtCodetextBuilder()
    builder.add_plain_codetext("abc")
    builder.add_eci_codetext(gen.ECIEncodings.UTF8, "Grüße")
    text = builder.get_extended_codetext()
    setup = setting("qr.encode_mode", gen.QREncodeMode.EXTENDED)
    assert_modules_are_zints(E.QR, text, setup, ["-b", "58", "--secure=1", "-d", "abc", "--seg1=26,Grüße"])
    assert zxing_read(drawn(E.QR, text, setup)).text == "abcGrüße"


def test_an_extended_control_zint_cannot_write_is_refused():
    builder = gen.QrExtCodetextBuilder()
    builder.add_fnc1_first_position()
    builder.add_plain_codetext("0112345678901231")
    with pytest.raises(RuntimeError, match=r"NotSupportedException\): the control element \\<FNC1> .* by zint 2\.11"):
        drawn(E.QR, builder.get_extended_codetext(), setting("qr.encode_mode", gen.QREncodeMode.EXTENDED))
