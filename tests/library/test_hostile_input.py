"""Hostile input to the reader: every read ends with a result or a clean
exception, never a crash. Reads that could abort the interpreter run in a
child process, one for a whole table of cases."""
import io
import json
import os
import pathlib
import re
import subprocess
import sys
import textwrap

import pytest

import hostile_pictures
from hostile_pictures import PNG_HEADER, Endless
import vexlor.barcode as barcode
from conftest import PYTHON_DIR, failure

HERE = pathlib.Path(__file__).resolve().parent
Reader = barcode.barcoderecognition.BarCodeReader
BYTE_LIMIT = 272 << 20

CHILD = """
import io, json, os, sys, tempfile
sys.path.insert(0, {here!r})
import hostile_pictures
import vexlor.barcode as barcode
import vexlor.morvane as morvane
Reader = barcode.barcoderecognition.BarCodeReader

def outcome(source, timeout):
    try:
        with Reader(source) as reader:
            reader.timeout = timeout
            result = {{"found": [r.code_text for r in reader.read_bar_codes()]}}
    except Exception as e:
        result = {{"refused": type(e).__name__, "message": str(e)}}
    return result

def report(name, source, timeout=0):
    print(json.dumps([name, outcome(source, timeout)]), flush=True)

folder = tempfile.mkdtemp()
def as_file(data):
    path = os.path.join(folder, "picture")
    with open(path, "wb") as f:
        f.write(data)
    return path
"""


def run_child(cases):
    """Runs the cases' code after CHILD in a new interpreter: {name: outcome}.
    A crash fails with what the child wrote, naming the last case that ended."""
    code = textwrap.dedent(CHILD.format(here=str(HERE))) + textwrap.dedent(cases)
    done = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True, timeout=600,
                          cwd=str(PYTHON_DIR), env=dict(os.environ))
    outcomes = dict(json.loads(line) for line in done.stdout.splitlines())
    assert done.returncode == 0, f"after {list(outcomes)[-1:]}: {done.stderr[-2000:]}"
    return outcomes


def test_a_header_pointing_gigabytes_ahead_is_refused_through_every_way_in():
    outcomes = run_child("""
        data = hostile_pictures.bmp_pixels_far_ahead()
        report("file", as_file(data))
        report("io.BytesIO", io.BytesIO(data))
        report("BytesAsStream", morvane.BytesAsStream(data))
    """)
    assert set(outcomes) == {"file", "io.BytesIO", "BytesAsStream"}
    for outcome in outcomes.values():
        assert outcome["refused"] == "RuntimeError"
        assert "could not be decoded" in outcome["message"]


CLEAN = r"Proxy error\(System\.(ArgumentException|IO\.InvalidDataException|TimeoutException)\): the (image|read) "
SMALL_HOSTILE = ["BMP pixels 4 GB ahead", "PNG claiming 100000x100000", "JPEG of 300 bytes claiming 8000x8000"]


@pytest.fixture(scope="module")
def corpus_outcomes():
    """The mutation corpus and the small hostile pictures, each read once from memory in one child."""
    return run_child(f"""
        for (fmt, number), data in hostile_pictures.corpus().items():
            report(f"{{fmt}} {{number}}", io.BytesIO(data), timeout=1000)
        for name in {SMALL_HOSTILE!r}:
            report(name, io.BytesIO(hostile_pictures.HOSTILE[name]()), timeout=1000)
    """)


@pytest.mark.parametrize("name", [f"{fmt} {number}" for fmt, number in hostile_pictures.corpus()] + SMALL_HOSTILE)
def test_every_mutated_picture_ends_with_a_result_or_a_clean_exception(corpus_outcomes, name):
    outcome = corpus_outcomes[name]
    if "found" in outcome:
        assert outcome["found"] in ([], ["hostile"])
    else:
        # A picture the decoder cannot take, said so: never a fault of the reader's own.
        assert outcome["refused"] == "RuntimeError" and re.match(CLEAN, outcome["message"]), outcome


