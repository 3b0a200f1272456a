"""Streams both ways: a .NET stream as the Python file object
`_StreamWrapper` (io.BytesIO as the oracle), the stream converter, and .NET
writing into and reading from Python binary file objects."""
import gc
import io
import sys

import pytest

import vexlor.morvane
from colprobe_support import colprobe, handles_balance, interop, make_stream, no_unraisable  # noqa: F401

pytestmark = no_unraisable

DATA = b"first line\nsecond\n\nlast without newline"
CLOSED = "I/O operation on closed stream"

# ---------------------------------------------------------------------------
# _StreamWrapper, with io.BytesIO as the oracle


def read_into(file, buffer, part=None):
    """readinto() into `buffer`, or a memoryview of its `part`: the count,
    then the whole buffer."""
    return file.readinto(buffer if part is None else memoryview(buffer)[part]), bytes(buffer)


READS = {
    "read": lambda f: f.read(),
    "read 0": lambda f: f.read(0),
    "read 5": lambda f: [f.read(5), f.read(5)],
    "read None": lambda f: f.read(None),
    "read -1": lambda f: f.read(-1),
    "readall": lambda f: f.readall() if hasattr(f, "readall") else f.read(),
    "readline": lambda f: [f.readline() for _ in range(5)],
    "readline limit": lambda f: [f.readline(4), f.readline(100), f.readline(0)],
    "readlines": lambda f: f.readlines(),
    "readlines 0": lambda f: f.readlines(0),
    "readlines 12": lambda f: f.readlines(12),
    "readlines 11": lambda f: f.readlines(11),
    "iteration": list,
    "readinto": lambda f: read_into(f, bytearray(15)),
    "readinto memoryview": lambda f: read_into(f, bytearray(100), slice(10, 20)),
    "seek tell": lambda f: [f.seek(7), f.tell(), f.read(4), f.seek(-3, 2), f.read(), f.seek(-5, 1), f.read(2)],
    "seek past end": lambda f: [f.seek(100), f.read(), f.tell()],
    "truncate": lambda f: [f.seek(5), f.truncate(), f.tell(), f.seek(0), f.read()],
    "truncate 3": lambda f: [f.truncate(3), f.tell(), f.read()],
    "truncate None": lambda f: [f.read(4), f.truncate(None), f.seek(0), f.read()],
    "write": lambda f: [f.write(b"NEW"), f.write(bytearray(b"!")), f.write(memoryview(b"..")), f.seek(0), f.read()],
    "write empty": lambda f: [f.write(b""), f.tell()],
    "writelines": lambda f: [f.writelines([b"a", b"bc"]), f.seek(0), f.read()],
    "capabilities": lambda f: [f.readable(), f.writable(), f.seekable(), f.isatty()],
}


@pytest.mark.parametrize("operation", READS.values(), ids=READS.keys())
def test_stream_wrapper_behaves_as_bytesio(operation):
    stream = make_stream(DATA)
    assert operation(stream) == operation(io.BytesIO(DATA))


def test_reading_a_large_stream_to_the_end():
    data = bytes(range(256)) * 40
    assert make_stream(data).read() == data
    assert make_stream(data).readline() == data[:data.index(b"\n") + 1]


def test_writes_reach_the_dotnet_stream():
    stream = make_stream(b"0123456789")
    stream.seek(2)
    stream.write(b"ab")
    assert colprobe.stream_contents(stream) == bytearray(b"01ab456789")


