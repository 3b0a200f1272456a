// Item access, slices, concatenation and repetition of the list-like
// wrappers. Every operation that reads the length reads it first, once.
#include "runtime/list_protocol.h"

#include "runtime/arg_helpers.h"
#include "runtime/builtin_support.h"
#include "runtime/py_compat.h"
#include "runtime/py_ref.h"

namespace {

const char kOutOfRange[] = "list index out of range";
const char kNoRemoving[] = "elements removing not supported";
const char kNotIterable[] = "argument must be iterable";
const char kNeitherIterableNorSequence[] = "argument must be iterable or sequence";

const ListEntries& entries_of(const ListKind& kind) { return kind.entries(); }

bool failed() { return PyErr_Occurred() != nullptr; }

PyObject* raise_index_error() {
    PyErr_SetString(PyExc_IndexError, kOutOfRange);
    return nullptr;
}

// Reads one element through the range-checked entry.
PyObject* get_checked(const ListKind& kind, PyObject* self, Py_ssize_t index) {
    if (!fits_int32(index, kIndexRange)) return nullptr;
    void* item = nullptr;
    const int32_t rc = entries_of(kind).sq_get_item(handle_of(self), static_cast<int32_t>(index), &item);
    if (rc == kItemDone && !failed()) return kind.form->from_clr(item);
    kind.form->discard(item);
    if (rc == kItemOutOfRange && !failed()) return raise_index_error();
    raise_unexpected_code("SqGetItem", rc);
    return nullptr;
}

int code_to_status(int32_t rc, const char* entry) {
    if (rc == kItemDone && !failed()) return 0;
    if (rc == kItemOutOfRange && !failed()) {
        raise_index_error();
        return -1;
    }
    raise_unexpected_code(entry, rc);
    return -1;
}

int set_checked(const ListKind& kind, PyObject* self, Py_ssize_t index, PyObject* value) {
    if (!fits_int32(index, kIndexRange)) return -1;
    ElementArg v;
    if (!kind.form->to_clr(value, &v)) return -1;
    return code_to_status(entries_of(kind).sq_set_item(handle_of(self), static_cast<int32_t>(index), v.pass),
                          "SqSetItem");
}

int refuse_deletion(const ListKind& kind) {
    if (kind.deletion == SliceDeletion::NotSupported) {
        PyErr_SetString(PyExc_TypeError, "the object does not support item deletion");
    } else {
        PyErr_SetString(PyExc_ValueError, kNoRemoving);
    }
    return -1;
}

bool deletion_refused(const ListKind& kind) {
    return kind.deletion == SliceDeletion::Refused || kind.deletion == SliceDeletion::NotSupported;
}

int delete_checked(const ListKind& kind, PyObject* self, Py_ssize_t index) {
    if (deletion_refused(kind)) return refuse_deletion(kind);
    if (!fits_int32(index, kIndexRange)) return -1;
    return code_to_status(entries_of(kind).remove_at(handle_of(self), static_cast<int32_t>(index)), "RemoveAt");
}

// An integer key made absolute against the length n; false with the
// exception when it is no index.
bool absolute_index(PyObject* key, Py_ssize_t n, Py_ssize_t* index) {
    Py_ssize_t i = PyNumber_AsSsize_t(key, PyExc_IndexError);
    if (i == -1 && failed()) return false;
    if (i < 0) i += n;
    *index = i;
    return true;
}

bool unpack_slice(PyObject* slice, Py_ssize_t n, Py_ssize_t* start, Py_ssize_t* step, Py_ssize_t* k) {
    Py_ssize_t stop = 0;
    if (PySlice_Unpack(slice, start, &stop, step) < 0) return false;
    *k = PySlice_AdjustIndices(n, start, &stop, *step);
    return true;
}

// One element of a bulk read, at an index known to be in range.
PyObject* get_unchecked(const ListKind& kind, PyObject* self, Py_ssize_t index) {
    void* item = entries_of(kind).sq_get_item_nocheck(handle_of(self), static_cast<int32_t>(index));
    if (failed()) {
        kind.form->discard(item);
        return nullptr;
    }
    return kind.form->from_clr(item);
}

PyObject* read_slice(const ListKind& kind, PyObject* self, Py_ssize_t start, Py_ssize_t step, Py_ssize_t k) {
    PyOwned result(PyList_New(k < 1 ? 0 : k));
    if (!result) return nullptr;
    for (Py_ssize_t j = 0; j < k; ++j) {
        PyObject* item = get_unchecked(kind, self, start + j * step);
        if (!item) return nullptr;
        PyList_SET_ITEM(result.get(), j, item);
    }
    return result.release();
}

int size_mismatch(Py_ssize_t given, Py_ssize_t k) {
    PyErr_Format(PyExc_ValueError, "attempt to assign sequence of size %zd to extended slice of size %zd", given, k);
    return -1;
}

int store_item(const ListKind& kind, PyObject* self, Py_ssize_t index, PyObject* item) {
    ElementArg v;
    if (!kind.form->to_clr(item, &v)) return -1;
    entries_of(kind).sq_set_item_nocheck(handle_of(self), static_cast<int32_t>(index), v.pass);
    return failed() ? -1 : 0;
}

// Stores the items of a tuple one by one; the first failure ends.
int store_items(const ListKind& kind, PyObject* self, Py_ssize_t start, Py_ssize_t step, PyObject* items) {
    for (Py_ssize_t j = 0; j < PyTuple_GET_SIZE(items); ++j) {
        if (store_item(kind, self, start + j * step, PyTuple_GET_ITEM(items, j)) < 0) return -1;
    }
    return 0;
}

int assign_slice(const ListKind& kind, PyObject* self, Py_ssize_t start, Py_ssize_t step, Py_ssize_t k,
                 PyObject* value) {
    if (PyList_CheckExact(value) || PyTuple_CheckExact(value)) {
        // The items are held while stored: storing can run Python code.
        PyOwned items(PySequence_Tuple(value));
        if (!items) return -1;
        if (PyTuple_GET_SIZE(items.get()) != k) return size_mismatch(PyTuple_GET_SIZE(items.get()), k);
        return store_items(kind, self, start, step, items.get());
    }
    if (!has_sequence_length(value)) {
        PyErr_SetString(PyExc_TypeError, "must assign iterable to extended slice");
        return -1;
    }
    const Py_ssize_t m = PySequence_Size(value);
    if (m < 0) return -1;
    if (m != k) return size_mismatch(m, k);
    VariantArg source{0, nullptr};
    const bool dotnet_source = fn_conv_py_obj_to_clr_gen_not_null_handle(value, &source) != 0;
    if (!dotnet_source && PyErr_Occurred()) return -1;
    if (dotnet_source) {
        const int32_t rc = entries_of(kind).mp_set_items(handle_of(self), &source, static_cast<int32_t>(start),
                                                         static_cast<int32_t>(k), static_cast<int32_t>(step));
        if (failed()) return -1;
        if (rc == 1) return 0;
    }
    if (dotnet_source) {
        // The target itself, or a .NET object that may view it (a[::-1] = a):
        // every item is read before the first store.
        PyOwned items(PyTuple_New(k));
        if (!items) return -1;
        for (Py_ssize_t j = 0; j < k; ++j) {
            PyObject* item = PySequence_GetItem(value, j);
            if (!item) return -1;
            PyTuple_SET_ITEM(items.get(), j, item);
        }
        return store_items(kind, self, start, step, items.get());
    }
    // A Python sequence: read, converted and written item by item, so the
    // items written before a failure stay written.
    for (Py_ssize_t j = 0; j < k; ++j) {
        PyOwned item(PySequence_GetItem(value, j));
        if (!item || store_item(kind, self, start + j * step, item.get()) < 0) return -1;
    }
    return 0;
}

int delete_slice(const ListKind& kind, PyObject* self, Py_ssize_t start, Py_ssize_t step, Py_ssize_t k) {
    if (deletion_refused(kind)) return refuse_deletion(kind);
    // Always from the highest index down, so earlier removals do not move
    // the later ones.
    if (step > 0) {
        start += (k - 1) * step;
        step = -step;
    }
    if (kind.deletion == SliceDeletion::LowestForUnitStep && step == -1) start -= k - 1;
    if (start < 0) start = 0;
    entries_of(kind).mp_remove_items(handle_of(self), static_cast<int32_t>(start), static_cast<int32_t>(k),
                                     static_cast<int32_t>(step));
    return failed() ? -1 : 0;
}

// The items of `other` appended to `result` from position `at`.
int append_sequence_items(PyObject* result, Py_ssize_t at, PyObject* other, Py_ssize_t m) {
    for (Py_ssize_t j = 0; j < m; ++j) {
        PyObject* item = PySequence_GetItem(other, j);
        if (!item) return -1;
        PyList_SET_ITEM(result, at + j, item);
    }
    return 0;
}

int append_iterated_items(PyObject* result, PyObject* other) {
    PyOwned iterator(PyObject_GetIter(other));
    if (!iterator) {
        if (!failed()) PyErr_SetString(PyExc_ValueError, kNotIterable);
        return -1;
    }
    while (PyObject* item = PyIter_Next(iterator.get())) {
        const int appended = PyList_Append(result, item);
        Py_DECREF(item);
        if (appended < 0) return -1;
    }
    return failed() ? -1 : 0;
}

// The untyped form: values as variants, elements as Python objects.
int variant_to_clr(PyObject* value, ElementArg* arg) {
    if (!fn_conv_py_variant_to_clr_variant(value, &arg->variant)) return 0;
    arg->pass = &arg->variant;
    return 1;
}

}  // namespace