# ---- unbounded input: the header is judged first, and no source gives more than the byte limit


def refusal(source):
    return failure(lambda: Reader(source))


@pytest.mark.parametrize("source, message", [
    (lambda: "/dev/zero", "not in a format that can be read"),
    (lambda: Endless(), "not in a format that can be read"),
    (lambda: Endless(PNG_HEADER, length=1 << 62), f"too large to read: {1 << 62} bytes, at most {BYTE_LIMIT}"),
    (lambda: Endless(hostile_pictures.png_claiming(100000, 100000)),
     "too large to read: 100000x100000 pixels, at most 67108864 pixels"),
], ids=["device file", "endless stream", "stream telling a huge length", "header claiming 10 gigapixels"])
def test_a_hostile_source_is_refused_on_its_first_bytes(source, message):
    stream = source()
    assert message in refusal(stream)
    if isinstance(stream, Endless):
        assert stream.position <= 64 << 10


def test_a_picture_that_never_ends_is_refused_past_the_byte_limit():
    stream = Endless(PNG_HEADER, length=100)  # what it tells of its length is no limit
    assert f"more than the {BYTE_LIMIT} bytes a picture may have" in refusal(stream)
    assert BYTE_LIMIT < stream.position <= BYTE_LIMIT + (1 << 20)


def test_a_file_past_the_byte_limit_is_refused_before_it_is_read(tmp_path):
    path = tmp_path / "sparse.png"
    with open(path, "wb") as f:
        f.write(PNG_HEADER)
        f.truncate(BYTE_LIMIT + 1)
    assert f"too large to read: {BYTE_LIMIT + 1} bytes" in refusal(str(path))



# ---- unbounded work: the timeout holds within the passes of a large picture


def test_the_timeout_ends_a_read_within_the_passes_of_a_large_picture():
    # A 35-byte GIF of 64 megapixels with one black pixel: each pass over it takes seconds, and the
    # whole read with these settings minutes. How soon after its timeout a read ends is a figure of
    # bench/bench_timeout.py; that no pass starts after it, the .NET unit tests count.
    with Reader(io.BytesIO(hostile_pictures.gif_canvas(8000, 8000))) as reader:
        reader.quality_settings = barcode.barcoderecognition.QualitySettings.max_quality
        for timeout in (100, 500):
            reader.timeout = timeout
            with pytest.raises(RuntimeError, match=f"TimeoutException.*after its timeout of {timeout} ms"):
                reader.read_bar_codes()
        # The worker of a read given up stops: the reader reads on.
        reader.timeout = 0
        reader.set_bar_code_image(io.BytesIO(hostile_pictures.gif_canvas(64, 64, ink=False)))
        assert list(reader.read_bar_codes()) == []


def test_a_blank_picture_holds_nothing():
    # 35 bytes for 16 megapixels. That it is read in one look, not in every pass of every decoder
    # (seconds each), is a figure of bench/bench_hostile.py (the blank canvas), not a bound here.
    with Reader(io.BytesIO(hostile_pictures.gif_canvas(4096, 4096, ink=False))) as reader:
        assert list(reader.read_bar_codes()) == []


# ---- XML import: bounded, and every value checked with its element named


GEN = barcode.generation


def reader_xml(inner):
    return b"<BarCodeReader>" + inner + b"</BarCodeReader>"


def generator_xml(parameters):
    return b'<BarcodeGenerator Type="QR" CodeText="x"><Parameters>' + parameters + b"</Parameters></BarcodeGenerator>"


@pytest.mark.parametrize("importer, where", [(Reader, reader_xml), (GEN.BarcodeGenerator, generator_xml)],
                         ids=["reader", "generator"])
def test_deeply_nested_settings_are_refused_at_once(importer, where):
    nested = 100000
    with pytest.raises(RuntimeError, match="InvalidDataException.*the settings nest deeper than 64 elements"):
        importer.import_from_xml(io.BytesIO(where(b"<a>" * nested + b"</a>" * nested)))


QS = b"<QualitySettings>%s</QualitySettings>"


