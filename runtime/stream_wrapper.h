// The instance of `_StreamWrapper` and the byte-moving parts of its methods.
#pragma once

#include <Python.h>

#include <cstddef>
#include <cstdint>

#include "runtime/object_model.h"

// The sealed wrapper's words, then the closed flag: 0 when created, 1 after
// close() or __exit__, never reset.
// clang-format off
struct PyShStreamObject {
    PyObject_HEAD
    void* handle;
    int32_t kind;
    int32_t closed;
};
// clang-format on

static_assert(offsetof(PyShStreamObject, handle) == offsetof(PySealTpObject, handle) &&
                  offsetof(PyShStreamObject, kind) == offsetof(PySealTpObject, kind),
              "the stream wrapper must keep the sealed wrapper's words");

// .NET Read and Write take at most this many bytes at once.
inline constexpr Py_ssize_t kMaxChunk = INT32_MAX;

// Reads up to `size` bytes (-1: to the end of the stream), growing the
// result as it fills. New bytes, or NULL with an exception.
PyObject* stream_read_bytes(PyObject* self, Py_ssize_t size) noexcept;
// One line up to and including its newline, at most `limit` bytes (-1: no
// limit); bytes read beyond the newline are sought back over. Empty at the
// end of the stream.
PyObject* stream_read_line(PyObject* self, Py_ssize_t limit) noexcept;
// Fills a writable buffer; the number of bytes read, or NULL.
PyObject* stream_readinto(PyObject* self, PyObject* buffer) noexcept;
// Writes a bytes-like object; the number of bytes written, or NULL.
PyObject* stream_write(PyObject* self, PyObject* data) noexcept;
