// `_IterWrapper` (a .NET IEnumerator as a Python iterator) and
// `_IterableWrapper` (a .NET IEnumerable as a Python iterable), and the
// enumeration that every built-in collection wrapper shares.
#include "runtime/arg_helpers.h"
#include "runtime/builtin_cast.h"
#include "runtime/builtin_support.h"
#include "runtime/builtin_wrappers.h"
#include "runtime/list_protocol.h"
#include "runtime/py_compat.h"

namespace {

// Exposes .NET enumeration to Python and converts such objects both ways. Calling iter() on an
// iterable wrapper asks the iterable host for an enumerator and converts the result, normally to
// an iterator wrapper; each next() on that wrapper then calls MoveNext through the iterator host.
// The traits structs tie a Python type to its state and cast entries, so the cast methods and
// conversions can be shared templates. Both the return code and the pending Python error are
// examined after a host call.
struct IterTraits {
    static PyTypeObject* type() { return &wrpPye_tyds_IterWrapper; }
    static const PyHostState& state() { return iter_state(); }
    static const InterfaceCasts& casts() { return PyHost_ph_Iter::get_instance().casts(); }
};

struct IterableTraits {
    static PyTypeObject* type() { return &wrpPye_tyds_IterableWrapper; }
    static const PyHostState& state() { return iterable_state(); }
    // A function instead of a stored reference, so the host singleton is created when the casts
    // are first asked for and not while the traits are merely named.
    static const InterfaceCasts& casts() { return PyHost_ph_Iterable::get_instance().casts(); }
};

PyObject* iter_self(PyObject* self) noexcept { return shl_new_ref(self); }

PyObject* iter_next(PyObject* self) noexcept {
    PyObject* item = nullptr;
    const int32_t rc = PyHost_ph_Iter::get_instance().move_next(handle_of(self), &item);
    // Code 0 alone is not enough: with a Python error pending, an item must not be returned, so it
    // falls through and is released. At the end the item may be null, hence the XDECREF.
    if (rc == 0 && !PyErr_Occurred()) return item;
    Py_XDECREF(item);
    // Code 1 with an error pending goes to the other branch, so that the error is not replaced by
    // a normal end of the loop.
    if (rc == 1 && !PyErr_Occurred()) {
        PyErr_SetNone(PyExc_StopIteration);
    } else {
        // Never an iteration that ends early without saying why.
        raise_unexpected_code("MoveNext", rc);
    }
    return nullptr;
}

PyMethodDef iter_methods[] = {
    {"get_type", wrapClrObject_get_type, METH_NOARGS, nullptr},
    VEXLOR_BUILTIN_CAST_METHODS(IterTraits),
    {nullptr, nullptr, 0, nullptr},
};

PyMethodDef iterable_methods[] = {
    {"get_type", wrapClrObject_get_type, METH_NOARGS, nullptr},
    VEXLOR_BUILTIN_CAST_METHODS(IterableTraits),
    {nullptr, nullptr, 0, nullptr},
};

PyTypeObject make_iter_type() {
    PyTypeObject type = make_builtin_type("vexlor.barcode._tandro._interop._IterWrapper", sizeof(PySealTpObject),
                                          builtin_tp_new<iter_state>);
    type.tp_iter = iter_self;
    type.tp_iternext = iter_next;
    type.tp_methods = iter_methods;
    return type;
}

PyTypeObject make_iterable_type() {
    PyTypeObject type = make_builtin_type("vexlor.barcode._tandro._interop._IterableWrapper", sizeof(PySealTpObject),
                                          builtin_tp_new<iterable_state>);
    // No tp_iternext is set: the wrapper is iterable but not an iterator, and each iter() call
    // asks .NET for an enumerator of its own.
    type.tp_iter = wrpPye_bltp_iterable_iter;
    type.tp_methods = iterable_methods;
    return type;
}

}  // namespace

PyTypeObject wrpPye_tyds_IterWrapper = make_iter_type();
PyTypeObject wrpPye_tyds_IterableWrapper = make_iterable_type();

PyObject* wrpPye_bltp_iterable_iter(PyObject* self) noexcept {
    VariantArg enumerator{0, nullptr};
    const int32_t rc = PyHost_ph_Iterable::get_instance().get_enumerator(handle_of(self), &enumerator);
    if (rc < 0 || PyErr_Occurred()) {
        // A handle delivered together with an error will never get a wrapper to own it, so it is
        // freed before the failure is raised.
        if (enumerator.kind == 0) PyShWrp_FreeGcHandlePtr(enumerator.value);
        raise_unexpected_code("GetEnumerator", rc);
        return nullptr;
    }
    return clr_result_to_py(&enumerator, &wrpPye_tyds_IterWrapper);
}

int wrpPye_conv_py_to_clr_iter(PyObject* obj, VariantArg* out) noexcept {
    return convert_to_clr<IterTraits>(obj, out, LentForms::Iterator, "can't build IEnumerator value from '%s'");
}

int wrpPye_conv_py_to_clr_iterable(PyObject* obj, VariantArg* out) noexcept {
    return convert_to_clr<IterableTraits>(obj, out, LentForms::Iterable, "can't build IEnumerable value from '%s'");
}

PyObject* wrpPye_conv_clr_to_py_iter(const VariantArg* value) noexcept {
    return clr_result_to_py(value, IterTraits::type());
}

PyObject* wrpPye_conv_clr_to_py_iterable(const VariantArg* value) noexcept {
    return clr_result_to_py(value, IterableTraits::type());
}
