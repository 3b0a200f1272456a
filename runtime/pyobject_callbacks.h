// The callbacks by which .NET drives Python objects passed where it
// expects a collection, list, sequence, iterator or stream. The .NET side
// calls each by its slot in m_all_statconceptp_pytocsfx, on the thread of
// the .NET call, with the interpreter lock held.
//
// The object worked on is borrowed. A value passed in (a PyObject* .NET got
// from the write callbacks) is consumed in every case. An element read for
// .NET is delivered as a VariantArg; where the element is a new reference it
// goes to the caller through `keep`, which .NET releases once it has read
// the variant. Every failure leaves its Python exception pending.
#pragma once

#include <Python.h>

#include <cstdint>

#include "runtime/records.h"

VEXLOR_C_API_BEGIN

// Collections (table 4, slots 0 to 5). Lengths of 2^31 or more raise
// OverflowError; -1 on any error.
int32_t fn_clbk_ucol_list_length(PyObject* list) noexcept;
// list.pop(index): 0; -2 for IndexError, -1 otherwise.
int32_t fn_clbk_ucol_remove_at(PyObject* list, int32_t index) noexcept;
int32_t fn_clbk_ucol_clear(PyObject* obj) noexcept;
int32_t fn_clbk_ucol_sequence_length(PyObject* sequence) noexcept;
// iter(obj): a new reference to an iterator, owned by .NET; NULL on error.
PyObject* fn_clbk_ucol_get_enumerator(PyObject* iterable) noexcept;
int32_t fn_clbk_ucol_object_length(PyObject* obj) noexcept;

// Lists (table 5). Element codes: 0 done, -2 IndexError, -1 other errors.
// The item read is borrowed from the list.
int32_t fn_clbk_olist_get_item(PyObject* list, int32_t index, PyObject** keep, VariantArg* out) noexcept;
int32_t fn_clbk_olist_set_item(PyObject* list, int32_t index, PyObject* value) noexcept;
// The list's new length, -1 on error.
int32_t fn_clbk_olist_add(PyObject* list, PyObject* value) noexcept;
int32_t fn_clbk_olist_insert(PyObject* list, int32_t index, PyObject* value) noexcept;
int32_t fn_clbk_olist_remove(PyObject* list, PyObject* value) noexcept;
// 1 contained, 0 not, -1 error.
int32_t fn_clbk_olist_contains(PyObject* list, PyObject* value) noexcept;
// The position, -1 not found (no exception), -2 error.
int32_t fn_clbk_olist_index_of(PyObject* list, PyObject* value) noexcept;

// Sequences (table 6). Negative indexes count from the end.
int32_t fn_clbk_oseq_get_item(PyObject* sequence, int32_t index, PyObject** keep, VariantArg* out) noexcept;
int32_t fn_clbk_oseq_contains(PyObject* sequence, PyObject* value) noexcept;
int32_t fn_clbk_oseq_index_of(PyObject* sequence, PyObject* value) noexcept;

// Iterators (table 3): 0 with the item, 1 at the end, 2 on error.
int32_t fn_clbk_iter_next(PyObject* iterator, PyObject** keep, VariantArg* out) noexcept;

// Binary file objects (table 7).
// Counts of bytes written or read; -1 on error.
int32_t fn_clbk_rawio_write(PyObject* file, const void* data, int32_t length) noexcept;
int32_t fn_clbk_rawio_write_byte(PyObject* file, int32_t byte) noexcept;
int32_t fn_clbk_rawio_read(PyObject* file, void* data, int32_t length) noexcept;
// The byte 0..255, -1 at the end, -2 on error.
int32_t fn_clbk_rawio_readbyte(PyObject* file) noexcept;
// The new position, -1 on error.
int64_t fn_clbk_rawio_seek(PyObject* file, int64_t offset, int32_t whence) noexcept;
int32_t fn_clbk_rawio_truncate(PyObject* file, int64_t size) noexcept;
int32_t fn_clbk_rawio_flush(PyObject* file) noexcept;
// file.close(), which flushes first: 0, or -1 when it failed.
int32_t fn_clbk_rawio_close(PyObject* file) noexcept;
// 1, 0, or -1 on error; a closed file can do nothing.
int32_t fn_clbk_rawio_readable(PyObject* file) noexcept;
int32_t fn_clbk_rawio_writable(PyObject* file) noexcept;
int32_t fn_clbk_rawio_seekable(PyObject* file) noexcept;
int64_t fn_clbk_rawio_tell(PyObject* file) noexcept;
// The length; -3 closed, -2 not seekable, -1 error. The position is the
// same afterwards on every path.
int64_t fn_clbk_rawio_length(PyObject* file) noexcept;

VEXLOR_C_API_END
