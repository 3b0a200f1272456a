// Instances of the two interface types that Python code may subclass: their
// garbage-collector support, their handle-based slots (the handle lives in a
// safe handle in the instance attribute `_vexsc2p_handle`), and the
// rightmost-super delegation that Python subclasses of them use.
#include <Python.h>
#include <structmember.h>

#include <cstddef>

#include "runtime/imports.h"
#include "runtime/interned_names.h"
#include "runtime/object_model.h"
#include "runtime/py_compat.h"
#include "runtime/py_ref.h"
#include "runtime/wrapper_services.h"

namespace {

[[maybe_unused]] PyDerivlTpObject* derivable(PyObject* self) { return reinterpret_cast<PyDerivlTpObject*>(self); }

// The handle of a bound instance; false (no exception) for an unbound one.
bool bound_handle(PyObject* self, void** handle) { return fn_get_clr_obj_handle_from_attr(self, handle) == 1; }

// `super(B, self)` for the class B that comes after `interface_type` in the
// MRO of self's type, the part of the MRO that both share skipped.
PyObject* super_rightmost_of(PyTypeObject* interface_type, PyObject* self) {
    PyOwned super_type(PyShImport_ImportFunction(PyWrpIdModuleName_Builtins, PyWrpIdFuncName_Super));
    if (!super_type) return nullptr;

    PyObject* own_mro = Py_TYPE(self)->tp_mro;
    PyObject* interface_mro = interface_type->tp_mro;
    if (!own_mro || !interface_mro) {
        PyErr_SetString(PyExc_SystemError, "the interface type is not ready");
        return nullptr;
    }
    const Py_ssize_t n = PyTuple_GET_SIZE(own_mro);
    const Py_ssize_t m = PyTuple_GET_SIZE(interface_mro);
    auto own = [&](Py_ssize_t k) { return PyTuple_GET_ITEM(own_mro, k); };
    auto ifc = [&](Py_ssize_t k) { return PyTuple_GET_ITEM(interface_mro, k); };

    // i: the position right after the interface type in the instance's MRO,
    // its first and last entries excluded; n when it is not there.
    Py_ssize_t i = n;
    for (Py_ssize_t k = 1; k <= n - 2; ++k) {
        if (own(k) == reinterpret_cast<PyObject*>(interface_type)) {
            i = k + 1;
            break;
        }
    }
    PyObject* chosen = ifc(0);
    if (i < n - 1 && m >= 3) {
        // Walk the interface's own bases while the instance's MRO follows them.
        for (Py_ssize_t k = 0;; ++k) {
            if (own(i + k) != ifc(k + 1)) {
                chosen = ifc(k);
                break;
            }
            if (k + 2 >= m - 1 || i + k + 1 >= n - 1) {
                chosen = ifc(k + 1);
                break;
            }
        }
    }
    return PyObject_CallFunctionObjArgs(super_type.get(), chosen, self, nullptr);
}

}  // namespace

#if PY_VERSION_HEX < 0x030D0000
PyMemberDef wrapPyDerivlTp_tp_members[3] = {
    {"__dictoffset__", T_PYSSIZET, offsetof(PyDerivlTpObject, dict), READONLY, nullptr},
    {"__weaklistoffset__", T_PYSSIZET, offsetof(PyDerivlTpObject, weaklist), READONLY, nullptr},
    {nullptr, 0, 0, 0, nullptr},
};
#endif

namespace {

// Untracks the instance, drops its dictionary (and with it the safe handle,
// which releases the .NET handle) and its weak references, and frees it.
void release_instance(PyObject* self) noexcept {
    PyObject_GC_UnTrack(self);
#if PY_VERSION_HEX >= 0x030D0000
    PyObject_ClearManagedDict(self);
    PyObject_ClearWeakRefs(self);
#else
    // Before 3.13 the dictionary and weak-reference list are words of the layout.
    Py_CLEAR(derivable(self)->dict);
    if (derivable(self)->weaklist) PyObject_ClearWeakRefs(self);
#endif
    Py_TYPE(self)->tp_free(self);
}

}  // namespace

#if PY_VERSION_HEX >= 0x03080000
void wrapPyDerivlTp_tp_dealloc(PyObject* self) noexcept {
    PyTypeObject* type = Py_TYPE(self);
    release_instance(self);
    // Instances of heap types hold a reference to their type.
    Py_DECREF(type);
}
#else
void wrapPyDerivlTp_tp_dealloc(PyObject* self, PyTypeObject* interface_type) noexcept {
    PyTypeObject* type = Py_TYPE(self);
    release_instance(self);
    // Before 3.8 the interpreter's own deallocation of a Python subclass's
    // instance releases the subclass after this returns (3.8 on: see above).
    if (type == interface_type) Py_DECREF(type);
}
#endif

