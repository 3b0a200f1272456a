#include "module/registration.h"

#include "module/lazy_enums.h"
#include "module/registration_table.h"
#include "runtime/interned_names.h"
#include "runtime/object_model.h"
#include "runtime/py_compat.h"

#include "runtime/builtin_wrappers.h"
#include "runtime/descriptors.h"
#include "runtime/errors.h"
#include "runtime/imports.h"
#include "runtime/version_type.h"

namespace {

struct SupportType {
    PyTypeObject* type;
    const char* name;
    // When non-zero, a failure also raises the module's load error with this
    // code over the error of PyShModule_AddType.
    int load_error_code;
};

// Added in this order; the descriptor types have no code of their own.
const SupportType kSupportTypes[] = {
    {&wrpPye_tyds_FFFFFFFF_FieldDescr, "_FieldDescrType", 0},
    {&wrpPye_tyds_FFFFFFFF_MixMethodDescr, "_MixMethodDescrType", 0},
    {&wrpPye_tyds_FFFFFFFF_ModuleVersion, "_ModuleVersionType", -1004},
};

}  // namespace

int add_support_types(PyObject* root) noexcept {
    for (const SupportType& s : kSupportTypes) {
        if (PyShModule_AddType(root, s.type, s.name) < 0) {
            if (s.load_error_code) PyShlErr_ModulePyInitError("vexlor.barcode", s.load_error_code);
            return -1;
        }
    }
    return 0;
}

int register_interop_wrappers(PyObject* interop_module) noexcept {
    return wrpPyj_mlof_FFFFFFFF_interop_wrappers(interop_module);
}

namespace {

PyObject* module_of(const ModuleSet& modules, RegistrationTarget target) {
    switch (target) {
        case RegistrationTarget::Root: return modules.root;
        case RegistrationTarget::BarcodeRecognition: return modules.barcoderecognition;
        case RegistrationTarget::Common: return modules.common;
        case RegistrationTarget::ComplexBarcode: return modules.complexbarcode;
        case RegistrationTarget::Generation: return modules.generation;
        case RegistrationTarget::Generic: return modules.generic;
        case RegistrationTarget::Nested: return nullptr;
    }
    return nullptr;
}

// Adds `value` to `module`, taking over the caller's reference on success.
int publish_in_module(PyObject* module, const char* name, PyObject* value, const char* tp_name) {
    if (PyModule_AddObject(module, name, value) == 0)
        return 0;
    PyShlErr_TypeInitializationInternalError(-1014, PyModule_GetName(module), tp_name);
    Py_DECREF(value);
    return -1;
}

// Stores `value` in the dictionary of the outer class under its short name;
// the generic setter writes into a static type's dictionary. Takes over the
// caller's reference.
int publish_in_outer(PyTypeObject* outer, const char* name, PyObject* value) {
    PyObject* key = PyUnicode_InternFromString(name);
    int rc = key == nullptr ? -1 : PyObject_GenericSetAttr(reinterpret_cast<PyObject*>(outer), key, value);
    Py_XDECREF(key);
    Py_DECREF(value);
    if (rc == 0) {
        PyType_Modified(outer);
        return 0;
    }
    PyShlErr_TypeInitializationInternalError(-1014, outer->tp_name, name);
    return -1;
}

int publish(const RegistrationRow& row, PyObject* module, PyObject* value, const char* tp_name) {
    if (row.outer != nullptr)
        return publish_in_outer(row.outer, row.short_name, value);
    return publish_in_module(module, row.short_name, value, tp_name);
}

int register_class(const RegistrationRow& row, PyObject* module) {
    PyTypeObject* type = row.type;
    if (PyType_Ready(type) < 0) {
        PyShlErr_TypeInitializationInternalError(-1015, type->tp_name);
        return -1;
    }
    if (!fn_set_obj_type_host_markattr(type)) {
        PyShlErr_TypeInitializationInternalError(-1016, type->tp_name);
        return -1;
    }
    // The generic setter writes into a static type's dictionary.
    if (PyObject_GenericSetAttr(reinterpret_cast<PyObject*>(type), PyWrpIdMarkattr_Handle, Py_Ellipsis) < 0) {
        PyShlErr_TypeInitializationInternalError(-1022, type->tp_name);
        return -1;
    }
    if (row.install_statics != nullptr && row.install_statics() < 0)
        return -1;
    Py_INCREF(type);
    return publish(row, module, reinterpret_cast<PyObject*>(type), type->tp_name);
}

int register_enum(const RegistrationRow& row, PyObject* module) {
    PyObject* cls = row.build_enum();
    // The converters read the class through this pointer for the life of the
    // process, so it holds a reference of its own: deleting the module
    // attribute must not free the class under them.
    PyTypeObject* previous = *row.enum_type;
    *row.enum_type = reinterpret_cast<PyTypeObject*>(Py_XNewRef(cls));
    Py_XDECREF(previous);
    if (cls == nullptr) {
        PyShlErr_TypeInitializationInternalError(-1013, row.qualified_name);
        return -1;
    }
    return publish(row, module, cls, reinterpret_cast<PyTypeObject*>(cls)->tp_name);
}

// The submodules' enumerations wait for their first use; the root's stay
// eager (a new import of a root that was removed from sys.modules copies the
// dictionary its first import left), as does the nested one.
bool builds_on_first_use(const RegistrationRow& row) {
    return row.target != RegistrationTarget::Root && row.target != RegistrationTarget::Nested;
}

int defer_enum_of_row(const RegistrationRow& row, PyObject* module, size_t index) {
    if (defer_enum(module, index) == 0)
        return 0;
    PyShlErr_TypeInitializationInternalError(-1013, row.qualified_name);
    return -1;
}

}  // namespace

int register_api_types(const ModuleSet& modules) noexcept {
    reset_lazy_enums();
    for (size_t i = 0; i < kRegistrationRowCount; ++i) {
        const RegistrationRow& row = kRegistrationRows[i];
        PyObject* module = module_of(modules, row.target);
        int rc = 0;
        switch (row.kind) {
            case RegistrationKind::Class: rc = register_class(row, module); break;
            case RegistrationKind::Enum:
                rc = builds_on_first_use(row) ? defer_enum_of_row(row, module, i) : register_enum(row, module);
                break;
            case RegistrationKind::Interface: rc = row.create_interface(module); break;
        }
        if (rc < 0)
            return -1;
    }
    return 0;
}
