// The callbacks by which .NET reads and changes Python lists, sequences,
// iterables and iterators.
#include "runtime/pyobject_callbacks.h"

#include "runtime/arg_helpers.h"
#include "runtime/interned_names.h"
#include "runtime/object_model.h"
#include "runtime/py_compat.h"
#include "runtime/py_ref.h"

namespace {

int32_t length_code(Py_ssize_t n) {
    if (n < 0) return -1;
    if (n > INT32_MAX) {
        PyErr_Format(PyExc_OverflowError, "the value of 'length' (%zi) is out of the INT32 range", n);
        return -1;
    }
    return static_cast<int32_t>(n);
}

// -2 for an IndexError, -1 for any other pending error.
int32_t element_error() { return PyErr_ExceptionMatches(PyExc_IndexError) ? -2 : -1; }

int32_t index_code(Py_ssize_t index) {
    if (index > INT32_MAX) {
        PyErr_Format(PyExc_OverflowError, "the index (%zi) is out of the INT32 range", index);
        return -2;
    }
    return static_cast<int32_t>(index);
}

// A value from .NET; null only when .NET failed to build it.
bool present(PyObject* value) {
    if (value) return true;
    if (!PyErr_Occurred()) PyErr_SetString(PyExc_SystemError, "a value passed from .NET is missing");
    return false;
}

// list.index(value), the value consumed: the position (>= 0), -1 when the
// ValueError says it is missing, -2 on any other error.
int32_t list_index_of(PyObject* list, PyObject* value) {
    PyOwned owned(value);
    if (!present(value)) return -2;
    PyOwned found(PyObject_CallMethodOneArg(list, PyWrpIdList_Index, value));
    if (!found) {
        if (!PyErr_ExceptionMatches(PyExc_ValueError)) return -2;
        PyErr_Clear();
        return -1;
    }
    Py_ssize_t position = 0;
    if (!fn_conv_py_obj_to_ssize_t(found.get(), &position)) return -2;
    return index_code(position);
}

// The first position in `sequence` whose item equals `value` (borrowed):
// >= 0, -1 at the end, -2 on error. `fresh_length` reads the length before
// every step, as membership does; the index search reads it once.
Py_ssize_t sequence_search(PyObject* sequence, PyObject* value, bool fresh_length) {
    Py_ssize_t n = PySequence_Size(sequence);
    for (Py_ssize_t i = 0; n >= 0 && i < n; ++i) {
        PyOwned item(PySequence_GetItem(sequence, i));
        if (!item) {
            if (!PyErr_Occurred()) PyErr_SetString(PyExc_IndexError, "item is null");
            return -2;
        }
        const int equal = PyObject_RichCompareBool(item.get(), value, Py_EQ);
        if (equal < 0) return -2;
        if (equal) return i;
        if (fresh_length) n = PySequence_Size(sequence);
    }
    return n < 0 ? -2 : -1;
}

}  // namespace

int32_t fn_clbk_ucol_list_length(PyObject* list) noexcept { return length_code(PyList_Size(list)); }

int32_t fn_clbk_ucol_remove_at(PyObject* list, int32_t index) noexcept {
    PyOwned position(PyLong_FromLong(index));
    if (!position) return -1;
    PyOwned removed(PyObject_CallMethodOneArg(list, PyWrpIdList_Pop, position.get()));
    return removed ? 0 : element_error();
}

int32_t fn_clbk_ucol_clear(PyObject* obj) noexcept {
    PyOwned done(PyObject_CallMethodNoArgs(obj, PyWrpIdList_Clear));
    return done ? 0 : -1;
}

int32_t fn_clbk_ucol_sequence_length(PyObject* sequence) noexcept { return length_code(PySequence_Size(sequence)); }

PyObject* fn_clbk_ucol_get_enumerator(PyObject* iterable) noexcept {
    PyObject* iterator = PyObject_GetIter(iterable);
    if (iterator && PyIter_Check(iterator)) return iterator;
    Py_XDECREF(iterator);
    if (!iterator && PyErr_Occurred()) return nullptr;
    return PyErr_Format(PyExc_TypeError, "No iterator in '%s'", Py_TYPE(iterable)->tp_name);
}

