#include "runtime/string_conv.h"

#include <cstring>

#include "runtime/py_compat.h"

namespace {

// .NET counts a string's length, and this module a view's, in an int32.
bool fits_dotnet_length(Py_ssize_t length) noexcept {
    if (length <= INT32_MAX) return true;
    PyErr_SetString(PyExc_OverflowError, "string is too long to pass to .NET");
    return false;
}

// The UTF-16 form of a str: a 2-byte byte-order mark, then the code units
// in the machine's order. NULL with TypeError for anything but a str, or
// with the codec's error for a str holding a lone surrogate.
PyObject* utf16_bytes_of(PyObject* value) noexcept {
    if (!PyUnicode_Check(value)) {
        PyErr_Format(PyExc_TypeError, "can't build Char from '%s'", Py_TYPE(value)->tp_name);
        return nullptr;
    }
    PyObject* encoded = PyUnicode_AsUTF16String(value);
    if (!encoded) {
        if (!PyErr_Occurred())
            PyErr_SetString(PyExc_TypeError, "cannot convert unicode object to byte string");
        return nullptr;
    }
    if (!PyBytes_Check(encoded)) {
        PyErr_Format(PyExc_TypeError, "converted string must be bytes-like object, not '%s'",
                     Py_TYPE(encoded)->tp_name);
        Py_DECREF(encoded);
        return nullptr;
    }
    return encoded;
}

constexpr Py_ssize_t kByteOrderMarkSize = 2;

}  // namespace

int fn_conv_py_string_to_clr_string(PyObject* value, PyStringArg* out) noexcept {
    if (value == Py_None) {
        out->length = -1;
        return 1;
    }
    if (!PyUnicode_Check(value)) {
        PyErr_Format(PyExc_TypeError, "can't build String from '%s'", Py_TYPE(value)->tp_name);
        return 0;
    }
    return fn_conv_py_string_to_clr_string_value(value, out);
}

int fn_conv_py_string_to_clr_string_value(PyObject* value, PyStringArg* out) noexcept {
    if (shl_unicode_ready(value) == -1) {
        PyErr_SetString(PyExc_TypeError, "unicode object is not ready");
        return 0;
    }
    const int kind = PyUnicode_KIND(value);
    if (kind != PyUnicode_1BYTE_KIND && kind != PyUnicode_2BYTE_KIND && kind != PyUnicode_4BYTE_KIND) {
        PyErr_Format(PyExc_TypeError, "unknown unicode encoding '%i'", kind);
        return 0;
    }
    const Py_ssize_t length = PyUnicode_GET_LENGTH(value);
    if (!fits_dotnet_length(length)) return 0;
    out->length = static_cast<int32_t>(length);
    out->bytes_per_char = kind;
    out->data = PyUnicode_DATA(value);
    return 1;
}

int fn_read_py_string(PyObject* value, PyStringArg* out) noexcept {
    return fn_conv_py_string_to_clr_string_value(value, out);
}

int fn_conv_py_strorpath_to_clr_string(PyObject* value, PyEphStrArg* out) noexcept {
    out->temporary = nullptr;
    if (value == Py_None || PyUnicode_Check(value))
        return fn_conv_py_string_to_clr_string(value, &out->view);
    PyObject* decoded = nullptr;
    // PyUnicode_FSDecoder reports success as Py_CLEANUP_SUPPORTED, not 1.
    if (PyUnicode_FSDecoder(value, &decoded) == 0) return 0;
    if (fn_conv_py_string_to_clr_string_value(decoded, &out->view) != 1) {
        Py_DECREF(decoded);
        return 0;
    }
    out->temporary = decoded;
    return 1;
}

int fn_conv_py_string_to_clr_char(PyObject* value, uint16_t* out) noexcept {
    PyObject* encoded = utf16_bytes_of(value);
    if (!encoded) return 0;
    if (PyBytes_GET_SIZE(encoded) != kByteOrderMarkSize + 2) {
        PyErr_SetString(PyExc_TypeError, "string must contain one UTF-16 code unit");
        Py_DECREF(encoded);
        return 0;
    }
    // The codec writes the units in the machine's order, as .NET reads them.
    std::memcpy(out, PyBytes_AS_STRING(encoded) + kByteOrderMarkSize, sizeof *out);
    Py_DECREF(encoded);
    return 1;
}

int fn_clbk_ucol_get_unicode_bytes(PyObject* value, PyObject** keep, int32_t* count,
                                   const uint8_t** data) noexcept {
    PyObject* encoded = utf16_bytes_of(value);
    if (!encoded) return 0;
    const Py_ssize_t units = (PyBytes_GET_SIZE(encoded) - kByteOrderMarkSize) / 2;
    if (!fits_dotnet_length(units)) {
        Py_DECREF(encoded);
        return 0;
    }
    *keep = encoded;
    *count = static_cast<int32_t>(units);
    *data = reinterpret_cast<const uint8_t*>(PyBytes_AS_STRING(encoded)) + kByteOrderMarkSize;
    return 1;
}

PyObject* fn_conv_clr_string_to_py_string_value(const char16_t* text, long count) noexcept {
    int little_endian = -1;
    return PyUnicode_DecodeUTF16(reinterpret_cast<const char*>(text), count * 2, "surrogatepass",
                                 &little_endian);
}

PyObject* fn_conv_clr_char_to_py_string(uint16_t unit) noexcept {
    const char16_t text = unit;
    return fn_conv_clr_string_to_py_string_value(&text, 1);
}

PyObject* fn_write_py_char(uint16_t unit) noexcept { return fn_conv_clr_char_to_py_string(unit); }
