// Moving bytes between a .NET stream and Python: reads to the end or to a
// newline into growing bytes objects, reads into a caller's buffer, and
// writes from one, each in chunks that .NET can take.
#include <algorithm>
#include <cstring>

#include "runtime/builtin_hosts.h"
#include "runtime/py_ref.h"
#include "runtime/stream_wrapper.h"

namespace {

void* handle_of(PyObject* self) { return reinterpret_cast<PyShStreamObject*>(self)->handle; }

const PyHost_ph_Stream& host() { return PyHost_ph_Stream::get_instance(); }

bool failed() { return PyErr_Occurred() != nullptr; }

// One .NET Read into data[0 .. chunk); the count, or -1 with an exception.
Py_ssize_t read_chunk(PyObject* self, char* data, Py_ssize_t chunk) {
    const int32_t n = host().read(handle_of(self), data, static_cast<int32_t>(chunk));
    if (failed()) return -1;
    if (n < 0 || n > chunk) {
        PyErr_Format(PyExc_OSError, "the .NET stream read %d bytes into room for %zd", n, chunk);
        return -1;
    }
    return n;
}

// The size a full buffer of `filled` bytes grows to, at most `cap`;
// OverflowError when it cannot grow.
bool grown_size(Py_ssize_t filled, Py_ssize_t cap, Py_ssize_t* size) {
    if (filled >= PY_SSIZE_T_MAX) {
        PyErr_SetString(PyExc_OverflowError, "unbounded read returned more bytes than a Python bytes buffer can hold");
        return false;
    }
    Py_ssize_t increment = filled <= 8192    ? 4096
                           : filled <= 65536 ? 2 * filled
                                             : std::max<Py_ssize_t>(filled / 8, 65536);
    increment = std::min(increment, PY_SSIZE_T_MAX - filled);
    *size = std::min(filled + increment, cap);
    return true;
}

char* data_of(PyObject* bytes) { return PyBytes_AS_STRING(bytes); }

// Shrinks the bytes object to `length` when it is longer; false with the
// resize's exception (the object is then gone).
bool shrink(PyObject** bytes, Py_ssize_t length) {
    if (PyBytes_GET_SIZE(*bytes) == length) return true;
    return _PyBytes_Resize(bytes, length) == 0;
}

// The caller's buffer in `view`, which must be C-contiguous. On failure
// raises TypeError with `what` and the object's type name.
bool acquire(PyObject* obj, Py_buffer* view, int flags, const char* kind, const char* contiguous) {
    if (PyObject_GetBuffer(obj, view, flags) < 0) {
        PyErr_Clear();
        PyErr_Format(PyExc_TypeError, kind, obj == Py_None ? "None" : Py_TYPE(obj)->tp_name);
        return false;
    }
    if (!PyBuffer_IsContiguous(view, 'C')) {
        PyBuffer_Release(view);
        PyErr_Format(PyExc_TypeError, contiguous, Py_TYPE(obj)->tp_name);
        return false;
    }
    return true;
}

// Releases the buffer when the scope ends.
struct BufferScope {
    Py_buffer view{};
    ~BufferScope() {
        if (view.obj) PyBuffer_Release(&view);
    }
};

}  // namespace

PyObject* stream_read_bytes(PyObject* self, Py_ssize_t size) noexcept {
    PyObject* buffer = PyBytes_FromStringAndSize(nullptr, size < 0 ? 1024 : size);
    if (!buffer) return nullptr;
    PyOwned owner(buffer);
    Py_ssize_t filled = 0;
    for (;;) {
        const Py_ssize_t room = PyBytes_GET_SIZE(buffer) - filled;
        const Py_ssize_t n = read_chunk(self, data_of(buffer) + filled, std::min(room, kMaxChunk));
        if (n < 0) return nullptr;
        if (n == 0) break;
        filled += n;
        if (filled == size) break;
        if (filled == PyBytes_GET_SIZE(buffer)) {
            Py_ssize_t grown = 0;
            if (!grown_size(filled, PY_SSIZE_T_MAX, &grown)) return nullptr;
            owner.release();
            if (_PyBytes_Resize(&buffer, grown) < 0) return nullptr;
            owner.reset(buffer);
        }
    }
    owner.release();
    return shrink(&buffer, filled) ? buffer : nullptr;
}

PyObject* stream_read_line(PyObject* self, Py_ssize_t limit) noexcept {
    const Py_ssize_t cap = limit >= 0 ? limit : PY_SSIZE_T_MAX;
    PyObject* buffer = PyBytes_FromStringAndSize(nullptr, std::min<Py_ssize_t>(cap, 1024));
    if (!buffer) return nullptr;
    PyOwned owner(buffer);
    Py_ssize_t filled = 0;
    Py_ssize_t line = 0;
    for (;;) {
        const Py_ssize_t room = PyBytes_GET_SIZE(buffer) - filled;
        char* fresh = data_of(buffer) + filled;
        const Py_ssize_t n = read_chunk(self, fresh, std::min(room, kMaxChunk));
        if (n < 0) return nullptr;
        if (n == 0) {
            line = filled;
            break;
        }
        if (const void* newline = std::memchr(fresh, '\n', static_cast<size_t>(n))) {
            line = static_cast<const char*>(newline) - data_of(buffer) + 1;
            const Py_ssize_t beyond = filled + n - line;
            if (beyond > 0) {
                // Back to just after the newline.
                host().seek(handle_of(self), -static_cast<int64_t>(beyond), 1);
                if (failed()) return nullptr;
            }
            break;
        }
        filled += n;
        if (filled == limit) {
            line = filled;
            break;
        }
        if (filled == PyBytes_GET_SIZE(buffer)) {
            Py_ssize_t grown = 0;
            if (!grown_size(filled, cap, &grown)) return nullptr;
            owner.release();
            if (_PyBytes_Resize(&buffer, grown) < 0) return nullptr;
            owner.reset(buffer);
        }
    }
    owner.release();
    return shrink(&buffer, line) ? buffer : nullptr;
}

PyObject* stream_readinto(PyObject* self, PyObject* target) noexcept {
    BufferScope buffer;
    if (!acquire(target, &buffer.view, PyBUF_FULL, "readinto argument must be read-write bytes-like object, not '%s'",
                 "readinto argument must be read-write contiguous buffer, not '%s'")) {
        return nullptr;
    }
    char* data = static_cast<char*>(buffer.view.buf);
    Py_ssize_t done = 0;
    while (done < buffer.view.len) {
        const Py_ssize_t chunk = std::min(buffer.view.len - done, kMaxChunk);
        const Py_ssize_t n = read_chunk(self, data + done, chunk);
        if (n < 0) return nullptr;
        done += n;
        // A short read, the end of the stream included, ends the call.
        if (n < chunk) break;
    }
    return PyLong_FromSsize_t(done);
}

PyObject* stream_write(PyObject* self, PyObject* source) noexcept {
    BufferScope buffer;
    if (!acquire(source, &buffer.view, PyBUF_FULL_RO, "write argument must be bytes-like object, not '%s'",
                 "write argument must be contiguous buffer, not '%s'")) {
        return nullptr;
    }
    const char* data = static_cast<const char*>(buffer.view.buf);
    Py_ssize_t done = 0;
    do {
        const Py_ssize_t chunk = std::min(buffer.view.len - done, kMaxChunk);
        host().write(handle_of(self), data + done, static_cast<int32_t>(chunk));
        if (failed()) return nullptr;
        done += chunk;
    } while (done < buffer.view.len);
    return PyLong_FromSsize_t(buffer.view.len);
}
