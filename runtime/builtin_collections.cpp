// `_IColWrapper` (a .NET ICollection: a count, membership and enumeration)
// and `_RoColBaseWrapper` (a ReadOnlyCollectionBase, which is one). Both go
// through the collection host; concatenation and repetition enumerate.
#include "runtime/builtin_cast.h"
#include "runtime/builtin_support.h"
#include "runtime/builtin_wrappers.h"
#include "runtime/list_protocol.h"
#include "runtime/py_compat.h"
#include "runtime/py_ref.h"

namespace {

const char kModified[] = "the collection was modified during the operation";

struct IColTraits {
    static PyTypeObject* type() { return &wrpPye_tyds_IColWrapper; }
    static const PyHostState& state() { return icol_state(); }
    static const InterfaceCasts& casts() { return PyHost_ph_ICol::get_instance().casts(); }
};

struct RoColBaseTraits {
    static PyTypeObject* type() { return &wrpPye_tyds_RoColBaseWrapper; }
    static const PyHostState& state() { return rocolbase_state(); }
    static const ClassCasts& casts() { return PyHost_ph_RoColBase::get_instance().casts(); }
};

const PyHost_ph_ICol& host() { return PyHost_ph_ICol::get_instance(); }

bool failed() { return PyErr_Occurred() != nullptr; }

int modified() {
    PyErr_SetString(PyExc_ValueError, kModified);
    return -1;
}

// The elements by one enumeration, which must yield exactly n of them (or
// at most n when they are dropped). An exception of the enumeration itself
// is kept, or replaced by the ValueError when `replace_errors`.
int enumerate(PyObject* self, Py_ssize_t n, PyObject* result, bool replace_errors) {
    PyOwned iterator(wrpPye_bltp_iterable_iter(self));
    if (!iterator) return failed() ? -1 : modified();
    if (!PyIter_Check(iterator.get())) return modified();
    Py_ssize_t taken = 0;
    while (PyObject* item = PyIter_Next(iterator.get())) {
        if (taken == n) {
            Py_DECREF(item);
            return modified();
        }
        if (result) {
            PyList_SET_ITEM(result, taken, item);
        } else {
            Py_DECREF(item);
        }
        ++taken;
    }
    if (failed()) {
        if (!replace_errors) return -1;
        PyErr_Clear();
        return modified();
    }
    if (result && taken != n) return modified();
    return 0;
}

int elements_for_concat(const void*, PyObject* self, Py_ssize_t n, PyObject* result) noexcept {
    return enumerate(self, n, result, true);
}

int elements_for_repeat(const void*, PyObject* self, Py_ssize_t n, PyObject* result) noexcept {
    return enumerate(self, n, result, false);
}

Py_ssize_t col_length(PyObject* self) noexcept {
    const int32_t n = host().sq_length(handle_of(self));
    if (n < 0 || failed()) {
        if (!failed()) PyErr_SetString(PyExc_SystemError, "a .NET collection reported a negative count");
        return -1;
    }
    return n;
}

PyObject* col_length_property(PyObject* self, void*) noexcept {
    const Py_ssize_t n = col_length(self);
    return n < 0 ? nullptr : PyLong_FromSsize_t(n);
}

PyObject* col_concat(PyObject* self, PyObject* other) noexcept {
    const Py_ssize_t n = col_length(self);
    return n < 0 ? nullptr : list_protocol::concat(self, n, other, elements_for_concat, nullptr);
}

PyObject* col_repeat(PyObject* self, Py_ssize_t count) noexcept {
    const Py_ssize_t n = col_length(self);
    return n < 0 ? nullptr : list_protocol::repeat(self, n, count, elements_for_repeat, nullptr);
}

int col_contains(PyObject* self, PyObject* value) noexcept {
    VariantArg v{0, nullptr};
    if (!fn_conv_py_variant_to_clr_variant(value, &v)) return -1;
    const int32_t found = host().sq_contains(handle_of(self), &v);
    if (failed()) return -1;
    return found != 0 ? 1 : 0;
}

PyObject* col_count(PyObject* self, PyObject* value) noexcept {
    VariantArg v{0, nullptr};
    if (!fn_conv_py_variant_to_clr_variant(value, &v)) return nullptr;
    const int32_t n = host().count_of(handle_of(self), &v);
    return failed() ? nullptr : PyLong_FromLong(n);
}

PyObject* col_copy(PyObject* self, PyObject*) noexcept { return col_repeat(self, 1); }

PyObject* col_contains_method(PyObject* self, PyObject* value) noexcept {
    const int found = col_contains(self, value);
    return found < 0 ? nullptr : shl_bool(found != 0);
}

PySequenceMethods collection_sequence_methods = [] {
    PySequenceMethods methods = {};
    methods.sq_length = col_length;
    methods.sq_concat = col_concat;
    methods.sq_repeat = col_repeat;
    methods.sq_contains = col_contains;
    return methods;
}();

PyGetSetDef collection_getset[] = {
    {"length", col_length_property, nullptr, nullptr, nullptr},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
};

// clang-format off
#define VEXLOR_COLLECTION_METHODS                                    \
    {"count", col_count, METH_O, nullptr},                           \
    {"copy", col_copy, METH_NOARGS, nullptr},                        \
    {"contains", col_contains_method, METH_O, nullptr},              \
    {"get_type", wrapClrObject_get_type, METH_NOARGS, nullptr}
// clang-format on

PyMethodDef icol_methods[] = {
    VEXLOR_COLLECTION_METHODS,
    VEXLOR_BUILTIN_CAST_METHODS(IColTraits),
    {nullptr, nullptr, 0, nullptr},
};

PyMethodDef rocolbase_methods[] = {
    VEXLOR_COLLECTION_METHODS,
    VEXLOR_BUILTIN_CAST_METHODS(RoColBaseTraits),
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace

// No item access: no mapping slots.
PyTypeObject wrpPye_tyds_IColWrapper =
    make_collection_like_type("vexlor.barcode._tandro._interop._IColWrapper", builtin_tp_new<icol_state>,
                              &collection_sequence_methods, nullptr, icol_methods, collection_getset);
PyTypeObject wrpPye_tyds_RoColBaseWrapper =
    make_collection_like_type("vexlor.barcode._tandro._interop._RoColBaseWrapper", builtin_tp_new<rocolbase_state>,
                              &collection_sequence_methods, nullptr, rocolbase_methods, collection_getset);

int wrpPye_conv_py_to_clr_icollection(PyObject* obj, VariantArg* out) noexcept {
    return convert_to_clr<IColTraits>(obj, out, LentForms::SizedIterable, "can't build List value from '%s'");
}

int wrpPye_conv_py_to_clr_rocolbase(PyObject* obj, VariantArg* out) noexcept {
    return convert_to_clr<RoColBaseTraits>(obj, out, LentForms::ListOrSequence,
                                           "can't build ReadOnlyCollectionBase value from '%s'");
}

PyObject* wrpPye_conv_clr_to_py_icollection(const VariantArg* value) noexcept {
    return clr_result_to_py(value, IColTraits::type());
}

PyObject* wrpPye_conv_clr_to_py_rocolbase(const VariantArg* value) noexcept {
    return clr_result_to_py(value, RoColBaseTraits::type());
}
