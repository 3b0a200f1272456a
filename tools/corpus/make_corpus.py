"""Draws the reader's black-box corpus, tests/corpus/ (see its README).

Symbols come from encoders other than libzint (bwip-js through Node, qrencode,
dmtxwrite) and from our own generator; each family's symbols are then
degraded with Pillow (turned, resampled, blurred, noisy, JPEG, low contrast,
in perspective, several on a page, small on a large page), and pictures of no
barcode are drawn beside them. Every random choice comes from a generator
seeded by the picture's name, so a run draws the same corpus again.

    npm ci --prefix tools/corpus          (bwip-js, pinned by its lock file)
    source scripts/devenv.sh && python3 tools/corpus/make_corpus.py

It needs the build (our generator), node, qrencode and dmtxwrite (Debian's
dmtx-utils), Pillow and the DejaVu fonts. The folder is drawn anew; the table
of expected counts (tests/corpus/expected_counts.json) is not touched.
"""
import json
import os
import random
import shutil
import subprocess
import sys
import tempfile
import zlib

from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "python"))
from corpus_support import CORPUS, symbol_of as symbol  # noqa: E402  (what the tests read)

FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
FONT_MONO = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"
DEGRADATIONS = ["plain", "turned", "resampled", "blurred", "noisy", "jpeg", "low-contrast", "perspective",
                "several", "small-on-page"]
PER_FOLDER = 7  # symbols a degradation folder takes from its family, in turn

GS1_AI = "(01)09501101530003(17)140704"
EXPANDED = "(01)98898765432106(3202)012345(15)991231"


def bwip(bcid, text, expected, scale=2, **options):
    return ("bwip", dict(bcid=bcid, text=text, scale=scale, **options), expected)


def qrencode(text, expected, *args, encoding="utf-8"):
    return ("qrencode", (text.encode(encoding) if isinstance(text, str) else text, args), expected)


def dmtx(text, expected, *args):
    return ("dmtx", (text, args), expected)


def ours(encode_type, text, expected, x=None):
    return ("ours", (encode_type, text, x), expected)


