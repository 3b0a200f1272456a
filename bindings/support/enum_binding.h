// What every generated enumeration binding shares: the IntEnum builder, the
// two converters, the host state and the nine protocol attributes.
#pragma once

#include <Python.h>

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "bindings/support/class_binding.h"
#include "module/lazy_enums.h"
#include "runtime/py_compat.h"

namespace vexlor::binding {

struct EnumMember {
    const char* name;
    long value;
};

// A new IntEnum class of the members, in declaration order, published in
// `module`, with the protocol attributes in its dictionary; NULL with an
// exception.
PyObject* build_int_enum(const char* name, const char* module, const EnumMember* members, size_t count,
                         PyMethodDef* protocol);

template <size_t N>
PyObject* build_int_enum(const char* name, const char* module, const EnumMember (&members)[N],
                         PyMethodDef* protocol) {
    return build_int_enum(name, module, members, N, protocol);
}

// Only members of the class (or a subclass) convert: not plain ints, bools or
// members of other enumerations.
bool enum_value_of(PyObject* obj, PyTypeObject* cls, const char* name, long* value);

template <typename Value>
int enum_from_python(PyObject* obj, Value* out, PyTypeObject* cls, const char* name) {
    long value = 0;
    if (!enum_value_of(obj, cls, name, &value))
        return 0;
    *out = static_cast<Value>(value);
    return 1;
}

// The member of a .NET value; the class's ValueError for a value that is none.
PyObject* enum_to_python(PyTypeObject* cls, long value);

// The member of a .NET value, its class built on first use.
inline PyObject* enum_to_python(PyTypeObject** slot, long value) {
    PyTypeObject* cls = *slot != nullptr ? *slot : build_pending_enum(slot);
    return cls != nullptr ? enum_to_python(cls, value) : nullptr;
}

// ---- host state --------------------------------------------------------

template <typename Host>
const PyHostState& enum_state() {
    static const PyHostState state = aggregate_state<Host>();
    return state;
}

// True, with TypeError raised, when the enumeration's host cannot be bound.
template <typename Host>
bool enum_invalidate() {
    return PyShHostState_RaiseIfFailed(enum_state<Host>());
}

// ---- protocol attributes -------------------------------------------------

// The outcome of a cast entry that produced a value.
PyObject* finish_enum_cast(int32_t code, PyTypeObject* cls, long value);
PyObject* finish_enum_value(int32_t status, PyTypeObject* cls, long value);

template <typename Host>
PyObject* enum_type_of() {
    if (enum_invalidate<Host>())
        return nullptr;
    void* type_handle = nullptr;
    int32_t status = Host::get_instance().btp_TypeOf(&type_handle);
    return finish_type_of(status, type_handle);
}

template <typename Host, typename Value>
PyObject* enum_cast_to(PyTypeObject* cls, PyObject* obj) {
    if (enum_invalidate<Host>())
        return nullptr;
    VariantArg source = kNoVariant;
    if (!fn_conv_py_obj_to_clr_gen_handle(obj, &source))
        return cast_result(0, nullptr);
    Value value = 0;
    int32_t code = Host::get_instance().btp_CastTo(&source, &value);
    return finish_enum_cast(code, cls, value);
}

inline PyObject* enum_cast_from() { return cast_result(0, nullptr); }

template <typename Host, typename Value>
PyObject* enum_reinterpret_obj(PyTypeObject* cls, PyObject* obj) {
    if (enum_invalidate<Host>())
        return nullptr;
    void* source = nullptr;
    if (!wrpPye_tran_py_to_clr_FFFFFFF_Object(obj, &source))
        return reinterpret_refused(obj);
    Value value = 0;
    int32_t status = Host::get_instance().btp_ReInterpretObj(source, &value);
    return finish_enum_value(status, cls, value);
}

template <typename Host, typename Value>
PyObject* enum_as_uni_enum(PyObject* member) {
    if (enum_invalidate<Host>())
        return nullptr;
    long value = PyLong_AsLong(member);
    if (value == -1 && PyErr_Occurred())
        return nullptr;
    void* handle = nullptr;
    int32_t status = Host::get_instance().btp_AsUniEnum(static_cast<Value>(value), &handle);
    return finish_status(status, handle, wrpPye_tran_clr_to_py_FFFFFFF_Enum);
}

template <typename Host, typename Value>
PyObject* enum_cast_as(PyTypeObject* cls, PyObject* obj) {
    if (enum_invalidate<Host>())
        return nullptr;
    void* source = nullptr;
    if (!fn_conv_py_obj_to_clr_refobj_not_null_handle(obj, &source))
        return cast_result(0, nullptr);
    Value value = 0;
    int32_t code = Host::get_instance().btp_CastAs(source, &value);
    return finish_enum_cast(code, cls, value);
}

template <typename Host>
PyObject* enum_is_assignable(PyObject* obj) {
    if (enum_invalidate<Host>())
        return nullptr;
    void* source = nullptr;
    if (!fn_conv_py_obj_to_clr_refobj_not_null_handle(obj, &source))
        return PyShWrp_NoHandleFalse();
    return bool_result(Host::get_instance().btp_IsAssignable(source));
}

template <typename Host, typename Value>
PyObject* enum_get_type(PyObject* member) {
    if (enum_invalidate<Host>())
        return nullptr;
    long value = PyLong_AsLong(member);
    if (value == -1 && PyErr_Occurred())
        return nullptr;
    void* handle = nullptr;
    int32_t status = Host::get_instance().btp_GetType(static_cast<Value>(value), &handle);
    return finish_type_of(status, handle);
}

inline PyObject* enum_asserttp() { return Py_NewRef(Py_Ellipsis); }

}  // namespace vexlor::binding