int wrapPyDerivlTp_tp_traverse(PyObject* self, visitproc visit, void* arg) noexcept {
#if PY_VERSION_HEX >= 0x03090000
    Py_VISIT(Py_TYPE(self));
#endif
    // Before 3.9 the interpreter's traverse of a Python subclass's instance
    // visits the type itself, and the exact type is not visited.
#if PY_VERSION_HEX >= 0x030D0000
    return PyObject_VisitManagedDict(self, visit, arg);
#else
    // Before 3.13 the dictionary is a word of the layout.
    Py_VISIT(derivable(self)->dict);
    return 0;
#endif
}

int wrapPyDerivlTp_tp_clear(PyObject* self) noexcept {
#if PY_VERSION_HEX >= 0x030D0000
    PyObject_ClearManagedDict(self);
#else
    // Before 3.13 the dictionary is a word of the layout.
    Py_CLEAR(derivable(self)->dict);
#endif
    return 0;
}

PyObject* wrapPyDerivlTp_tp_str(PyObject* self) noexcept {
    void* handle = nullptr;
    const bool bound = bound_handle(self, &handle);
    if (!bound && PyErr_Occurred()) return nullptr;
    return string_form_through_clr(kObjectServices, self, handle, bound);
}

Py_hash_t wrapPyDerivlTp_tp_hash(PyObject* self) noexcept {
    void* handle = nullptr;
    if (!bound_handle(self, &handle)) {
        if (!PyErr_Occurred()) raise_unbound_instance();
        return -1;
    }
    return wrapClrObject_get_hash(handle);
}

PyObject* wrapPyDerivlTp_tp_richcompare(PyObject* self, PyObject* other, int op) noexcept {
    void* handle = nullptr;
    if (!bound_handle(self, &handle)) {
        if (!PyErr_Occurred()) raise_unbound_instance();
        return nullptr;
    }
    if (op != Py_EQ && op != Py_NE) Py_RETURN_NOTIMPLEMENTED;
    if (self == other) return shl_bool(op == Py_EQ);
    return wrapClrObject_get_tp_richcompare(handle, other, op);
}

PyObject* PyShRightmostSuper_Repr(PyTypeObject* interface_type, PyObject* self) noexcept {
    PyOwned super_obj(super_rightmost_of(interface_type, self));
    if (!super_obj) return nullptr;
    return PyObject_CallMethodObjArgs(super_obj.get(), PyWrpIdObject_Repr, nullptr);
}

Py_hash_t PyShRightmostSuper_Hash(PyTypeObject* interface_type, PyObject* self) noexcept {
    PyOwned super_obj(super_rightmost_of(interface_type, self));
    if (!super_obj) return -1;
    PyOwned hash_method(PyObject_GetAttr(super_obj.get(), PyWrpIdObject_Hash));
    if (!hash_method) return -1;
    if (hash_method.get() == Py_None) return PyObject_HashNotImplemented(self);
    PyOwned hash(PyObject_CallObject(hash_method.get(), nullptr));
    if (!hash) return -1;
    const Py_hash_t value = PyLong_AsSsize_t(hash.get());
    // -1 is the C API's error value.
    return value == -1 && !PyErr_Occurred() ? -2 : value;
}

PyObject* PyShRightmostSuper_RichCompare(PyTypeObject* interface_type, PyObject* self, PyObject* other,
                                         int op) noexcept {
    if (op < Py_LT || op > Py_GE) Py_RETURN_NOTIMPLEMENTED;
    PyOwned super_obj(super_rightmost_of(interface_type, self));
    if (!super_obj) return nullptr;
    return PyObject_CallMethodObjArgs(super_obj.get(), *PyWrpIdObject_RichCompareNames[op], other, nullptr);
}

int PyShRightmostSuper_Init(PyTypeObject* interface_type, PyObject* self, PyObject* args, PyObject* kwargs) noexcept {
    PyOwned super_obj(super_rightmost_of(interface_type, self));
    if (!super_obj) return -1;
    PyOwned init(PyObject_GetAttr(super_obj.get(), PyWrpIdObject_Init));
    if (!init) return -1;
    PyOwned result(PyObject_Call(init.get(), args, kwargs));
    return result ? 0 : -1;
}