# Each family's symbols: (source, how it is drawn, what is in it).
FAMILIES = {
    "qr": [
        bwip("qrcode", "QR corpus bwip-js 0001", [symbol("QR", "QR corpus bwip-js 0001")]),
        qrencode("HTTPS://EXAMPLE.COM/CORPUS/42", [symbol("QR", "HTTPS://EXAMPLE.COM/CORPUS/42")], "-l", "M"),
        bwip("microqrcode", "MQR 42", [symbol("MICRO_QR", "MQR 42")], scale=3),
        ours("QR", "Vexlor QR 0042 corpus", [symbol("QR", "Vexlor QR 0042 corpus")], x=3),
        qrencode("0123456789012345", [symbol("MICRO_QR", "0123456789012345")], "-M", "-v", "3"),
        bwip("gs1qrcode", GS1_AI, [symbol("GS1QR", GS1_AI)]),
        qrencode("\u65e5\u672c\u8a9e\u306e\u6f22\u5b57", [symbol("QR", "\u65e5\u672c\u8a9e\u306e\u6f22\u5b57")],
                 "-k", encoding="shift_jis"),
        bwip("rectangularmicroqrcode", "rMQR bwip", [symbol("RECT_MICRO_QR", "rMQR bwip")], scale=3,
             version="R11x43"),
        qrencode("caf\u00e9 cr\u00e8me br\u00fbl\u00e9e", [symbol("QR", "caf\u00e9 cr\u00e8me br\u00fbl\u00e9e")],
                 "-8", encoding="latin-1"),
        ours("MICRO_QR", "MQR 7", [symbol("MICRO_QR", "MQR 7")]),
        ours("RECT_MICRO_QR", "rMQR ours", [symbol("RECT_MICRO_QR", "rMQR ours")]),
        ours("QR", "\u00e9" * 8, [symbol("QR", "\u00e9" * 8)], x=3),
        ours("QR", "A999123413", [symbol("QR", "A999123413")]),
    ],
    "datamatrix": [
        bwip("datamatrix", "Data Matrix bwip-js", [symbol("DATA_MATRIX", "Data Matrix bwip-js")], scale=3),
        dmtx("dmtxwrite square 0042", [symbol("DATA_MATRIX", "dmtxwrite square 0042")], "-d", "3"),
        ours("DATA_MATRIX", "Vexlor Data Matrix", [symbol("DATA_MATRIX", "Vexlor Data Matrix")], x=3),
        bwip("datamatrixrectangular", "DM rect 42", [symbol("DATA_MATRIX", "DM rect 42")], scale=3),
        dmtx("RECT 1234567890", [symbol("DATA_MATRIX", "RECT 1234567890")], "-d", "3", "-s", "r"),
        bwip("gs1datamatrix", GS1_AI, [symbol("GS1_DATA_MATRIX", GS1_AI)], scale=3),
        dmtx("0123456789012345678901234567890123456789", [symbol("DATA_MATRIX", "0123456789012345678901234567890123456789")],
             "-d", "3"),
        bwip("hibcdatamatrix", "A123BJC5D6E71", [symbol("HIBC_DATA_MATRIX_LIC", "+A123BJC5D6E71G",
                                                                    ("DATA_MATRIX", "+A123BJC5D6E71G"))], scale=3),
        ours("DATA_MATRIX", "\u00c4rger \u00fcber \u00d6l", [symbol("DATA_MATRIX", "\u00c4rger \u00fcber \u00d6l")], x=3),
    ],
    "aztec": [
        bwip("azteccode", "Aztec bwip-js corpus", [symbol("AZTEC", "Aztec bwip-js corpus")], scale=3),
        bwip("azteccodecompact", "Aztec 7", [symbol("AZTEC", "Aztec 7")], scale=3),
        ours("AZTEC", "Vexlor Aztec corpus 42", [symbol("AZTEC", "Vexlor Aztec corpus 42")]),
        bwip("azteccode", "0123456789" * 8, [symbol("AZTEC", "0123456789" * 8)], scale=3),
        ours("AZTEC", "Az", [symbol("AZTEC", "Az")]),
        ours("AZTEC", "\u00c1\u00ba\u00c2 Aztec", [symbol("AZTEC", "\u00c1\u00ba\u00c2 Aztec")], x=3),
    ],
    "pdf417": [
        bwip("pdf417", "PDF417 bwip-js corpus", [symbol("PDF417", "PDF417 bwip-js corpus")], scale=2, height=1),
        ours("PDF417", "Vexlor PDF417 0042", [symbol("PDF417", "Vexlor PDF417 0042")]),
        bwip("micropdf417", "MicroPDF bwip", [symbol("MICRO_PDF417", "MicroPDF bwip")], scale=2, height=1),
        bwip("pdf417compact", "Compact bwip", [symbol("COMPACT_PDF417", "Compact bwip")], scale=2, height=1),
        ours("MICRO_PDF417", "MicroPDF417 ours", [symbol("MICRO_PDF417", "MicroPDF417 ours")]),
        bwip("pdf417", "1234567890" * 6, [symbol("PDF417", "1234567890" * 6)], scale=2, height=1, columns=4),
    ],
    "other-2d": [
        bwip("maxicode", "MaxiCode bwip-js", [symbol("MAXI_CODE", "MaxiCode bwip-js")], scale=3),
        bwip("dotcode", "DotCode bwip", [symbol("DOT_CODE", "DotCode bwip")], scale=3),
        bwip("hanxin", "Han Xin bwip", [symbol("HAN_XIN", "Han Xin bwip")], scale=3),
        bwip("code16k", "Code16K bwip", [symbol("CODE_16K", "Code16K bwip")], scale=2),
        bwip("codablockf", "Codablock bwip", [symbol("CODABLOCK_F", "Codablock bwip")], scale=2),
        ours("MAXI_CODE", "Vexlor MaxiCode", [symbol("MAXI_CODE", "Vexlor MaxiCode")], x=4),
        ours("DOT_CODE", "Vexlor DotCode", [symbol("DOT_CODE", "Vexlor DotCode")]),
        ours("HAN_XIN", "Vexlor Han Xin", [symbol("HAN_XIN", "Vexlor Han Xin")]),
        ours("CODE_16K", "Vexlor 16K", [symbol("CODE_16K", "Vexlor 16K")]),
        ours("HAN_XIN", ",d/pV/!:/AL*GZg%vo", [symbol("HAN_XIN", ",d/pV/!:/AL*GZg%vo")]),
    ],
    "linear": [
        bwip("code128", "Corpus-128 abc", [symbol("CODE128", "Corpus-128 abc")], height=10),
        bwip("code39", "CODE39 CORPUS", [symbol("CODE39", "CODE39 CORPUS")], height=10),
        bwip("code93", "CODE93 CORPUS", [symbol("CODE93", "CODE93 CORPUS")], height=10, includecheck=True),
        ours("CODE128", "Vexlor-128", [symbol("CODE128", "Vexlor-128")]),
        bwip("interleaved2of5", "12345678", [symbol("INTERLEAVED_2OF_5", "12345678")], height=10),
        bwip("gs1-128", GS1_AI, [symbol("GS1_CODE_128", GS1_AI)], height=10),
        bwip("rationalizedCodabar", "A40156B", [symbol("CODABAR", "40156", ("CODABAR", "A40156B"))], height=10),
        bwip("code39ext", "Code39 ext", [symbol("CODE_39_FULL_ASCII", "Code39 ext",
                                                ("CODE39", "C+O+D+E39 +E+X+T"))], height=10),
        bwip("itf14", "15400141288763", [symbol("ITF14", "15400141288763")], height=10),
        ours("CODE39", "VEXLOR 39", [symbol("CODE39", "VEXLOR 39")]),
        bwip("code11", "0123-4567", [symbol("CODE11", "0123-4567")], height=10),
        bwip("industrial2of5", "12345678", [symbol("STANDARD_2OF_5", "12345678")], height=10),
        bwip("iata2of5", "12345678", [symbol("IATA2OF_5", "12345678")], height=10),
        bwip("datalogic2of5", "12345678", [symbol("DATA_LOGIC_2OF_5", "12345678")], height=10),
        bwip("matrix2of5", "12345678", [symbol("MATRIX_2OF_5", "12345678")], height=10),
        bwip("msi", "1234567", [symbol("MSI", "1234567")], height=10),
        bwip("pharmacode", "1234", [symbol("PHARMACODE", "1234")], height=10),
        bwip("pzn", "123456", [symbol("PZN", "1234562", ("CODE39", "-1234562"))], height=10),
        bwip("code32", "12345678", [symbol("CODE32", "123456788", ("CODE39", "3PRM8N"))], height=10),
        ours("CODE93", "VEXLOR 93", [symbol("CODE93", "VEXLOR 93")]),
        ours("CODABAR", "A1234B", [symbol("CODABAR", "1234", ("CODABAR", "A1234B"))]),
        ours("INTERLEAVED_2OF_5", "9876543210", [symbol("INTERLEAVED_2OF_5", "9876543210")]),
    ],
    "ean-upc": [
        bwip("ean13", "4006381333931", [symbol("EAN13", "4006381333931")]),
        bwip("ean8", "96385074", [symbol("EAN8", "96385074")]),
        bwip("upca", "725272702703", [symbol("UPCA", "725272702703")]),
        ours("EAN13", "590123412345", [symbol("EAN13", "5901234123457")]),
        bwip("upce", "01234565", [symbol("UPCE", "01234565")]),
        bwip("isbn", "978-3-16-148410-0", [symbol("ISBN", "9783161484100", ("EAN13", "9783161484100"))]),
        ours("EAN8", "5512345", [symbol("EAN8", "55123457")]),
        ours("UPCA", "03600029145", [symbol("UPCA", "036000291452")]),
        ours("UPCE", "0123456", [symbol("UPCE", "01234565")]),
    ],
    "databar": [
        bwip("databaromni", "(01)09501101530003", [symbol("DATABAR_OMNI_DIRECTIONAL", "09501101530003")]),
        bwip("databarexpanded", EXPANDED, [symbol("DATABAR_EXPANDED", EXPANDED)]),
        bwip("databarlimited", "(01)09501101530003", [symbol("DATABAR_LIMITED", "09501101530003")]),
        bwip("databarstacked", "(01)09501101530003", [symbol("DATABAR_STACKED", "09501101530003")]),
        ours("DATABAR_EXPANDED", "(01)98898765432106(3103)000123",
             [symbol("DATABAR_EXPANDED", "(01)98898765432106(3103)000123")]),
        bwip("databarexpandedstacked", EXPANDED, [symbol("DATABAR_EXPANDED_STACKED", EXPANDED)], segments=4),
        bwip("databartruncated", "(01)09501101530003", [symbol("DATABAR_TRUNCATED", "09501101530003")]),
        bwip("databarstackedomni", "(01)09501101530003", [symbol("DATABAR_STACKED_OMNI_DIRECTIONAL",
                                                                  "09501101530003")]),
        ours("DATABAR_OMNI_DIRECTIONAL", "0950110153001", [symbol("DATABAR_OMNI_DIRECTIONAL", "09501101530010")]),
        ours("DATABAR_LIMITED", "0950110153001", [symbol("DATABAR_LIMITED", "09501101530010")]),
    ],
    "postal": [
        bwip("postnet", "12345678901", [symbol("POSTNET", "12345678901")]),
        bwip("royalmail", "SN34RD1A", [symbol("RM4SCC", "SN34RD1A")]),
        bwip("kix", "2500GG30250", [symbol("DUTCH_KIX", "2500GG30250")]),
        ours("MAILMARK", "41E98765412345678SW1A1AA3B", [symbol("MAILMARK", "41E98765412345678SW1A1AA3B")]),
        bwip("auspost", "5956439111ABA 9", [symbol("AUSTRALIA_POST", "5956439111ABA 9")]),
        bwip("planet", "12345678901", [symbol("PLANET", "12345678901")]),
        bwip("onecode", "01234567094987654321", [symbol("ONE_CODE", "01234567094987654321")]),
        ours("ONE_CODE", "01234567094987654321", [symbol("ONE_CODE", "01234567094987654321")]),
        ours("RM4SCC", "W1J0TR01", [symbol("RM4SCC", "W1J0TR01")]),
        ours("AUSTRALIA_POST", "59123456", [symbol("AUSTRALIA_POST", "1159123456")]),
    ],
}