@pytest.mark.parametrize("operation, error, text", [
    (lambda f: f.seek(-1), ValueError, "negative seek value -1"),
    (lambda f: f.seek(0, 3), ValueError, "invalid whence (3, should be 0, 1 or 2)"),
    (lambda f: f.seek(0, -1), ValueError, "invalid whence (-1, should be 0, 1 or 2)"),
    (lambda f: f.write("text"), TypeError, "write argument must be bytes-like object, not 'str'"),
    (lambda f: f.write(None), TypeError, "write argument must be bytes-like object, not 'None'"),
    (lambda f: f.write(memoryview(b"abcd")[::2]), TypeError, "write argument must be contiguous buffer, not 'memoryview'"),
    (lambda f: f.writelines([b"a", 5]), TypeError, "write argument must be bytes-like object, not 'int'"),
    (lambda f: f.readinto(b"immutable"), TypeError,
     "readinto argument must be read-write bytes-like object, not 'bytes'"),
    (lambda f: f.readinto(memoryview(bytearray(4))[::2]), TypeError,
     "readinto argument must be read-write contiguous buffer, not 'memoryview'"),
    (lambda f: f.fileno(), ValueError, "fileno method is not supported"),
    (lambda f: f.read(1, 2), TypeError, "read() takes at most 1 argument (2 given)"),
    (lambda f: f.truncate(1, 2), TypeError, "truncate() takes at most 1 argument (2 given)"),
    (lambda f: f.readline(1, 2), TypeError, "readline() takes at most 1 argument (2 given)"),
    (lambda f: f.readlines(1, 2), TypeError, "readlines() takes at most 1 argument (2 given)"),
])
def test_stream_wrapper_failures(operation, error, text):
    with pytest.raises(error) as raised:
        operation(make_stream(DATA))
    assert str(raised.value) == text


CLOSED_TESTED = [
    lambda f: f.flush(), lambda f: f.readable(), lambda f: f.seekable(), lambda f: f.writable(),
    lambda f: f.tell(), lambda f: f.isatty(), lambda f: f.seek(0), lambda f: f.truncate(), lambda f: f.write(b""),
    lambda f: f.writelines([]), lambda f: f.readline(), lambda f: f.readlines(), lambda f: f.readinto(bytearray(1)),
    lambda f: f.read(), lambda f: f.readall(), iter,
]


@pytest.mark.parametrize("operation", CLOSED_TESTED)
def test_methods_refuse_a_closed_wrapper(operation):
    stream = make_stream(DATA)
    stream.close()
    with pytest.raises(ValueError, match=f"^{CLOSED}$"):
        operation(stream)


def test_close_closes_the_dotnet_stream_once():
    stream = make_stream(DATA)
    assert not stream.closed
    stream.close()
    assert stream.closed and colprobe.is_closed(stream)
    stream.close()
    with pytest.raises(ValueError, match="^fileno method is not supported$"):
        stream.fileno()
    # The offset check comes before the closed check.
    with pytest.raises(ValueError, match="^negative seek value -1$"):
        stream.seek(-1)


def test_with_disposes_and_closes_the_wrapper():
    stream = make_stream(DATA)
    with pytest.raises(KeyError):
        with stream as entered:
            assert entered is stream
            raise KeyError("inside")
    assert stream.closed and colprobe.is_closed(stream)
    assert stream.__exit__(None, None, None) is None


def test_dropping_a_wrapper_leaves_the_dotnet_stream_open():
    stream = make_stream(DATA)
    again = interop._StreamWrapper._cast_to(stream).value
    del stream
    gc.collect()
    assert not colprobe.is_closed(again) and again.read(5) == DATA[:5]


@pytest.mark.parametrize("operation", [lambda f: f.readline(), lambda f: f.readlines(), iter])
def test_line_reading_needs_a_seekable_stream(operation):
    with pytest.raises(TypeError) as raised:
        operation(make_stream(DATA, variant=1))
    assert str(raised.value) == ("the operation supported only for seekable inner streams. "
                                 "the inner stream is not seekable")
    assert make_stream(DATA, variant=1).read() == DATA


def test_failing_seekable_check_is_chained():
    with pytest.raises(TypeError) as raised:
        make_stream(DATA, variant=2).readline()
    assert str(raised.value) == ("the operation supported only for seekable inner streams. "
                                 "an exception was thrown during 'CanSeek' check")
    assert isinstance(raised.value.__cause__, RuntimeError)
    assert "CanSeek failed" in str(raised.value.__cause__)


# ---------------------------------------------------------------------------
# The stream converter


@pytest.fixture
def binary_file(tmp_path):
    path = tmp_path / "data.bin"
    path.write_bytes(DATA)
    return path


@pytest.mark.parametrize("open_file", [
    lambda path: io.BytesIO(),
    lambda path: open(path, "rb"),
    lambda path: open(path, "r+b"),
    lambda path: open(path, "rb", buffering=0),
    lambda path: vexlor.morvane.BytesAsStream(b""),
], ids=["BytesIO", "buffered reader", "buffered random", "raw file", "BytesAsStream"])
def test_binary_file_objects_are_lent_as_themselves(binary_file, open_file):
    with open_file(binary_file) as file:
        assert colprobe.convert("stream", file) == (2, file)


