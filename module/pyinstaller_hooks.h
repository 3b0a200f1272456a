// `get_pyinstaller_hook_dirs()`: where the PyInstaller hook folders of this
// package and of its companion packages lie, beside the module's file.
#pragma once

#include <Python.h>

#include <cstddef>

// The root module's function (METH_NOARGS).
PyObject* wrpPyj_mlof_FFFFFF_get_pyinstaller_hook_dirs(PyObject* self, PyObject* unused) noexcept;

// A new list: <dir>/<folder>, then <dir>/<name>/<folder> for each package
// name, <dir> being the folder of the module made from `def`. Null with an
// exception on failure.
PyObject* fn_get_pyinstaller_hook_dirs(PyModuleDef* def, const char* const* package_names,
                                       size_t count, const char* folder_name) noexcept;

// The list itself, built with `join` (os.path.join) over `base`. A new list
// of count + 1 paths, or null with an exception.
PyObject* fn_create_pyinstaller_hook_dirs(PyObject* base, const char* const* package_names,
                                          size_t count, PyObject* folder, PyObject* join) noexcept;
