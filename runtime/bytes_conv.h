// Bytes-like objects as .NET byte[] arguments: a view of the exporter's own
// memory, held for the span of one .NET call.
#pragma once

#include <Python.h>

#include <cstdint>

#include "runtime/records.h"

VEXLOR_C_API_BEGIN

// None (the record stays as the caller set it) or any object with the buffer
// protocol; 1, or 0 with an exception. Once arg->acquired is 1 the buffer is
// the caller's to release, also when this conversion then fails.
int fn_conv_py_bytes_to_clr_bytes(PyObject* value, PyBytesArg* arg) noexcept;

// Buffer slots 0 to 3, by which .NET reads a bytes-like variant.
int32_t fn_get_sizeof_py_byffer() noexcept;
void fn_create_py_byffer(Py_buffer* view) noexcept;
// As fn_conv_py_bytes_to_clr_bytes for a value known to export a buffer.
int fn_read_py_buffer(PyObject* value, PyBytesArg* arg) noexcept;
void fn_release_py_buffer(Py_buffer* view) noexcept;

VEXLOR_C_API_END

// A PyBytesArg and its buffer storage for the span of one call: whatever
// path leaves the call, an acquired buffer is released exactly once.
class BytesArgScope {
public:
    BytesArgScope() noexcept = default;
    BytesArgScope(const BytesArgScope&) = delete;
    BytesArgScope& operator=(const BytesArgScope&) = delete;
    ~BytesArgScope() {
        if (arg.acquired) PyBuffer_Release(&view_);
    }

    PyBytesArg arg{0, &view_, nullptr, 0};

private:
    Py_buffer view_{};
};
