// The built-in wrapper types of `vexlor.barcode._tandro._interop`: .NET
// objects known through a framework interface or class (disposable,
// enumerator, enumerable, collection, list, array, array list, the
// collection bases, stream) as Python protocols, and their converters.
//
// The context-manager pair lives in runtime/disposable.h and the stream
// converter in runtime/stream_conv.h.
#pragma once

#include <Python.h>

#include <string>

#include "runtime/records.h"

VEXLOR_C_API_BEGIN

// In registration order.
extern PyTypeObject wrpPye_tyds_IDisposableWrapper;
extern PyTypeObject wrpPye_tyds_IterWrapper;
extern PyTypeObject wrpPye_tyds_IterableWrapper;
extern PyTypeObject wrpPye_tyds_IColWrapper;
extern PyTypeObject wrpPye_tyds_IListWrapper;
extern PyTypeObject wrpPye_tyds_RoColBaseWrapper;
extern PyTypeObject wrpPye_tyds_ColBaseWrapper;
extern PyTypeObject wrpPye_tyds_ArrayWrapper;  // base of the typed array wrappers
extern PyTypeObject wrpPye_tyds_ArrListWrapper;
extern PyTypeObject wrpPye_tyds_ShlBufferView;
extern PyTypeObject wrpPye_tyds_StreamWrapper;

// Readies the eleven types, marks all but the buffer view and adds them to
// `module` in the order above. 0, or -1 with ImportError "Type
// initialization internal error (<code>) <...>": -1015 readying, -1016 the
// host marker, -1022 the handle marker, -1014 adding. What was published
// before a failure stays published.
int wrpPyj_mlof_FFFFFFFF_interop_wrappers(PyObject* module) noexcept;

// tp_iter of the enumerable and every collection wrapper: a new enumerator
// wrapper, the Python iterator the .NET enumerable stands for, or None.
PyObject* wrpPye_bltp_iterable_iter(PyObject* self) noexcept;

// Python to .NET ("O&" converters; 1, or 0 with TypeError "can't build ...").
// None gives a null handle; a wrapper of an assignable .NET object gives its
// handle (kind 0); the Python objects each accepts are lent for the call:
// iterator (kind 2), iterable (kind 2), sized iterable (kind 2), list (kind
// 2) or other sized sequence (kind 3).
int wrpPye_conv_py_to_clr_idisposable(PyObject* obj, VariantArg* out) noexcept;
int wrpPye_conv_py_to_clr_iter(PyObject* obj, VariantArg* out) noexcept;
int wrpPye_conv_py_to_clr_iterable(PyObject* obj, VariantArg* out) noexcept;
int wrpPye_conv_py_to_clr_icollection(PyObject* obj, VariantArg* out) noexcept;
int wrpPye_conv_py_to_clr_ilist(PyObject* obj, VariantArg* out) noexcept;
int wrpPye_conv_py_to_clr_array(PyObject* obj, VariantArg* out) noexcept;
int wrpPye_conv_py_to_clr_arrlist(PyObject* obj, VariantArg* out) noexcept;
int wrpPye_conv_py_to_clr_colbase(PyObject* obj, VariantArg* out) noexcept;
int wrpPye_conv_py_to_clr_rocolbase(PyObject* obj, VariantArg* out) noexcept;

// .NET to Python: kind 6 hands a Python object over, kind 2 lends one (a new
// reference is returned), a null handle gives None, any other handle (owned
// from the call on) a new wrapper; NULL with an exception, the handle
// released.
PyObject* wrpPye_conv_clr_to_py_idisposable(const VariantArg* value) noexcept;
PyObject* wrpPye_conv_clr_to_py_iter(const VariantArg* value) noexcept;
PyObject* wrpPye_conv_clr_to_py_iterable(const VariantArg* value) noexcept;
PyObject* wrpPye_conv_clr_to_py_icollection(const VariantArg* value) noexcept;
PyObject* wrpPye_conv_clr_to_py_ilist(const VariantArg* value) noexcept;
PyObject* wrpPye_conv_clr_to_py_array(const VariantArg* value) noexcept;
PyObject* wrpPye_conv_clr_to_py_arrlist(const VariantArg* value) noexcept;
PyObject* wrpPye_conv_clr_to_py_colbase(const VariantArg* value) noexcept;
PyObject* wrpPye_conv_clr_to_py_rocolbase(const VariantArg* value) noexcept;
PyObject* wrpPye_conv_clr_to_py_stream(const VariantArg* value) noexcept;

VEXLOR_C_API_END

// Host-state queries for the types that depend on these: true with the
// binding message when the host (enumerator, enumerable, collection, list)
// or the type's state (array, array list, collection bases, stream) failed.
bool wrpPye_bltp_iter_is_not_valid(std::string& message) noexcept;
bool wrpPye_bltp_iterable_is_not_valid(std::string& message) noexcept;
bool wrpPye_bltp_icollection_is_not_valid(std::string& message) noexcept;
bool wrpPye_bltp_ilist_is_not_valid(std::string& message) noexcept;
bool wrpPye_bltp_array_is_not_valid(std::string& message) noexcept;
bool wrpPye_bltp_arrlist_is_not_valid(std::string& message) noexcept;
bool wrpPye_bltp_colbase_is_not_valid(std::string& message) noexcept;
bool wrpPye_bltp_rocolbase_is_not_valid(std::string& message) noexcept;
bool wrpPye_bltp_stream_is_not_valid(std::string& message) noexcept;
