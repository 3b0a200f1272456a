// The callbacks by which errors cross between .NET and Python, and by which
// .NET builds Python strings and byte arrays for its results.
#pragma once

#include <Python.h>

#include <cstdint>

#include "runtime/records.h"

// Results of fn_catch_and_clear_py_error.
enum : int32_t {
    kPyErrorDelivered = 0,
    kNoPyErrorPending = -1,
    kPyErrorNotFormatted = -2,  // the error was consumed, its text could not be made
};

VEXLOR_C_API_BEGIN

// Raises RuntimeError "Proxy error(<type>): <message>"; takes both references.
void on_clr_exception(PyObject* type_text, PyObject* message) noexcept;
// Takes the pending Python error as text for a .NET exception and clears it.
int32_t fn_catch_and_clear_py_error(PyObject** keep, PyStringArg* view) noexcept;
void* fn_create_u16_buffer(const char16_t* text, int32_t count) noexcept;
PyObject* fn_conv_clr_string_to_py_string(const char16_t* text, int32_t count) noexcept;
PyObject* fn_conv_clr_string_to_py_unraisable(const char16_t* text, int32_t count) noexcept;
PyObject* fn_conv_clr_bytes_to_py_bytes(const uint8_t* data, int32_t count) noexcept;

VEXLOR_C_API_END