def test_stream_wrapper_converts_to_its_handle():
    kind, handle = colprobe.convert("stream", make_stream())
    assert kind == 0 and handle != 0


@pytest.mark.parametrize("value, type_name", [
    (5, "int"), (b"bytes", "bytes"), ([1], "list"),
])
def test_other_objects_are_refused(value, type_name):
    with pytest.raises(TypeError) as raised:
        colprobe.convert("stream", value)
    assert str(raised.value) == f"can't build Stream from '{type_name}'"


def test_text_files_are_refused(binary_file):
    with open(binary_file, "r") as text:
        with pytest.raises(TypeError) as raised:
            colprobe.convert("stream", text)
    assert str(raised.value) == "can't build Stream from '_io.TextIOWrapper'"


def test_missing_companion_is_no_stream_rather_than_an_import_error(monkeypatch):
    monkeypatch.setitem(sys.modules, "vexlor.morvane", None)
    with pytest.raises(TypeError, match="^can't build Stream from 'int'$"):
        colprobe.convert("stream", 5)
    file = io.BytesIO()
    assert colprobe.convert("stream", file) == (2, file)


def test_dotnet_objects_that_are_no_streams_are_refused():
    from colprobe_support import make
    with pytest.raises(TypeError, match="^can't build Stream from 'vexlor.barcode._tandro._interop._IListWrapper'$"):
        colprobe.convert("stream", make("List<int>", [1]))


# ---------------------------------------------------------------------------
# .NET writing into and reading from Python file objects


def file_objects(tmp_path):
    return {
        "BytesIO": lambda: io.BytesIO(),
        "buffered file": lambda: open(tmp_path / "out.bin", "w+b"),
        "raw file": lambda: open(tmp_path / "raw.bin", "w+b", buffering=0),
        "BytesAsStream": lambda: vexlor.morvane.BytesAsStream(b""),
    }


@pytest.fixture(params=["BytesIO", "buffered file", "raw file", "BytesAsStream"])
def python_file(request, tmp_path):
    with file_objects(tmp_path)[request.param]() as file:
        yield file


@pytest.mark.parametrize("chunk", [1, 7, 4096])
def test_dotnet_writes_into_a_python_file_and_reads_it_back(python_file, chunk):
    colprobe.write_to(python_file, DATA, chunk)
    assert colprobe.read_from(python_file, 0, chunk) == DATA
    python_file.seek(0)
    assert python_file.read() == DATA
    # The lent file is flushed, never closed.
    assert not python_file.closed


def test_a_dotnet_stream_is_used_as_itself_and_left_open():
    stream = make_stream()
    colprobe.write_to(stream, DATA, 5)
    assert colprobe.read_from(stream, 0, 5) == DATA
    assert not colprobe.is_closed(stream) and colprobe.stream_contents(stream) == DATA


def test_dotnet_writes_and_reads_byte_by_byte(python_file):
    colprobe.write_bytewise(python_file, DATA)
    assert colprobe.read_from(python_file, 0, 0) == DATA


def test_dotnet_sees_the_capabilities_length_and_position(python_file):
    python_file.write(DATA)
    python_file.seek(3)
    assert colprobe.describe(python_file) == f"True,True,True,{len(DATA)},3"
    assert python_file.tell() == 3


def test_dotnet_reads_a_read_only_file(binary_file):
    with open(binary_file, "rb") as file:
        assert colprobe.describe(file) == f"True,False,True,{len(DATA)},0"
        assert colprobe.read_from(file, 6, 3) == DATA[6:]


def test_dotnet_truncation_moves_a_position_beyond_the_end_back():
    file = io.BytesIO(DATA)
    file.seek(10)
    colprobe.truncate(file, 4)
    assert (file.getvalue(), file.tell()) == (DATA[:4], 4)


class ShortWriter(io.RawIOBase):
    """Takes at most three bytes per write."""

    def __init__(self):
        self.data = bytearray()

    def writable(self):
        return True

    def write(self, b):
        taken = bytes(memoryview(b)[:3])
        self.data += taken
        return len(taken)


