// Booleans, integers and floating-point numbers between Python and .NET.
//
// Only exact ints are integers here: bool, and every int subclass (IntEnum
// members included), is refused where .NET expects a number, so a flag or an
// enumeration member never passes silently as a plain value.
#pragma once

#include <Python.h>

#include <cstdint>

#include "runtime/records.h"

VEXLOR_C_API_BEGIN

// The integer test of the converters and of the variant conversion: 1 for an
// accepted integer, 0 for anything else, -1 with an exception when the test
// itself failed.
int PyShLong_Check(PyObject* value) noexcept;

// "O&" converters: 1, or 0 with an exception pending.
int fn_conv_py_bool_to_clr_bool(PyObject* value, int32_t* out) noexcept;
int fn_conv_py_long_to_clr_int8(PyObject* value, int8_t* out) noexcept;
int fn_conv_py_ulong_to_clr_uint8(PyObject* value, uint8_t* out) noexcept;
int fn_conv_py_long_to_clr_int16(PyObject* value, int16_t* out) noexcept;
int fn_conv_py_ulong_to_clr_uint16(PyObject* value, uint16_t* out) noexcept;
int fn_conv_py_long_to_clr_int32(PyObject* value, int32_t* out) noexcept;
int fn_conv_py_ulong_to_clr_uint32(PyObject* value, uint32_t* out) noexcept;
int fn_conv_py_long_to_clr_int64(PyObject* value, int64_t* out) noexcept;
int fn_conv_py_ulong_to_clr_uint64(PyObject* value, uint64_t* out) noexcept;
int fn_conv_py_float_to_clr_double(PyObject* value, double* out) noexcept;
int fn_conv_py_float_to_clr_float(PyObject* value, float* out) noexcept;

// Read slots 1 to 3.
// The truth value: 1, 0, or -1 with an exception.
int fn_read_py_bool(PyObject* value) noexcept;
// Stores an int in the 64-bit slot and returns the width it fits: 1 int32,
// 2 int64, 3 uint64; 0 with TypeError when it fits none.
int fn_read_py_vers_long(PyObject* value, uint64_t* out) noexcept;
int fn_read_py_double(PyObject* value, double* out) noexcept;

// Write slots 1 to 6: a new reference, or NULL with an exception.
PyObject* fn_write_py_bool(int32_t value) noexcept;
PyObject* fn_write_py_long(int32_t value) noexcept;
PyObject* fn_write_py_ulong(uint32_t value) noexcept;
PyObject* fn_write_py_longlong(int64_t value) noexcept;
PyObject* fn_write_py_ulonglong(uint64_t value) noexcept;
PyObject* fn_write_py_double(double value) noexcept;

VEXLOR_C_API_END
