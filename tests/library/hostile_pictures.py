"""Hostile pictures, built in memory with Pillow: small files that claim
huge sizes or lie in their headers, and a short corpus of mutated pictures
in each format the reader meets. Shared by the tests and the benchmark."""
import io
import random
import struct
import zlib

from PIL import Image, ImageDraw


def encoded(picture, fmt, **options):
    out = io.BytesIO()
    picture.save(out, fmt, **options)
    return out.getvalue()


def bmp_pixels_far_ahead():
    """An 8x8 BMP whose pixel data offset lies 4 GB past its header."""
    data = bytearray(encoded(Image.new("L", (8, 8), 255), "BMP"))
    data[10:14] = b"\xff\xff\xff\xff"
    return bytes(data)


def png_chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))


def png_claiming(width, height):
    """A grey PNG whose header claims the size and whose data holds almost nothing."""
    header = struct.pack(">IIBBBBB", width, height, 8, 0, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", header) + png_chunk(b"IDAT", zlib.compress(b""))
            + png_chunk(b"IEND", b""))


def stripes_png(size=8192):
    """A size x size picture of vertical stripes: a few hundred kB of PNG,
    the largest picture the reader takes."""
    picture = Image.new("1", (size, size), 1)
    draw = ImageDraw.Draw(picture)
    for x in range(0, size, 16):
        draw.rectangle([x, 0, x + 7, size - 1], fill=0)
    return encoded(picture, "PNG", optimize=True)


def gif_canvas(width, height, ink=True):
    """A GIF whose canvas is width x height, drawn with a single black (or white) pixel."""
    screen = b"GIF89a" + struct.pack("<HHBBB", width, height, 0x80, 1, 0) + b"\x00\x00\x00\xff\xff\xff"
    pixel = b"\x44" if ink else b"\x4c"  # LZW: clear, colour 0 or 1, end
    image = b"," + struct.pack("<HHHHB", 0, 0, 1, 1, 0) + b"\x02\x02" + pixel + b"\x01\x00"
    return screen + image + b";"


def jpeg_claiming(width, height):
    """A small grey JPEG whose frame header claims width x height."""
    data = bytearray(encoded(Image.new("L", (16, 16), 128), "JPEG", quality=10))
    frame = data.index(b"\xff\xc0")
    data[frame + 5:frame + 9] = struct.pack(">HH", height, width)
    return bytes(data)


HOSTILE = {
    "BMP pixels 4 GB ahead": bmp_pixels_far_ahead,
    "PNG claiming 100000x100000": lambda: png_claiming(100000, 100000),
    "PNG stripes 8192x8192": stripes_png,
    "GIF canvas 8000x8000, one pixel inked": lambda: gif_canvas(8000, 8000),
    "GIF canvas 8000x8000, blank": lambda: gif_canvas(8000, 8000, ink=False),
    "JPEG of 300 bytes claiming 8000x8000": lambda: jpeg_claiming(8000, 8000),
}


def seed_pictures():
    """One small QR code in each format, drawn by zxing-cpp."""
    import zxingcpp
    modules = zxingcpp.write_barcode(zxingcpp.BarcodeFormat.QRCode, "hostile", 87, 87, quiet_zone=4)
    picture = Image.fromarray(modules).convert("RGB")
    return {
        "PNG": encoded(picture, "PNG"),
        "JPEG": encoded(picture, "JPEG", quality=75),
        "GIF": encoded(picture.convert("P"), "GIF"),
        "BMP": encoded(picture, "BMP"),
        "TIFF": encoded(picture, "TIFF", compression="tiff_lzw"),
        "WebP": encoded(picture, "WEBP", quality=80),
    }


def mutations(data, rng):
    """A dozen mutants of one picture: bytes flipped, bytes set to 0x00 or
    0xFF (in its header above all, where sizes and offsets live), runs
    repeated and cut short."""
    head = min(len(data), 64)
    out = []
    for _ in range(4):
        mutant = bytearray(data)
        for _ in range(rng.randint(1, 4)):
            mutant[rng.randrange(len(mutant))] ^= 1 << rng.randrange(8)
        out.append(bytes(mutant))
    for value in (0x00, 0xFF):
        for _ in range(2):
            mutant = bytearray(data)
            start = rng.randrange(8, head - 4)
            mutant[start:start + 4] = bytes([value]) * 4
            out.append(bytes(mutant))
    start = rng.randrange(len(data) // 2)
    out.append(data[:start] + data[start:] * 3)
    out.append(data[:rng.randrange(8, len(data))])
    out.append(data[:head] + bytes(rng.randrange(256) for _ in range(len(data) - head)))
    out.append(data[:len(data) // 2] + data[len(data) // 2:][::-1])
    return out


def corpus(seed=23):
    """{(format, number): bytes}: the same mutants on every run."""
    rng = random.Random(seed)
    return {(fmt, i): mutant for fmt, data in seed_pictures().items()
            for i, mutant in enumerate(mutations(data, rng))}


# A PNG header and no end chunk: the zeros that follow belong to it.
PNG_HEADER = png_claiming(100, 100)[:-12]
ZEROS = memoryview(bytes(1 << 20))


class Endless(io.RawIOBase):
    """`head`, then zeros without end; counts what was read. Seekable when
    given a length to tell (which need not be true)."""

    def __init__(self, head=b"", length=None):
        self.head, self.length, self.position = head, length, 0

    def readable(self):
        return True

    def seekable(self):
        return self.length is not None

    def tell(self):
        return self.position

    def seek(self, offset, whence=0):
        self.position = {0: offset, 1: self.position + offset, 2: (self.length or 0) + offset}[whence]
        return self.position

    def readinto(self, buffer):
        view = memoryview(buffer)
        part = self.head[self.position:self.position + len(view)]
        view[:len(part)] = part
        view[len(part):] = ZEROS[:len(view) - len(part)]
        self.position += len(view)
        return len(view)
