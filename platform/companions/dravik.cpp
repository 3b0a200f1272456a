// vexlor.dravik: the .NET reflection types Type, Object and Enum. Instances
// are made empty by the barcode module, which stores a handle of its own
// into them; the values behave as their .NET selves (ToString, Equals,
// GetHashCode).
#include "platform/companions/companion_support.h"

namespace vexlor::companions {
namespace {

DotnetEntry<TextEntryFn> g_type_full_name{"Vexlor.Tandro.Companions.DravikHost", "TypeFullName"};

PyObject* type_full_name(PyObject* self, void*) noexcept {
    void* handle = handle_of(self);
    return handle ? dotnet_text(g_type_full_name, handle, "Type.full_name") : nullptr;
}

PyGetSetDef g_type_getset[] = {
    {"full_name", type_full_name, nullptr, "the .NET Type.FullName, or None", nullptr},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
};

PyTypeObject g_type_type =
    handle_type("vexlor.dravik.Type", "A .NET System.Type.", kHandleKindObject, 0);
PyTypeObject g_object_type =
    handle_type("vexlor.dravik.Object", "A .NET System.Object.", kHandleKindObject, 0);
PyTypeObject g_enum_type =
    handle_type("vexlor.dravik.Enum", "A .NET enumeration value (System.Enum).", kHandleKindObject, 0);

PyModuleDef g_module = {
    PyModuleDef_HEAD_INIT,
    "vexlor.dravik",
    ".NET reflection types of the vexlor package family.",
    -1,
    nullptr,
};

}  // namespace
}  // namespace vexlor::companions

PyMODINIT_FUNC PyInit_dravik() {
    using namespace vexlor::companions;
    g_type_type.tp_getset = g_type_getset;
    PyRef module(create_companion_module(&g_module, "dravik"));
    if (!module || add_handle_type(module.get(), &g_type_type, "Type") < 0 ||
        add_handle_type(module.get(), &g_object_type, "Object") < 0 ||
        add_handle_type(module.get(), &g_enum_type, "Enum") < 0) {
        return nullptr;
    }
    return module.release();
}