def test_dotnet_loops_on_short_writes():
    writer = ShortWriter()
    colprobe.write_to(writer, DATA, 1000)
    assert writer.data == DATA


class StuckWriter(ShortWriter):
    def write(self, b):
        return None


def test_a_file_object_that_takes_nothing_fails_the_write():
    with pytest.raises(RuntimeError, match=r"^Proxy error\(System.IO.IOException\): the Python file object accepted no bytes$"):
        colprobe.write_to(StuckWriter(), DATA, 1000)


def test_failing_python_write_reaches_the_caller():
    class Failing(ShortWriter):
        def write(self, b):
            raise OSError("disk full")

    with pytest.raises(OSError, match="disk full"):
        colprobe.write_to(Failing(), DATA, 10)


@pytest.mark.parametrize("returned", [-1, 100, "3"])
def test_invalid_counts_of_a_file_object_are_errors(returned):
    class Lying(io.RawIOBase):
        def readable(self):
            return True

        def readinto(self, b):
            return returned

    with pytest.raises((OSError, TypeError)):
        colprobe.read_from(Lying(), -1, 10)


# ---------------------------------------------------------------------------
# The buffer view lent to write and readinto


class Keeper(io.RawIOBase):
    """Keeps the buffer views it is given, and memoryviews of them."""

    def __init__(self):
        self.views, self.memoryviews = [], []

    def readable(self):
        return True

    def writable(self):
        return True

    def write(self, b):
        self.views.append(b)
        self.memoryviews.append(memoryview(b))
        return len(b)

    def readinto(self, b):
        self.views.append(b)
        self.memoryviews.append(memoryview(b))
        if len(self.views) > 1:
            return 0
        memoryview(b)[:4] = b"kept"
        return 4


@pytest.mark.parametrize("drive, seen", [
    (lambda keeper: colprobe.write_to(keeper, b"written", 100), b"written"),
    (lambda keeper: colprobe.read_from(keeper, -1, 10), b"kept" + bytes(6)),
], ids=["write", "readinto"])
def test_a_kept_buffer_view_is_revoked_when_the_call_ends(drive, seen):
    keeper = Keeper()
    drive(keeper)
    view = keeper.views[0]
    assert type(view) is interop._ShlBufferView and len(view) == 0
    with pytest.raises(ValueError):
        memoryview(view)
    with pytest.raises(ValueError):
        bytes(view)
    # A memoryview taken during the call holds the view's own bytes, never
    # .NET memory: it stays safe to read, and to write where it is writable.
    kept = keeper.memoryviews[0]
    assert kept.tobytes() == seen
    if not kept.readonly:
        kept[:4] = b"late"


READS = {
    "len": len,
    "index": lambda b: b[0],
    "negative index": lambda b: b[-1],
    "slice": lambda b: b[:4],
    "stepped slice": lambda b: b[-1:1:-2],
    "empty slice": lambda b: b[5:2],
    "bytes": bytes,
    "memoryview": lambda b: memoryview(b).tobytes(),
    "iteration": list,
    "in": lambda b: ord("t") in b,
    "out of range": lambda b: pytest.raises(IndexError, lambda: b[len(b)]).typename,
}


class Reader(io.RawIOBase):
    """Applies every read to each buffer it is given to write, as ordinary
    file-like code does; bytes with the same content are the oracle."""

    def __init__(self):
        self.seen, self.expected, self.views = [], [], []

    def writable(self):
        return True

    def write(self, b):
        self.views.append(b)
        self.seen.append({name: read(b) for name, read in READS.items()})
        self.expected.append({name: read(bytes(memoryview(b))) for name, read in READS.items()})
        return len(b)


def test_a_lent_buffer_reads_as_bytes_during_the_write_and_is_revoked_after():
    reader = Reader()
    colprobe.write_to(reader, b"written bytes", 100)
    assert reader.seen == reader.expected and reader.seen[0]["slice"] == b"writ"
    view = reader.views[0]
    for read in (lambda b: b[0], lambda b: b[:4], list):
        with pytest.raises(ValueError, match="lent for a call that has ended"):
            read(view)
    with pytest.raises(TypeError, match="must be integers or slices"):
        view["0"]