int32_t fn_clbk_ucol_object_length(PyObject* obj) noexcept { return length_code(PyObject_Size(obj)); }

int32_t fn_clbk_olist_get_item(PyObject* list, int32_t index, PyObject** keep, VariantArg* out) noexcept {
    *keep = nullptr;
    PyObject* borrowed = PyList_GetItem(list, index);
    if (!borrowed) return element_error();
    // A reference of its own: the conversion may run Python code that changes
    // the list, and the variant may point at the item until .NET releases it.
    PyOwned item(Py_NewRef(borrowed));
    if (!fn_conv_py_variant_to_clr_variant(item.get(), out)) return -1;
    *keep = item.release();
    return 0;
}

int32_t fn_clbk_olist_set_item(PyObject* list, int32_t index, PyObject* value) noexcept {
    if (!present(value)) return -1;
    // The list takes the value's reference, also when the store fails.
    return PyList_SetItem(list, index, value) == 0 ? 0 : element_error();
}

int32_t fn_clbk_olist_add(PyObject* list, PyObject* value) noexcept {
    PyOwned owned(value);
    if (!present(value) || PyList_Append(list, value) < 0) return -1;
    return length_code(PyList_Size(list));
}

int32_t fn_clbk_olist_insert(PyObject* list, int32_t index, PyObject* value) noexcept {
    PyOwned owned(value);
    if (!present(value)) return -1;
    return PyList_Insert(list, index, value) == 0 ? 0 : element_error();
}

int32_t fn_clbk_olist_remove(PyObject* list, PyObject* value) noexcept {
    PyOwned owned(value);
    if (!present(value)) return -1;
    PyOwned done(PyObject_CallMethodOneArg(list, PyWrpIdList_Remove, value));
    return done ? 0 : -1;
}

int32_t fn_clbk_olist_contains(PyObject* list, PyObject* value) noexcept {
    const int32_t position = list_index_of(list, value);
    return position >= 0 ? 1 : position == -1 ? 0 : -1;
}

int32_t fn_clbk_olist_index_of(PyObject* list, PyObject* value) noexcept { return list_index_of(list, value); }

int32_t fn_clbk_oseq_get_item(PyObject* sequence, int32_t index, PyObject** keep, VariantArg* out) noexcept {
    *keep = nullptr;
    PyOwned item(PySequence_GetItem(sequence, index));
    if (!item) return element_error();
    if (!fn_conv_py_variant_to_clr_variant(item.get(), out)) return -1;
    // The variant may point at the item: it lives until .NET releases it.
    *keep = item.release();
    return 0;
}

int32_t fn_clbk_oseq_contains(PyObject* sequence, PyObject* value) noexcept {
    PyOwned owned(value);
    if (!present(value)) return -1;
    const Py_ssize_t position = sequence_search(sequence, value, true);
    return position >= 0 ? 1 : position == -1 ? 0 : -1;
}

int32_t fn_clbk_oseq_index_of(PyObject* sequence, PyObject* value) noexcept {
    PyOwned owned(value);
    if (!present(value)) return -2;
    const Py_ssize_t position = sequence_search(sequence, value, false);
    return position >= 0 ? index_code(position) : static_cast<int32_t>(position);
}

int32_t fn_clbk_iter_next(PyObject* iterator, PyObject** keep, VariantArg* out) noexcept {
    *keep = nullptr;
    if (!PyIter_Check(iterator)) {
        PyErr_Format(PyExc_TypeError, "'%.200s' object is not an iterator", Py_TYPE(iterator)->tp_name);
        return 2;
    }
    PyOwned item(PyIter_Next(iterator));
    if (!item) return PyErr_Occurred() ? 2 : 1;
    if (!fn_conv_py_variant_to_clr_variant(item.get(), out)) return 2;
    *keep = item.release();
    return 0;
}
