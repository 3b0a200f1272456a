/*
 * Turns .NET failures into Python exceptions and pending Python exceptions into text for .NET, and
 * builds Python strings and byte arrays from raw .NET data. A Python error is taken out of the
 * interpreter first, then rendered by the traceback module, or by a simpler format built here if
 * that fails. The rendered text is handed over together with the reference that keeps it alive.
 * Failures met on the way are reported as unraisable and not left pending, because the .NET side
 * goes on running.
 */
#include "runtime/error_bridge.h"

#include <memory>
#include <string>

#include "runtime/errors.h"
#include "runtime/interned_names.h"
#include "runtime/py_compat.h"
#include "runtime/string_conv.h"

namespace {

// Both places take Python str objects, the type first: "ArgumentException" and "bad code" give
// "Proxy error(ArgumentException): bad code".
constexpr char kProxyErrorFormat[] = "Proxy error(%U): %U";

// The traceback module's rendering of an exception, or NULL (with or without
// an exception pending) when it cannot be had.
PyObject* format_with_traceback_module(PyObject* type, PyObject* value, PyObject* traceback) {
    PyObject* module = PyImport_ImportModule("traceback");
    if (module == nullptr) {
        // An import that failed without setting an exception gets one here, so that the caller has
        // something to report.
        if (!PyErr_Occurred()) {
            PyObject* name = PyUnicode_FromString("traceback");
            if (name != nullptr)
                PyShlErr_UnableToImportModule(name);
            Py_XDECREF(name);
        }
        return nullptr;
    }
    // The choice made here fixes the argument list of the call below: format_exception takes type,
    // value and traceback, format_exception_only just the first two. Both tests must stay the
    // same.
    PyObject* formatter = PyObject_GetAttr(
        module, traceback != nullptr ? PyWrpIdTraceBack_FormatException : PyWrpIdTraceBack_FormatExceptionOnly);
    Py_DECREF(module);
    if (formatter == nullptr)
        return nullptr;
    if (!PyCallable_Check(formatter)) {
        PyErr_Format(PyExc_TypeError, "Attribute must be a callable object, not '%.200s'",
                     Py_TYPE(formatter)->tp_name);
        Py_DECREF(formatter);
        return nullptr;
    }
    PyObject* lines = traceback != nullptr
                          ? PyObject_CallFunctionObjArgs(formatter, type, value, traceback, nullptr)
                          : PyObject_CallFunctionObjArgs(formatter, type, value, nullptr);
    Py_DECREF(formatter);
    if (lines == nullptr)
        return nullptr;
    // The formatter returns a list of strings, joined here into one. A result that is not iterable
    // makes the join fail with NULL, and the caller then falls back.
    PyObject* text = PyUnicode_Join(PyWrpIdStr_Empty, lines);
    Py_DECREF(lines);
    return text;
}

// "<qualname>: <value>\n<traceback>" from the parts that can be had; NULL
// with an exception pending when not even the name or value text can.
PyObject* format_fallback(PyObject* type, PyObject* value, PyObject* traceback) {
    PyObject* name = PyObject_GetAttr(type, PyWrpIdType_Qualname);
    // A qualified name that is missing or no str is replaced by str() of the type. The error is
    // cleared first, since str() must not run with an exception pending.
    if (name == nullptr || !PyUnicode_Check(name)) {
        PyErr_Clear();
        Py_XDECREF(name);
        name = PyObject_Str(type);
        if (name == nullptr)
            return nullptr;
    }
    PyObject* value_text = nullptr;
    if (value != nullptr) {
        value_text = PyObject_Str(value);
        if (value_text == nullptr) {
            Py_DECREF(name);
            return nullptr;
        }
    }
    PyObject* traceback_text = nullptr;
    if (traceback != nullptr) {
        traceback_text = PyObject_Str(traceback);
        // The traceback is optional: if its text fails or is empty, the error is dropped and the
        // message goes without it.
        if (traceback_text == nullptr || PyUnicode_GetLength(traceback_text) <= 0) {
            PyErr_Clear();
            Py_CLEAR(traceback_text);
        }
    }
    PyObject* text;
    // A ValueError with value "bad" gives "ValueError: bad", plus a second line if there is
    // traceback text. Without a value the result is "ValueError:" and any traceback text is left
    // out.
    if (value_text == nullptr)
        text = PyUnicode_FromFormat("%U:", name);
    else if (traceback_text != nullptr)
        text = PyUnicode_FromFormat("%U: %U\n%U", name, value_text, traceback_text);
    else
        text = PyUnicode_FromFormat("%U: %U", name, value_text);
    Py_DECREF(name);
    Py_XDECREF(value_text);
    Py_XDECREF(traceback_text);
    return text;
}

}  // namespace

