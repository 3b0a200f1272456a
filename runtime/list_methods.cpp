// The list methods of the list-like wrappers: append, insert, extend,
// remove, pop, clear, index, count, contains, sort, reverse and copy.
#include "runtime/arg_helpers.h"
#include "runtime/builtin_support.h"
#include "runtime/list_protocol.h"
#include "runtime/py_compat.h"
#include "runtime/py_ref.h"

namespace {

const ListEntries& entries_of(const ListKind& kind) { return kind.entries(); }

bool failed() { return PyErr_Occurred() != nullptr; }

PyObject* none_unless_failed() { return failed() ? nullptr : shl_singleton(Py_None); }

// An element converted during argument parsing ("O&"), kept until the entry returns.
struct ElementSlot {
    const ElementForm* form;
    ElementArg arg;
};

int convert_element(PyObject* value, void* slot) {
    auto* element = static_cast<ElementSlot*>(slot);
    return element->form->to_clr(value, &element->arg);
}

// Appends one Python value; 0, or -1 with an exception.
int append_one(const ListKind& kind, PyObject* self, PyObject* value) {
    ElementArg v;
    if (!kind.form->to_clr(value, &v)) return -1;
    entries_of(kind).add(handle_of(self), v.pass);
    return failed() ? -1 : 0;
}

// Array lists are told how many items are about to come.
int prepare_capacity(const ListKind& kind, PyObject* self, Py_ssize_t count) {
    const auto ensure = entries_of(kind).ensure_capacity;
    if (!ensure) return 0;
    if (!fits_int32(count, "the value of 'count' (%zi) is out of the INT32 range")) return -1;
    ensure(handle_of(self), static_cast<int32_t>(count));
    return failed() ? -1 : 0;
}

int extend_from(const ListKind& kind, PyObject* self, PyObject* values) {
    if (PyList_CheckExact(values) || PyTuple_CheckExact(values)) {
        // A snapshot: appending can run Python code that changes the list.
        PyOwned items(PySequence_Tuple(values));
        if (!items) return -1;
        const Py_ssize_t m = PyTuple_GET_SIZE(items.get());
        if (prepare_capacity(kind, self, m) < 0) return -1;
        for (Py_ssize_t j = 0; j < m; ++j) {
            if (append_one(kind, self, PyTuple_GET_ITEM(items.get(), j)) < 0) return -1;
        }
        return 0;
    }
    if (has_sequence_length(values)) {
        const Py_ssize_t m = PySequence_Size(values);
        if (m < 0 || prepare_capacity(kind, self, m) < 0) return -1;
        for (Py_ssize_t j = 0; j < m; ++j) {
            PyOwned item(PySequence_GetItem(values, j));
            if (!item || append_one(kind, self, item.get()) < 0) return -1;
        }
        return 0;
    }
    if (PyShlObject_HasIter(values)) {
        PyOwned iterator(PyObject_GetIter(values));
        if (!iterator) {
            if (!failed()) PyErr_SetString(PyExc_ValueError, "argument must be iterable");
            return -1;
        }
        while (PyObject* item = PyIter_Next(iterator.get())) {
            PyOwned held(item);
            if (append_one(kind, self, item) < 0) return -1;
        }
        return failed() ? -1 : 0;
    }
    PyErr_SetString(PyExc_ValueError, "argument must be iterable or sequence");
    return -1;
}

}  // namespace

