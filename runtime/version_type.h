// `_ModuleVersionType`: the version objects of `VERSION` and
// `_BACKWARD_COMPATIBILITY_THRESHOLD`, laid out as PyShVersionObject so that
// every module of the family can read every other's versions.
#pragma once

#include <Python.h>

#include <cstdint>

#include "runtime/family_layout.h"

// Four version parts, major first; also the referenced versions of the
// companion modules.
struct PyShVersionParts {
    int32_t major;
    int32_t minor;
    int32_t patch;
    int32_t sub;
};

// "vexlor.barcode._ModuleVersionType"; added to the root module by start-up.
extern PyTypeObject wrpPye_tyds_FFFFFFFF_ModuleVersion;

// A new version object with the four parts and the display text `view`
// (UTF-8), or null with an exception.
PyObject* PyShVersionAttr_Create(int32_t major, int32_t minor, int32_t patch, int32_t sub,
                                 const char* view) noexcept;

// True when `obj` is a version object of some module of the family: its type
// has the shared layout's size and a name ending in "._ModuleVersionType",
// and its view is a str. Only such objects may be read as PyShVersionObject.
bool PyShVersionAttr_IsFamilyVersion(PyObject* obj) noexcept;

// Compares `ref` with a family version object, part by part, major first:
// -1 when the object's version is greater, 1 when it is smaller, 0 when equal.
int32_t PyShVersionAttr_Compare(const PyShVersionParts& ref, PyObject* version) noexcept;

// The display text of a family version object (borrowed).
PyObject* PyShVersionAttr_GetView(PyObject* version) noexcept;