void on_clr_exception(PyObject* type_text, PyObject* message) noexcept {
    PyObject* type_or_unknown = type_text != nullptr ? type_text : PyWrpIdTraceBack_Unknown;
    PyObject* message_or_unknown = message != nullptr ? message : PyWrpIdTraceBack_Unknown;
    // A Python error raised inside a callback of this call stays visible as
    // the cause of the .NET exception that it led to.
    if (PyErr_Occurred())
        PyShlErr_ChainFormat(PyExc_RuntimeError, kProxyErrorFormat, type_or_unknown, message_or_unknown);
    else
        PyErr_Format(PyExc_RuntimeError, kProxyErrorFormat, type_or_unknown, message_or_unknown);
    // Released only after formatting has read them. The substitute for a null argument is
    // borrowed, so the original pointers are the ones released.
    Py_XDECREF(type_text);
    Py_XDECREF(message);
}

int32_t fn_catch_and_clear_py_error(PyObject** keep, PyStringArg* view) noexcept {
    if (!PyErr_Occurred())
        return kNoPyErrorPending;
    // From here on the error is consumed, whatever happens.
    PyObject *type, *value, *traceback;
    // The fetched references belong to this function and are released below. Normalizing may
    // replace all three, and turns a value stored in raw form into an exception instance.
    PyErr_Fetch(&type, &value, &traceback);
    PyErr_NormalizeException(&type, &value, &traceback);

    PyObject* formatting_error = nullptr;
    PyObject* text = nullptr;
    if (value != nullptr) {
        text = format_with_traceback_module(type, value, traceback);
        // Set aside so that the fallback starts with no exception pending; it is dealt with at the
        // end.
        if (text == nullptr)
            formatting_error = shl_take_exception();
    }
    if (text == nullptr)
        text = format_fallback(type, value, traceback);

    int32_t result = kPyErrorNotFormatted;
    if (text != nullptr) {
        // On success the reference to the text passes to the caller through keep. On failure keep
        // is not written and the text is released here.
        if (fn_conv_py_string_to_clr_string_value(text, view) == 1) {
            *keep = text;
            result = kPyErrorDelivered;
        } else {
            Py_DECREF(text);
        }
    }
    Py_XDECREF(type);
    Py_XDECREF(value);
    Py_XDECREF(traceback);

    // Only one error can be reported: a newer one from the fallback or the conversion wins,
    // otherwise the formatting error is put back. It is reported even when the fallback delivered
    // its text.
    if (formatting_error != nullptr) {
        if (PyErr_Occurred())
            Py_DECREF(formatting_error);
        else
            shl_restore_exception(formatting_error);
    }
    // Nothing may stay pending: the .NET side continues with the text.
    if (PyErr_Occurred())
        PyErr_WriteUnraisable(PyWrpIdTraceBack_FormatExceptionWarning);
    return result;
}

void* fn_create_u16_buffer(const char16_t* text, int32_t count) noexcept {
    // A cell holding a UTF-16 string that the caller owns from now on.
    try {
        // Two allocations: the string, which copies the characters, and a cell holding its
        // pointer. A count of zero or less gives an empty string.
        auto cell = std::make_unique<std::u16string*>(
            std::make_unique<std::u16string>(text, count > 0 ? count : 0).release());
        return cell.release();
    } catch (...) {
        // A C++ exception leaving a noexcept function would end the process, so failure is
        // returned as null.
        return nullptr;
    }
}

PyObject* fn_conv_clr_string_to_py_string(const char16_t* text, int32_t count) noexcept {
    return fn_conv_clr_string_to_py_string_value(text, count);
}

// For callers that cannot handle a pending exception: a failed conversion is reported as
// unraisable, which clears it, and NULL is returned.
PyObject* fn_conv_clr_string_to_py_unraisable(const char16_t* text, int32_t count) noexcept {
    PyObject* result = fn_conv_clr_string_to_py_string_value(text, count);
    if (result == nullptr && PyErr_Occurred())
        PyErr_WriteUnraisable(PyWrpIdTraceBack_FormatExceptionWarning);
    return result;
}

// The result is a mutable bytearray holding its own copy of the data. A count of zero or less
// gives an empty one.
PyObject* fn_conv_clr_bytes_to_py_bytes(const uint8_t* data, int32_t count) noexcept {
    return PyByteArray_FromStringAndSize(reinterpret_cast<const char*>(data), count > 0 ? count : 0);
}
