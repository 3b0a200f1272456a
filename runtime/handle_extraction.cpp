// Taking the .NET handle out of a Python object, and the marker attributes by
// which wrapper types of the package family announce themselves.
//
// A marker is only a claim: any Python class can carry `_vexsc2p_handle =
// ...`. The handle words are read only from objects whose type is known to
// have them (PyShWrp_HasHandleLayout); every other object is no wrapper.
#include <cstddef>
#include <new>
#include <vector>

#include "runtime/companions/companion_lookup.h"
#include "runtime/companions/sollen_capsule.h"
#include "runtime/errors.h"
#include "runtime/family_layout.h"
#include "runtime/interned_names.h"
#include "runtime/object_model.h"

static_assert(offsetof(PySealTpObject, handle) == offsetof(PyShHandleObject, handle) &&
                  offsetof(PySealTpObject, kind) == offsetof(PyShHandleObject, kind),
              "the sealed wrapper must have the family's handle layout");

namespace {

// Wrapper types of this module with a deallocation of their own. Filled at
// start-up under the interpreter lock.
std::vector<PyTypeObject*>& registered_layout_types() {
    static std::vector<PyTypeObject*> types;
    return types;
}

PySealTpObject* words_of(PyObject* obj) { return reinterpret_cast<PySealTpObject*>(obj); }

// True for a safe handle object, with the handle it holds.
bool safe_handle_of(PyObject* obj, void** handle) {
    if (!PyShSafeTargetHandle_IsType || !PyShSafeTargetHandle_IsType(obj)) return false;
    *handle = reinterpret_cast<PyShHandleObject*>(obj)->handle;
    return true;
}

// The marker `_vexlor_clr_host` in the dictionary of the object's own type
// (never along the MRO): None, Ellipsis, or null for no marker.
PyObject* host_marker_of(PyObject* obj) {
    PyObject* dict = Py_TYPE(obj)->tp_dict;
    if (!dict || !PyWrpIdMarkattr_VexlorClrHost) return nullptr;
    PyObject* marker = PyDict_GetItemWithError(dict, PyWrpIdMarkattr_VexlorClrHost);
    if (!marker) PyErr_Clear();
    return marker;
}

// The attribute `_vexsc2p_handle` (a new reference), or null. A failed
// lookup (a property or __getattr__ of Python code) only means no handle,
// unless it raised what must reach the caller (Ctrl-C, an exit, a shortage):
// that stays pending.
PyObject* handle_attribute_of(PyObject* obj) {
    PyObject* attr = PyObject_GetAttr(obj, PyWrpIdMarkattr_Handle);
    if (!attr && PyShlErr_PendingIsRefusal()) PyErr_Clear();
    return attr;
}

bool store_marker(PyTypeObject* type, PyObject* name, PyObject* value) {
    if (PyDict_SetItem(type->tp_dict, name, value) < 0) return false;
    PyType_Modified(type);
    return true;
}

}  // namespace

bool PyShWrp_HasHandleLayout(PyObject* obj) noexcept {
    PyTypeObject* type = Py_TYPE(obj);
    if (type->tp_dealloc == wrapClrObject_tp_dealloc || type->tp_dealloc == wrapClrStruct_tp_dealloc) return true;
    for (PyTypeObject* known : registered_layout_types()) {
        if (PyType_IsSubtype(type, known)) return true;
    }
    return PyShCompanion_IsHandleObject(obj);
}

int PyShWrp_RegisterHandleLayoutType(PyTypeObject* type) noexcept {
    try {
        registered_layout_types().push_back(type);
    } catch (const std::bad_alloc&) {
        PyErr_NoMemory();
        return -1;
    }
    return 0;
}

int fn_conv_py_obj_to_clr_gen_handle(PyObject* obj, VariantArg* out) noexcept {
    if (obj == Py_None) {
        out->kind = kHandleKindObject;
        out->value = nullptr;
        return 1;
    }
    return fn_conv_py_obj_to_clr_gen_not_null_handle(obj, out);
}

int fn_conv_py_obj_to_clr_gen_not_null_handle(PyObject* obj, VariantArg* out) noexcept {
    if (PyObject* attr = handle_attribute_of(obj)) {
        out->value = nullptr;
        void* handle = nullptr;
        if (attr == Py_Ellipsis) {
            if (PyShWrp_HasHandleLayout(obj)) {
                out->value = words_of(obj)->handle;
                out->kind = words_of(obj)->kind;
            }
        } else if (safe_handle_of(attr, &handle)) {
            out->value = handle;
            out->kind = kHandleKindObject;
        }
        Py_DECREF(attr);
        if (out->value) return 1;
    } else if (PyErr_Occurred()) {
        return 0;
    }
    int kind = 0;
    if (fn_is_instance_has_host_markattr(obj, &kind) && PyShWrp_HasHandleLayout(obj)) {
        // A bound or unbound wrapper: its handle word even when null.
        out->kind = kind;
        out->value = words_of(obj)->handle;
        return 1;
    }
    return 0;
}

int fn_conv_py_obj_to_clr_refobj_not_null_handle(PyObject* obj, void** out) noexcept {
    if (PyObject* attr = handle_attribute_of(obj)) {
        void* handle = nullptr;
        if (attr == Py_Ellipsis) {
            if (PyShWrp_HasHandleLayout(obj) && words_of(obj)->kind == kHandleKindObject) {
                handle = words_of(obj)->handle;
            }
        } else {
            safe_handle_of(attr, &handle);
        }
        Py_DECREF(attr);
        if (handle) {
            *out = handle;
            return 1;
        }
    } else if (PyErr_Occurred()) {
        return 0;
    }
    if (fn_is_refobj_has_host_markattr(obj) && PyShWrp_HasHandleLayout(obj)) {
        *out = words_of(obj)->handle;
        return 1;
    }
    return 0;
}

int fn_get_clr_obj_handle_from_attr(PyObject* obj, void** out) noexcept {
    PyObject* attr = handle_attribute_of(obj);
    if (!attr) return 0;
    void* handle = nullptr;
    const bool found = safe_handle_of(attr, &handle) && handle;
    Py_DECREF(attr);
    if (found) *out = handle;
    return found ? 1 : 0;
}

bool fn_is_refobj_has_host_markattr(PyObject* obj) noexcept {
    return host_marker_of(obj) == Py_None;
}

bool fn_is_instance_has_host_markattr(PyObject* obj, int* kind) noexcept {
    PyObject* marker = host_marker_of(obj);
    if (marker == Py_None) {
        *kind = kHandleKindObject;
        return true;
    }
    if (marker == Py_Ellipsis) {
        *kind = kHandleKindStruct;
        return true;
    }
    return false;
}

bool fn_set_obj_type_host_markattr(PyTypeObject* type) noexcept {
    return store_marker(type, PyWrpIdMarkattr_VexlorClrHost, Py_None);
}

bool fn_set_stc_type_host_markattr(PyTypeObject* type) noexcept {
    return store_marker(type, PyWrpIdMarkattr_VexlorClrHost, Py_Ellipsis);
}

bool fn_set_fnlt_handle_markattr(PyTypeObject* type) noexcept {
    return store_marker(type, PyWrpIdMarkattr_Handle, Py_Ellipsis);
}
