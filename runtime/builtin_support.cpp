// Host states, type shape, creation and handle wrapping of the built-in
// wrapper types.
#include "runtime/builtin_support.h"

#include <new>

#include "runtime/arg_helpers.h"
#include "runtime/builtin_hosts.h"
#include "runtime/builtin_wrappers.h"
#include "runtime/disposable.h"
#include "runtime/py_compat.h"

// Position in the list carries meaning: with {IList, ICol, Iterable} where ICol is the first
// invalid host, `own` is already false, so failed and dependency_failed are both true and the
// message is ICol's. When all hosts are valid the state comes back as constructed.
PyHostState host_state_of(std::initializer_list<const HostClass*> hosts) {
    PyHostState state;
    bool own = true;
    for (const HostClass* host : hosts) {
        if (host->is_not_valid()) {
            state.failed = true;
            state.dependency_failed = !own;
            state.message = host->error_msg();
            // Stops here so that a later invalid host cannot replace the message or the dependency
            // flag.
            break;
        }
        own = false;
    }
    return state;
}

// Each state is built on first need, under the one-time initialisation of
// function-local statics; building it builds the hosts it names.
const PyHostState& disposable_state() {
    static const PyHostState state = host_state_of({&PyHost_ph_Disposable::get_instance()});
    return state;
}

const PyHostState& iter_state() {
    static const PyHostState state = host_state_of({&PyHost_ph_Iter::get_instance()});
    return state;
}

const PyHostState& iterable_state() {
    static const PyHostState state = host_state_of({&PyHost_ph_Iterable::get_instance()});
    return state;
}

const PyHostState& icol_state() {
    // The type's own host has to stay first in the braces; host_state_of counts a failure of any
    // later one as a dependency failure.
    static const PyHostState state =
        host_state_of({&PyHost_ph_ICol::get_instance(), &PyHost_ph_Iterable::get_instance()});
    return state;
}

const PyHostState& ilist_state() {
    static const PyHostState state = host_state_of(
        {&PyHost_ph_IList::get_instance(), &PyHost_ph_ICol::get_instance(), &PyHost_ph_Iterable::get_instance()});
    return state;
}

const PyHostState& array_state() {
    static const PyHostState state =
        host_state_of({&PyHost_ph_Array::get_instance(), &PyHost_ph_Iterable::get_instance()});
    return state;
}

const PyHostState& arrlist_state() {
    static const PyHostState state =
        host_state_of({&PyHost_ph_ArrList::get_instance(), &PyHost_ph_Iterable::get_instance()});
    return state;
}

const PyHostState& colbase_state() {
    static const PyHostState state =
        host_state_of({&PyHost_ph_ColBase::get_instance(), &PyHost_ph_IList::get_instance(),
                       &PyHost_ph_ICol::get_instance(), &PyHost_ph_Iterable::get_instance()});
    return state;
}

const PyHostState& rocolbase_state() {
    static const PyHostState state = host_state_of(
        {&PyHost_ph_RoColBase::get_instance(), &PyHost_ph_ICol::get_instance(), &PyHost_ph_Iterable::get_instance()});
    return state;
}

const PyHostState& stream_state() {
    static const PyHostState state = host_state_of({&PyHost_ph_Stream::get_instance()});
    return state;
}

namespace {

// Writes `message` only on failure and otherwise leaves the caller's text alone.
bool report(bool failed, const std::string& source, std::string& message) noexcept {
    if (!failed) return false;
    try {
        message = source;
    } catch (const std::bad_alloc&) {
        // The copy may run out of memory, and an exception leaving a noexcept function would end
        // the process. The failure is still reported, just with an empty message.
        message.clear();
    }
    return true;
}

bool report_host(const HostClass& host, std::string& message) noexcept {
    return report(host.is_not_valid(), host.error_msg(), message);
}

bool report_state(const PyHostState& state, std::string& message) noexcept {
    return report(state.failed, state.message, message);
}

}  // namespace

