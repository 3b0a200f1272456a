// Any Python value as a .NET System.Object argument: a VariantArg whose kind
// tells the .NET side how to read the value (through the read callbacks) or
// which handle it holds. The first matching test decides the kind, so the
// order below is part of the contract: a bool never reaches the integer
// test, a DecimalTuple is never a tuple, a datetime never a date.
#include <Python.h>
#include <datetime.h>

#include "runtime/imports.h"
#include "runtime/interned_names.h"
#include "runtime/object_model.h"
#include "runtime/py_ref.h"
#include "runtime/scalar_conv.h"

namespace {

enum VariantKind : int32_t {
    kVariantNone = 0,
    kVariantStr = 2,
    kVariantBuffer = 3,
    kVariantBool = 4,
    kVariantInt = 5,
    kVariantFloat = 6,
    kVariantDecimal = 7,
    kVariantDecimalTuple = 8,
    kVariantDateTime = 9,
    kVariantDate = 10,
    kVariantTime = 11,
    kVariantTimeDelta = 12,
    kVariantUuid = 13,
    kVariantList = 14,
    kVariantTuple = 15,
};

// isinstance(obj, module.type_name) with the type looked up now: 1, 0, or -1
// with an exception (a failed lookup included).
int is_instance_of(PyObject* obj, PyObject* module_name, PyObject* type_name) {
    PyOwned type(PyShImport_ImportType(module_name, type_name));
    return type ? PyObject_IsInstance(obj, type.get()) : -1;
}

// The kind of a value of the standard library's own classes; 0 with no
// match, -1 with an exception.
int library_kind(PyObject* obj) {
    struct LibraryType {
        PyObject* const* module_name;
        PyObject* const* type_name;
        int32_t kind;
    };
    const LibraryType kTypes[] = {
        {&PyWrpIdModuleName_Decimal, &PyWrpIdTypeName_DecimalTuple, kVariantDecimalTuple},
        {&PyWrpIdModuleName_Decimal, &PyWrpIdTypeName_Decimal, kVariantDecimal},
        {&PyWrpIdModuleName_Uuid, &PyWrpIdTypeName_Uuid, kVariantUuid},
    };
    for (const LibraryType& t : kTypes) {
        const int match = is_instance_of(obj, *t.module_name, *t.type_name);
        if (match != 0) return match < 0 ? -1 : t.kind;
    }
    // Imported anew at every conversion, as the other date and time
    // conversions do.
    PyDateTimeAPI = static_cast<PyDateTime_CAPI*>(PyCapsule_Import(PyDateTime_CAPSULE_NAME, 0));
    if (!PyDateTimeAPI) return -1;
    if (PyDelta_Check(obj)) return kVariantTimeDelta;
    if (PyDateTime_Check(obj)) return kVariantDateTime;
    if (PyDate_Check(obj)) return kVariantDate;
    if (PyTime_Check(obj)) return kVariantTime;
    return 0;
}

bool is_bytes_like(PyObject* obj) {
    const bool candidate = PyByteArray_CheckExact(obj) || PyBytes_Check(obj) || PyByteArray_Check(obj) ||
                           PyMemoryView_Check(obj);
    return candidate && PyObject_CheckBuffer(obj);
}

// The kind of `obj`; 0 when no value kind matches (a wrapper, or nothing
// known), -1 with an exception.
int value_kind(PyObject* obj) {
    if (PyBool_Check(obj)) return kVariantBool;
    const int is_int = PyShLong_Check(obj);
    if (is_int != 0) return is_int < 0 ? -1 : kVariantInt;
    if (PyFloat_Check(obj)) return kVariantFloat;
    const int library = library_kind(obj);
    if (library != 0) return library;
    if (PyUnicode_Check(obj)) return kVariantStr;
    if (is_bytes_like(obj)) return kVariantBuffer;
    if (PyList_CheckExact(obj)) return kVariantList;
    if (PyTuple_CheckExact(obj)) return kVariantTuple;
    return 0;
}

}  // namespace

int fn_conv_py_variant_to_clr_variant(PyObject* obj, VariantArg* out) noexcept {
    out->value = obj;
    if (obj == Py_None) {
        out->kind = kVariantNone;
        out->value = nullptr;
        return 1;
    }
    const int kind = value_kind(obj);
    if (kind < 0) return 0;
    if (kind > 0) {
        out->kind = kind;
        return 1;
    }
    if (fn_conv_py_obj_to_clr_gen_not_null_handle(obj, out)) return 1;
    if (PyErr_Occurred()) return 0;
    PyErr_SetString(PyExc_TypeError, "unknown variant type");
    return 0;
}