# ---- drawing the symbols ------------------------------------------------------


def grey(path):
    """The file's picture in grey on white (transparent parts white)."""
    picture = Image.open(path).convert("RGBA")
    ground = Image.new("RGBA", picture.size, (255, 255, 255, 255))
    return Image.alpha_composite(ground, picture).convert("L")


def draw_bwip(jobs, folder):
    """Every bwip-js job drawn in one Node run: white ground, a quiet zone of 10 points."""
    batch = []
    for i, options in jobs:
        options = dict(options, backgroundcolor="FFFFFF", padding=10)
        batch.append({"out": os.path.join(folder, f"bwip{i}.png"), "options": options})
    subprocess.run(["node", os.path.join(HERE, "bwip_draw.js")], input=json.dumps(batch).encode(), check=True,
                   cwd=HERE)
    return {i: grey(job["out"]) for (i, _), job in zip(jobs, batch)}


def draw_qrencode(data, args, path):
    subprocess.run(["qrencode", "-s", "3", "-m", "4", *args, "-o", path], input=data, check=True)
    return grey(path)


def draw_dmtx(text, args, path):
    subprocess.run(["dmtxwrite", "-m", "12", *args, "-o", path], input=text.encode(), check=True)
    return grey(path)


def draw_ours(encode_type, text, x, path):
    import vexlor.barcode as barcode  # the build's module (scripts/devenv.sh puts it on the path)
    gen = barcode.generation
    g = gen.BarcodeGenerator(getattr(gen.EncodeTypes, encode_type), text)
    if x is not None:
        g.parameters.barcode.x_dimension.pixels = x
    g.save(path, gen.BarCodeImageFormat.PNG)
    picture = grey(path)
    return with_margin(picture, 12)


