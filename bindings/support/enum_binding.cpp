#include "bindings/support/enum_binding.h"

#include "runtime/errors.h"
#include "runtime/imports.h"
#include "runtime/interned_names.h"
#include "runtime/py_ref.h"

namespace vexlor::binding {

PyObject* build_int_enum(const char* name, const char* module, const EnumMember* members, size_t count,
                         PyMethodDef* protocol) {
    PyObject* pairs = PyTuple_New(static_cast<Py_ssize_t>(count));
    if (pairs == nullptr)
        return nullptr;
    for (size_t i = 0; i < count; ++i) {
        PyObject* pair = Py_BuildValue("(NN)", PyUnicode_FromString(members[i].name), PyLong_FromLong(members[i].value));
        if (pair == nullptr) {
            Py_DECREF(pairs);
            return nullptr;
        }
        PyTuple_SET_ITEM(pairs, static_cast<Py_ssize_t>(i), pair);
    }
    PyObject* int_enum = PyShImport_ImportType(PyWrpIdModuleName_Enum, PyWrpIdTypeName_IntEnum);
    if (int_enum == nullptr) {
        Py_DECREF(pairs);
        return nullptr;
    }
    // The publishing module and qualified name make members picklable and
    // give the class the right __module__ (not the import machinery's).
    PyObject* cls = nullptr;
    PyObject* args = Py_BuildValue("(sN)", name, pairs);
    PyObject* kwargs = Py_BuildValue("{ssss}", "module", module, "qualname", name);
    if (args != nullptr && kwargs != nullptr)
        cls = PyObject_Call(int_enum, args, kwargs);
    Py_XDECREF(args);
    Py_XDECREF(kwargs);
    Py_DECREF(int_enum);
    if (cls == nullptr)
        return nullptr;

    auto* type = reinterpret_cast<PyTypeObject*>(cls);
    for (PyMethodDef* record = protocol; record->ml_name != nullptr; ++record) {
        bool on_class = (record->ml_flags & (METH_CLASS | METH_STATIC)) != 0;
        PyObject* descriptor = on_class ? PyDescr_NewClassMethod(type, record) : PyDescr_NewMethod(type, record);
        if (descriptor == nullptr) {
            Py_DECREF(cls);
            return nullptr;
        }
        if (PyDict_SetItemString(type->tp_dict, record->ml_name, descriptor) < 0) {
            PyShlErr_TypeInitializationInternalError(-1020, type->tp_name, record->ml_name);
            Py_DECREF(descriptor);
            Py_DECREF(cls);
            return nullptr;
        }
        Py_DECREF(descriptor);
    }
    PyType_Modified(type);
    return cls;
}

bool enum_value_of(PyObject* obj, PyTypeObject* cls, const char* name, long* value) {
    if (cls == nullptr || !PyObject_TypeCheck(obj, cls)) {
        PyErr_Format(PyExc_TypeError, "can't build %s value from '%s'", name, Py_TYPE(obj)->tp_name);
        return false;
    }
    *value = PyLong_AsLong(obj);
    return !(*value == -1 && PyErr_Occurred());
}

PyObject* enum_to_python(PyTypeObject* cls, long value) {
    PyObject* number = PyLong_FromLong(value);
    if (number == nullptr)
        return nullptr;
    PyObject* member = PyObject_CallOneArg(reinterpret_cast<PyObject*>(cls), number);
    Py_DECREF(number);
    return member;
}

PyObject* finish_enum_cast(int32_t code, PyTypeObject* cls, long value) {
    if (code == 0)
        return cast_result(0, nullptr);
    if (code == -1 && PyErr_Occurred())
        return nullptr;
    PyObject* member = enum_to_python(cls, value);
    if (member == nullptr)
        return PyErr_Occurred() ? nullptr : cast_result(code, nullptr);
    return cast_result(code, member);
}

PyObject* finish_enum_value(int32_t status, PyTypeObject* cls, long value) {
    if (status == 0 && PyErr_Occurred())
        return nullptr;
    return enum_to_python(cls, value);
}

}  // namespace vexlor::binding
