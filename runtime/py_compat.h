// Where the CPython C API differs between the interpreter versions this
// module is built for. Every other file calls these helpers instead of
// testing PY_VERSION_HEX itself.
#pragma once

#include <Python.h>

#if PY_VERSION_HEX >= 0x030C0000
// Member types and flags are part of Python.h from 3.12 on.
#define SHL_T_INT Py_T_INT
#define SHL_T_OBJECT_EX Py_T_OBJECT_EX
#define SHL_READONLY Py_READONLY
#else
// Before 3.12 they come from structmember.h under their old names.
#include <structmember.h>
#define SHL_T_INT T_INT
#define SHL_T_OBJECT_EX T_OBJECT_EX
#define SHL_READONLY READONLY
#endif

#if PY_VERSION_HEX < 0x030A0000
// Py_NewRef and Py_XNewRef appeared in 3.10; from 3.10 on they are the
// interpreter's own.
inline PyObject* Py_NewRef(PyObject* obj) noexcept {
    Py_INCREF(obj);
    return obj;
}
inline PyObject* Py_XNewRef(PyObject* obj) noexcept {
    Py_XINCREF(obj);
    return obj;
}
#endif

#if PY_VERSION_HEX < 0x03090000
// The one- and no-argument call helpers appeared in 3.9; from 3.9 on they are
// the interpreter's own (vectorcall based).
inline PyObject* PyObject_CallOneArg(PyObject* callable, PyObject* arg) noexcept {
    return PyObject_CallFunctionObjArgs(callable, arg, nullptr);
}
inline PyObject* PyObject_CallMethodOneArg(PyObject* obj, PyObject* name, PyObject* arg) noexcept {
    return PyObject_CallMethodObjArgs(obj, name, arg, nullptr);
}
inline PyObject* PyObject_CallMethodNoArgs(PyObject* obj, PyObject* name) noexcept {
    return PyObject_CallMethodObjArgs(obj, name, nullptr);
}
#define Py_IS_TYPE(obj, type) (Py_TYPE(obj) == (type))
#endif

// A new reference to `obj`.
inline PyObject* shl_new_ref(PyObject* obj) noexcept {
#if PY_VERSION_HEX >= 0x030A0000
    return Py_NewRef(obj);
#else
    // Py_NewRef appeared in 3.10; before that the reference is taken by hand.
    Py_INCREF(obj);
    return obj;
#endif
}

// One of the interpreter's singletons (None, True, False, NotImplemented) as a
// function result.
inline PyObject* shl_singleton(PyObject* obj) noexcept {
#if PY_VERSION_HEX >= 0x030C0000
    // Immortal from 3.12 on: handed out without touching the count.
    return obj;
#else
    // Before 3.12 the caller receives a new reference like for any object.
    return shl_new_ref(obj);
#endif
}

// Makes a str readable by kind and data; 0, or -1 with an exception.
inline int shl_unicode_ready(PyObject* str) noexcept {
#if PY_VERSION_HEX < 0x030C0000
    // Before 3.12 a str may still be in its legacy wchar_t form.
    return PyUnicode_READY(str);
#else
    // From 3.12 on every str is ready.
    (void)str;
    return 0;
#endif
}

inline PyObject* shl_bool(bool value) noexcept {
    return shl_singleton(value ? Py_True : Py_False);
}

// Takes the pending exception off the thread as one normalized exception
// object with its traceback attached; null when none is pending.
inline PyObject* shl_take_exception() noexcept {
#if PY_VERSION_HEX >= 0x030C0000
    return PyErr_GetRaisedException();
#else
    // Before 3.12 the pending exception is a (type, value, traceback) triple
    // that has to be normalized, and the traceback moved onto the value.
    PyObject *type, *value, *traceback;
    PyErr_Fetch(&type, &value, &traceback);
    if (!type) return nullptr;
    PyErr_NormalizeException(&type, &value, &traceback);
    if (traceback) PyException_SetTraceback(value, traceback);
    Py_XDECREF(type);
    Py_XDECREF(traceback);
    return value;
#endif
}

// Makes `exc` (an exception object, reference stolen) the pending exception.
inline void shl_restore_exception(PyObject* exc) noexcept {
#if PY_VERSION_HEX >= 0x030C0000
    PyErr_SetRaisedException(exc);
#else
    // Before 3.12 the triple is rebuilt from the object.
    PyErr_Restore(shl_new_ref(reinterpret_cast<PyObject*>(Py_TYPE(exc))), exc,
                  PyException_GetTraceback(exc));
#endif
}

// Adds `value` to `module` as `name` without stealing the caller's reference.
inline int shl_module_add(PyObject* module, const char* name, PyObject* value) noexcept {
#if PY_VERSION_HEX >= 0x030A0000
    return PyModule_AddObjectRef(module, name, value);
#else
    // PyModule_AddObject steals the reference, but only when it succeeds.
    Py_INCREF(value);
    if (PyModule_AddObject(module, name, value) < 0) {
        Py_DECREF(value);
        return -1;
    }
    return 0;
#endif
}