def with_margin(picture, margin):
    ground = Image.new("L", (picture.width + 2 * margin, picture.height + 2 * margin), 255)
    ground.paste(picture, (margin, margin))
    return ground


def draw_all():
    """{family: [(picture, expected symbols)]} for every symbol of FAMILIES."""
    drawn = {}
    with tempfile.TemporaryDirectory() as folder:
        jobs = [(f"{family}{i}", entry[1]) for family, entries in FAMILIES.items()
                for i, entry in enumerate(entries) if entry[0] == "bwip"]
        from_bwip = draw_bwip(jobs, folder)
        for family, entries in FAMILIES.items():
            drawn[family] = []
            for i, (source, how, expected) in enumerate(entries):
                path = os.path.join(folder, f"{family}{i}.png")
                if source == "bwip":
                    picture = from_bwip[f"{family}{i}"]
                elif source == "qrencode":
                    picture = draw_qrencode(how[0], how[1], path)
                elif source == "dmtx":
                    picture = draw_dmtx(how[0], how[1], path)
                else:
                    picture = draw_ours(*how, path)
                drawn[family].append((source, picture, expected))
    return drawn


# ---- degradations ---------------------------------------------------------------


def turned(picture, rnd):
    angle = rnd.choice([rnd.uniform(3, 40), rnd.uniform(50, 130), rnd.uniform(140, 220), rnd.uniform(230, 357)])
    return picture.rotate(angle, resample=Image.BICUBIC, expand=True, fillcolor=255), f"turned {angle:.1f} degrees"