bool wrpPye_bltp_idisposable_is_not_valid(std::string& message) noexcept {
    return report_host(PyHost_ph_Disposable::get_instance(), message);
}
bool wrpPye_bltp_iter_is_not_valid(std::string& message) noexcept {
    return report_host(PyHost_ph_Iter::get_instance(), message);
}
bool wrpPye_bltp_iterable_is_not_valid(std::string& message) noexcept {
    return report_host(PyHost_ph_Iterable::get_instance(), message);
}
bool wrpPye_bltp_icollection_is_not_valid(std::string& message) noexcept {
    return report_host(PyHost_ph_ICol::get_instance(), message);
}
// Asks the list host alone: if only the collection or enumerable host failed, this gives false
// although ilist_state() is failed.
bool wrpPye_bltp_ilist_is_not_valid(std::string& message) noexcept {
    return report_host(PyHost_ph_IList::get_instance(), message);
}
// Goes through the cached state, so an invalid enumerable host also makes the array type count as
// invalid.
bool wrpPye_bltp_array_is_not_valid(std::string& message) noexcept { return report_state(array_state(), message); }
bool wrpPye_bltp_arrlist_is_not_valid(std::string& message) noexcept { return report_state(arrlist_state(), message); }
bool wrpPye_bltp_colbase_is_not_valid(std::string& message) noexcept { return report_state(colbase_state(), message); }
bool wrpPye_bltp_rocolbase_is_not_valid(std::string& message) noexcept {
    return report_state(rocolbase_state(), message);
}
bool wrpPye_bltp_stream_is_not_valid(std::string& message) noexcept { return report_state(stream_state(), message); }

PyTypeObject make_builtin_type(const char* name, Py_ssize_t basicsize, newfunc tp_new) {
    // The object's own type starts null and is filled in by PyType_Ready, which has to run before
    // the type is used. Slots not assigned below stay null.
    PyTypeObject type = {PyVarObject_HEAD_INIT(nullptr, 0)};
    type.tp_name = name;
    type.tp_basicsize = basicsize;
    type.tp_dealloc = wrapClrObject_tp_dealloc;
    type.tp_hash = wrapClrObject_tp_hash;
    type.tp_richcompare = wrapClrObject_tp_richcompare;
    type.tp_init = wrapClrObject_tp_init_fault;
    type.tp_new = tp_new;
    // Py_TPFLAGS_BASETYPE is absent, which is what makes Python refuse a class statement deriving
    // from the type.
    type.tp_flags = Py_TPFLAGS_DEFAULT;
    return type;
}

PyTypeObject make_collection_like_type(const char* name, newfunc tp_new, PySequenceMethods* sequence,
                                       PyMappingMethods* mapping, PyMethodDef* methods, PyGetSetDef* getset) {
    // The instance size is fixed to PySealTpObject because handle_of casts instances to that
    // layout.
    PyTypeObject type = make_builtin_type(name, sizeof(PySealTpObject), tp_new);
    type.tp_as_sequence = sequence;
    type.tp_as_mapping = mapping;
    type.tp_iter = wrpPye_bltp_iterable_iter;
    type.tp_methods = methods;
    type.tp_getset = getset;
    return type;
}

PyObject* clr_result_to_py(const VariantArg* value, PyTypeObject* type) noexcept {
    switch (value->kind) {
        case 6:
            // The reference already belongs to this side, so taking another would leak the object.
            return static_cast<PyObject*>(value->value);
        case 2:
            // A lent object stays the lender's; the result needs a reference of its own that the
            // Python caller can drop.
            return shl_new_ref(static_cast<PyObject*>(value->value));
        default:
            return fn_conv_clr_sealtp_to_py_sealtp(value->value, type);
    }
}

