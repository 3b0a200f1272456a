// Converters of the companion modules' types. Every conversion looks its
// type up anew by module and name; the handle types are read in the family's
// shared layout only after the lookup has shown them to be handle types.
#include "runtime/companions/companion_types.h"

#include "runtime/companions/companion_hosts.h"
#include "runtime/companions/companion_lookup.h"
#include "runtime/companions/companions.h"
#include "runtime/family_layout.h"
#include "runtime/errors.h"
#include "runtime/imports.h"
#include "runtime/object_model.h"
#include "runtime/py_ref.h"

namespace {

void* handle_word(PyObject* obj) { return reinterpret_cast<PyShHandleObject*>(obj)->handle; }

// TypeError "can't build <name> value from '<type of obj>'", replacing any
// exception a failed extraction or assignability test left; returns 0.
int refuse(const char* name, PyObject* obj) {
    if (PyErr_Occurred() && !PyShlErr_PendingIsRefusal()) return 0;
    PyErr_Clear();
    PyErr_Format(PyExc_TypeError, "can't build %s value from '%s'", name, Py_TYPE(obj)->tp_name);
    return 0;
}

thread_local const char* t_setting = nullptr;

// ValueError for a drawing value made without a value (an empty shell, as
// Color.__new__(Color) makes), naming the setting it was meant for; returns 0.
int refuse_empty(PyObject* obj) {
    if (const char* setting = vexlor::SettingBeingSet::name()) {
        PyErr_Format(PyExc_ValueError, "%s cannot be set to this %s object: it is empty and holds no .NET value", setting,
                     Py_TYPE(obj)->tp_name);
    } else {
        PyErr_Format(PyExc_ValueError, "this %s object is empty: it holds no .NET value", Py_TYPE(obj)->tp_name);
    }
    return 0;
}

// Reflection types, Python to .NET: None, or an object of exactly the type.
int reflection_to_clr(PyObject* obj, void** handle, PyObject* type_name, const char* name) {
    if (obj == Py_None) {
        *handle = nullptr;
        return 1;
    }
    PyOwned type(PyShCompanion_ImportHandleType(PyWrpIdUcsO_C6067AD5, type_name));
    if (!type) return 0;
    if (Py_TYPE(obj) != reinterpret_cast<PyTypeObject*>(type.get())) return refuse(name, obj);
    *handle = handle_word(obj);
    return 1;
}

// Any handle type, .NET to Python; the handle is released when the type
// cannot be found.
PyObject* handle_to_python(void* handle, PyObject* module_name, PyObject* type_name) {
    PyOwned type(PyShCompanion_ImportHandleType(module_name, type_name));
    if (!type) {
        PyShWrp_FreeGcHandlePtr(handle);
        return nullptr;
    }
    return fn_conv_clr_sealtp_to_py_sealtp(handle, reinterpret_cast<PyTypeObject*>(type.get()));
}

// Whether .NET finds `value` assignable to the drawing type of `Host`: 1, 0,
// or -1 with the host's TypeError when the host cannot be used.
template <typename Host, typename Arg>
int assignable(Arg value) {
    if (PyShHostState_RaiseIfFailed(companion_host_state<Host>())) return -1;
    return Host::get_instance().btp_IsAssignable(value) != 0 && !PyErr_Occurred() ? 1 : 0;
}

// A drawing value type (Color, Point, Rectangle) given its looked-up type:
// an object of exactly the type goes as its struct handle without asking
// .NET; any other wrapper only when .NET finds its value assignable.
template <typename Host>
int value_type_to_clr(PyObject* type, PyObject* obj, VariantArg* out, const char* name) {
    if (Py_TYPE(obj) == reinterpret_cast<PyTypeObject*>(type)) {
        if (!handle_word(obj)) return refuse_empty(obj);
        out->kind = kHandleKindStruct;
        out->value = handle_word(obj);
        return 1;
    }
    VariantArg found{kHandleKindObject, nullptr};
    if (fn_conv_py_obj_to_clr_gen_not_null_handle(obj, &found)) {
        const int accepted = assignable<Host>(static_cast<const VariantArg*>(&found));
        if (accepted < 0) return 0;
        if (accepted) {
            *out = found;
            return 1;
        }
    }
    return refuse(name, obj);
}

// The same after looking the type up in the drawing module.
int drawing_value_to_clr(PyObject* obj, VariantArg* out, PyObject* type_name,
                         int (*convert)(PyObject*, PyObject*, VariantArg*)) {
    PyOwned type(PyShCompanion_ImportHandleType(PyWrpIdUcsO_09723943, type_name));
    return type ? convert(type.get(), obj, out) : 0;
}

}  // namespace

int wrpPye_tran_py_to_clr_FFFFFFF_Type(PyObject* obj, void** handle) noexcept {
    return reflection_to_clr(obj, handle, PyWrpIdUcsO_1DFEF1EF, "Type");
}

int wrpPye_tran_py_to_clr_FFFFFFF_Object(PyObject* obj, void** handle) noexcept {
    return reflection_to_clr(obj, handle, PyWrpIdUcsO_E80999FE, "Object");
}

PyObject* wrpPye_tran_clr_to_py_FFFFFFF_Type(void* handle) noexcept {
    return handle_to_python(handle, PyWrpIdUcsO_C6067AD5, PyWrpIdUcsO_1DFEF1EF);
}

PyObject* wrpPye_tran_clr_to_py_FFFFFFF_Object(void* handle) noexcept {
    return handle_to_python(handle, PyWrpIdUcsO_C6067AD5, PyWrpIdUcsO_E80999FE);
}

