/*
 * Converts Python call arguments for native code and checks them, the converters returning 1 for
 * success and 0 for failure. By-reference arguments travel as lists: item 0 supplies the input,
 * and fn_push_parbyref_outvalue later puts the result there. The list pointers handed out are
 * borrowed, so the list must outlive their use.
 */
#include "runtime/arg_helpers.h"

int fn_conv_py_orefpar_to_clr_orefpar(PyObject* value, PyObject** out) noexcept {
    if (!PyList_CheckExact(value)) {
        PyErr_Format(PyExc_TypeError, "argument should be empty list, not '%.200s'", Py_TYPE(value)->tp_name);
        return 0;
    }
    *out = value;
    return 1;
}

int fn_conv_py_parbyref_to_clr_parbyref(PyObject* value, PyParamByRef* out) noexcept {
    if (!PyList_CheckExact(value) || PyList_GET_SIZE(value) == 0) {
        PyErr_Format(PyExc_TypeError, "argument should be list contains default value, not '%.200s'",
                     Py_TYPE(value)->tp_name);
        return 0;
    }
    out->list = value;
    return out->converter(PyList_GET_ITEM(value, 0), out->slot) == 1 ? 1 : 0;
}

// Consumes the reference to value on both list paths; a null value returns -1 and leaves the list
// unchanged.
int fn_push_parbyref_outvalue(PyObject* list, PyObject* value) noexcept {
    if (!value) return -1;
    if (PyList_GET_SIZE(list) > 0) return PyList_SetItem(list, 0, value);  // steals value
    // Unlike PyList_SetItem, PyList_Append takes its own reference, so ours is dropped afterwards
    // even if appending failed.
    const int appended = PyList_Append(list, value);
    Py_DECREF(value);
    return appended;
}

int fn_conv_py_obj_to_ssize_t(PyObject* value, Py_ssize_t* out) noexcept {
    if (!PyIndex_Check(value)) {
        PyErr_Format(PyExc_TypeError, "argument should be integer or None, not '%.200s'",
                     Py_TYPE(value)->tp_name);
        return 0;
    }
    const Py_ssize_t index = PyNumber_AsSsize_t(value, PyExc_OverflowError);
    // -1 is also a valid index, so only a pending exception marks failure.
    if (index == -1 && PyErr_Occurred()) return 0;
    *out = index;
    return 1;
}

int fn_conv_py_optional_to_ssize_t(PyObject* args, Py_ssize_t* out) noexcept {
    PyObject* value = PyTuple_GET_ITEM(args, 0);
    // None leaves *out untouched, keeping the caller's preset default.
    return value == Py_None ? 1 : fn_conv_py_obj_to_ssize_t(value, out);
}

bool fn_check_args_count_out_of_range(Py_ssize_t given, const char* name, Py_ssize_t min,
                                      Py_ssize_t max) noexcept {
    if (min <= given && given <= max) return false;
    // The bound that was broken: with min 1 and max 3, 5 given reports "at most 3 arguments".
    const Py_ssize_t bound = given < min ? min : max;
    PyErr_Format(PyExc_TypeError, "%.150s%s takes %s %d argument%s (%zd given)", name ? name : "function",
                 name ? "()" : "", min == max ? "exactly" : given < min ? "at least" : "at most",
                 static_cast<int>(bound), bound == 1 ? "" : "s", given);
    return true;
}

bool PyShlObject_HasLength(PyObject* value) noexcept {
    const PyTypeObject* type = Py_TYPE(value);
    return (type->tp_as_sequence && type->tp_as_sequence->sq_length) ||
           (type->tp_as_mapping && type->tp_as_mapping->mp_length);
}

bool PyShlObject_HasIter(PyObject* value) noexcept {
    return Py_TYPE(value)->tp_iter != nullptr || PySequence_Check(value);
}
