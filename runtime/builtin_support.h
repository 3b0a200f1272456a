// What the built-in wrapper types share: their host states, the shape of
// their type objects, creation, and the wrapping of handles and results.
#pragma once

#include <Python.h>

#include <cstdint>
#include <initializer_list>
#include <type_traits>

#include "host/host_class.h"
#include "runtime/builtin_hosts.h"
#include "runtime/object_model.h"
#include "runtime/records.h"
#include "runtime/thread_exit.h"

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

// Arms the calling thread's hold at interpreter exit, as the class bindings do.
inline void* handle_of(PyObject* self) {
    vexlor::hold_thread_at_exit();
    return reinterpret_cast<PySealTpObject*>(self)->handle;
}

// A static wrapper type with the slots every built-in wrapper shares:
// deallocation, hash and comparison through .NET, the constructor fault, no
// representation of its own, not subclassable.
PyTypeObject make_builtin_type(const char* name, Py_ssize_t basicsize, newfunc tp_new);

// A collection-like wrapper type: the shared slots, enumeration through the
// enumerable host, and its own sequence and mapping slots (the mapping may be
// null), methods and properties.
PyTypeObject make_collection_like_type(const char* name, newfunc tp_new, PySequenceMethods* sequence,
                                       PyMappingMethods* mapping, PyMethodDef* methods, PyGetSetDef* getset);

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

// The Python objects a converter lends to .NET when the value is no .NET
// wrapper: none, an iterator (kind 2), an iterable (kind 2), a sized
// iterable (kind 2), or a list (kind 2) and any other sized sequence (kind 3).
enum class LentForms { None, Iterator, Iterable, SizedIterable, ListOrSequence };

// What a converter found in a .NET wrapper. Failed leaves an exception
// pending; NoWrapper and NotAssignable leave none.
enum class WrapperMatch { Converted, Failed, NoWrapper, NotAssignable };

// An interface wrapper passes when it is exactly `type`; another wrapper
// when the state allows and .NET calls it assignable.
WrapperMatch match_interface_wrapper(PyObject* obj, PyTypeObject* type, const PyHostState& state,
                                     int32_t (*is_assignable)(const VariantArg*), VariantArg* out) noexcept;
// A class wrapper passes as an instance of `type` (unless null) or of a subtype; another
// wrapper of an object handle when the state allows and .NET calls it
// assignable.
WrapperMatch match_class_wrapper(PyObject* obj, PyTypeObject* type, const PyHostState& state,
                                 int32_t (*is_assignable)(void*), VariantArg* out) noexcept;
// The rest of a converter once the wrapper test ran: a lent Python object,
// or TypeError `refusal` (a format taking the value's type name).
int finish_conversion(PyObject* obj, WrapperMatch match, LentForms forms, const char* refusal,
                      VariantArg* out) noexcept;

template <typename T>
constexpr bool is_class_wrapper = std::is_same_v<std::decay_t<decltype(T::casts())>, ClassCasts>;

// The "O&" converter of a built-in wrapper type described by traits T (see
// runtime/builtin_cast.h): None gives a null handle, then the wrapper test,
// then the lent forms.
template <typename T>
int convert_to_clr(PyObject* obj, VariantArg* out, LentForms forms, const char* refusal) noexcept {
    if (obj == Py_None) {
        *out = VariantArg{0, nullptr};
        return 1;
    }
    WrapperMatch match;
    if constexpr (is_class_wrapper<T>) {
        match = match_class_wrapper(obj, T::type(), T::state(), T::casts().is_assignable, out);
    } else {
        match = match_interface_wrapper(obj, T::type(), T::state(), T::casts().is_assignable, out);
    }
    return finish_conversion(obj, match, forms, refusal, out);
}

// A Py_ssize_t that must fit in int32: OverflowError with `format` (which
// takes the value as %zi) otherwise. True when it fits.
bool fits_int32(Py_ssize_t value, const char* format) noexcept;
inline constexpr char kIndexRange[] = "the index (%zi) is out of the INT32 range";

// A sequence whose type has a sequence length slot.
inline bool has_sequence_length(PyObject* obj) {
    return PySequence_Check(obj) && Py_TYPE(obj)->tp_as_sequence && Py_TYPE(obj)->tp_as_sequence->sq_length;
}