PyObject* wrpPye_tran_clr_to_py_FFFFFFF_Enum(void* handle) noexcept {
    return handle_to_python(handle, PyWrpIdUcsO_C6067AD5, PyWrpIdUcsO_BEAD0F5C);
}

int wrpPy_iconvqref_py_to_clr_18668428_Color(PyObject* type, PyObject* obj, VariantArg* out) noexcept {
    return value_type_to_clr<PyHost_cs_18668428_Color>(type, obj, out, "Color");
}

int wrpPy_iconvqref_py_to_clr_49E9716C_Point(PyObject* type, PyObject* obj, VariantArg* out) noexcept {
    return value_type_to_clr<PyHost_cs_49E9716C_Point>(type, obj, out, "Point");
}

int wrpPy_iconvqref_py_to_clr_2C7C4A35_Rectangle(PyObject* type, PyObject* obj, VariantArg* out) noexcept {
    return value_type_to_clr<PyHost_cs_2C7C4A35_Rectangle>(type, obj, out, "Rectangle");
}

int wrpPy_convqref_py_to_clr_18668428_Color(PyObject* obj, VariantArg* out) noexcept {
    return drawing_value_to_clr(obj, out, PyWrpIdUcsO_18668428, wrpPy_iconvqref_py_to_clr_18668428_Color);
}

int wrpPy_convqref_py_to_clr_49E9716C_Point(PyObject* obj, VariantArg* out) noexcept {
    return drawing_value_to_clr(obj, out, PyWrpIdUcsO_49E9716C, wrpPy_iconvqref_py_to_clr_49E9716C_Point);
}

int wrpPy_convqref_py_to_clr_2C7C4A35_Rectangle(PyObject* obj, VariantArg* out) noexcept {
    return drawing_value_to_clr(obj, out, PyWrpIdUcsO_2C7C4A35, wrpPy_iconvqref_py_to_clr_2C7C4A35_Rectangle);
}

int wrpPy_iconvqref_py_to_clr_F62F7BDE_Bitmap(PyObject* type, PyObject* obj, void** handle) noexcept {
    if (obj == Py_None) {
        *handle = nullptr;
        return 1;
    }
    if (PyObject_TypeCheck(obj, reinterpret_cast<PyTypeObject*>(type))) {
        // None stands for no bitmap; an empty Bitmap object is no bitmap at all.
        if (!handle_word(obj)) return refuse_empty(obj);
        *handle = handle_word(obj);
        return 1;
    }
    void* found = nullptr;
    if (fn_conv_py_obj_to_clr_refobj_not_null_handle(obj, &found)) {
        const int accepted = assignable<PyHost_cs_F62F7BDE_Bitmap>(found);
        if (accepted < 0) return 0;
        if (accepted) {
            *handle = found;
            return 1;
        }
    }
    return refuse("Bitmap", obj);
}

int wrpPy_convqref_py_to_clr_F62F7BDE_Bitmap(PyObject* obj, void** handle) noexcept {
    if (obj == Py_None) {
        *handle = nullptr;
        return 1;
    }
    PyOwned type(PyShCompanion_ImportHandleType(PyWrpIdUcsO_09723943, PyWrpIdUcsO_F62F7BDE));
    return type ? wrpPy_iconvqref_py_to_clr_F62F7BDE_Bitmap(type.get(), obj, handle) : 0;
}

int wrpPy_convqref_py_to_clr_9113D087_FontStyle(PyObject* obj, int32_t* value) noexcept {
    PyOwned type(PyShImport_ImportType(PyWrpIdUcsO_09723943, PyWrpIdUcsO_9113D087));
    if (!type) return 0;
    if (!PyObject_TypeCheck(obj, reinterpret_cast<PyTypeObject*>(type.get()))) return refuse("FontStyle", obj);
    const long number = PyLong_AsLong(obj);
    if (number == -1 && PyErr_Occurred()) return 0;
    *value = static_cast<int32_t>(number);
    return 1;
}

PyObject* wrpPy_convqref_clr_to_py_18668428_Color(void* handle) noexcept {
    return handle_to_python(handle, PyWrpIdUcsO_09723943, PyWrpIdUcsO_18668428);
}

PyObject* wrpPy_convqref_clr_to_py_F62F7BDE_Bitmap(void* handle) noexcept {
    return handle_to_python(handle, PyWrpIdUcsO_09723943, PyWrpIdUcsO_F62F7BDE);
}

PyObject* wrpPy_convqref_clr_to_py_49E9716C_Point(void* handle) noexcept {
    return handle_to_python(handle, PyWrpIdUcsO_09723943, PyWrpIdUcsO_49E9716C);
}

PyObject* wrpPy_convqref_clr_to_py_2C7C4A35_Rectangle(void* handle) noexcept {
    return handle_to_python(handle, PyWrpIdUcsO_09723943, PyWrpIdUcsO_2C7C4A35);
}

PyObject* wrpPy_convqref_clr_to_py_9113D087_FontStyle(int32_t value) noexcept {
    PyOwned type(PyShImport_ImportType(PyWrpIdUcsO_09723943, PyWrpIdUcsO_9113D087));
    if (!type) return nullptr;
    PyOwned number(PyLong_FromLong(value));
    if (!number) return nullptr;
    return PyObject_CallFunctionObjArgs(type.get(), number.get(), nullptr);
}

namespace vexlor {

SettingBeingSet::SettingBeingSet(const char* name) noexcept : previous_(t_setting) { t_setting = name; }

SettingBeingSet::~SettingBeingSet() { t_setting = previous_; }

const char* SettingBeingSet::name() noexcept { return t_setting; }

}  // namespace vexlor
