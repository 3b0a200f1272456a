// decimal.Decimal and System.Decimal: a 96-bit mantissa with a decimal
// scale of 0 to 28 and a sign (PyDecimalArg, records.h). Going to .NET a
// value keeps at most 29 significant digits and at most 28 decimals,
// rounding half to even on the first digit dropped; what does not fit
// raises OverflowError.
#pragma once

#include <Python.h>

#include "runtime/records.h"

VEXLOR_C_API_BEGIN

// A decimal.Decimal or decimal.DecimalTuple; 1, or 0 with an exception.
int fn_conv_py_decimal_to_clr_decimal(PyObject* value, PyDecimalArg* out) noexcept;
// Anything with the attributes sign, digits and exponent of a DecimalTuple.
int fn_conv_py_decimal_tuple_to_clr_decimal(PyObject* tuple, PyDecimalArg* out) noexcept;
// A new decimal.Decimal, or NULL with an exception.
PyObject* fn_conv_clr_decimal_to_py_decimal(const PyDecimalArg* value) noexcept;

// Read slots 4 and 5, write slot 7: the same functions.
int fn_read_py_decimal(PyObject* value, PyDecimalArg* out) noexcept;
int fn_read_py_decimal_tuple(PyObject* tuple, PyDecimalArg* out) noexcept;
PyObject* fn_write_py_decimal(const PyDecimalArg* value) noexcept;

VEXLOR_C_API_END
