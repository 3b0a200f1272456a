#include "runtime/buffer_view.h"

#include <cstring>

namespace {

// clang-format off
struct PyShlBufferView {
    PyObject_VAR_HEAD
    char* data;         // the view's own bytes; null once revoked
    Py_ssize_t length;  // 0 once revoked
    int32_t read_only;
    int32_t revoked;
};
// clang-format on

PyShlBufferView* as_view(PyObject* obj) { return reinterpret_cast<PyShlBufferView*>(obj); }

// The bytes follow the fixed fields in the same allocation, so they live
// exactly as long as the view and every buffer exported from it.
char* storage_of(PyObject* obj) { return reinterpret_cast<char*>(obj) + sizeof(PyShlBufferView); }

int view_getbuffer(PyObject* self, Py_buffer* buffer, int flags) noexcept {
    PyShlBufferView* view = as_view(self);
    if (view->revoked) {
        buffer->obj = nullptr;
        PyErr_SetString(PyExc_ValueError, "operation forbidden on a buffer view lent for a call that has ended");
        return -1;
    }
    return PyBuffer_FillInfo(buffer, self, view->data, view->length, view->read_only, flags);
}

PyBufferProcs view_buffer_procs = {view_getbuffer, nullptr};

// The bytes for reading, or null with ValueError once revoked.
const unsigned char* readable_bytes(PyObject* self) {
    PyShlBufferView* view = as_view(self);
    if (view->revoked) {
        PyErr_SetString(PyExc_ValueError, "operation forbidden on a buffer view lent for a call that has ended");
        return nullptr;
    }
    return reinterpret_cast<const unsigned char*>(view->data);
}

// len() as file objects written in Python take it: 0 once revoked.
Py_ssize_t view_length(PyObject* self) noexcept { return as_view(self)->length; }

// view[i] as bytes gives it: an int; also what iteration and `in` use.
PyObject* view_item(PyObject* self, Py_ssize_t index) noexcept {
    const unsigned char* bytes = readable_bytes(self);
    if (bytes == nullptr)
        return nullptr;
    if (index < 0 || index >= as_view(self)->length) {
        PyErr_SetString(PyExc_IndexError, "index out of range");
        return nullptr;
    }
    return PyLong_FromLong(bytes[index]);
}

// view[i] with a negative index, and view[a:b:c] as a bytes copy.
PyObject* view_subscript(PyObject* self, PyObject* key) noexcept {
    if (PyIndex_Check(key)) {
        Py_ssize_t index = PyNumber_AsSsize_t(key, PyExc_IndexError);
        if (index == -1 && PyErr_Occurred())
            return nullptr;
        if (index < 0)
            index += as_view(self)->length;
        return view_item(self, index);
    }
    if (!PySlice_Check(key)) {
        PyErr_Format(PyExc_TypeError, "buffer view indices must be integers or slices, not %.200s",
                     Py_TYPE(key)->tp_name);
        return nullptr;
    }
    Py_ssize_t start = 0, stop = 0, step = 0;
    if (PySlice_Unpack(key, &start, &stop, &step) < 0)
        return nullptr;
    const unsigned char* bytes = readable_bytes(self);
    if (bytes == nullptr)
        return nullptr;
    const Py_ssize_t count = PySlice_AdjustIndices(as_view(self)->length, &start, &stop, step);
    if (step == 1)
        return PyBytes_FromStringAndSize(reinterpret_cast<const char*>(bytes) + start, count);
    PyObject* result = PyBytes_FromStringAndSize(nullptr, count);
    if (result == nullptr)
        return nullptr;
    char* out = PyBytes_AS_STRING(result);
    for (Py_ssize_t i = 0; i < count; ++i, start += step)
        out[i] = static_cast<char>(bytes[start]);
    return result;
}

PySequenceMethods view_sequence_methods = [] {
    PySequenceMethods methods = {};
    methods.sq_length = view_length;
    methods.sq_item = view_item;
    return methods;
}();

PyMappingMethods view_mapping_methods = [] {
    PyMappingMethods methods = {};
    methods.mp_length = view_length;
    methods.mp_subscript = view_subscript;
    return methods;
}();

PyTypeObject make_view_type() {
    PyTypeObject type = {PyVarObject_HEAD_INIT(nullptr, 0)};
    type.tp_name = "vexlor.barcode._tandro._interop._ShlBufferView";
    type.tp_basicsize = sizeof(PyShlBufferView);
    type.tp_itemsize = 1;
    type.tp_as_buffer = &view_buffer_procs;
    type.tp_as_sequence = &view_sequence_methods;
    type.tp_as_mapping = &view_mapping_methods;
    // No creation slot: only the callbacks make views.
    type.tp_flags = Py_TPFLAGS_DEFAULT;
    return type;
}

}  // namespace

PyTypeObject wrpPye_tyds_ShlBufferView = make_view_type();

PyObject* fn_create_shlbuffer_view(const void* data, Py_ssize_t length, int read_only) noexcept {
    PyTypeObject* type = &wrpPye_tyds_ShlBufferView;
    // The generic allocation zero-fills the bytes as well.
    PyObject* obj = PyType_GenericAlloc(type, length);
    if (!obj) return nullptr;
    PyShlBufferView* view = as_view(obj);
    view->data = storage_of(obj);
    view->length = length;
    view->read_only = read_only ? 1 : 0;
    if (read_only && length > 0) std::memcpy(view->data, data, static_cast<size_t>(length));
    return obj;
}

void fn_revoke_shlbuffer_view(PyObject* obj, void* target, Py_ssize_t count) noexcept {
    PyShlBufferView* view = as_view(obj);
    if (target && count > 0 && count <= view->length) std::memcpy(target, view->data, static_cast<size_t>(count));
    view->data = nullptr;
    view->length = 0;
    view->revoked = 1;
}
