#include "runtime/identifier_conv.h"

#include <cstring>

#include "runtime/imports.h"
#include "runtime/interned_names.h"
#include "runtime/py_compat.h"

namespace {

constexpr Py_ssize_t kGuidSize = 16;
constexpr Py_ssize_t kMaxVersionParts = 4;

// Stores one element of a version tuple as a part; 1, or 0 with an exception.
int version_part(PyObject* item, int32_t* part) noexcept {
    if (!PyLong_Check(item)) {  // bool counts as an int here
        PyErr_Format(PyExc_ValueError, "an element of a version number tuple must be integer, not %.200s",
                     Py_TYPE(item)->tp_name);
        return 0;
    }
    const long long v = PyLong_AsLongLong(item);
    if (v == -1 && PyErr_Occurred()) return 0;
    if (v < 0) {
        PyErr_Format(PyExc_ValueError,
                     "an element of a version number tuple must be greater or equal zero, not %zd",
                     static_cast<Py_ssize_t>(v));
        return 0;
    }
    // .NET keeps each part in an int32; a larger one is refused, not cut.
    if (v > INT32_MAX) {
        PyErr_Format(PyExc_OverflowError, "value '%lld' is out of the INT32 range", v);
        return 0;
    }
    *part = static_cast<int32_t>(v);
    return 1;
}

}  // namespace

int fn_conv_py_uuid_to_clr_guid(PyObject* value, uint8_t out[16]) noexcept {
    PyObject* uuid_type = PyShImport_ImportType(PyWrpIdModuleName_Uuid, PyWrpIdTypeName_Uuid);
    if (!uuid_type) return 0;
    const int is_uuid = PyObject_IsInstance(value, uuid_type);
    Py_DECREF(uuid_type);
    if (is_uuid < 0) return 0;
    if (is_uuid == 0) {
        PyErr_Format(PyExc_TypeError, "can't build Guid from '%s'", Py_TYPE(value)->tp_name);
        return 0;
    }
    return fn_conv_py_uuid_to_clr_guid_value(value, out);
}

int fn_conv_py_uuid_to_clr_guid_value(PyObject* value, uint8_t out[16]) noexcept {
    PyObject* bytes = PyObject_GetAttr(value, PyWrpIdUuid_BytesLe);
    if (!bytes) return 0;
    int converted = 0;
    if (!PyBytes_Check(bytes))
        PyErr_Format(PyExc_TypeError, "bytes_le must be bytes, not '%.200s'", Py_TYPE(bytes)->tp_name);
    else if (PyBytes_GET_SIZE(bytes) != kGuidSize)
        PyErr_Format(PyExc_ValueError, "bytes_le must be 16 bytes long, not %zd", PyBytes_GET_SIZE(bytes));
    else {
        std::memcpy(out, PyBytes_AS_STRING(bytes), kGuidSize);
        converted = 1;
    }
    Py_DECREF(bytes);
    return converted;
}

int fn_read_py_guid(PyObject* value, uint8_t out[16]) noexcept {
    return fn_conv_py_uuid_to_clr_guid_value(value, out);
}

PyObject* fn_conv_clr_guid_to_py_uuid(const void* bytes16) noexcept {
    PyObject* uuid_type = PyShImport_ImportType(PyWrpIdModuleName_Uuid, PyWrpIdTypeName_Uuid);
    if (!uuid_type) return nullptr;
    PyObject* result = nullptr;
    PyObject* bytes = PyBytes_FromStringAndSize(static_cast<const char*>(bytes16), kGuidSize);
    PyObject* no_args = PyTuple_New(0);
    PyObject* keywords = PyDict_New();
    if (bytes && no_args && keywords && PyDict_SetItem(keywords, PyWrpIdUuid_BytesLe, bytes) == 0)
        result = PyObject_Call(uuid_type, no_args, keywords);
    Py_XDECREF(keywords);
    Py_XDECREF(no_args);
    Py_XDECREF(bytes);
    Py_DECREF(uuid_type);
    return result;
}

PyObject* fn_write_py_guid(const void* bytes16) noexcept { return fn_conv_clr_guid_to_py_uuid(bytes16); }

int fn_conv_py_tuple_to_clr_version(PyObject* value, PySysVersionArg* out) noexcept {
    if (value == Py_None) {
        out->count = -1;
        return 1;
    }
    if (!PyTuple_Check(value)) {
        PyErr_Format(PyExc_TypeError, "a tuple or None is required, not '%.200s'", Py_TYPE(value)->tp_name);
        return 0;
    }
    const Py_ssize_t count = PyTuple_GET_SIZE(value);
    if (count < 2 || count > kMaxVersionParts) {
        PyErr_Format(PyExc_ValueError,
                     "a version number tuple must contains at least 2 and at most %zd elements (%zd given)",
                     kMaxVersionParts, count);
        return 0;
    }
    for (Py_ssize_t i = 0; i < count; ++i) {
        if (!version_part(PyTuple_GET_ITEM(value, i), &out->parts[i])) return 0;
    }
    out->count = static_cast<int32_t>(count);
    return 1;
}

PyObject* fn_write_py_sysversion(const PySysVersionArg* value) noexcept {
    if (value->count == -1) return shl_singleton(Py_None);
    if (value->count < 0 || value->count > kMaxVersionParts) {
        PyErr_Format(PyExc_ValueError, "a version holds at most 4 parts, not %d", value->count);
        return nullptr;
    }
    PyObject* tuple = PyTuple_New(value->count);
    if (!tuple) return nullptr;
    for (int32_t i = 0; i < value->count; ++i) {
        PyObject* part = PyLong_FromLong(value->parts[i]);
        if (!part) {
            Py_DECREF(tuple);
            return nullptr;
        }
        PyTuple_SET_ITEM(tuple, i, part);
    }
    return tuple;
}
