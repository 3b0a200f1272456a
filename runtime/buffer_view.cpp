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

// len() as file objects written in Python take it: 0 once revoked.
Py_ssize_t view_length(PyObject* self) noexcept { return as_view(self)->length; }

PySequenceMethods view_sequence_methods = [] {
    PySequenceMethods methods = {};
    methods.sq_length = view_length;
    return methods;
}();

PyTypeObject make_view_type() {
    PyTypeObject type = {PyVarObject_HEAD_INIT(nullptr, 0)};
    type.tp_name = "vexlor.barcode._tandro._interop._ShlBufferView";
    type.tp_basicsize = sizeof(PyShlBufferView);
    type.tp_itemsize = 1;
    type.tp_as_buffer = &view_buffer_procs;
    type.tp_as_sequence = &view_sequence_methods;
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
