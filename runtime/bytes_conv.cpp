/*
 * Lends the memory of a bytes-like object to .NET without copying, by filling a PyBytesArg whose
 * view must be released once the call is over.
 */
#include "runtime/bytes_conv.h"

#include <cstring>

int fn_conv_py_bytes_to_clr_bytes(PyObject* value, PyBytesArg* arg) noexcept {
    if (value == Py_None) return 1;
    if (!PyObject_CheckBuffer(value)) {
        PyErr_Format(PyExc_TypeError, "can't build byte[] from '%s'", Py_TYPE(value)->tp_name);
        return 0;
    }
    return fn_read_py_buffer(value, arg);
}

int fn_read_py_buffer(PyObject* value, PyBytesArg* arg) noexcept {
    // A simple request: read-only, contiguous, no format or shape.
    if (PyObject_GetBuffer(value, arg->view, PyBUF_SIMPLE) < 0) {
        PyErr_Clear();
        PyErr_SetString(PyExc_BufferError, "can't get internal buffer");
        return 0;
    }
    // Set before the remaining checks so that a view rejected by them is still released by its
    // owner.
    arg->acquired = 1;
    if (!PyBuffer_IsContiguous(arg->view, 'C')) {
        PyErr_SetString(PyExc_BufferError, "buffer is not contiguous");
        return 0;
    }
    if (arg->view->len > INT32_MAX) {
        PyErr_SetString(PyExc_BufferError, "buffer is too long");
        return 0;
    }
    arg->data = arg->view->buf;
    arg->length = static_cast<int32_t>(arg->view->len);
    return 1;
}

int32_t fn_get_sizeof_py_byffer() noexcept { return static_cast<int32_t>(sizeof(Py_buffer)); }

// A zeroed view has no exporter, so PyBuffer_Release does nothing if the read never filled it.
void fn_create_py_byffer(Py_buffer* view) noexcept { std::memset(view, 0, sizeof *view); }

void fn_release_py_buffer(Py_buffer* view) noexcept { PyBuffer_Release(view); }