namespace list_protocol {

PyObject* append(const ListKind& kind, PyObject* self, PyObject* value) noexcept {
    return append_one(kind, self, value) < 0 ? nullptr : shl_singleton(Py_None);
}

PyObject* insert(const ListKind& kind, PyObject* self, PyObject* args) noexcept {
    Py_ssize_t index = 0;
    PyObject* value = nullptr;
    if (!PyArg_ParseTuple(args, "nO:insert", &index, &value)) return nullptr;
    ElementArg v;
    if (!kind.form->to_clr(value, &v)) return nullptr;
    if (!fits_int32(index, kIndexRange)) return nullptr;
    // Negative and too large positions are the .NET side's to place.
    entries_of(kind).insert(handle_of(self), static_cast<int32_t>(index), v.pass);
    return none_unless_failed();
}

PyObject* extend(const ListKind& kind, PyObject* self, PyObject* values) noexcept {
    VariantArg other{0, nullptr};
    if (fn_conv_py_obj_to_clr_gen_not_null_handle(values, &other)) {
        // .NET appends another .NET collection itself when it can.
        const int32_t rc = entries_of(kind).sq_inplace_concat(handle_of(self), &other);
        if (failed()) return nullptr;
        if (rc == 1) return shl_singleton(Py_None);
    } else if (PyErr_Occurred()) {
        return nullptr;
    }
    return extend_from(kind, self, values) < 0 ? nullptr : shl_singleton(Py_None);
}

PyObject* remove(const ListKind& kind, PyObject* self, PyObject* value) noexcept {
    ElementArg v;
    if (!kind.form->to_clr(value, &v)) return nullptr;
    const int32_t removed = entries_of(kind).remove(handle_of(self), v.pass);
    if (failed()) return nullptr;
    if (!removed) return PyErr_Format(PyExc_ValueError, "list.remove(x): x not in list");
    return shl_singleton(Py_None);
}

PyObject* pop(const ListKind& kind, PyObject* self, PyObject* args) noexcept {
    const Py_ssize_t nargs = PyTuple_GET_SIZE(args);
    if (fn_check_args_count_out_of_range(nargs, "pop", 0, 1)) return nullptr;
    Py_ssize_t index = 0;
    int32_t given = 0;
    if (nargs == 1) {
        if (!fn_conv_py_optional_to_ssize_t(args, &index)) return nullptr;
        given = PyTuple_GET_ITEM(args, 0) != Py_None ? 1 : 0;
    }
    if (!fits_int32(index, kIndexRange)) return nullptr;
    void* item = nullptr;
    const int32_t rc = entries_of(kind).pop(handle_of(self), given, static_cast<int32_t>(index), &item);
    if (rc == kItemDone && !failed()) return kind.form->from_clr(item);
    kind.form->discard(item);
    if (failed()) return nullptr;
    if (rc == kPopEmpty) return PyErr_Format(PyExc_IndexError, "pop from empty list");
    if (rc == kItemOutOfRange) return PyErr_Format(PyExc_IndexError, "pop index out of range");
    raise_unexpected_code("Pop", rc);
    return nullptr;
}

PyObject* clear(const ListKind& kind, PyObject* self) noexcept {
    entries_of(kind).clear(handle_of(self));
    return none_unless_failed();
}

PyObject* index(const ListKind& kind, PyObject* self, PyObject* args) noexcept {
    // The value converts before start and stop are read, as "O&|nn" does.
    ElementSlot value{kind.form, {}};
    Py_ssize_t start = 0, stop = 0;
    if (!PyArg_ParseTuple(args, "O&|nn:index", convert_element, &value, &start, &stop)) return nullptr;
    if (!fits_int32(start, kIndexRange) || !fits_int32(stop, kIndexRange)) return nullptr;
    const Py_ssize_t nargs = PyTuple_GET_SIZE(args);
    const int32_t found = entries_of(kind).index_by(handle_of(self), nargs > 1, static_cast<int32_t>(start), nargs > 2,
                                                    static_cast<int32_t>(stop), value.arg.pass);
    if (failed()) return nullptr;
    if (found < 0) return PyErr_Format(PyExc_ValueError, "value is not in list");
    return PyLong_FromLong(found);
}

PyObject* count(const ListKind& kind, PyObject* self, PyObject* value) noexcept {
    ElementArg v;
    if (!kind.form->to_clr(value, &v)) return nullptr;
    const int32_t n = entries_of(kind).count_of(handle_of(self), v.pass);
    return failed() ? nullptr : PyLong_FromLong(n);
}

PyObject* contains_method(const ListKind& kind, PyObject* self, PyObject* value) noexcept {
    const int found = contains(kind, self, value);
    return found < 0 ? nullptr : shl_bool(found != 0);
}

PyObject* sort(const ListKind& kind, PyObject* self, PyObject* args, PyObject* kwargs) noexcept {
    static const char* keywords[] = {"key", "reverse", nullptr};
    PyObject* key = Py_None;
    int reverse = 0;
    if (!PyArg_ParseTupleAndKeywords(args, kwargs, "|Op:sort", const_cast<char**>(keywords), &key, &reverse)) {
        return nullptr;
    }
    if (key != Py_None) return PyErr_Format(PyExc_ValueError, "custom sorting key is not supported");
    entries_of(kind).sort(handle_of(self), reverse);
    return none_unless_failed();
}

PyObject* reverse(const ListKind& kind, PyObject* self) noexcept {
    entries_of(kind).reverse(handle_of(self));
    return none_unless_failed();
}

PyObject* copy(const ListKind& kind, PyObject* self) noexcept { return repeat(kind, self, 1); }

}  // namespace list_protocol
