// The callbacks by which a .NET stream proxy drives a Python binary file
// object: io.RawIOBase, io.BufferedIOBase or the companion's BytesAsStream.
#include "runtime/buffer_view.h"
#include "runtime/errors.h"
#include "runtime/interned_names.h"
#include "runtime/py_compat.h"
#include "runtime/py_ref.h"
#include "runtime/pyobject_callbacks.h"
#include "runtime/scalar_conv.h"

namespace {

// file.<method>(view) over `length` bytes lent for this call only: a copy
// of `data` to read (read_only), or room for the file to fill, of which
// the first *count bytes are copied into `data`. The count returned by the
// method goes to *count (0 for None). 0, or -1 with an exception.
int lend_buffer(PyObject* file, PyObject* method, void* data, int32_t length, bool read_only, int32_t* count) {
    PyOwned view(fn_create_shlbuffer_view(data, length, read_only ? 1 : 0));
    if (!view) return -1;
    PyOwned result(PyObject_CallMethodOneArg(file, method, view.get()));
    int32_t n = 0;
    const bool ok = result && (result.get() == Py_None || fn_conv_py_long_to_clr_int32(result.get(), &n));
    if (ok && (n < 0 || n > length)) {
        PyErr_Format(PyExc_OSError, "%U() returned invalid length %d (should have been between 0 and %d)", method, n,
                     length);
    }
    const bool valid = ok && !PyErr_Occurred();
    // Whatever the file object kept of the view is cut off from .NET memory.
    fn_revoke_shlbuffer_view(view.get(), read_only || !valid ? nullptr : data, n);
    if (!valid) return -1;
    *count = n;
    return 0;
}

bool as_int64(PyObject* result, int64_t* value) { return result && fn_conv_py_long_to_clr_int64(result, value); }

// The position tell() or seek() returned; -1 with an exception when it is none
// (a negative number would reach .NET as a failure with no exception to tell).
int64_t position_from(PyObject* result, const char* method) {
    int64_t position = 0;
    if (!as_int64(result, &position)) return -1;
    if (position < 0) {
        PyErr_Format(PyExc_OSError, "%s() returned %lld, not a position in the stream", method,
                     static_cast<long long>(position));
        return -1;
    }
    return position;
}

// 1 closed, 0 open, -1 with TypeError chained onto the first failure.
int is_closed(PyObject* file) {
    PyOwned closed(PyObject_GetAttr(file, PyWrpIdRawIo_Closed));
    int32_t flag = 0;
    if (closed && fn_conv_py_bool_to_clr_bool(closed.get(), &flag)) return flag;
    PyShlErr_ChainFormat(PyExc_TypeError, "An error occurred while checking if the stream is closed");
    return -1;
}

int32_t capability(PyObject* file, PyObject* method) {
    const int closed = is_closed(file);
    if (closed != 0) return closed < 0 ? -1 : 0;
    PyOwned answer(PyObject_CallMethodNoArgs(file, method));
    int32_t able = 0;
    if (!answer || !fn_conv_py_bool_to_clr_bool(answer.get(), &able)) return -1;
    return able;
}

int64_t call_seek(PyObject* file, int64_t offset, int whence) {
    PyOwned result(PyObject_CallMethod(file, "seek", "Li", static_cast<long long>(offset), whence));
    return position_from(result.get(), "seek");
}

}  // namespace

int32_t fn_clbk_rawio_write(PyObject* file, const void* data, int32_t length) noexcept {
    int32_t written = 0;
    if (lend_buffer(file, PyWrpIdRawIo_Write, const_cast<void*>(data), length, true, &written) < 0) return -1;
    return written;
}

int32_t fn_clbk_rawio_write_byte(PyObject* file, int32_t byte) noexcept {
    unsigned char one = static_cast<unsigned char>(byte & 0xFF);
    int32_t written = 0;
    if (lend_buffer(file, PyWrpIdRawIo_Write, &one, 1, true, &written) < 0) return -1;
    return written;
}

int32_t fn_clbk_rawio_read(PyObject* file, void* data, int32_t length) noexcept {
    int32_t read = 0;
    if (lend_buffer(file, PyWrpIdRawIo_ReadInto, data, length, false, &read) < 0) return -1;
    return read;
}

