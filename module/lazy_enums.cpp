#include "module/lazy_enums.h"

#include <vector>

#include "module/registration_table.h"
#include "runtime/errors.h"
#include "runtime/py_compat.h"

namespace {

// A submodule with enumerations still to build: their short names, each
// mapped to its row's index.
struct LazyModule {
    PyObject* module;   // borrowed: its parent's dictionary holds it
    PyObject* pending;  // owned dict
};

std::vector<LazyModule>& lazy_modules() {
    static std::vector<LazyModule> modules;
    return modules;
}

LazyModule* lazy_module_of(PyObject* module) {
    for (LazyModule& lazy : lazy_modules())
        if (lazy.module == module)
            return &lazy;
    return nullptr;
}

// Builds the class of the row unless it exists, and publishes it in the
// module where it is still pending. Another thread may have built it while
// the enum module's code ran: the first class stored is the one kept.
PyTypeObject* build_row(size_t index) {
    const RegistrationRow& row = kRegistrationRows[index];
    if (*row.enum_type == nullptr) {
        PyObject* cls = row.build_enum();
        if (cls == nullptr) {
            PyShlErr_TypeInitializationInternalError(-1013, row.qualified_name);
            return nullptr;
        }
        if (*row.enum_type == nullptr)
            *row.enum_type = reinterpret_cast<PyTypeObject*>(cls);  // the slot owns the reference
        else
            Py_DECREF(cls);
    }
    PyTypeObject* cls = *row.enum_type;
    PyObject* name = PyUnicode_InternFromString(row.short_name);
    if (name == nullptr)
        return nullptr;
    int rc = 0;
    for (LazyModule& lazy : lazy_modules()) {
        PyObject* pending = PyDict_GetItemWithError(lazy.pending, name);
        if (pending != nullptr && PyLong_AsSize_t(pending) == index) {
            rc = PyDict_DelItem(lazy.pending, name);
            if (rc == 0)
                rc = PyDict_SetItem(PyModule_GetDict(lazy.module), name, reinterpret_cast<PyObject*>(cls));
        }
        if (rc < 0 || PyErr_Occurred())
            break;
    }
    Py_DECREF(name);
    if (rc < 0 || PyErr_Occurred())
        return nullptr;
    return cls;
}

// Builds every pending enumeration of the module, in registration order.
int build_all(LazyModule& lazy) {
    PyObject* rows = PyDict_Values(lazy.pending);
    if (rows == nullptr)
        return -1;
    if (PyList_Sort(rows) < 0) {
        Py_DECREF(rows);
        return -1;
    }
    int rc = 0;
    for (Py_ssize_t i = 0; rc == 0 && i < PyList_GET_SIZE(rows); ++i)
        rc = build_row(PyLong_AsSize_t(PyList_GET_ITEM(rows, i))) == nullptr ? -1 : 0;
    Py_DECREF(rows);
    return rc;
}

// Builds what reading or writing `name` of `module` needs: the pending
// enumeration of that name, or all of them for __dict__. 0, or -1 with an
// exception.
int build_for_attribute(PyObject* module, PyObject* name) {
    LazyModule* lazy = lazy_module_of(module);
    if (lazy == nullptr || PyDict_GET_SIZE(lazy->pending) == 0 || !PyUnicode_Check(name))
        return 0;
    PyObject* pending = PyDict_GetItemWithError(lazy->pending, name);
    if (pending != nullptr)
        return build_row(PyLong_AsSize_t(pending)) == nullptr ? -1 : 0;
    if (PyErr_Occurred())
        return -1;
    if (PyUnicode_CompareWithASCIIString(name, "__dict__") == 0)
        return build_all(*lazy);
    return 0;
}

PyObject* lazy_module_getattro(PyObject* module, PyObject* name) {
    if (build_for_attribute(module, name) < 0)
        return nullptr;
    return PyModule_Type.tp_getattro(module, name);
}

int lazy_module_setattro(PyObject* module, PyObject* name, PyObject* value) {
    if (build_for_attribute(module, name) < 0)
        return -1;
    return PyModule_Type.tp_setattro(module, name, value);
}

// The type of a submodule with pending enumerations: a module in every other
// respect, under the module type's own name.
PyTypeObject lazy_module_type = [] {
    PyTypeObject type = {PyVarObject_HEAD_INIT(nullptr, 0)};
    type.tp_name = "module";
    type.tp_flags = Py_TPFLAGS_DEFAULT;
    type.tp_getattro = lazy_module_getattro;
    type.tp_setattro = lazy_module_setattro;
    type.tp_base = &PyModule_Type;
    return type;
}();

}  // namespace

void reset_lazy_enums() noexcept {
    for (LazyModule& lazy : lazy_modules())
        Py_DECREF(lazy.pending);
    lazy_modules().clear();
}

int defer_enum(PyObject* module, size_t row) noexcept {
    LazyModule* lazy = lazy_module_of(module);
    if (lazy == nullptr) {
        if (PyType_Ready(&lazy_module_type) < 0 ||
            PyObject_SetAttrString(module, "__class__", reinterpret_cast<PyObject*>(&lazy_module_type)) < 0)
            return -1;
        PyObject* pending = PyDict_New();
        if (pending == nullptr)
            return -1;
        lazy_modules().push_back({module, pending});
        lazy = &lazy_modules().back();
    }
    // A class left by an earlier start-up is made again, as an eager one is.
    Py_CLEAR(*kRegistrationRows[row].enum_type);
    PyObject* index = PyLong_FromSize_t(row);
    int rc = index == nullptr ? -1 : PyDict_SetItemString(lazy->pending, kRegistrationRows[row].short_name, index);
    Py_XDECREF(index);
    return rc;
}

PyTypeObject* build_pending_enum(PyTypeObject** slot) noexcept {
    if (*slot != nullptr)
        return *slot;
    for (size_t i = 0; i < kRegistrationRowCount; ++i)
        if (kRegistrationRows[i].enum_type == slot)
            return build_row(i);
    PyErr_SetString(PyExc_SystemError, "an enumeration with no registration row");
    return nullptr;
}
