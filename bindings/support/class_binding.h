// What every generated class binding shares: host state, creation, argument
// parsing with overload resolution, result building, property setters, the
// cast protocol and the converters. The generated sources hold only what is
// particular to one type and call these.
#pragma once

#include <Python.h>

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/arg_helpers.h"
#include "runtime/builtin_support.h"
#include "runtime/bytes_conv.h"
#include "runtime/companions/companion_types.h"
#include "runtime/companions/sollen_capsule.h"
#include "runtime/datetime_conv.h"
#include "runtime/decimal_conv.h"
#include "runtime/object_model.h"
#include "runtime/records.h"
#include "runtime/scalar_conv.h"
#include "runtime/stream_conv.h"
#include "runtime/string_conv.h"
#include "runtime/thread_exit.h"

namespace vexlor::binding {

using StateFn = const PyHostState& (*)();
using DependencyFn = bool (*)(std::string& message);

// The handle word of a sealed wrapper: the built-in wrappers' own reader.
using ::handle_of;

inline bool python_error() { return PyErr_Occurred() != nullptr; }

// ---- host state --------------------------------------------------------

// The aggregate state of a type from its own host and at most one dependency.
template <typename Host>
PyHostState aggregate_state(DependencyFn dependency = nullptr) {
    PyHostState state;
    const Host& host = Host::get_instance();
    if (host.is_not_valid()) {
        state.failed = true;
        state.message = host.error_msg();
    } else if (dependency != nullptr && dependency(state.message)) {
        state.failed = true;
        state.dependency_failed = true;
    }
    return state;
}

// What a dependent type asks: the failure message of this type, if any.
inline bool report_failure(const PyHostState& state, std::string& message) {
    if (state.failed)
        message = state.message;
    return state.failed;
}

// True when the type can reach .NET; otherwise its TypeError is raised.
inline bool usable(const PyHostState& state) {
    hold_thread_at_exit();
    return !PyShHostState_RaiseIfFailed(state);
}

// TypeError "can't build <Type> value from '<obj type>'", replacing any
// exception an assignability test left; returns 0.
int refuse_class_value(PyObject* obj, PyTypeObject* type);
// The same TypeError with the pending exception as its cause and context.
int refuse_class_value_chained(PyObject* obj, PyTypeObject* type);

// ---- type objects --------------------------------------------------------

struct ClassTypeSpec {
    const char* name;
    PyMethodDef* methods;
    PyGetSetDef* properties;  // null for a type without properties
    PyTypeObject* base;       // null for none
    newfunc tp_new;
    initproc tp_init;         // null: the type has no public constructor
    PySequenceMethods* sequence = nullptr;  // item read and assignment, for an indexed collection
};

// A static, non-subclassable wrapper type, complete but not yet readied.
PyTypeObject class_type(const ClassTypeSpec& spec);

// ---- creation ----------------------------------------------------------

// tp_new: an unbound instance, after the host-state test.
PyObject* new_unbound(PyTypeObject* type, const PyHostState& state);
// Stores a constructor's handle, releasing the one it replaces; 0 or -1.
int bind_instance(PyObject* self, void* handle);

// ---- argument parsing ----------------------------------------------------

// Initial value of a PyStringArg slot: the view of no string.
constexpr PyStringArg kNoString{-1, 0, nullptr};
constexpr VariantArg kNoVariant{0, nullptr};

// Tries the overloads of one member in order. The first round skips, without
// a word, each overload whose parameters the call's arguments cannot fill,
// and drops the refusals of the converters; only when no overload fits does
// a second round (explain) keep the text of each overload's refusal, and
// fail() raises TypeError with the list of them. Every exception of a
// conversion is a refusal, save an interrupt or exit (no Exception subclass),
// MemoryError and RecursionError: these stop the trial, and fail() passes
// the exception on as is.
//
//     Overloads overloads;
//     do {
//         ... if (overloads.parse(...)) return the call's result ...
//     } while (overloads.explain());
//     return overloads.fail();
class Overloads {
public:
    Overloads() { hold_thread_at_exit(); }
    Overloads(const Overloads&) = delete;
    Overloads& operator=(const Overloads&) = delete;
    ~Overloads();