int32_t fn_clbk_rawio_readbyte(PyObject* file) noexcept {
    PyOwned view(fn_create_shlbuffer_view(nullptr, 1, 0));
    if (!view) return -2;
    PyOwned result(PyObject_CallMethodOneArg(file, PyWrpIdRawIo_ReadInto, view.get()));
    unsigned char byte = 0;
    int32_t n = -1;
    if (result && result.get() == Py_None) {
        PyErr_SetString(PyExc_OSError, "no bytes are available for reading");
    } else if (result && fn_conv_py_long_to_clr_int32(result.get(), &n) && (n < 0 || n > 1)) {
        PyErr_Format(PyExc_OSError, "readinto() returned invalid length %d (should have been between 0 and 1)", n);
    }
    const bool valid = result && !PyErr_Occurred();
    fn_revoke_shlbuffer_view(view.get(), valid ? &byte : nullptr, valid ? n : 0);
    if (!valid) return -2;
    return n == 0 ? -1 : byte;
}

int64_t fn_clbk_rawio_seek(PyObject* file, int64_t offset, int32_t whence) noexcept {
    return call_seek(file, offset, whence);
}

int32_t fn_clbk_rawio_truncate(PyObject* file, int64_t size) noexcept {
    PyOwned truncated(PyObject_CallMethod(file, "truncate", "L", static_cast<long long>(size)));
    if (!truncated) return -1;
    // A position past the new end moves back to it; failures here are not
    // the truncation's.
    PyOwned told(PyObject_CallMethodNoArgs(file, PyWrpIdRawIo_Tell));
    int64_t position = 0;
    if (as_int64(told.get(), &position) && size >= 0 && position >= 0 && size < position) {
        PyOwned moved(PyObject_CallMethod(file, "seek", "Li", static_cast<long long>(size), 0));
    }
    PyErr_Clear();
    return 0;
}

int32_t fn_clbk_rawio_flush(PyObject* file) noexcept {
    PyOwned done(PyObject_CallMethodNoArgs(file, PyWrpIdRawIo_Flush));
    return done ? 0 : -1;
}

int32_t fn_clbk_rawio_close(PyObject* file) noexcept {
    // An exception pending on entry is not this call's: it is set aside and
    // becomes the context of a failure of close().
    PyObject* earlier = shl_take_exception();
    PyOwned done(PyObject_CallMethodNoArgs(file, PyWrpIdRawIo_Close));
    if (done) {
        if (earlier) shl_restore_exception(earlier);
        return 0;
    }
    if (earlier) {
        PyObject* failure = shl_take_exception();
        PyException_SetContext(failure, earlier);
        shl_restore_exception(failure);
    }
    return -1;
}

int32_t fn_clbk_rawio_readable(PyObject* file) noexcept { return capability(file, PyWrpIdRawIo_Readable); }

int32_t fn_clbk_rawio_writable(PyObject* file) noexcept { return capability(file, PyWrpIdRawIo_Writable); }

int32_t fn_clbk_rawio_seekable(PyObject* file) noexcept { return capability(file, PyWrpIdRawIo_Seekable); }

int64_t fn_clbk_rawio_tell(PyObject* file) noexcept {
    PyOwned told(PyObject_CallMethodNoArgs(file, PyWrpIdRawIo_Tell));
    return position_from(told.get(), "tell");
}

int64_t fn_clbk_rawio_length(PyObject* file) noexcept {
    const int closed = is_closed(file);
    if (closed != 0) return closed < 0 ? -1 : -3;
    const char kFailed[] = "While calculating the length of the stream, an error occurred.";

    PyOwned seekable(PyObject_CallMethodNoArgs(file, PyWrpIdRawIo_Seekable));
    int32_t can_seek = 0;
    if (!seekable || !fn_conv_py_bool_to_clr_bool(seekable.get(), &can_seek)) {
        PyShlErr_ChainFormat(PyExc_TypeError, kFailed);
        return -1;
    }
    if (!can_seek) return -2;

    PyOwned current(PyObject_CallMethod(file, "seek", "ii", 0, 1));
    if (!current || position_from(current.get(), "seek") < 0) {
        PyShlErr_ChainFormat(PyExc_TypeError, kFailed);
        return -1;
    }
    PyOwned end(PyObject_CallMethod(file, "seek", "ii", 0, 2));
    const int64_t length = position_from(end.get(), "seek");
    const bool measured = length >= 0;
    // Back to where the file was, whether or not the end was found; the
    // first failure is the one reported.
    PyObject* failure = measured ? nullptr : shl_take_exception();
    PyOwned restored(PyObject_CallMethodOneArg(file, PyWrpIdRawIo_Seek, current.get()));
    if (failure) {
        PyErr_Clear();
        shl_restore_exception(failure);
    }
    if (!measured || !restored) {
        PyShlErr_ChainFormat(PyExc_TypeError, kFailed);
        return -1;
    }
    return length;
}