def test_a_read_into_the_view_reaches_dotnet():
    assert colprobe.read_from(Keeper(), -1, 10) == b"kept"


# ---------------------------------------------------------------------------
# The raw close and length callbacks


def test_close_reports_a_failed_flush():
    class FailingRaw(io.RawIOBase):
        def writable(self):
            return True

        def write(self, b):
            raise OSError("flush failed")

    buffered = io.BufferedWriter(FailingRaw())
    buffered.write(b"pending")
    code, error = colprobe.close_code(buffered)
    assert code == -1 and isinstance(error, OSError) and "flush failed" in str(error)


def test_close_of_a_sound_file_succeeds():
    file = io.BytesIO(DATA)
    assert colprobe.close_code(file) == (0, None)
    assert file.closed


class Recording(io.BytesIO):
    """Records seek calls; seeking to the end can be made to fail."""

    def __init__(self, data, fail_end=False):
        super().__init__(data)
        self.fail_end, self.seeks = fail_end, []

    def seek(self, offset, whence=0):
        self.seeks.append((offset, whence))
        if self.fail_end and whence == 2:
            raise OSError("cannot reach the end")
        return super().seek(offset, whence)


@pytest.mark.parametrize("fail_end", [False, True], ids=["measured", "end unreachable"])
def test_length_restores_the_position_on_every_path(fail_end):
    file = Recording(DATA, fail_end)
    file.read(5)
    code, error = colprobe.length_code(file)
    if fail_end:
        assert code == -1 and str(error) == "While calculating the length of the stream, an error occurred."
        assert isinstance(error.__cause__, OSError)
    else:
        assert (code, error) == (len(DATA), None)
    assert file.seeks[-1] == (5, 0) and file.tell() == 5


@pytest.mark.parametrize("make_error", [KeyboardInterrupt, lambda: SystemExit(3)], ids=["interrupt", "exit"])
@pytest.mark.parametrize("failing", ["closed", "seekable", "seek"])
def test_an_interrupt_while_measuring_is_passed_on_as_it_is(make_error, failing):
    """Ctrl-C in the middle of the file's methods stays Ctrl-C, not a failure of the stream."""
    error = make_error()

    class Interrupted(io.BytesIO):
        def __getattribute__(self, name):
            if name == failing:
                raise error
            return super().__getattribute__(name)

    assert colprobe.length_code(Interrupted(DATA)) == (-1, error)


class NotSeekable(io.RawIOBase):
    def seekable(self):
        return False


def closed_file():
    file = io.BytesIO()
    file.close()
    return file


class ClosedAsInt(io.BytesIO):
    closed = 0


@pytest.mark.parametrize("make_file, code", [
    (NotSeekable, -2),
    (closed_file, -3),
])
def test_length_codes_of_unmeasurable_files(make_file, code):
    assert colprobe.length_code(make_file()) == (code, None)


def test_a_closed_attribute_that_is_no_bool_is_an_error():
    code, error = colprobe.length_code(ClosedAsInt())
    assert code == -1 and str(error) == "An error occurred while checking if the stream is closed"


@pytest.mark.parametrize("method", ["tell", "seek"])
def test_a_negative_position_from_the_file_is_an_error_that_says_so(method):
    import vexlor.barcode as barcode
    gen, rec = barcode.generation, barcode.barcoderecognition
    picture = io.BytesIO()
    gen.BarcodeGenerator(gen.EncodeTypes.QR, "position").save(picture, gen.BarCodeImageFormat.PNG)

    class Negative(io.BytesIO):
        def tell(self):
            return -5 if method == "tell" else super().tell()

        def seek(self, offset, whence=0):
            moved = super().seek(offset, whence)
            return -5 if method == "seek" else moved

    with pytest.raises(Exception) as raised:
        rec.BarCodeReader(Negative(picture.getvalue()), rec.DecodeType.QR)
    error = raised.value
    while not isinstance(error, OSError) and error.__cause__ is not None:
        error = error.__cause__  # measuring the stream's length says what failed, with the cause chained
    assert isinstance(error, OSError) and str(error) == "%s() returned -5, not a position in the stream" % method
