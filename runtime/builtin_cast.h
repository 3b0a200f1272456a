// The cast protocol of the built-in wrapper types: `_type_of`, `_cast_to`,
// `_cast_from`, `_is_assignable`, `_reinterpret_obj`, `_cast_as` and
// `_vexsc2p_asserttp`, one implementation for every type.
//
// A type describes itself by a traits struct T with
//   static PyTypeObject* type();
//   static const PyHostState& state();
//   static const InterfaceCasts& casts();   // an interface wrapper, or
//   static const ClassCasts& casts();       // a class wrapper
// and lists VEXLOR_BUILTIN_CAST_METHODS(T) in its method table.
#pragma once

#include <Python.h>

#include "runtime/builtin_hosts.h"
#include "runtime/builtin_support.h"
#include "runtime/companions/companion_types.h"
#include "runtime/object_model.h"

namespace builtin_cast {

// The cast result for `code` and the handle .NET gave (owned from now on).
PyObject* result(int32_t code, void* handle, PyTypeObject* type) noexcept;
// `_cast_from`: never a cast, no .NET call.
PyObject* cast_from(PyObject* self, PyObject* value) noexcept;
// `_reinterpret_obj` of an interface wrapper: always refused.
PyObject* refuse_reinterpret(PyObject* value, PyTypeObject* type) noexcept;
// `_reinterpret_obj` of a class wrapper.
PyObject* reinterpret(PyObject* value, PyTypeObject* type, int32_t (*reinterpret_obj)(void*, void**)) noexcept;

template <typename T>
PyObject* type_of(PyObject*, PyObject*) noexcept {
    if (PyShHostState_RaiseIfFailed(T::state())) return nullptr;
    void* type_handle = nullptr;
    const int32_t rc = T::casts().type_of(&type_handle);
    if (rc == 0 && PyErr_Occurred()) return nullptr;
    return wrpPye_tran_clr_to_py_FFFFFFF_Type(type_handle);
}

template <typename T>
PyObject* cast_to(PyObject*, PyObject* value) noexcept {
    if (PyShHostState_RaiseIfFailed(T::state())) return nullptr;
    VariantArg v{0, nullptr};
    if (!fn_conv_py_obj_to_clr_gen_handle(value, &v)) return result(0, nullptr, T::type());
    void* handle = nullptr;
    const int32_t code = T::casts().cast_to(&v, &handle);
    return result(code, handle, T::type());
}

template <typename T>
PyObject* cast_as(PyObject*, PyObject* value) noexcept {
    if (PyShHostState_RaiseIfFailed(T::state())) return nullptr;
    void* handle = nullptr;
    int32_t code = 0;
    if constexpr (is_class_wrapper<T>) {
        void* object = nullptr;
        if (!fn_conv_py_obj_to_clr_refobj_not_null_handle(value, &object)) return result(0, nullptr, T::type());
        code = T::casts().cast_as(object, &handle);
    } else {
        VariantArg v{0, nullptr};
        if (!fn_conv_py_obj_to_clr_gen_not_null_handle(value, &v)) return result(0, nullptr, T::type());
        code = T::casts().cast_as(&v, &handle);
    }
    return result(code, handle, T::type());
}

template <typename T>
PyObject* is_assignable(PyObject*, PyObject* value) noexcept {
    if (PyShHostState_RaiseIfFailed(T::state())) return nullptr;
    int32_t assignable = 0;
    if constexpr (is_class_wrapper<T>) {
        void* object = nullptr;
        if (!fn_conv_py_obj_to_clr_refobj_not_null_handle(value, &object)) return PyShWrp_NoHandleFalse();
        assignable = T::casts().is_assignable(object);
    } else {
        VariantArg v{0, nullptr};
        if (!fn_conv_py_obj_to_clr_gen_not_null_handle(value, &v)) return PyShWrp_NoHandleFalse();
        assignable = T::casts().is_assignable(&v);
    }
    if (PyErr_Occurred()) return nullptr;
    return PyBool_FromLong(assignable != 0);
}

template <typename T>
PyObject* reinterpret_obj(PyObject*, PyObject* value) noexcept {
    if constexpr (is_class_wrapper<T>) {
        if (PyShHostState_RaiseIfFailed(T::state())) return nullptr;
        return reinterpret(value, T::type(), T::casts().reinterpret_obj);
    } else {
        return refuse_reinterpret(value, T::type());
    }
}

}  // namespace builtin_cast

// clang-format off
#define VEXLOR_BUILTIN_CAST_METHODS(T)                                                     \
    {"_type_of", builtin_cast::type_of<T>, METH_NOARGS | METH_STATIC, nullptr},            \
    {"_cast_to", builtin_cast::cast_to<T>, METH_O | METH_STATIC, nullptr},                 \
    {"_cast_from", builtin_cast::cast_from, METH_O, nullptr},                              \
    {"_is_assignable", builtin_cast::is_assignable<T>, METH_O | METH_STATIC, nullptr},     \
    {"_reinterpret_obj", builtin_cast::reinterpret_obj<T>, METH_O | METH_STATIC, nullptr}, \
    {"_cast_as", builtin_cast::cast_as<T>, METH_O | METH_STATIC, nullptr},                 \
    {"_vexsc2p_asserttp", wrapPySealTp_vexsc2p_asserttp, METH_NOARGS | METH_CLASS, nullptr}
// clang-format on
