// What the built-in wrapper types share: their host states, the shape of
// their type objects, creation, and the wrapping of handles and results.
#pragma once

#include <Python.h>

#include <cstdint>
#include <initializer_list>

#include "host/host_class.h"
#include "runtime/object_model.h"
#include "runtime/records.h"

// The state of a type from its own host, then the hosts it depends on, in
// order: the first host that cannot be bound decides, and only the first
// counts as the type's own failure.
PyHostState host_state_of(std::initializer_list<const HostClass*> hosts);

// One per type, computed once on first need.
const PyHostState& disposable_state();
const PyHostState& iter_state();
const PyHostState& iterable_state();
const PyHostState& icol_state();
const PyHostState& ilist_state();
const PyHostState& array_state();
const PyHostState& arrlist_state();
const PyHostState& colbase_state();
const PyHostState& rocolbase_state();
const PyHostState& stream_state();

inline void* handle_of(PyObject* self) { return reinterpret_cast<PySealTpObject*>(self)->handle; }

// A static wrapper type with the slots every built-in wrapper shares:
// deallocation, hash and comparison through .NET, the constructor fault, no
// representation of its own, not subclassable.
PyTypeObject make_builtin_type(const char* name, Py_ssize_t basicsize, newfunc tp_new);

// Creation slot: raises the type's host-state TypeError, else an empty
// wrapper (handle null, kind 0). Python code never gets further: tp_init
// refuses every call.
template <const PyHostState& (*State)()>
PyObject* builtin_tp_new(PyTypeObject* type, PyObject*, PyObject*) noexcept {
    if (PyShHostState_RaiseIfFailed(State())) return nullptr;
    return type->tp_alloc(type, 0);
}

// A .NET result record as a Python object: kind 6 hands its object over,
// kind 2 lends one, a null handle is None, any other handle (owned from now
// on) becomes a new wrapper of `type`.
PyObject* clr_result_to_py(const VariantArg* value, PyTypeObject* type) noexcept;

// The Python-to-.NET converters' handling of a .NET wrapper. An instance of
// `type` (exactly, for an interface; or of a subtype, for a class) passes
// with its handle; another wrapper passes when the state allows and .NET
// calls it assignable. Failed leaves an exception pending; NoWrapper and
// NotAssignable leave none.
enum class WrapperMatch { Converted, Failed, NoWrapper, NotAssignable };
WrapperMatch match_interface_wrapper(PyObject* obj, PyTypeObject* type, const PyHostState& state,
                                     int32_t (*is_assignable)(const VariantArg*), VariantArg* out) noexcept;
WrapperMatch match_class_wrapper(PyObject* obj, PyTypeObject* type, const PyHostState& state,
                                 int32_t (*is_assignable)(void*), VariantArg* out) noexcept;

// The message of a refused conversion: "can't build <what> from '<type>'".
int refuse_conversion(const char* format, PyObject* obj) noexcept;

// A Py_ssize_t that must fit in int32: OverflowError with `format` (which
// takes the value as %zi) otherwise. True when it fits.
bool fits_int32(Py_ssize_t value, const char* format) noexcept;
inline constexpr char kIndexRange[] = "the index (%zi) is out of the INT32 range";