// Leaves `out` untouched unless the result is Converted, so finish_conversion can still fill it
// with a lent object.
WrapperMatch match_interface_wrapper(PyObject* obj, PyTypeObject* type, const PyHostState& state,
                                     int32_t (*is_assignable)(const VariantArg*), VariantArg* out) noexcept {
    if (Py_IS_TYPE(obj, type)) {
        out->kind = 0;
        out->value = handle_of(obj);
        return WrapperMatch::Converted;
    }
    VariantArg found{0, nullptr};
    // A false return without a pending exception means `obj` is no wrapper, which is the one
    // outcome that lets finish_conversion try lending.
    if (!fn_conv_py_obj_to_clr_gen_not_null_handle(obj, &found))
        return PyErr_Occurred() ? WrapperMatch::Failed : WrapperMatch::NoWrapper;
    // The host state has to be checked before is_assignable calls into .NET. Exact matches and
    // plain Python objects have returned by now and do not depend on it.
    if (PyShHostState_RaiseIfFailed(state)) return WrapperMatch::Failed;
    const int32_t assignable = is_assignable(&found);
    // The answer counts only when no exception is pending; testing it first could turn a failed
    // call into NotAssignable and lose the original error.
    if (PyErr_Occurred()) return WrapperMatch::Failed;
    if (!assignable) return WrapperMatch::NotAssignable;
    *out = found;
    return WrapperMatch::Converted;
}

WrapperMatch match_class_wrapper(PyObject* obj, PyTypeObject* type, const PyHostState& state,
                                 int32_t (*is_assignable)(void*), VariantArg* out) noexcept {
    // Unlike the interface test this accepts subtypes too. A null `type` skips the shortcut and
    // leaves the decision to is_assignable.
    if (type && PyObject_TypeCheck(obj, type)) {
        out->kind = 0;
        out->value = handle_of(obj);
        return WrapperMatch::Converted;
    }
    void* handle = nullptr;
    if (!fn_conv_py_obj_to_clr_refobj_not_null_handle(obj, &handle))
        return PyErr_Occurred() ? WrapperMatch::Failed : WrapperMatch::NoWrapper;
    if (PyShHostState_RaiseIfFailed(state)) return WrapperMatch::Failed;
    const int32_t assignable = is_assignable(handle);
    if (PyErr_Occurred()) return WrapperMatch::Failed;
    if (!assignable) return WrapperMatch::NotAssignable;
    // Class handles are always kind 0, whereas the interface path passes on the kind its
    // conversion found.
    out->kind = 0;
    out->value = handle;
    return WrapperMatch::Converted;
}

namespace {

// Stores the bare pointer without taking a reference, so the caller must keep `obj` alive while
// .NET uses the variant.
bool lends(PyObject* obj, LentForms forms, VariantArg* out) {
    int32_t kind = 2;
    switch (forms) {
        case LentForms::None:
            return false;
        case LentForms::Iterator:
            if (!PyIter_Check(obj)) return false;
            break;
        case LentForms::Iterable:
            if (!PyShlObject_HasIter(obj)) return false;
            break;
        case LentForms::SizedIterable:
            if (!PyShlObject_HasLength(obj) || !PyShlObject_HasIter(obj)) return false;
            break;
        case LentForms::ListOrSequence:
            // A list keeps kind 2, while a tuple fails this check, has a sequence length and
            // becomes kind 3. A dict is refused, since PySequence_Check rejects it.
            if (!PyList_Check(obj)) {
                if (!has_sequence_length(obj)) return false;
                kind = 3;
            }
            break;
    }
    *out = VariantArg{kind, obj};
    return true;
}

}  // namespace

int finish_conversion(PyObject* obj, WrapperMatch match, LentForms forms, const char* refusal,
                      VariantArg* out) noexcept {
    switch (match) {
        case WrapperMatch::Converted:
            return 1;
        case WrapperMatch::Failed:
            // The exception is already pending, and returning here keeps the TypeError below from
            // replacing it.
            return 0;
        case WrapperMatch::NoWrapper:
            if (lends(obj, forms, out)) return 1;
            break;
        case WrapperMatch::NotAssignable:
            // A .NET object of another type is never lent as a Python object.
            break;
    }
    PyErr_Format(PyExc_TypeError, refusal, Py_TYPE(obj)->tp_name);
    return 0;
}

// The bounds are inclusive: 2147483647 passes, 2147483648 raises OverflowError. Callers can narrow
// to int32 after a true result.
bool fits_int32(Py_ssize_t value, const char* format) noexcept {
    if (value >= INT32_MIN && value <= INT32_MAX) return true;
    PyErr_Format(PyExc_OverflowError, format, value);
    return false;
}
