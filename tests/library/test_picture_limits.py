"""A picture that never ends is refused past the byte limit having taken no
more memory than the limit: neither resident nor reserved. Each case runs in
a new interpreter, whose peaks are the read's alone."""
import json
import os
import pathlib
import subprocess
import sys
import textwrap

import pytest

from conftest import PYTHON_DIR

HERE = pathlib.Path(__file__).resolve().parent
BYTE_LIMIT = 272 << 20

# The runtime's own growth during a read (a thread's stack, the Python stream's buffer).
MARGIN = 48 << 20

CHILD = """
import io, json, re, sys
sys.path.insert(0, {here!r})
import hostile_pictures
import vexlor.barcode as barcode
from hostile_pictures import PNG_HEADER, Endless
Reader = barcode.barcoderecognition.BarCodeReader

def status():
    text = open("/proc/self/status").read()
    return {{k: int(re.search(k + r":\\s+(\\d+) kB", text).group(1)) << 10 for k in ("VmPeak", "VmHWM", "VmRSS")}}

# The runtime started and a read done: what the read below adds is its own.
with Reader(io.BytesIO(hostile_pictures.gif_canvas(64, 64, ink=False))) as reader:
    reader.read_bar_codes()
try:
    with open("/proc/self/clear_refs", "w") as f:
        f.write("5")  # the resident peak starts again from what is resident now
except OSError:
    pass
before = status()
try:
    Reader({source})
    message = None
except RuntimeError as e:
    message = str(e)
after = status()
print(json.dumps({{"message": message, "resident": after["VmHWM"] - max(before["VmHWM"], before["VmRSS"]),
                   "reserved": after["VmPeak"] - before["VmPeak"]}}))
"""


@pytest.mark.parametrize("source", [
    "Endless(PNG_HEADER)",
    "Endless(PNG_HEADER, length=100)",  # what it tells of its length is no limit
], ids=["unseekable", "seekable telling a short length"])
def test_an_endless_stream_is_refused_within_the_byte_limit_of_memory(source):
    code = textwrap.dedent(CHILD.format(here=str(HERE), source=source))
    done = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True, timeout=600,
                          cwd=str(PYTHON_DIR), env=dict(os.environ))
    assert done.returncode == 0, done.stderr[-2000:]
    outcome = json.loads(done.stdout.splitlines()[-1])
    assert outcome["message"] == ("Proxy error(System.ArgumentException): the image stream is too large to read: "
                                  f"more than the {BYTE_LIMIT} bytes a picture may have")
    # The bytes gathered up to the limit are resident; room for twice them was once reserved.
    assert outcome["resident"] < BYTE_LIMIT + MARGIN, outcome
    assert outcome["reserved"] < BYTE_LIMIT + MARGIN, outcome
