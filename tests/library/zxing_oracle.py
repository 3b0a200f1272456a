"""zxing-cpp, a decoder nobody here wrote, as the tests' oracle, reading each
picture once.

Its Python module is a release build: under a debug interpreter each read
moves the interpreter's total reference count by a few references that
nothing holds (its reference counting does not keep that total), which the
reference count check (tests/refcount_check.py) would take for a leak. The
answer for the same picture bytes is kept, so the check's reruns read none."""
import collections
import functools
import io
import os
import pathlib

import zxingcpp
from PIL import Image

Found = collections.namedtuple("Found", "text format")


@functools.lru_cache(maxsize=None)
def _read(picture):
    with Image.open(io.BytesIO(picture)) as image:
        found = zxingcpp.read_barcode(image.convert("L"))
    return Found(found.text, found.format.name) if found else None


def zxing_read(picture):
    """What zxing-cpp finds in the picture (bytes, a file name or a binary
    stream, read from where it stands): Found(text, format name), or None."""
    if isinstance(picture, (str, os.PathLike)):
        picture = pathlib.Path(picture).read_bytes()
    elif not isinstance(picture, (bytes, bytearray)):
        picture = picture.read()
    return _read(bytes(picture))
