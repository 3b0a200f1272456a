#include "runtime/wrapper_services.h"

#include "host/object_host.h"
#include "runtime/interned_names.h"
#include "runtime/object_model.h"
#include "runtime/py_compat.h"
#include "runtime/thread_exit.h"

namespace {

const ObjectHost& objects() { return ObjectHost::get_instance(); }

}  // namespace

const HandleServices kObjectServices = {
    PyShWrp_FreeGcHandlePtr,
    [](void* handle, PyObject** text) { return objects().to_string_of_obj(handle, text); },
    [](void* handle) { return objects().get_hash_code_of_obj(handle); },
    [](void* handle, const VariantArg* other) { return objects().equals_of_obj(handle, other); },
    [](void* handle, void** type_handle) { return objects().get_obj_type(handle, type_handle); },
};

const HandleServices kStructServices = {
    PyShWrp_FreeStructHandlePtr,
    [](void* handle, PyObject** text) { return objects().to_string_of_stc(handle, text); },
    [](void* handle) { return objects().get_hash_code_of_stc(handle); },
    [](void* handle, const VariantArg* other) { return objects().equals_of_stc(handle, other); },
    [](void* handle, void** type_handle) { return objects().get_stc_type(handle, type_handle); },
};

void raise_unbound_instance() noexcept {
    PyErr_SetString(PyExc_NotImplementedError,
                    "the method cannot be invoked on an object that is not bound to the clr object");
}

PyObject* string_form_through_clr(const HandleServices& services, PyObject* self, void* handle,
                                  bool bound) noexcept {
    // Entered by the wrappers' own slots, which no binding entry armed.
    vexlor::hold_thread_at_exit();
    PyObject* set_aside = shl_take_exception();
    PyObject* result = nullptr;
    if (!bound) {
        raise_unbound_instance();
    } else {
        PyObject* text = nullptr;
        if (services.to_string(handle, &text) == 1 && text && PyUnicode_Check(text)) {
            result = text;
        } else {
            // Anything but a str counts as no string at all.
            Py_XDECREF(text);
            if (!PyErr_Occurred()) result = PyUnicode_FromFormat("<%s object at %p>", Py_TYPE(self)->tp_name, self);
        }
    }
    if (set_aside) {
        if (PyErr_Occurred()) PyErr_WriteUnraisable(PyWrpIdTraceBack_FormatExceptionWarning);
        shl_restore_exception(set_aside);
    }
    return result;
}

Py_hash_t hash_through_clr(const HandleServices& services, void* handle) noexcept {
    vexlor::hold_thread_at_exit();
    const int32_t hash = services.hash(handle);
    if (PyErr_Occurred()) return -1;
    // -1 is the C API's error value.
    return hash == -1 ? -2 : static_cast<Py_hash_t>(hash);
}

PyObject* compare_through_clr(const HandleServices& services, void* handle, PyObject* other, int op) noexcept {
    if (op != Py_EQ && op != Py_NE) Py_RETURN_NOTIMPLEMENTED;
    // The conversion of `other` may run its Python code (__getattr__).
    vexlor::hold_thread_at_exit();
    VariantArg variant{0, nullptr};
    if (!fn_conv_py_obj_to_clr_gen_handle(other, &variant)) {
        if (PyErr_Occurred()) return nullptr;
        Py_RETURN_NOTIMPLEMENTED;
    }
    const bool equal = services.equals(handle, &variant);
    if (PyErr_Occurred()) return nullptr;
    return shl_bool(equal == (op == Py_EQ));
}
