// Readying and publishing the built-in wrapper types in `_interop`.
#include "runtime/buffer_view.h"
#include "runtime/builtin_wrappers.h"
#include "runtime/errors.h"
#include "runtime/interned_names.h"
#include "runtime/object_model.h"
#include "runtime/py_compat.h"

namespace {

struct InteropType {
    const char* attribute;
    PyTypeObject* type;
    bool marked;  // the wrapper types carry both markers; the buffer view none
};

// Published in this order.
const InteropType kInteropTypes[] = {
    {"_IDisposableWrapper", &wrpPye_tyds_IDisposableWrapper, true},
    {"_IterWrapper", &wrpPye_tyds_IterWrapper, true},
    {"_IterableWrapper", &wrpPye_tyds_IterableWrapper, true},
    {"_IColWrapper", &wrpPye_tyds_IColWrapper, true},
    {"_IListWrapper", &wrpPye_tyds_IListWrapper, true},
    {"_RoColBaseWrapper", &wrpPye_tyds_RoColBaseWrapper, true},
    {"_ColBaseWrapper", &wrpPye_tyds_ColBaseWrapper, true},
    {"_ArrayWrapper", &wrpPye_tyds_ArrayWrapper, true},
    {"_ArrListWrapper", &wrpPye_tyds_ArrListWrapper, true},
    {"_ShlBufferView", &wrpPye_tyds_ShlBufferView, false},
    {"_StreamWrapper", &wrpPye_tyds_StreamWrapper, true},
};

// The name in the module's definition; for an object that is no module,
// its type's name, so that the message still says what was given.
const char* module_name_of(PyObject* module) {
    if (PyModule_Check(module)) {
        if (PyModuleDef* def = PyModule_GetDef(module)) return def->m_name;
        PyErr_Clear();
    }
    return Py_TYPE(module)->tp_name;
}

int fail(int code, const char* type_name) {
    PyShlErr_TypeInitializationInternalError(code, type_name);
    return -1;
}

}  // namespace

int wrpPyj_mlof_FFFFFFFF_interop_wrappers(PyObject* module) noexcept {
    for (const InteropType& entry : kInteropTypes) {
        PyTypeObject* type = entry.type;
        if (PyType_Ready(type) < 0) return fail(-1015, type->tp_name);
        if (entry.marked) {
            if (!fn_set_obj_type_host_markattr(type)) return fail(-1016, type->tp_name);
            // The generic store writes into the static type's dictionary.
            if (PyObject_GenericSetAttr(reinterpret_cast<PyObject*>(type), PyWrpIdMarkattr_Handle, Py_Ellipsis) != 0) {
                return fail(-1022, type->tp_name);
            }
        }
        if (shl_module_add(module, entry.attribute, reinterpret_cast<PyObject*>(type)) < 0) {
            PyShlErr_TypeInitializationInternalError(-1014, module_name_of(module), type->tp_name);
            return -1;
        }
    }
    return 0;
}
