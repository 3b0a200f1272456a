#include "module/package_modules.h"

#include "module/pyinstaller_hooks.h"
#include "runtime/errors.h"
#include "runtime/py_compat.h"
#include "runtime/version_type.h"

namespace {

PyMethodDef wrpPy_mlmd_F4CF5315_barcode[] = {
    {"get_pyinstaller_hook_dirs", wrpPyj_mlof_FFFFFF_get_pyinstaller_hook_dirs, METH_NOARGS,
     "Function required by PyInstaller. Returns paths to module\n"
     "PyInstaller hooks. Not intended to be called explicitly.\n\n"},
    {nullptr, nullptr, 0, nullptr},
};

// The submodules have no functions of their own.
PyMethodDef no_methods[] = {
    {nullptr, nullptr, 0, nullptr},
};

// Single-phase initialisation: no per-module state (-1), no slots.
constexpr PyModuleDef module_def(const char* name, PyMethodDef* methods) {
    return PyModuleDef{PyModuleDef_HEAD_INIT, name, nullptr, -1, methods,
                       nullptr,               nullptr, nullptr, nullptr};
}

PyModuleDef wrpPy_mlds_51B2C4C2_barcoderecognition =
    module_def("vexlor.barcode.barcoderecognition", no_methods);
PyModuleDef wrpPy_mlds_F72458FA_common = module_def("vexlor.barcode.common", no_methods);
PyModuleDef wrpPy_mlds_C68BC2C8_complexbarcode =
    module_def("vexlor.barcode.complexbarcode", no_methods);
PyModuleDef wrpPy_mlds_9C621438_generation = module_def("vexlor.barcode.generation", no_methods);
PyModuleDef wrpPy_mlds_4C1BDD1B__tandro = module_def("vexlor.barcode._tandro", no_methods);
PyModuleDef wrpPy_mlds_4E731F6B__interop =
    module_def("vexlor.barcode._tandro._interop", no_methods);
PyModuleDef wrpPy_mlds_0CE47689__generic =
    module_def("vexlor.barcode._tandro._generic", no_methods);

const char kRootName[] = "vexlor.barcode";

// Adds `value` (a new reference, or null when making it failed) to `module`
// as `name`; the module keeps the value or it is released.
int add_new_value(PyObject* module, const char* name, PyObject* value) noexcept {
    const int rc = value ? shl_module_add(module, name, value) : -1;
    Py_XDECREF(value);
    return rc;
}

}  // namespace

PyModuleDef wrpPy_mlds_F4CF5315_barcode = module_def(kRootName, wrpPy_mlmd_F4CF5315_barcode);

PyObject* create_root_module() noexcept {
    PyObject* root = PyModule_Create2(&wrpPy_mlds_F4CF5315_barcode, kModuleApiVersion);
    if (!root) PyShlErr_ModuleInitializationInternalError(-1003, kRootName);
    return root;
}

int add_root_attributes(PyObject* root) noexcept {
    const struct {
        const char* name;
        PyShVersionParts parts;
        const char* view;
        int failure_code;
    } versions[] = {
        {"VERSION", {25, 12, 0, 0}, "25.12.0.0", -1001},
        {"_BACKWARD_COMPATIBILITY_THRESHOLD", {22, 6, 0, 0}, "22.6.0.0", -1019},
    };
    for (const auto& v : versions) {
        PyObject* version =
            PyShVersionAttr_Create(v.parts.major, v.parts.minor, v.parts.patch, v.parts.sub, v.view);
        if (add_new_value(root, v.name, version) < 0) {
            PyShlErr_ModulePyInitError(kRootName, v.failure_code);
            return -1;
        }
    }

    // An empty __path__ makes the module a package for the import system.
    if (add_new_value(root, "__package__", PyUnicode_FromString(kRootName)) < 0 ||
        add_new_value(root, "__path__", PyList_New(0)) < 0) {
        PyShlErr_ModuleInitializationInternalError(-1023, kRootName);
        return -1;
    }
    return 0;
}

int create_submodules(ModuleSet& modules) noexcept {
    const struct {
        PyModuleDef* def;
        PyObject* ModuleSet::*slot;
        PyObject* ModuleSet::*parent;
        const char* attribute;
        const char* package;
    } submodules[] = {
        {&wrpPy_mlds_51B2C4C2_barcoderecognition, &ModuleSet::barcoderecognition, &ModuleSet::root,
         "barcoderecognition", kRootName},
        {&wrpPy_mlds_F72458FA_common, &ModuleSet::common, &ModuleSet::root, "common", kRootName},
        {&wrpPy_mlds_C68BC2C8_complexbarcode, &ModuleSet::complexbarcode, &ModuleSet::root,
         "complexbarcode", kRootName},
        {&wrpPy_mlds_9C621438_generation, &ModuleSet::generation, &ModuleSet::root, "generation",
         kRootName},
        {&wrpPy_mlds_4C1BDD1B__tandro, &ModuleSet::tandro, &ModuleSet::root, "_tandro", kRootName},
        {&wrpPy_mlds_4E731F6B__interop, &ModuleSet::interop, &ModuleSet::tandro, "_interop",
         "vexlor.barcode._tandro"},
        {&wrpPy_mlds_0CE47689__generic, &ModuleSet::generic, &ModuleSet::tandro, "_generic",
         "vexlor.barcode._tandro"},
    };
    for (const auto& s : submodules) {
        const char* name = s.def->m_name;
        PyObject* submodule = PyModule_Create2(s.def, kModuleApiVersion);
        if (!submodule) {
            PyShlErr_ModuleInitializationInternalError(-1003, name);
            return -1;
        }
        PyObject* parent = modules.*s.parent;
        if (add_new_value(parent, s.attribute, submodule) < 0) {
            PyShlErr_ModuleInitializationInternalError(-1002, PyModule_GetDef(parent)->m_name,
                                                       name);
            return -1;
        }
        // The parent's dictionary holds it from here on.
        modules.*s.slot = submodule;

        if (add_new_value(submodule, "__package__", PyUnicode_FromString(s.package)) < 0) {
            PyShlErr_ModuleInitializationInternalError(-1023, name);
            return -1;
        }
    }
    return 0;
}
