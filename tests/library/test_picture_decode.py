"""The bytes of a picture reach the decoder by every path (a file name, a
seekable or unseekable stream, one that hands out a few bytes a call, one that
lies about its length) and decode alike; colours turn grey over white paper."""
import io

import pytest
from PIL import Image

import vexlor.barcode as barcode

Reader = barcode.barcoderecognition.BarCodeReader
DT = barcode.barcoderecognition.DecodeType
TEXT = "picture decode 0042"


class Trickle(io.RawIOBase):
    """An unseekable stream that hands out at most `most` bytes a call."""

    def __init__(self, data, most):
        self._data, self._at, self._most = data, 0, most

    def readable(self):
        return True

    def readinto(self, buffer):
        n = min(len(buffer), self._most, len(self._data) - self._at)
        memoryview(buffer)[:n] = self._data[self._at:self._at + n]
        self._at += n
        return n


class Understated(io.BytesIO):
    """A seekable stream that tells a length shorter than it holds."""

    def seek(self, offset, whence=0):
        position = super().seek(offset, whence)
        return min(position, 100) if whence == 2 else position


@pytest.fixture(scope="module")
def qr():
    with barcode.generation.BarcodeGenerator(barcode.generation.EncodeTypes.QR, TEXT) as generator:
        out = io.BytesIO()
        generator.save(out, barcode.generation.BarCodeImageFormat.PNG)
    grey = Image.open(io.BytesIO(out.getvalue())).convert("L")
    return grey.resize((grey.width * 3, grey.height * 3), Image.NEAREST)


def tinted(grey):
    """Dark blue ink on pale yellow, the ink half see-through."""
    ink = grey.point(lambda v: 255 - v)
    picture = Image.merge("RGB", (grey.point(lambda v: 40 + v * 215 // 255), grey.point(lambda v: 30 + v * 210 // 255),
                                  grey.point(lambda v: 120 + v * 60 // 255)))
    picture = picture.convert("RGBA")
    picture.putalpha(ink.point(lambda v: 255 if v < 128 else 0))
    return picture


def encoded(picture, fmt, **options):
    out = io.BytesIO()
    picture.save(out, fmt, **options)
    return out.getvalue()


PICTURES = {
    "grey PNG": lambda g: encoded(g, "PNG"),
    "grey PNG, stored uncompressed (over 64 KiB)": lambda g: encoded(g.resize((g.width * 2, g.height * 2)), "PNG",
                                                                      compress_level=0),
    "palette PNG": lambda g: encoded(g.convert("P"), "PNG"),
    "colour PNG with alpha": lambda g: encoded(tinted(g), "PNG"),
    "colour PNG with alpha, uncompressed": lambda g: encoded(tinted(g), "PNG", compress_level=0),
    "colour JPEG": lambda g: encoded(tinted(g).convert("RGB"), "JPEG", quality=85),
    "progressive colour JPEG": lambda g: encoded(tinted(g).convert("RGB"), "JPEG", quality=85, progressive=True),
    "progressive grey JPEG": lambda g: encoded(g, "JPEG", quality=85, progressive=True),
    "colour BMP, its rows bottom up": lambda g: encoded(tinted(g), "BMP"),
    "GIF": lambda g: encoded(tinted(g).convert("RGB").convert("P"), "GIF"),
}
SOURCES = {
    "file name": lambda data, path: str(path),
    "BytesIO": lambda data, path: io.BytesIO(data),
    "unseekable, 1000 bytes a call": lambda data, path: Trickle(data, 1000),
    "seekable, telling too short a length": lambda data, path: Understated(data),
    "open file": lambda data, path: open(path, "rb"),
}


@pytest.fixture(scope="module")
def pictures(qr):
    """Each picture's bytes, encoded once: Pillow's colour conversions grow a debug interpreter's
    reference count by themselves, which the reference count check would blame on the read."""
    return {name: encode(qr) for name, encode in PICTURES.items()}


@pytest.mark.parametrize("source", SOURCES)
@pytest.mark.parametrize("picture", PICTURES)
def test_every_path_reads_the_picture(tmp_path, pictures, picture, source):
    data = pictures[picture]
    path = tmp_path / "picture"
    path.write_bytes(data)
    stream = SOURCES[source](data, path)
    try:
        with Reader(stream, DT.QR) as reader:
            assert [r.code_text for r in reader.read_bar_codes()] == [TEXT]
    finally:
        if hasattr(stream, "close"):
            stream.close()


@pytest.mark.parametrize("source", ["BytesIO", "unseekable, 1000 bytes a call"])
@pytest.mark.parametrize("picture", ["colour PNG with alpha, uncompressed", "colour JPEG", "progressive colour JPEG",
                                     "progressive grey JPEG", "colour BMP, its rows bottom up"])
@pytest.mark.parametrize("kept", [0.5, 0.95])
def test_a_cut_picture_is_refused_by_every_path(pictures, source, picture, kept):
    data = pictures[picture]
    data = data[:int(len(data) * kept)]
    with pytest.raises(Exception, match="could not be decoded completely|not in a format"):
        with Reader(SOURCES[source](data, None)):
            pass
