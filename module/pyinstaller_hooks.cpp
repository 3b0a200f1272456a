#include "module/pyinstaller_hooks.h"

#include "module/package_modules.h"
#include "runtime/errors.h"
#include "runtime/interned_names.h"

namespace {

// This package first, then the companion packages.
const char* const kHookPackages[] = {"barcode", "dravik", "caltrix", "sollen", "morvane"};

}  // namespace

PyObject* wrpPyj_mlof_FFFFFF_get_pyinstaller_hook_dirs(PyObject*, PyObject*) noexcept {
    return fn_get_pyinstaller_hook_dirs(&wrpPy_mlds_F4CF5315_barcode, kHookPackages,
                                        sizeof(kHookPackages) / sizeof(kHookPackages[0]),
                                        "__pyinstaller");
}

PyObject* fn_get_pyinstaller_hook_dirs(PyModuleDef* def, const char* const* package_names,
                                       size_t count, const char* folder_name) noexcept {
    PyObject* module = PyState_FindModule(def);
    if (!module) {
        if (!PyErr_Occurred()) PyErr_Format(PyExc_RuntimeError, "module '%s' is not loaded", def->m_name);
        return nullptr;
    }
    PyObject* filename = PyModule_GetFilenameObject(module);
    if (!filename) return nullptr;

    PyObject* os_path = PyImport_Import(PyWrpIdModuleName_OsPath);
    if (!os_path) {
        Py_DECREF(filename);
        PyShlErr_UnableToImportModule(PyWrpIdModuleName_OsPath);
        return nullptr;
    }
    PyObject* dirname = PyObject_GetAttr(os_path, PyWrpIdOsPath_DirName);
    PyObject* base = dirname ? PyObject_CallFunctionObjArgs(dirname, filename, nullptr) : nullptr;
    Py_XDECREF(dirname);
    Py_DECREF(filename);
    PyObject* join = base ? PyObject_GetAttr(os_path, PyWrpIdOsPath_Join) : nullptr;
    Py_DECREF(os_path);
    PyObject* folder = join ? PyUnicode_FromString(folder_name) : nullptr;

    PyObject* dirs =
        folder ? fn_create_pyinstaller_hook_dirs(base, package_names, count, folder, join) : nullptr;
    Py_XDECREF(folder);
    Py_XDECREF(join);
    Py_XDECREF(base);
    return dirs;
}

PyObject* fn_create_pyinstaller_hook_dirs(PyObject* base, const char* const* package_names,
                                          size_t count, PyObject* folder, PyObject* join) noexcept {
    PyObject* dirs = PyList_New(static_cast<Py_ssize_t>(count + 1));
    if (!dirs) return nullptr;
    for (size_t i = 0; i <= count; ++i) {
        PyObject* path = i == 0 ? PyObject_CallFunction(join, "OO", base, folder)
                                : PyObject_CallFunction(join, "OsO", base, package_names[i - 1],
                                                        folder);
        if (!path) {
            Py_DECREF(dirs);
            return nullptr;
        }
        PyList_SET_ITEM(dirs, static_cast<Py_ssize_t>(i), path);
    }
    return dirs;
}
