#include "bindings/support/interface_binding.h"

#include "runtime/companions/sollen_capsule.h"
#include "runtime/errors.h"
#include "runtime/py_compat.h"
#include "runtime/py_ref.h"
#include "runtime/string_conv.h"

#include <cstddef>

namespace vexlor::binding {

namespace {

constexpr const char* kUnboundMethod = "the method cannot be invoked on an object that is not bound to clr object";

}  // namespace

PyObject* interface_new(PyTypeObject* type, const InterfaceType& iface, const PyHostState& (*state)()) {
    // A Python implementation is made without .NET.
    if (type == *iface.type && !usable(state()))
        return nullptr;
    PyObject* self = type->tp_alloc(type, 0);
    if (self == nullptr)
        return nullptr;
#if PY_VERSION_HEX < 0x030D0000
    // From 3.13 on the interpreter manages the weak references: allocation is all.
    reinterpret_cast<PyDerivlTpObject*>(self)->weaklist = nullptr;
#endif
    return self;
}

int interface_init(PyObject* self, PyObject* args, PyObject* kwargs, const InterfaceType& iface) {
    if (is_exact(self, iface)) {
        PyErr_Format(PyExc_TypeError, "Can't directly instantiate the '%.100s' abstract class. '%.100s' must be subclassed.",
                     iface.name, iface.name);
        return -1;
    }
    return PyShRightmostSuper_Init(*iface.type, self, args, kwargs);
}

PyObject* interface_repr(PyObject* self, const InterfaceType& iface) {
    return is_exact(self, iface) ? wrapPyDerivlTp_tp_str(self) : PyShRightmostSuper_Repr(*iface.type, self);
}

Py_hash_t interface_hash(PyObject* self, const InterfaceType& iface) {
    return is_exact(self, iface) ? wrapPyDerivlTp_tp_hash(self) : PyShRightmostSuper_Hash(*iface.type, self);
}

PyObject* interface_richcompare(PyObject* self, PyObject* other, int op, const InterfaceType& iface) {
    return is_exact(self, iface) ? wrapPyDerivlTp_tp_richcompare(self, other, op)
                                 : PyShRightmostSuper_RichCompare(*iface.type, self, other, op);
}

int interface_set_dict(PyObject* self, PyObject* value, const InterfaceType& iface) {
    if (is_exact(self, iface)) {
        PyErr_SetString(PyExc_AttributeError, "the __dict__ attribute is read-only");
        return -1;
    }
    return shl_set_instance_dict(self, value);
}

bool interface_method_handle(PyObject* self, const InterfaceType& iface, const char* method, void** handle) {
    if (fn_get_clr_obj_handle_from_attr(self, handle))
        return true;
    if (PyErr_Occurred())
        return false;
    if (is_exact(self, iface))
        PyErr_SetString(PyExc_NotImplementedError, kUnboundMethod);
    else
        PyErr_Format(PyExc_NotImplementedError, "'%s' abstract method should be implemented in subclasses", method);
    return false;
}

PyObject* interface_cast_finish(int32_t code, void* handle, const InterfaceType& iface) {
    if (code == 0)
        return cast_result(0, nullptr);
    if (code == -1 && python_error()) {
        PyShWrp_FreeGcHandlePtr(handle);
        return nullptr;
    }
    PyObject* instance = fn_conv_clr_derivltp_to_py_derivltp(handle, *iface.type);
    if (instance == nullptr)
        return python_error() ? nullptr : cast_result(code, nullptr);
    if (instance == Py_None) {
        Py_DECREF(instance);
        return cast_result(code, nullptr);
    }
    return cast_result(code, instance);
}

PyObject* interface_reinterpret(PyObject* obj, const InterfaceType& iface) {
    PyErr_Format(PyExc_TypeError, "cannot convert from  '%.100s' to '%.100s'", Py_TYPE(obj)->tp_name, iface.name);
    return nullptr;
}

bool interface_get_type_handle(PyObject* self, const InterfaceType& iface, void** handle) {
    if (!is_exact(self, iface)) {
        PyErr_SetString(PyExc_NotImplementedError, "get_type method should be implemented in subclasses");
        return false;
    }
    if (!fn_get_clr_obj_handle_from_attr(self, handle)) {
        if (!PyErr_Occurred())
            PyErr_SetString(PyExc_NotImplementedError, kUnboundMethod);
        return false;
    }
    return true;
}

PyObject* interface_asserttp(PyObject* cls, const InterfaceType& iface) {
    return shl_bool(cls == reinterpret_cast<PyObject*>(*iface.type));
}

PyObject* interface_extra_bind(void* handle) {
    if (python_error()) {
        PyShWrp_FreeGcHandlePtr(handle);
        return nullptr;
    }
    if (PyShSafeTargetHandle_New == nullptr) {
        PyShWrp_FreeGcHandlePtr(handle);
        PyErr_SetString(PyExc_SystemError, "the object-lifetime module's capsule was not taken");
        return nullptr;
    }
    PyObject* safe = PyShSafeTargetHandle_New(handle, nullptr);
    if (safe == nullptr)
        PyShWrp_FreeGcHandlePtr(handle);
    return safe;
}

PyObject* interface_to_python(const VariantArg* value, const InterfaceType& iface) {
    return fn_conv_clr_twinorgntp_to_py_twinorgntp(value, *iface.type);
}

PyObject* variant_result(const VariantArg* value, PyObject* (*convert)(const VariantArg*)) {
    if (python_error()) {
        PyShWrp_FreeTwinOriginObj(value);
        return nullptr;
    }
    return convert(value);
}

int create_interface_type(PyObject* module, PyType_Spec* spec, const InterfaceType& iface, const char* short_name) {
#if PY_VERSION_HEX >= 0x03090000
    PyObject* type = PyType_FromModuleAndSpec(module, spec, nullptr);
#else
    // Before 3.9 a type is not tied to its module, and a type description
    // cannot name the dictionary and weak-reference words (3.9 on: the
    // description's members do, or, from 3.13, the interpreter manages them).
    PyObject* type = PyType_FromSpecWithBases(spec, nullptr);
    if (type != nullptr) {
        auto* created = reinterpret_cast<PyTypeObject*>(type);
        created->tp_dictoffset = offsetof(PyDerivlTpObject, dict);
        created->tp_weaklistoffset = offsetof(PyDerivlTpObject, weaklist);
    }
#endif
    if (type == nullptr) {
        PyShlErr_TypeInitializationInternalError(-1015, spec->name);
        return -1;
    }
    Py_XSETREF(*iface.type, reinterpret_cast<PyTypeObject*>(type));
    if (shl_module_add(module, short_name, shl_new_ref(type)) < 0) {
        PyShlErr_TypeInitializationInternalError(-1014, PyModule_GetName(module), spec->name);
        return -1;
    }
    return 0;
}

int reverse_str_result(PyObject* result, void* out) {
    auto* view = static_cast<PyStringArg*>(out);
    *view = kNoString;
    return fn_conv_py_string_to_clr_string(result, view);
}

int reverse_none_result(PyObject*, void*) { return 1; }

int32_t reverse_call(PyObject* self, PyObject* method, PyObject* const* args, int count, PyObject** keep,
                     bool null_as_none, ReverseResult convert, void* out) noexcept {
    for (int i = 0; i < count; ++i) {
        // A null argument is the failure of the builder that made it.
        if (args[i] == nullptr && PyErr_Occurred())
            return 0;
    }
    int given = 0;
    for (int i = 0; i < count; ++i) {
        keep[i] = args[i];
        given += args[i] != nullptr || null_as_none ? 1 : 0;
    }
    PyOwned call_args(PyTuple_New(given));
    if (!call_args)
        return 0;
    for (int i = 0, at = 0; i < count; ++i) {
        if (args[i] != nullptr || null_as_none)
            PyTuple_SET_ITEM(call_args.get(), at++, shl_new_ref(args[i] != nullptr ? args[i] : Py_None));
    }
    PyOwned bound(PyObject_GetAttr(self, method));
    if (!bound)
        return 0;
    PyObject* result = PyObject_Call(bound.get(), call_args.get(), nullptr);
    if (result == nullptr)
        return 0;
    keep[count] = result;
    return convert(result, out) == 1 ? 1 : 0;
}

}  // namespace vexlor::binding
