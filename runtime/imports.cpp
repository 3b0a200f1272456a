#include "runtime/imports.h"

#include "runtime/errors.h"
#include "runtime/interned_names.h"
#include "runtime/py_compat.h"

namespace {

enum class AttributeKind { Type, Callable };

// The attribute `name` of `owner` when it is of `kind`; otherwise null with
// TypeError (wrong kind) or with `raise_missing` chained onto the lookup's
// error. `owner` is borrowed.
template <typename RaiseMissing>
PyObject* attribute_of_kind(PyObject* owner, PyObject* name, AttributeKind kind,
                            RaiseMissing raise_missing) noexcept {
    PyObject* attr = PyObject_GetAttr(owner, name);
    if (!attr) {
        raise_missing();
        return nullptr;
    }
    if (kind == AttributeKind::Type && !PyType_Check(attr)) {
        PyShlErr_Format(PyExc_TypeError, "Attribute must be %.200s object, not '%.200s'",
                        PyType_Type.tp_name, Py_TYPE(attr)->tp_name);
    } else if (kind == AttributeKind::Callable && !PyCallable_Check(attr)) {
        PyShlErr_Format(PyExc_TypeError, "Attribute must be a callable object, not '%.200s'",
                        Py_TYPE(attr)->tp_name);
    } else {
        return attr;
    }
    Py_DECREF(attr);
    return nullptr;
}

// Imports `module_name` and takes its attribute `name` of `kind`.
template <typename RaiseMissing>
PyObject* import_attribute(PyObject* module_name, PyObject* name, AttributeKind kind,
                           RaiseMissing raise_missing) noexcept {
    PyObject* module = PyImport_Import(module_name);
    if (!module) {
        PyShlErr_UnableToImportModule(module_name);
        return nullptr;
    }
    PyObject* attr = attribute_of_kind(module, name, kind, raise_missing);
    Py_DECREF(module);
    return attr;
}

}  // namespace

PyObject* PyShImport_ImportType(PyObject* module_name, PyObject* type_name) noexcept {
    return import_attribute(module_name, type_name, AttributeKind::Type, [&] {
        PyShlErr_UnableToImportType(type_name, module_name);
    });
}

PyObject* PyShImport_ImportFunction(PyObject* module_name, PyObject* function_name) noexcept {
    return import_attribute(module_name, function_name, AttributeKind::Callable, [&] {
        PyShlErr_UnableToImportFunction(function_name, module_name);
    });
}

PyObject* PyShImport_ImportTypeEx(PyObject* const* path) noexcept {
    PyObject* current = PyShImport_ImportType(path[0], path[1]);
    for (PyObject* const* nested = path + 2; current && *nested; ++nested) {
        PyObject* outer = current;
        current = attribute_of_kind(outer, *nested, AttributeKind::Type, [&] {
            PyShlErr_UnableToImportNestedType(reinterpret_cast<PyTypeObject*>(outer)->tp_name,
                                              *nested);
        });
        Py_DECREF(outer);
    }
    return current;
}

namespace {

// The version attribute `name` of a companion module, or null (with no
// exception) when it is missing or not a family version object: those are
// refused alike, as a version that cannot be checked.
PyObject* family_version_attribute(PyObject* module, PyObject* name) noexcept {
    PyObject* attr = PyObject_GetAttr(module, name);
    if (!attr) {
        PyErr_Clear();
        return nullptr;
    }
    if (!PyShVersionAttr_IsFamilyVersion(attr)) {
        Py_DECREF(attr);
        return nullptr;
    }
    return attr;
}

#define DEPENDENCY_TEXT(rest) \
    "Unable to import module dependencies. Cannot import the %U module. " rest

}  // namespace

PyObject* PyShImport_ImportRefModule(PyObject* module_name, const PyShVersionParts& ref) noexcept {
    PyObject* module = PyImport_Import(module_name);
    if (!module) {
        PyShlErr_DependencyImportError(module_name);
        return nullptr;
    }

    PyObject* version = family_version_attribute(module, PyWrpIdOwn_Version);
    if (!version) {
        PyErr_Format(PyExc_ImportError,
                     DEPENDENCY_TEXT("The %U module found does not have 'VERSION' attribute to "
                                     "check version compatibility."),
                     module_name, module_name);
        Py_DECREF(module);
        return nullptr;
    }
    if (PyShVersionAttr_Compare(ref, version) > 0) {
        PyErr_Format(PyExc_ImportError,
                     DEPENDENCY_TEXT("The %U module found has a version ('%U') that is lower than "
                                     "the referenced version of that module ('%i.%i.%i.%i')."),
                     module_name, module_name, PyShVersionAttr_GetView(version), ref.major,
                     ref.minor, ref.patch, ref.sub);
        Py_DECREF(version);
        Py_DECREF(module);
        return nullptr;
    }

    PyObject* threshold =
        family_version_attribute(module, PyWrpIdOwn_BackwardCompatibilityThreshold);
    if (!threshold) {
        PyErr_Format(PyExc_ImportError,
                     DEPENDENCY_TEXT("The %U module found does not have "
                                     "'BACKWARD_COMPATIBILITY_THRESHOLD' attribute to check "
                                     "version compatibility."),
                     module_name, module_name);
        Py_DECREF(version);
        Py_DECREF(module);
        return nullptr;
    }
    if (PyShVersionAttr_Compare(ref, threshold) < 0) {
        PyErr_Format(PyExc_ImportError,
                     DEPENDENCY_TEXT("The installed version of the module ('%U') is not compatible "
                                     "with the referenced version of the module ('%i.%i.%i.%i'). "
                                     "The installed version of the module is not compatible with "
                                     "the module versions < '%U'."),
                     module_name, PyShVersionAttr_GetView(version), ref.major, ref.minor,
                     ref.patch, ref.sub, PyShVersionAttr_GetView(threshold));
        Py_DECREF(threshold);
        Py_DECREF(version);
        Py_DECREF(module);
        return nullptr;
    }

    Py_DECREF(threshold);
    Py_DECREF(version);
    return module;
}

int PyShModule_AddType(PyObject* module, PyTypeObject* type, const char* name) noexcept {
    if (PyType_Ready(type) < 0) {
        PyShlErr_TypeInitializationInternalError(-1015, type->tp_name);
        return -1;
    }
    if (shl_module_add(module, name, reinterpret_cast<PyObject*>(type)) < 0) {
        PyModuleDef* def = PyModule_Check(module) ? PyModule_GetDef(module) : nullptr;
        PyShlErr_TypeInitializationInternalError(-1014, def ? def->m_name : "?", type->tp_name);
        return -1;
    }
    return 0;
}
