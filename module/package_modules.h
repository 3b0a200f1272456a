// The package vexlor.barcode: its root module and seven submodules. The
// submodules are reachable only as attributes of their parents; none is
// entered in sys.modules.
#pragma once

#include <Python.h>

// Module API version passed to every module creation.
inline constexpr int kModuleApiVersion = 1013;

extern PyModuleDef wrpPy_mlds_F4CF5315_barcode;

// The modules of one start-up. The root is owned by start-up; the submodules
// are borrowed from their parents' dictionaries.
struct ModuleSet {
    PyObject* root = nullptr;
    PyObject* barcoderecognition = nullptr;
    PyObject* common = nullptr;
    PyObject* complexbarcode = nullptr;
    PyObject* generation = nullptr;
    PyObject* tandro = nullptr;
    PyObject* interop = nullptr;
    PyObject* generic = nullptr;
};

// A new root module, or null with ImportError -1003.
PyObject* create_root_module() noexcept;

// Adds `VERSION`, `_BACKWARD_COMPATIBILITY_THRESHOLD`, `__package__` and
// `__path__` to the root. Returns 0, or -1 with ImportError -1001, -1019 or
// -1023 pending.
int add_root_attributes(PyObject* root) noexcept;

// Creates the submodules in their fixed order and attaches each to its
// parent, filling `modules` (whose root is set). Returns 0, or -1 with
// ImportError -1003, -1002 or -1023 pending.
int create_submodules(ModuleSet& modules) noexcept;