PyObject* object_from_clr(void* delivered) noexcept {
    if (!delivered && !PyErr_Occurred()) PyErr_SetString(PyExc_RuntimeError, "the .NET side delivered no element");
    return static_cast<PyObject*>(delivered);
}

void object_discard(void* delivered) noexcept { Py_XDECREF(static_cast<PyObject*>(delivered)); }

const ElementForm kVariantElements{variant_to_clr, object_from_clr, object_discard};

void raise_unexpected_code(const char* entry, int32_t code) noexcept {
    if (PyErr_Occurred()) return;
    PyErr_Format(PyExc_RuntimeError, "the .NET entry '%s' answered the unexpected code %d", entry,
                 static_cast<int>(code));
}

Py_ssize_t length_by_entry(const ListEntries& entries, PyObject* self) noexcept {
    const int32_t n = entries.sq_length(handle_of(self));
    if (n >= 0 && !PyErr_Occurred()) return n;
    raise_unexpected_code("SqLength", n);
    return -1;
}

namespace list_protocol {

PyObject* concat(PyObject* self, Py_ssize_t n, PyObject* other, ElementsOf elements, const void* context) noexcept {
    PyOwned result;
    if (PyList_CheckExact(other) || PyTuple_CheckExact(other)) {
        PyOwned items(PySequence_Tuple(other));
        if (!items) return nullptr;
        const Py_ssize_t m = PyTuple_GET_SIZE(items.get());
        result.reset(PyList_New(n + m));
        if (!result || elements(context, self, n, result.get()) < 0) return nullptr;
        for (Py_ssize_t j = 0; j < m; ++j) {
            PyList_SET_ITEM(result.get(), n + j, shl_new_ref(PyTuple_GET_ITEM(items.get(), j)));
        }
    } else if (has_sequence_length(other)) {
        const Py_ssize_t m = PySequence_Size(other);
        if (m < 0) return nullptr;
        // A length that Python code reports may be any size: n + m must not wrap.
        if (m > PY_SSIZE_T_MAX - n) return PyErr_NoMemory();
        result.reset(PyList_New(n + m));
        if (!result || elements(context, self, n, result.get()) < 0) return nullptr;
        if (append_sequence_items(result.get(), n, other, m) < 0) return nullptr;
    } else if (PyShlObject_HasIter(other)) {
        result.reset(PyList_New(n));
        if (!result || elements(context, self, n, result.get()) < 0) return nullptr;
        if (append_iterated_items(result.get(), other) < 0) return nullptr;
    } else {
        PyErr_SetString(PyExc_ValueError, kNeitherIterableNorSequence);
        return nullptr;
    }
    return result.release();
}

PyObject* repeat(PyObject* self, Py_ssize_t n, Py_ssize_t count, ElementsOf elements, const void* context) noexcept {
    const Py_ssize_t copies = count < 0 ? 0 : count;
    if (copies == 0) {
        // Still read once: a failing read, or a changed collection, raises.
        if (elements(context, self, n, nullptr) < 0) return nullptr;
        return PyList_New(0);
    }
    // A size no list can have is refused before anything is allocated or read.
    constexpr Py_ssize_t kMaxItems = PY_SSIZE_T_MAX / static_cast<Py_ssize_t>(sizeof(PyObject*));
    if (n > kMaxItems / copies) return PyErr_NoMemory();
    PyOwned row(PyList_New(n));
    if (!row || elements(context, self, n, row.get()) < 0) return nullptr;
    if (copies == 1) return row.release();
    PyOwned result(PyList_New(n * copies));
    if (!result) return nullptr;
    for (Py_ssize_t c = 0; c < copies; ++c) {
        for (Py_ssize_t i = 0; i < n; ++i) {
            PyList_SET_ITEM(result.get(), c * n + i, shl_new_ref(PyList_GET_ITEM(row.get(), i)));
        }
    }
    return result.release();
}

int elements_by_index(const void* context, PyObject* self, Py_ssize_t n, PyObject* result) noexcept {
    const ListKind& kind = *static_cast<const ListKind*>(context);
    for (Py_ssize_t i = 0; i < n; ++i) {
        PyObject* item = get_unchecked(kind, self, i);
        if (!item) return -1;
        if (result) {
            PyList_SET_ITEM(result, i, item);
        } else {
            Py_DECREF(item);
        }
    }
    return 0;
}

Py_ssize_t length(const ListKind& kind, PyObject* self) noexcept { return kind.length(self); }

PyObject* length_property(const ListKind& kind, PyObject* self) noexcept {
    const Py_ssize_t n = kind.length(self);
    return n < 0 ? nullptr : PyLong_FromSsize_t(n);
}

PyObject* item(const ListKind& kind, PyObject* self, Py_ssize_t index) noexcept {
    return get_checked(kind, self, index);
}

int ass_item(const ListKind& kind, PyObject* self, Py_ssize_t index, PyObject* value) noexcept {
    return value ? set_checked(kind, self, index, value) : delete_checked(kind, self, index);
}

PyObject* subscript(const ListKind& kind, PyObject* self, PyObject* key) noexcept {
    const Py_ssize_t n = kind.length(self);
    if (n < 0) return nullptr;
    if (PyIndex_Check(key)) {
        Py_ssize_t index = 0;
        return absolute_index(key, n, &index) ? get_checked(kind, self, index) : nullptr;
    }
    if (PySlice_Check(key)) {
        Py_ssize_t start = 0, step = 0, k = 0;
        return unpack_slice(key, n, &start, &step, &k) ? read_slice(kind, self, start, step, k) : nullptr;
    }
    return PyErr_Format(PyExc_TypeError, "list indices must be integers or slices, not %.200s", Py_TYPE(key)->tp_name);
}

int ass_subscript(const ListKind& kind, PyObject* self, PyObject* key, PyObject* value) noexcept {
    const Py_ssize_t n = kind.length(self);
    if (n < 0) return -1;
    if (PyIndex_Check(key)) {
        Py_ssize_t index = 0;
        if (!absolute_index(key, n, &index)) return -1;
        return ass_item(kind, self, index, value);
    }
    if (PySlice_Check(key)) {
        Py_ssize_t start = 0, step = 0, k = 0;
        if (!unpack_slice(key, n, &start, &step, &k)) return -1;
        return value ? assign_slice(kind, self, start, step, k, value) : delete_slice(kind, self, start, step, k);
    }
    PyErr_Format(PyExc_TypeError, "list indices must be integers or slices, not %.200s", Py_TYPE(key)->tp_name);
    return -1;
}

PyObject* concat(const ListKind& kind, PyObject* self, PyObject* other) noexcept {
    const Py_ssize_t n = kind.length(self);
    if (n < 0) return nullptr;
    return concat(self, n, other, elements_by_index, &kind);
}

PyObject* repeat(const ListKind& kind, PyObject* self, Py_ssize_t count) noexcept {
    const Py_ssize_t n = kind.length(self);
    if (n < 0) return nullptr;
    if (count <= 0 && kind.empty_repeat == EmptyRepeat::ReadsNothing) return PyList_New(0);
    return repeat(self, n, count, elements_by_index, &kind);
}

int contains(const ListKind& kind, PyObject* self, PyObject* value) noexcept {
    ElementArg v;
    if (!kind.form->to_clr(value, &v)) return -1;
    const int32_t found = entries_of(kind).sq_contains(handle_of(self), v.pass);
    if (failed()) return -1;
    return found != 0 ? 1 : 0;
}

PyObject* inplace_concat(const ListKind& kind, PyObject* self, PyObject* other) noexcept {
    PyOwned done(extend(kind, self, other));
    return done ? shl_new_ref(self) : nullptr;
}

PyObject* inplace_repeat(const ListKind& kind, PyObject* self, Py_ssize_t count) noexcept {
    if (!fits_int32(count, "the value of 'count' (%zi) is out of the INT32 range")) return nullptr;
    entries_of(kind).sq_inplace_repeat(handle_of(self), static_cast<int32_t>(count));
    return failed() ? nullptr : shl_new_ref(self);
}

}  // namespace list_protocol