def resampled(picture, rnd):
    factor = rnd.choice([0.6, 0.7, 0.8, 0.9, 1.1, 1.25, 1.4, 1.65]) + rnd.uniform(-0.03, 0.03)
    size = (max(1, round(picture.width * factor)), max(1, round(picture.height * factor)))
    return picture.resize(size, Image.BILINEAR), f"resampled by {factor:.3f} (bilinear)"


def blurred(picture, rnd):
    radius = rnd.uniform(0.7, 1.5)
    return picture.filter(ImageFilter.GaussianBlur(radius)), f"Gaussian blur of radius {radius:.2f}"


def noisy(picture, rnd):
    sigma = rnd.uniform(18, 40)
    out = Image.new("L", picture.size)
    out.putdata([max(0, min(255, round(p + rnd.gauss(0, sigma)))) for p in picture.getdata()])
    return out, f"Gaussian noise of sigma {sigma:.1f}"


def jpeg(picture, rnd):
    quality = rnd.randint(12, 40)
    softened = picture.filter(ImageFilter.GaussianBlur(0.5)) if rnd.random() < 0.5 else picture
    return softened, f"JPEG of quality {quality}", quality


def low_contrast(picture, rnd):
    ink, paper = rnd.choice([(0, rnd.randint(55, 80)), (rnd.randint(90, 120), rnd.randint(170, 200)),
                             (rnd.randint(150, 175), rnd.randint(215, 240))])
    return picture.point(lambda v: ink + (paper - ink) * v // 255), f"ink {ink} on paper {paper}"


def perspective(picture, rnd):
    picture = with_margin(picture, max(8, picture.width // 8))
    w, h = picture.size
    d = 0.12
    corners = [(rnd.uniform(0, d) * w, rnd.uniform(0, d) * h), (w - rnd.uniform(0, d) * w, rnd.uniform(0, d) * h),
               (w - rnd.uniform(0, d) * w, h - rnd.uniform(0, d) * h), (rnd.uniform(0, d) * w, h - rnd.uniform(0, d) * h)]
    # The picture's corners go to the chosen points: the transform maps output to input, so solve for it.
    coeffs = perspective_coefficients(corners, [(0, 0), (w, 0), (w, h), (0, h)])
    out = picture.transform((w, h), Image.PERSPECTIVE, coeffs, Image.BICUBIC, fillcolor=255)
    return out, "in perspective, corners moved by up to 12 %"


def perspective_coefficients(source, target):
    """Pillow's eight coefficients mapping points of the output (source) to the input (target)."""
    rows, values = [], []
    for (x, y), (u, v) in zip(source, target):
        rows.append([x, y, 1, 0, 0, 0, -u * x, -u * y])
        rows.append([0, 0, 0, x, y, 1, -v * x, -v * y])
        values += [u, v]
    return solve(rows, values)


def solve(matrix, values):
    n = len(values)
    a = [row[:] + [v] for row, v in zip(matrix, values)]
    for col in range(n):
        pivot = max(range(col, n), key=lambda r: abs(a[r][col]))
        a[col], a[pivot] = a[pivot], a[col]
        for r in range(n):
            if r != col:
                f = a[r][col] / a[col][col]
                a[r] = [x - f * y for x, y in zip(a[r], a[col])]
    return [a[i][n] / a[i][i] for i in range(n)]


def several(pictures, rnd):
    """Two to four symbols on a page, apart, one maybe turned a quarter."""
    placed = []
    for picture in pictures:
        if rnd.random() < 0.3:
            picture = picture.rotate(90, expand=True, fillcolor=255)
        placed.append(picture)
    gap = 30
    width = sum(p.width for p in placed[:2]) + 3 * gap
    rows = [placed[:2], placed[2:]]
    height = sum(max((p.height for p in row), default=0) for row in rows) + 3 * gap
    page = Image.new("L", (width, height), 255)
    y = gap
    for row in rows:
        x = gap
        for p in row:
            page.paste(p, (x, y))
            x += p.width + gap
        y += max((p.height for p in row), default=0) + gap
    return page, f"{len(pictures)} symbols on a page"


def small_on_page(picture, rnd):
    width, height = 1200, 900
    top, bottom = rnd.randint(215, 255), rnd.randint(200, 250)
    page = Image.linear_gradient("L").resize((width, height)).point(lambda v: top + (bottom - top) * v // 255)
    x, y = rnd.randint(0, width - picture.width), rnd.randint(0, height - picture.height)
    box = (x, y, x + picture.width, y + picture.height)
    page.paste(ImageChops.darker(page.crop(box), picture), box)
    return page, f"at ({x}, {y}) on a {width}x{height} page"


# ---- pictures of no barcode -----------------------------------------------------


def none_text(rnd, i):
    page = Image.new("L", (rnd.randint(500, 800), rnd.randint(200, 400)), 255)
    draw = ImageDraw.Draw(page)
    words = ("Il1| lllll IIIII 11111 |||| barcode 0123456789 mmm nnn MMMM WWWW ::: --- === ### "
             "the quick brown fox jumps over the lazy dog CODE 128 EAN 4006381333931 QR").split()
    y = 10
    while y < page.height - 30:
        size = rnd.randint(10, 36)
        font = ImageFont.truetype(rnd.choice([FONT, FONT_MONO]), size)
        line = " ".join(rnd.choice(words) for _ in range(rnd.randint(3, 9)))
        draw.text((10, y), line, fill=rnd.randint(0, 60), font=font)
        y += size + rnd.randint(4, 16)
    return page, "rendered text"


def none_scene(rnd, i):
    size = (rnd.randint(400, 640), rnd.randint(300, 480))
    page = Image.linear_gradient("L").resize(size).rotate(rnd.uniform(0, 360), fillcolor=128)
    draw = ImageDraw.Draw(page)
    for _ in range(rnd.randint(15, 40)):
        x, y = rnd.randint(0, size[0]), rnd.randint(0, size[1])
        w, h = rnd.randint(5, 160), rnd.randint(5, 160)
        shape = rnd.choice(["rectangle", "ellipse", "line", "polygon"])
        fill = rnd.randint(0, 255)
        if shape == "rectangle":
            draw.rectangle([x, y, x + w, y + h], fill=fill)
        elif shape == "ellipse":
            draw.ellipse([x, y, x + w, y + h], fill=fill)
        elif shape == "line":
            draw.line([x, y, x + w, y + h], fill=fill, width=rnd.randint(1, 6))
        else:
            draw.polygon([(x + rnd.randint(-60, 60), y + rnd.randint(-60, 60)) for _ in range(5)], fill=fill)
    page = page.filter(ImageFilter.GaussianBlur(rnd.uniform(0.6, 2.0)))
    return page, "a photo-like scene of shapes"


def none_comb(rnd, i):
    """A row of equal bars: the Mailmark reader once took 66 and 78 of them for a symbol."""
    count = [66, 78, 20, 40, 100, 12, 52, 65][i % 8]
    pitch = rnd.randint(3, 8)
    bar = rnd.randint(1, pitch - 1)
    height = rnd.randint(30, 120)
    page = Image.new("L", (40 + pitch * count, height + 40), 255)
    draw = ImageDraw.Draw(page)
    for k in range(count):
        draw.rectangle([20 + pitch * k, 20, 20 + pitch * k + bar - 1, 20 + height - 1], fill=0)
    return page, f"{count} equal bars, {bar} of {pitch} px"


def none_grid(rnd, i):
    size = rnd.randint(200, 400)
    page = Image.new("L", (size, size), 255)
    draw = ImageDraw.Draw(page)
    step = rnd.randint(4, 20)
    kind = ["lines", "dots", "lines"][i % 3]
    for a in range(step, size - step, step):
        if kind == "lines":
            draw.line([(a, 0), (a, size)], fill=0, width=1)
            draw.line([(0, a), (size, a)], fill=0, width=1)
        else:
            for b in range(step, size - step, step):
                draw.ellipse([a - 1, b - 1, a + 1, b + 1], fill=0)
    if i % 2:
        page = page.rotate(rnd.uniform(5, 40), expand=True, fillcolor=255)
    return page, f"a grid of {kind} {step} px apart"


def none_checkerboard(rnd, i):
    cell = rnd.randint(2, 12)
    cells = rnd.randint(8, 30)
    page = Image.new("L", (cell * cells + 40, cell * cells + 40), 255)
    draw = ImageDraw.Draw(page)
    for r in range(cells):
        for c in range(cells):
            if (r + c) % 2 == 0:
                draw.rectangle([20 + c * cell, 20 + r * cell, 20 + (c + 1) * cell - 1, 20 + (r + 1) * cell - 1], fill=0)
    if i % 3 == 2:
        page = page.rotate(rnd.uniform(5, 40), expand=True, fillcolor=255)
    return page, f"a checkerboard of {cells}x{cells} cells of {cell} px"


NONE = {"text": none_text, "scenes": none_scene, "combs": none_comb, "grids": none_grid,
        "checkerboards": none_checkerboard}
NONE_COUNT = {"text": 6, "scenes": 8, "combs": 8, "grids": 6, "checkerboards": 6}


# ---- writing ----------------------------------------------------------------------


def seeded(name):
    return random.Random(zlib.crc32(name.encode()))


def write(folder, name, picture, symbols, note, source, quality=None):
    os.makedirs(folder, exist_ok=True)
    if quality is None:
        picture.save(os.path.join(folder, name + ".png"), optimize=True)
    else:
        picture.save(os.path.join(folder, name + ".jpg"), quality=quality)
    with open(os.path.join(folder, name + ".json"), "w", encoding="utf-8") as f:
        json.dump({"symbols": symbols, "source": source, "picture": note}, f, ensure_ascii=False, indent=1)
        f.write("\n")


SINGLE = {"turned": turned, "resampled": resampled, "blurred": blurred, "noisy": noisy, "jpeg": jpeg,
          "low-contrast": low_contrast, "perspective": perspective}


def main():
    shutil.rmtree(os.path.join(CORPUS, "symbols"), ignore_errors=True)
    shutil.rmtree(os.path.join(CORPUS, "none"), ignore_errors=True)
    drawn = draw_all()
    for family, symbols in drawn.items():
        for degradation in DEGRADATIONS:
            folder = os.path.join(CORPUS, "symbols", family, degradation)
            if degradation == "plain":
                for i, (source, picture, expected) in enumerate(symbols):
                    write(folder, f"{i:02d}", picture, expected, "as drawn", source)
                continue
            start = DEGRADATIONS.index(degradation) * 3  # each folder its own turn of the family's symbols
            chosen = [(start + k) % len(symbols) for k in range(min(PER_FOLDER, len(symbols)))]
            if degradation == "several":
                for page in range(2):
                    rnd = seeded(f"{family}/{degradation}/{page}")
                    picks = rnd.sample(range(len(symbols)), min(len(symbols), rnd.choice([2, 3, 4])))
                    picture, note = several([symbols[k][1] for k in picks], rnd)
                    write(folder, f"{page:02d}", picture, [e for k in picks for e in symbols[k][2]], note,
                          "+".join(symbols[k][0] for k in picks))
                continue
            for k in chosen:
                source, picture, expected = symbols[k]
                name = f"{k:02d}"
                rnd = seeded(f"{family}/{degradation}/{name}")
                if degradation == "small-on-page":
                    picture, note = small_on_page(picture, rnd)
                    write(folder, name, picture, expected, note, source)
                    continue
                made = SINGLE[degradation](picture, rnd)
                write(folder, name, made[0], expected, made[1], source, quality=made[2] if len(made) > 2 else None)
    for kind, draw in NONE.items():
        folder = os.path.join(CORPUS, "none", kind)
        for i in range(NONE_COUNT[kind]):
            picture, note = draw(seeded(f"none/{kind}/{i}"), i)
            write(folder, f"{i:02d}", picture, [], note, "drawn with Pillow")


if __name__ == "__main__":
    sys.exit(main())
