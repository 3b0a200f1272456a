// What every generated interface binding shares. An interface type is a heap
// type that Python code subclasses to implement a .NET interface: its exact
// type stands for a .NET implementation (the handle in a safe handle in the
// instance attribute `_vexsc2p_handle`), a subclass instance is a Python
// implementation that travels to .NET as itself and that .NET calls back
// through the reverse-call functions of `m_all_regltp_pytocsfx`.
#pragma once

#include <Python.h>

#include <cstdint>

#include "bindings/support/class_binding.h"
#include "runtime/errors.h"

namespace vexlor::binding {

// The type made at import; null before.
struct InterfaceType {
    PyTypeObject** type;
    const char* name;  // the qualified name, as the type description gives it
};

inline bool is_exact(PyObject* self, const InterfaceType& iface) { return Py_TYPE(self) == *iface.type; }

// Subclassable, collected, and closed to attribute changes where the interpreter allows it.
constexpr unsigned int interface_type_flags() {
#if PY_VERSION_HEX >= 0x030D0000
    // 3.13 also manages the instance dictionary and weak references itself.
    return Py_TPFLAGS_DEFAULT | Py_TPFLAGS_BASETYPE | Py_TPFLAGS_HAVE_GC | Py_TPFLAGS_IMMUTABLETYPE |
           Py_TPFLAGS_MANAGED_DICT | Py_TPFLAGS_MANAGED_WEAKREF;
#elif PY_VERSION_HEX >= 0x030A0000
    // 3.10 to 3.12: the dictionary and weak references are words of the layout.
    return Py_TPFLAGS_DEFAULT | Py_TPFLAGS_BASETYPE | Py_TPFLAGS_HAVE_GC | Py_TPFLAGS_IMMUTABLETYPE;
#else
    // Before 3.10 there is no immutable-type flag.
    return Py_TPFLAGS_DEFAULT | Py_TPFLAGS_BASETYPE | Py_TPFLAGS_HAVE_GC;
#endif
}

// ---- slots ---------------------------------------------------------------

PyObject* interface_new(PyTypeObject* type, const InterfaceType& iface, const PyHostState& (*state)());
int interface_init(PyObject* self, PyObject* args, PyObject* kwargs, const InterfaceType& iface);
PyObject* interface_repr(PyObject* self, const InterfaceType& iface);
Py_hash_t interface_hash(PyObject* self, const InterfaceType& iface);
PyObject* interface_richcompare(PyObject* self, PyObject* other, int op, const InterfaceType& iface);
int interface_set_dict(PyObject* self, PyObject* value, const InterfaceType& iface);

// The handle of a bound instance for an interface method; false with
// NotImplementedError for an unbound one (the text tells the exact type from
// a subclass that did not override the method).
bool interface_method_handle(PyObject* self, const InterfaceType& iface, const char* method, void** handle);

// ---- cast protocol -------------------------------------------------------

PyObject* interface_cast_finish(int32_t code, void* handle, const InterfaceType& iface);

template <typename Host>
PyObject* interface_cast(const PyHostState& state, int32_t (Host::*entry)(VariantArg*, void**) const,
                         int (*extract)(PyObject*, VariantArg*), const InterfaceType& iface, PyObject* obj) {
    if (!usable(state))
        return nullptr;
    VariantArg source = kNoVariant;
    if (!extract(obj, &source))
        return cast_result(0, nullptr);
    void* handle = nullptr;
    int32_t code = (Host::get_instance().*entry)(&source, &handle);
    return interface_cast_finish(code, handle, iface);
}

template <typename Host>
PyObject* interface_is_assignable(const PyHostState& state, int32_t (Host::*entry)(VariantArg*) const,
                                  PyObject* obj) {
    if (!usable(state))
        return nullptr;
    VariantArg source = kNoVariant;
    if (!fn_conv_py_obj_to_clr_gen_not_null_handle(obj, &source))
        return PyShWrp_NoHandleFalse();
    return bool_result((Host::get_instance().*entry)(&source));
}

PyObject* interface_reinterpret(PyObject* obj, const InterfaceType& iface);

// get_type(): NotImplementedError on a subclass or an unbound instance.
bool interface_get_type_handle(PyObject* self, const InterfaceType& iface, void** handle);

template <typename Host>
PyObject* interface_get_type(PyObject* self, const InterfaceType& iface, int32_t (Host::*entry)(void*, void**) const) {
    void* handle = nullptr;
    if (!interface_get_type_handle(self, iface, &handle))
        return nullptr;
    void* type_handle = nullptr;
    int32_t status = (Host::get_instance().*entry)(handle, &type_handle);
    return finish_type_of(status, type_handle);
}

PyObject* interface_asserttp(PyObject* cls, const InterfaceType& iface);
PyObject* interface_extra_bind(void* handle);

template <typename Host>
PyObject* interface_gettpextrabind(const PyHostState& state, void* (Host::*entry)() const) {
    if (!usable(state))
        return nullptr;
    void* handle = (Host::get_instance().*entry)();
    return interface_extra_bind(handle);
}

// ---- converters ----------------------------------------------------------

// Python to .NET: None; an instance (bound: its handle, kind 0; a Python
// implementation: the object itself, kind 2, lent); any other wrapper .NET
// finds assignable; else TypeError "can't build <Type> value from '%s'".
template <typename Host>
int interface_from_python(PyObject* obj, VariantArg* out, const InterfaceType& iface, StateFn state,
                          int32_t (Host::*is_assignable_entry)(VariantArg*) const, const char* short_name) {
    if (obj == Py_None) {
        *out = kNoVariant;
        return 1;
    }
    int instance = PyObject_IsInstance(obj, reinterpret_cast<PyObject*>(*iface.type));
    if (instance < 0) {
        // An interrupt or an exit inside the check (a __class__ of Python
        // code) is no refusal: it goes on as it is.
        if (!PyErr_ExceptionMatches(PyExc_Exception))
            return 0;
        PyErr_Clear();
    }
    if (instance > 0) {
        void* handle = nullptr;
        if (fn_get_clr_obj_handle_from_attr(obj, &handle))
            *out = VariantArg{0, handle};
        else if (PyErr_Occurred())
            return 0;
        else
            *out = VariantArg{2, obj};
        return 1;
    }
    VariantArg source = kNoVariant;
    if (fn_conv_py_obj_to_clr_gen_not_null_handle(obj, &source)) {
        if (!usable(state()))
            return 0;
        if ((Host::get_instance().*is_assignable_entry)(&source) != 0) {
            *out = source;
            return 1;
        }
    }
    if (PyErr_Occurred() && !PyShlErr_PendingIsRefusal())
        return 0;
    PyErr_Clear();
    PyErr_Format(PyExc_TypeError, "can't build %s value from '%s'", short_name, Py_TYPE(obj)->tp_name);
    return 0;
}

// A result that .NET left in a variant, for a member typed as the interface.
PyObject* interface_to_python(const VariantArg* value, const InterfaceType& iface);
PyObject* variant_result(const VariantArg* value, PyObject* (*convert)(const VariantArg*));

// ---- creation at import --------------------------------------------------

// Makes the type from its description in `module`, keeps it in *iface.type
// and publishes it under `short_name`; 0, or -1 with the import's error.
int create_interface_type(PyObject* module, PyType_Spec* spec, const InterfaceType& iface, const char* short_name);

// ---- calls from .NET -----------------------------------------------------

// Converts a Python method's result into the out value .NET reads; 1 or 0
// with an exception.
using ReverseResult = int (*)(PyObject* result, void* out);
int reverse_str_result(PyObject* result, void* out);
int reverse_none_result(PyObject* result, void* out);

// Calls `self.<method>(*args)` for .NET, on the thread of the .NET call in
// progress. The arguments are objects .NET built (null for a null .NET
// value) and go into keep slots 0..n-1; the result into keep slot n. The
// caller releases the keep slots once it has read the converted result.
// 1 on success; 0 with the Python exception pending.
int32_t reverse_call(PyObject* self, PyObject* method, PyObject* const* args, int count, PyObject** keep,
                     bool null_as_none, ReverseResult convert, void* out) noexcept;

}  // namespace vexlor::binding
