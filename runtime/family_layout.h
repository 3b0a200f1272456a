// Object layouts shared by every module of the vexlor package family.
//
// The barcode module and its companion modules (sollen, dravik, caltrix,
// morvane) read each other's objects by layout, never through a Python API,
// so these records are the contract between them.
#pragma once

#include <Python.h>
#include <cstdint>

extern "C" {

// Version attributes (`VERSION`, `_BACKWARD_COMPATIBILITY_THRESHOLD`).
struct PyShVersionObject {
    PyObject_HEAD
    int32_t major;
    int32_t minor;
    int32_t patch;
    int32_t sub;
    PyObject* view;  // owned display text, such as "25.12.0.0"
};

// Every wrapper of a .NET value: the handle in the first word after the
// object header, the handle kind in the next 32-bit word.
enum : int32_t { kHandleKindObject = 0, kHandleKindStruct = 1 };

struct PyShHandleObject {
    PyObject_HEAD
    void* handle;
    int32_t kind;
};

// The object-lifetime module's capsule "vexlor.sollen._C_APIF": a table of
// function pointers; slot 1 is reserved.
using PyShCastOpResult_New_t = PyObject* (*)(int32_t code, PyObject* wrapper_or_null);
using PyShSafeTargetHandle_New_t = PyObject* (*)(void* handle, PyTypeObject* type);
using PyShSafeTargetHandle_IsType_t = int (*)(PyObject* obj);

enum SollenCapsuleSlot : int {
    kSollenSlotCastOpResultNew = 0,
    kSollenSlotReserved = 1,
    kSollenSlotSafeTargetHandleNew = 2,
    kSollenSlotSafeTargetHandleIsType = 3,
    kSollenSlotCount = 4,
};

}  // extern "C"