    template <typename... Out>
    bool parse(PyObject* args, PyObject* kwargs, const char* format, const char* const* keywords,
               Out... out) {
        if (stopped_)
            return false;
        int parsed = 0;
        if (explaining_) {
            parsed = PyArg_ParseTupleAndKeywords(args, kwargs, format, const_cast<char**>(keywords), out...);
        } else {
            PyObject* ordered = arguments_in_order(args, kwargs, keywords);
            if (ordered == nullptr)
                return false;
            parsed = PyArg_ParseTuple(ordered, format, out...);
            Py_DECREF(ordered);
        }
        if (!parsed)
            settle_failure();
        return parsed != 0;
    }
    // True once, to run the overloads again for their messages.
    bool explain();
    PyObject* fail();
    int fail_init() { return fail() == nullptr ? -1 : 0; }

private:
    // The arguments as one tuple in parameter order when the positional and
    // keyword arguments name each parameter exactly once (every generated
    // format has required parameters only); null, with no exception, when
    // they do not. Parsing a tuple spares the keyword lookups by C string.
    static PyObject* arguments_in_order(PyObject* args, PyObject* kwargs, const char* const* keywords);
    void settle_failure();
    std::vector<PyObject*> messages_;
    bool explaining_ = false;
    bool stopped_ = false;
};

template <typename... Out>
bool parse(PyObject* args, PyObject* kwargs, const char* format, const char* const* keywords, Out... out) {
    hold_thread_at_exit();
    return PyArg_ParseTupleAndKeywords(args, kwargs, format, const_cast<char**>(keywords), out...) != 0;
}

// ---- results -------------------------------------------------------------

inline PyObject* none_result() {
    if (python_error())
        return nullptr;
    Py_RETURN_NONE;
}
inline PyObject* bool_result(int32_t value) { return python_error() ? nullptr : PyBool_FromLong(value != 0); }
inline PyObject* long_result(long value) { return python_error() ? nullptr : PyLong_FromLong(value); }
inline PyObject* ulong_result(unsigned long value) {
    return python_error() ? nullptr : PyLong_FromUnsignedLong(value);
}
inline PyObject* float_result(double value) { return python_error() ? nullptr : PyFloat_FromDouble(value); }
// A Python object that .NET built through the builder callbacks.
PyObject* object_result(PyObject* value);
// A new handle, wrapped by `convert`; released when an exception is pending.
PyObject* handle_result(void* handle, PyObject* (*convert)(void*));
template <typename Value>
PyObject* converted_result(Value value, PyObject* (*convert)(Value)) {
    return python_error() ? nullptr : convert(value);
}
// An out parameter's handle stored into the caller's list, then the result.
PyObject* with_out_value(PyObject* result, PyObject* list, void* handle, PyObject* (*convert)(void*));

// ---- properties ----------------------------------------------------------

// A setter's value, converted; false with an exception for deletion or a
// value that does not convert.
template <typename Out>
bool setter_value(PyObject* self, PyObject* value, const char* name, int (*convert)(PyObject*, Out*),
                  Out* out) {
    if (value == nullptr) {
        PyErr_Format(PyExc_AttributeError, "'%.100s' object does not support deletion of '%s' property",
                     Py_TYPE(self)->tp_name, name);
        return false;
    }
    hold_thread_at_exit();
    SettingBeingSet setting(name);
    return convert(value, out) == 1;
}
inline int setter_status() { return python_error() ? -1 : 0; }

// ---- cast protocol -------------------------------------------------------

// The cast-result object for a code and a wrapper (or none).
PyObject* cast_result(int32_t code, PyObject* wrapper);
// The outcome of a cast entry: its code, and the handle it produced.
PyObject* finish_cast(int32_t code, void* handle, PyTypeObject* type);
// The outcome of an entry that reports a status and hands over a handle: the
// handle wrapped by `convert`, or NULL (the handle released) when the entry
// failed with a Python error.
PyObject* finish_status(int32_t status, void* handle, PyObject* (*convert)(void*));
PyObject* finish_type_of(int32_t status, void* type_handle);
PyObject* finish_reinterpret(int32_t status, void* handle, PyTypeObject* type);
PyObject* reinterpret_refused(PyObject* obj);

template <typename Host>
PyObject* type_of(const PyHostState& state, int32_t (Host::*entry)(void**) const) {
    if (!usable(state))
        return nullptr;
    void* type_handle = nullptr;
    int32_t status = (Host::get_instance().*entry)(&type_handle);
    return finish_type_of(status, type_handle);
}

template <typename Host>
PyObject* cast_to(const PyHostState& state, int32_t (Host::*entry)(VariantArg*, void**) const,
                  PyTypeObject* type, PyObject* obj) {
    if (!usable(state))
        return nullptr;
    VariantArg source = kNoVariant;
    if (!fn_conv_py_obj_to_clr_gen_handle(obj, &source))
        return cast_result(0, nullptr);
    void* handle = nullptr;
    int32_t code = (Host::get_instance().*entry)(&source, &handle);
    return finish_cast(code, handle, type);
}

PyObject* cast_from(PyObject* self, PyObject* obj);

template <typename Host>
PyObject* reinterpret_obj(const PyHostState& state, int32_t (Host::*entry)(void*, void**) const,
                          PyTypeObject* type, PyObject* obj) {
    if (!usable(state))
        return nullptr;
    void* source = nullptr;
    if (!wrpPye_tran_py_to_clr_FFFFFFF_Object(obj, &source))
        return reinterpret_refused(obj);
    void* handle = nullptr;
    int32_t status = (Host::get_instance().*entry)(source, &handle);
    return finish_reinterpret(status, handle, type);
}

template <typename Host>
PyObject* cast_as(const PyHostState& state, int32_t (Host::*entry)(void*, void**) const, PyTypeObject* type,
                  PyObject* obj) {
    if (!usable(state))
        return nullptr;
    void* source = nullptr;
    if (!fn_conv_py_obj_to_clr_refobj_not_null_handle(obj, &source))
        return cast_result(0, nullptr);
    void* handle = nullptr;
    int32_t code = (Host::get_instance().*entry)(source, &handle);
    return finish_cast(code, handle, type);
}

template <typename Host>
PyObject* is_assignable(const PyHostState& state, int32_t (Host::*entry)(void*) const, PyObject* obj) {
    if (!usable(state))
        return nullptr;
    void* source = nullptr;
    if (!fn_conv_py_obj_to_clr_refobj_not_null_handle(obj, &source))
        return PyShWrp_NoHandleFalse();
    int32_t assignable = (Host::get_instance().*entry)(source);
    return bool_result(assignable);
}

// A static class answers all but _type_of without .NET.
PyObject* no_cast(PyObject* obj);
PyObject* static_reinterpret(PyTypeObject* type, PyObject* obj);
PyObject* never_assignable(PyObject* obj);

// ---- converters ----------------------------------------------------------

// Python to a borrowed handle of `type`: None, an instance of the type or a
// subtype, or any wrapper whose .NET object is assignable to it.
template <typename Host>
int class_from_python(PyObject* obj, void** out, PyTypeObject* type, StateFn state,
                      int32_t (Host::*is_assignable_entry)(void*) const) {
    if (obj == Py_None) {
        *out = nullptr;
        return 1;
    }
    if (PyObject_TypeCheck(obj, type)) {
        *out = handle_of(obj);
        return 1;
    }
    void* handle = nullptr;
    if (fn_conv_py_obj_to_clr_refobj_not_null_handle(obj, &handle)) {
        if (!usable(state()))
            return 0;
        if ((Host::get_instance().*is_assignable_entry)(handle) != 0) {
            *out = handle;
            return 1;
        }
        // A .NET exception from the assignability test stays as the refusal's cause.
        if (python_error())
            return refuse_class_value_chained(obj, type);
    }
    return refuse_class_value(obj, type);
}

// ---- item protocol ---------------------------------------------------------

// Result codes of the item entries: 0 done, 2 no element at the index; any
// other code is a failure .NET has already raised.
constexpr int32_t kItemDone = 0;
constexpr int32_t kNoItem = 2;

// The index as .NET takes it; false with OverflowError beyond int32.
bool item_index(Py_ssize_t index, int32_t* out);
// The item entry's outcome: the element, IndexError for code 2, or the failure.
PyObject* item_result(int32_t code, void* handle, PyObject* (*convert)(void*));
// The assign-item entry's outcome: 0, IndexError for code 2, or -1.
int item_assign_status(int32_t code);
// TypeError for `del obj[i]`: a collection bound this way removes by method only.
int refuse_item_deletion(PyObject* self);

// sq_item: reads index `index` through the host's item entry.
template <typename Host>
PyObject* sequence_item(PyObject* self, Py_ssize_t index,
                        int32_t (Host::*entry)(void*, int32_t, void**) const, PyObject* (*convert)(void*)) {
    int32_t at = 0;
    if (!item_index(index, &at))
        return nullptr;
    void* element = nullptr;
    int32_t code = (Host::get_instance().*entry)(handle_of(self), at, &element);
    return item_result(code, element, convert);
}

// sq_ass_item: replaces the element at `index`; deletion is refused first.
template <typename Host>
int sequence_assign(PyObject* self, Py_ssize_t index, PyObject* value,
                    int32_t (Host::*entry)(void*, int32_t, void*) const, int (*convert)(PyObject*, void**)) {
    if (value == nullptr)
        return refuse_item_deletion(self);
    int32_t at = 0;
    if (!item_index(index, &at))
        return -1;
    void* element = nullptr;
    if (!convert(value, &element))
        return -1;
    return item_assign_status((Host::get_instance().*entry)(handle_of(self), at, element));
}

// ---- static members ------------------------------------------------------

// Installs one static-field descriptor per record; 0, or -1 with ImportError.
int install_static_members(PyTypeObject* type, PyGetSetDef* records);

}  // namespace vexlor::binding
