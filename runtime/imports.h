// Looking Python types and functions up by module and name at the moment
// they are needed, checking the companion modules' versions, and publishing
// types in modules. Nothing is cached: every call imports and looks up anew,
// so a module replaced in sys.modules is seen at the next call.
//
// Every function returns null (or -1) with exactly one exception pending,
// chained onto the failure that caused it.
#pragma once

#include <Python.h>

#include "runtime/version_type.h"

// A new reference to the type `type_name` of module `module_name`.
PyObject* PyShImport_ImportType(PyObject* module_name, PyObject* type_name) noexcept;

// A new reference to the callable `function_name` of module `module_name`.
PyObject* PyShImport_ImportFunction(PyObject* module_name, PyObject* function_name) noexcept;

// A new reference to a nested type. `path` holds the module name, the type
// name, then the names of the nested types from the outside in, and ends with
// a null entry.
PyObject* PyShImport_ImportTypeEx(PyObject* const* path) noexcept;

// Imports the companion module `module_name` and accepts it when its
// `_BACKWARD_COMPATIBILITY_THRESHOLD` <= `ref` <= its `VERSION`; returns a new
// reference to the module. Both attributes must be family version objects.
// Uses the interned names, which must have been made.
PyObject* PyShImport_ImportRefModule(PyObject* module_name, const PyShVersionParts& ref) noexcept;

// Readies `type` and adds it to `module` as `name`. Returns 0, or -1 with
// ImportError -1015 (readying) or -1014 (adding) pending.
int PyShModule_AddType(PyObject* module, PyTypeObject* type, const char* name) noexcept;
