// `_ShlBufferView`: the buffer that a .NET stream proxy hands to a Python
// file object's `write` or `readinto`.
//
// The view holds its own copy of the bytes rather than pointing into .NET
// memory, and is revoked when the callback returns: a file object that kept
// the view (or a memoryview of it) can never reach .NET memory afterwards.
// While lent it reads as bytes do: len(), indexing, slicing to bytes, and the
// buffer protocol for bytes() and memoryview().
#pragma once

#include <Python.h>

#include <cstdint>

#include "runtime/records.h"

VEXLOR_C_API_BEGIN

extern PyTypeObject wrpPye_tyds_ShlBufferView;

// A new view of `length` bytes: a copy of `data` that Python may only read
// (read_only 1), or zero bytes for Python to fill (read_only 0, data
// unused). NULL with the allocator's exception.
PyObject* fn_create_shlbuffer_view(const void* data, Py_ssize_t length, int read_only) noexcept;

// Copies the first `count` bytes that Python wrote into `target` (when not
// null), then revokes the view: its len() becomes 0, and indexing, slicing
// and every new request for its buffer raise ValueError.
void fn_revoke_shlbuffer_view(PyObject* view, void* target, Py_ssize_t count) noexcept;

VEXLOR_C_API_END
