// vexlor.morvane: BytesAsStream, a binary file object over bytes held in
// memory. The barcode module accepts it wherever .NET expects a stream and
// drives it through write, readinto, seek, tell, truncate, flush, close and
// the readable/writable/seekable/closed tests.
#include "platform/companions/companion_support.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>
#include <vector>

namespace vexlor::companions {
namespace {

struct StreamState {
    std::vector<unsigned char> bytes;
    Py_ssize_t position = 0;  // may lie past the end; a write there fills the gap with zeros
    bool closed = false;
};

struct BytesAsStreamObject {
    PyObject_HEAD
    StreamState state;  // constructed in tp_new, destroyed in tp_dealloc
};

StreamState& state_of(PyObject* self) noexcept {
    return reinterpret_cast<BytesAsStreamObject*>(self)->state;
}

// The state of an open stream; null with ValueError once closed.
StreamState* open_state(PyObject* self) noexcept {
    StreamState& state = state_of(self);
    if (state.closed) {
        PyErr_SetString(PyExc_ValueError, "I/O operation on closed file.");
        return nullptr;
    }
    return &state;
}

// Runs a step that may allocate; false with MemoryError when it could not.
template <typename Step>
bool try_grow(Step&& step) noexcept {
    try {
        step();
        return true;
    } catch (const std::bad_alloc&) {
        PyErr_NoMemory();
        return false;
    } catch (const std::length_error&) {
        PyErr_NoMemory();
        return false;
    }
}

// A contiguous buffer of any bytes-like object, released on scope exit.
class BufferView {
public:
    BufferView(PyObject* obj, int flags) noexcept : ok_(PyObject_GetBuffer(obj, &view_, flags) == 0) {}
    BufferView(const BufferView&) = delete;
    BufferView& operator=(const BufferView&) = delete;
    ~BufferView() {
        if (ok_) PyBuffer_Release(&view_);
    }
    explicit operator bool() const noexcept { return ok_; }
    unsigned char* data() const noexcept { return static_cast<unsigned char*>(view_.buf); }
    Py_ssize_t size() const noexcept { return view_.len; }

private:
    Py_buffer view_{};
    bool ok_;
};

PyObject* stream_new(PyTypeObject* type, PyObject*, PyObject*) noexcept {
    PyObject* self = type->tp_alloc(type, 0);
    if (self) new (&state_of(self)) StreamState();
    return self;
}

void stream_dealloc(PyObject* self) noexcept {
    state_of(self).~StreamState();
    Py_TYPE(self)->tp_free(self);
}

// BytesAsStream(initial_bytes=b""): open, positioned at the start.
int stream_init(PyObject* self, PyObject* args, PyObject* kwargs) noexcept {
    static const char* keywords[] = {"initial_bytes", nullptr};
    PyObject* initial = nullptr;
    if (!PyArg_ParseTupleAndKeywords(args, kwargs, "|O:BytesAsStream", const_cast<char**>(keywords), &initial)) {
        return -1;
    }
    StreamState& state = state_of(self);
    std::vector<unsigned char> bytes;
    if (initial && initial != Py_None) {
        BufferView view(initial, PyBUF_SIMPLE);
        if (!view || !try_grow([&] { bytes.assign(view.data(), view.data() + view.size()); })) return -1;
    }
    state.bytes.swap(bytes);
    state.position = 0;
    state.closed = false;
    return 0;
}

PyObject* stream_write(PyObject* self, PyObject* data) noexcept {
    StreamState* state = open_state(self);
    if (!state) return nullptr;
    BufferView view(data, PyBUF_SIMPLE);
    if (!view) return nullptr;
    const auto start = static_cast<size_t>(state->position);
    const auto count = static_cast<size_t>(view.size());
    if (count > 0) {
        if (!try_grow([&] { state->bytes.resize(std::max(state->bytes.size(), start + count)); })) return nullptr;
        std::memcpy(state->bytes.data() + start, view.data(), count);
        state->position += view.size();
    }
    return PyLong_FromSsize_t(view.size());
}

// Copies up to `count` bytes from the position on into `out`; the count copied.
Py_ssize_t read_into(StreamState& state, unsigned char* out, Py_ssize_t count) noexcept {
    const auto size = static_cast<Py_ssize_t>(state.bytes.size());
    const Py_ssize_t available = state.position < size ? size - state.position : 0;
    const Py_ssize_t n = std::min(count, available);
    if (n > 0) std::memcpy(out, state.bytes.data() + state.position, static_cast<size_t>(n));
    state.position += n;
    return n;
}

PyObject* stream_readinto(PyObject* self, PyObject* buffer) noexcept {
    StreamState* state = open_state(self);
    if (!state) return nullptr;
    BufferView view(buffer, PyBUF_WRITABLE);
    if (!view) {
        // A read-only buffer gives BufferError; say what io's files say.
        PyErr_Clear();
        return PyErr_Format(PyExc_TypeError, "readinto() argument must be read-write bytes-like object, not %s",
                            Py_TYPE(buffer)->tp_name);
    }
    return PyLong_FromSsize_t(read_into(*state, view.data(), view.size()));
}

// read(size=-1): up to size bytes, all the rest for a negative size or None.
PyObject* stream_read(PyObject* self, PyObject* args) noexcept {
    PyObject* size_arg = Py_None;
    if (!PyArg_ParseTuple(args, "|O:read", &size_arg)) return nullptr;
    Py_ssize_t size = -1;
    if (size_arg != Py_None) {
        size = PyNumber_AsSsize_t(size_arg, PyExc_OverflowError);
        if (size == -1 && PyErr_Occurred()) return nullptr;
    }
    StreamState* state = open_state(self);
    if (!state) return nullptr;
    const auto stored = static_cast<Py_ssize_t>(state->bytes.size());
    const Py_ssize_t available = state->position < stored ? stored - state->position : 0;
    const Py_ssize_t n = size < 0 ? available : std::min(size, available);
    PyObject* result = PyBytes_FromStringAndSize(nullptr, n);
    if (result) read_into(*state, reinterpret_cast<unsigned char*>(PyBytes_AS_STRING(result)), n);
    return result;
}

// seek(offset, whence=0): the new position. As io.BytesIO: an absolute
// position must not be negative, a relative one stops at the start.
PyObject* stream_seek(PyObject* self, PyObject* args) noexcept {
    Py_ssize_t offset;
    int whence = SEEK_SET;
    if (!PyArg_ParseTuple(args, "n|i:seek", &offset, &whence)) return nullptr;
    StreamState* state = open_state(self);
    if (!state) return nullptr;
    Py_ssize_t base;
    switch (whence) {
        case SEEK_SET:
            if (offset < 0) return PyErr_Format(PyExc_ValueError, "negative seek value %zd", offset);
            base = 0;
            break;
        case SEEK_CUR:
            base = state->position;
            break;
        case SEEK_END:
            base = static_cast<Py_ssize_t>(state->bytes.size());
            break;
        default:
            return PyErr_Format(PyExc_ValueError, "invalid whence (%d, should be 0, 1 or 2)", whence);
    }
    if (offset > PY_SSIZE_T_MAX - base) return PyErr_Format(PyExc_OverflowError, "seek position out of range");
    state->position = std::max<Py_ssize_t>(0, base + offset);
    return PyLong_FromSsize_t(state->position);
}

PyObject* stream_tell(PyObject* self, PyObject*) noexcept {
    StreamState* state = open_state(self);
    return state ? PyLong_FromSsize_t(state->position) : nullptr;
}

// truncate(size=None): resizes to size (default: the position) as a file
// does, so a larger size extends with zeros; the position stays. The new size.
PyObject* stream_truncate(PyObject* self, PyObject* args) noexcept {
    PyObject* size_arg = Py_None;
    if (!PyArg_ParseTuple(args, "|O:truncate", &size_arg)) return nullptr;
    StreamState* state = open_state(self);
    if (!state) return nullptr;
    Py_ssize_t size = state->position;
    if (size_arg != Py_None) {
        size = PyNumber_AsSsize_t(size_arg, PyExc_OverflowError);
        if (size == -1 && PyErr_Occurred()) return nullptr;
        if (size < 0) return PyErr_Format(PyExc_ValueError, "negative size value %zd", size);
    }
    if (!try_grow([&] { state->bytes.resize(static_cast<size_t>(size)); })) return nullptr;
    return PyLong_FromSsize_t(size);
}

PyObject* stream_getvalue(PyObject* self, PyObject*) noexcept {
    StreamState* state = open_state(self);
    if (!state) return nullptr;
    return PyBytes_FromStringAndSize(reinterpret_cast<const char*>(state->bytes.data()),
                                     static_cast<Py_ssize_t>(state->bytes.size()));
}

// flush(), readable(), writable(), seekable(): only test that the stream is
// open; the answers of the last three are always True.
PyObject* stream_flush(PyObject* self, PyObject*) noexcept {
    if (!open_state(self)) return nullptr;
    Py_RETURN_NONE;
}

PyObject* stream_capability(PyObject* self, PyObject*) noexcept {
    if (!open_state(self)) return nullptr;
    Py_RETURN_TRUE;
}

// close() frees the bytes; closing again does nothing.
PyObject* stream_close(PyObject* self, PyObject*) noexcept {
    StreamState& state = state_of(self);
    state.closed = true;
    std::vector<unsigned char>().swap(state.bytes);
    Py_RETURN_NONE;
}

PyObject* stream_enter(PyObject* self, PyObject*) noexcept {
    return open_state(self) ? Py_NewRef(self) : nullptr;
}

PyObject* stream_exit(PyObject* self, PyObject*) noexcept {
    return stream_close(self, nullptr);
}

PyObject* stream_closed(PyObject* self, void*) noexcept {
    return PyBool_FromLong(state_of(self).closed);
}

PyMethodDef g_stream_methods[] = {
    {"read", stream_read, METH_VARARGS,
     "read(size=-1): up to size bytes from the position on; all of them for a negative size or None."},
    {"readinto", stream_readinto, METH_O, "readinto(buffer): fills the writable buffer; the number of bytes read."},
    {"write", stream_write, METH_O, "write(data): writes the bytes-like data at the position; their number."},
    {"seek", stream_seek, METH_VARARGS, "seek(offset, whence=0): moves the position; the new position."},
    {"tell", stream_tell, METH_NOARGS, "The position."},
    {"truncate", stream_truncate, METH_VARARGS,
     "truncate(size=None): resizes to size (default: the position), zero-filled when larger; the new size."},
    {"flush", stream_flush, METH_NOARGS, "Does nothing on an open stream."},
    {"readable", stream_capability, METH_NOARGS, "True."},
    {"writable", stream_capability, METH_NOARGS, "True."},
    {"seekable", stream_capability, METH_NOARGS, "True."},
    {"getvalue", stream_getvalue, METH_NOARGS, "All the bytes, as bytes."},
    {"close", stream_close, METH_NOARGS, "Closes the stream and frees its bytes."},
    {"__enter__", stream_enter, METH_NOARGS, nullptr},
    {"__exit__", stream_exit, METH_VARARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

PyGetSetDef g_stream_getset[] = {
    {"closed", stream_closed, nullptr, "True once the stream is closed.", nullptr},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
};

PyTypeObject g_stream_type =
    static_type("vexlor.morvane.BytesAsStream",
                "BytesAsStream(initial_bytes=b''): a binary file object over bytes in memory.",
                sizeof(BytesAsStreamObject), Py_TPFLAGS_DEFAULT, stream_dealloc);

PyModuleDef g_module = {
    PyModuleDef_HEAD_INIT,
    "vexlor.morvane",
    "In-memory streams of the vexlor package family.",
    -1,
    nullptr,
};

void init_types() noexcept {
    g_stream_type.tp_new = stream_new;
    g_stream_type.tp_init = stream_init;
    g_stream_type.tp_methods = g_stream_methods;
    g_stream_type.tp_getset = g_stream_getset;
}

}  // namespace
}  // namespace vexlor::companions

PyMODINIT_FUNC PyInit_morvane() {
    using namespace vexlor::companions;
    init_types();
    PyRef module(create_companion_module(&g_module, "morvane"));
    if (!module || add_type(module.get(), &g_stream_type, "BytesAsStream") < 0) return nullptr;
    return module.release();
}
