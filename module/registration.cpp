#include "module/registration.h"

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

// Added in this order. `_FieldDescrType` and `_MixMethodDescrType` go first,
// with no code of their own, once the descriptor types exist.
const SupportType kSupportTypes[] = {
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

// Empty until the built-in wrapper types exist.
int register_interop_wrappers(PyObject*) noexcept {
    return 0;
}

// Empty until the API types exist.
int register_api_types(const ModuleSet&) noexcept {
    return 0;
}
