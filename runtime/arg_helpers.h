// Argument helpers of the bindings and the built-in wrappers: out and
// by-reference parameters passed as Python lists, indexes, argument counts
// and the protocol tests.
#pragma once

#include <Python.h>

#include "runtime/records.h"

VEXLOR_C_API_BEGIN

// An out parameter: exactly a list (its contents are not looked at), stored
// borrowed in *out; 1, or 0 with TypeError.
int fn_conv_py_orefpar_to_clr_orefpar(PyObject* value, PyObject** out) noexcept;
// A by-reference parameter: exactly a list whose item 0 the record's element
// converter accepts; the list is recorded. 1, or 0 with an exception.
int fn_conv_py_parbyref_to_clr_parbyref(PyObject* value, PyParamByRef* out) noexcept;
// Stores an out or by-reference result as item 0 of the caller's list
// (appended to an empty list). Takes the value's reference in every case,
// a NULL value included (then the builder's exception is pending); 0, or -1
// with an exception.
int fn_push_parbyref_outvalue(PyObject* list, PyObject* value) noexcept;

// Anything with __index__, as a Py_ssize_t (OverflowError beyond it); 1, or 0
// with an exception.
int fn_conv_py_obj_to_ssize_t(PyObject* value, Py_ssize_t* out) noexcept;
// Item 0 of an argument tuple that has one: None leaves *out unchanged,
// anything else as fn_conv_py_obj_to_ssize_t.
int fn_conv_py_optional_to_ssize_t(PyObject* args, Py_ssize_t* out) noexcept;

// False when min <= given <= max; otherwise raises the interpreter's
// "<name>() takes at most 1 argument (2 given)" TypeError and returns true.
// A null name reads "function".
bool fn_check_args_count_out_of_range(Py_ssize_t given, const char* name, Py_ssize_t min,
                                      Py_ssize_t max) noexcept;

// The type has a sequence or mapping length slot.
bool PyShlObject_HasLength(PyObject* value) noexcept;
// The type has an iteration slot, or the object is a sequence.
bool PyShlObject_HasIter(PyObject* value) noexcept;

VEXLOR_C_API_END
