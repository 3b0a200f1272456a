// Strings and characters between Python and .NET. A str goes to .NET as a
// zero-copy view of its own storage (1, 2 or 4 bytes per code point); .NET
// text comes back as UTF-16 code units.
#pragma once

#include <Python.h>

#include <cstdint>

#include "runtime/records.h"

VEXLOR_C_API_BEGIN

// None (length -1) or a str (subclasses too); 1, or 0 with TypeError, or
// OverflowError for a str of 2^31 code points or more.
int fn_conv_py_string_to_clr_string(PyObject* value, PyStringArg* out) noexcept;
// A str the caller has checked; 1, or 0 as above.
int fn_conv_py_string_to_clr_string_value(PyObject* value, PyStringArg* out) noexcept;
// None, a str, or a path or bytes that os.fsdecode accepts; the decoded str
// is kept in out->temporary. 1, or 0 with an exception (nothing kept).
int fn_conv_py_strorpath_to_clr_string(PyObject* value, PyEphStrArg* out) noexcept;
// A str of exactly one UTF-16 code unit; 1, or 0 with TypeError.
int fn_conv_py_string_to_clr_char(PyObject* value, uint16_t* out) noexcept;

// A new str from `count` UTF-16 code units; NULL with an exception. Lone
// surrogates pass through unchanged, so every .NET string round-trips.
PyObject* fn_conv_clr_string_to_py_string_value(const char16_t* text, long count) noexcept;
// A new one-character str from a .NET Char (a lone surrogate included).
PyObject* fn_conv_clr_char_to_py_string(uint16_t unit) noexcept;

// Read slot 0: the view of a str variant; 1, or 0 with an exception.
int fn_read_py_string(PyObject* value, PyStringArg* out) noexcept;
// Write slot 13: as fn_conv_clr_char_to_py_string.
PyObject* fn_write_py_char(uint16_t unit) noexcept;
// Collection slot 6: the UTF-16 form of a str. *keep receives the encoded
// bytes object (a new reference the .NET side releases), *data its first code
// unit and *count the number of units; 1, or 0 with an exception.
int fn_clbk_ucol_get_unicode_bytes(PyObject* value, PyObject** keep, int32_t* count,
                                   const uint8_t** data) noexcept;

VEXLOR_C_API_END

// Owns the str a PyEphStrArg conversion made, for the span of one call.
class EphStrArgScope {
public:
    EphStrArgScope() noexcept = default;
    EphStrArgScope(const EphStrArgScope&) = delete;
    EphStrArgScope& operator=(const EphStrArgScope&) = delete;
    ~EphStrArgScope() { Py_CLEAR(arg.temporary); }

    PyEphStrArg arg{{-1, 1, nullptr}, nullptr};
};