@pytest.mark.parametrize("importer, xml, message", [
    (Reader, reader_xml(b"<BarcodeSettings><AustraliaPost><CustomerInformationDecoder><x/></CustomerInformationDecoder>"
                        b"</AustraliaPost></BarcodeSettings>"),
     "AustraliaPostSettings has no setting <CustomerInformationDecoder>"),
    (Reader, reader_xml(QS % b"<MinimalXDimension>NaN</MinimalXDimension>"),
     "<BarCodeReader><QualitySettings><MinimalXDimension> cannot be 'NaN': "
     "the minimal x-dimension must be a finite number not below 0"),
    (Reader, reader_xml(QS % b"<MinimalXDimension>-1e30</MinimalXDimension>"),
     "<MinimalXDimension> cannot be '-1e30': the minimal x-dimension must be a finite number not below 0"),
    (Reader, reader_xml(QS % b"<InverseImage>999</InverseImage>"),
     "<InverseImage> cannot be '999': InverseImageMode has no such value: it has Auto, Disabled, Enabled"),
    (Reader, reader_xml(QS % b"<AllowIncorrectBarcodes>maybe</AllowIncorrectBarcodes>"),
     "<AllowIncorrectBarcodes> cannot be 'maybe'"),
    (Reader, reader_xml(b"<Timeout>99999999999</Timeout>"), "<BarCodeReader><Timeout> cannot be '99999999999'"),
    (Reader, reader_xml(b"<Timeout>-5</Timeout>"), "<Timeout> cannot be '-5': the timeout cannot be negative"),
    (GEN.BarcodeGenerator, generator_xml(b"<Resolution>0</Resolution>"),
     "<BarcodeGenerator><Parameters><Resolution> cannot be '0': the resolution must be a positive finite number"),
    (GEN.BarcodeGenerator, generator_xml(b"<Barcode><XDimension>-1</XDimension></Barcode>"),
     "<Barcode><XDimension> cannot be '-1': a length cannot be negative"),
    (GEN.BarcodeGenerator, generator_xml(b"<AutoSizeMode>7</AutoSizeMode>"), "<AutoSizeMode> cannot be '7'"),
], ids=["unknown element under the decoder", "NaN", "-1e30", "undefined enumeration value", "bool", "int32 overflow",
        "negative timeout", "resolution 0", "negative length", "generator enumeration"])
def test_a_value_the_setting_refuses_is_refused_naming_its_element(importer, xml, message):
    with pytest.raises(RuntimeError) as refused:
        importer.import_from_xml(io.BytesIO(xml))
    assert "InvalidDataException" in str(refused.value) and message in str(refused.value)


# ---- lent buffers: what a file object keeps of them reaches no .NET memory


class Keeping(io.BytesIO):
    """A file object that keeps a memoryview of every buffer it is lent."""

    def __init__(self, data=b""):
        super().__init__(data)
        self.kept = []

    def readinto(self, buffer):
        self.kept.append(memoryview(buffer))
        return super().readinto(buffer)

    def write(self, buffer):
        self.kept.append(memoryview(buffer))
        return super().write(buffer)


def test_a_view_kept_of_a_lent_buffer_writes_only_python_memory():
    out = Keeping()
    with GEN.BarcodeGenerator(GEN.EncodeTypes.QR, "kept views") as generator:
        generator.save(out, GEN.BarCodeImageFormat.PNG)
    assert out.kept and all(view.readonly for view in out.kept)  # lent to write: to be read only
    source = Keeping(out.getvalue())
    reader = Reader(source)
    assert source.kept
    for view in out.kept + source.kept:
        # Each was a view of a Python object holding its own copy, revoked when its call ended.
        assert type(view.obj).__name__ == "_ShlBufferView" and len(view.obj) == 0
    for view in source.kept:
        view[:] = b"\xff" * len(view)  # a late write into what was lent to readinto
    with reader:
        assert [r.code_text for r in reader.read_bar_codes()] == ["kept views"]
