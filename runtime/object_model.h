// How a .NET object lives on the Python side: the wrapper layouts, the host
// state of a wrapper type, taking a handle out of a Python object and putting
// one into a new wrapper, and the slots every wrapper type shares.
#pragma once

#include <Python.h>

#include <cstdint>
#include <string>

#include "runtime/records.h"

// Instance of every static wrapper type: the handle inline, owned.
struct PySealTpObject {
    PyObject_HEAD
    void* handle;  // null until bound
    int32_t kind;  // 0 object handle, 1 struct handle
};

// Instance of the two interface types that Python code may subclass. The
// handle lives in the instance attribute `_vexsc2p_handle`, a safe handle.
#if PY_VERSION_HEX >= 0x030D0000
// From 3.13 on the interpreter keeps the dictionary and the weak references
// outside the layout (managed); before, they follow the header.
struct PyDerivlTpObject {
    PyObject_HEAD
};
#else
struct PyDerivlTpObject {
    PyObject_HEAD
    PyObject* dict;
    PyObject* weaklist;
};
#endif

// Whether a wrapper type can reach .NET: computed once per type.
struct PyHostState {
    bool failed = false;
    bool dependency_failed = false;  // the failure lies in a base or referenced type
    std::string message;
};

// When the state failed: raises TypeError with its message (then, for a
// dependency, TypeError "one or more refereced type is not initialized"
// chained onto it) and returns true. Otherwise false.
bool PyShHostState_RaiseIfFailed(const PyHostState& state) noexcept;

VEXLOR_C_API_BEGIN

// Whether the handle and kind words of `obj` may be read: true only for
// instances of the types known to have that layout (the wrapper types whose
// deallocation is one of the shared ones, the types registered below, and
// the companion modules' handle types, found by module and name). Marker
// attributes alone never make an object a wrapper. Never raises.
bool PyShWrp_HasHandleLayout(PyObject* obj) noexcept;
// Registers a wrapper type of this module that has the PySealTpObject layout
// but a deallocation of its own (instances of subtypes count too).
// 0, or -1 with MemoryError.
int PyShWrp_RegisterHandleLayoutType(PyTypeObject* type) noexcept;

// Handle extraction. None of these raises of its own: 0 is no handle, with
// no exception pending unless the lookup of `_vexsc2p_handle` raised an
// interrupt, an exit, MemoryError or RecursionError, which stays pending for
// the caller to pass on.
int fn_conv_py_obj_to_clr_gen_handle(PyObject* obj, VariantArg* out) noexcept;
// False for a test on an object that gave no handle; null when the handle's
// lookup left an exception that must reach the caller.
inline PyObject* PyShWrp_NoHandleFalse() noexcept {
    if (PyErr_Occurred()) return nullptr;
    Py_RETURN_FALSE;
}
int fn_conv_py_obj_to_clr_gen_not_null_handle(PyObject* obj, VariantArg* out) noexcept;
int fn_conv_py_obj_to_clr_refobj_not_null_handle(PyObject* obj, void** out) noexcept;
int fn_get_clr_obj_handle_from_attr(PyObject* obj, void** out) noexcept;
bool fn_is_refobj_has_host_markattr(PyObject* obj) noexcept;
bool fn_is_instance_has_host_markattr(PyObject* obj, int* kind) noexcept;
bool fn_set_obj_type_host_markattr(PyTypeObject* type) noexcept;
bool fn_set_stc_type_host_markattr(PyTypeObject* type) noexcept;
bool fn_set_fnlt_handle_markattr(PyTypeObject* type) noexcept;

// Any Python value as a .NET System.Object argument; 1, or 0 with TypeError.
int fn_conv_py_variant_to_clr_variant(PyObject* obj, VariantArg* out) noexcept;

// Wrapping handles; the handle is owned by the callee from the call on.
// Each returns a new reference, None for a null handle, or NULL.
PyObject* fn_conv_clr_sealtp_to_py_sealtp(void* handle, PyTypeObject* type) noexcept;
PyObject* fn_conv_clr_derivltp_to_py_derivltp(void* handle, PyTypeObject* type) noexcept;
PyObject* fn_conv_clr_twinorgntp_to_py_twinorgntp(const VariantArg* value, PyTypeObject* type) noexcept;
PyObject* fn_conv_clr_twinorgntp_to_py_twinorgntp_of_externtp(const VariantArg* value, PyTypeObject* type) noexcept;
PyObject* fn_conv_clr_icnpt_to_py_icnpt(const VariantArg* value, PyTypeObject* type) noexcept;
PyObject* fn_write_py_sysobj(void* handle) noexcept;
// Release of an owned handle (null is ignored). A pending exception stays
// pending; a failing release is reported as unraisable.
void PyShWrp_FreeGcHandlePtr(void* handle) noexcept;
void PyShWrp_FreeStructHandlePtr(void* handle) noexcept;
void PyShWrp_FreeTwinOriginObj(const VariantArg* value) noexcept;
PyObject* fn_py_return_none() noexcept;

// Slots and methods shared by the wrapper types.
void wrapClrObject_tp_dealloc(PyObject* self) noexcept;
PyObject* wrapClrObject_tp_str(PyObject* self) noexcept;
Py_hash_t wrapClrObject_tp_hash(PyObject* self) noexcept;
PyObject* wrapClrObject_tp_richcompare(PyObject* self, PyObject* other, int op) noexcept;
int wrapClrObject_tp_init_fault(PyObject* self, PyObject* args, PyObject* kwargs) noexcept;
PyObject* wrapClrObject_get_type(PyObject* self, PyObject* unused) noexcept;
PyObject* wrapPySealTp_vexsc2p_asserttp(PyObject* cls, PyObject* unused) noexcept;
PyObject* wrapClrObject_get_tp_richcompare(void* handle, PyObject* other, int op) noexcept;
Py_hash_t wrapClrObject_get_hash(void* handle) noexcept;

// The same for wrappers of struct handles (released through free_struct).
void wrapClrStruct_tp_dealloc(PyObject* self) noexcept;
PyObject* wrapClrStruct_tp_str(PyObject* self) noexcept;
Py_hash_t wrapClrStruct_tp_hash(PyObject* self) noexcept;
PyObject* wrapClrStruct_tp_richcompare(PyObject* self, PyObject* other, int op) noexcept;
PyObject* wrapClrStruct_get_type(PyObject* self, PyObject* unused) noexcept;

// Retired capsule converters: NotImplementedError, result 0 (NULL).
int wrapClrObject_conv_py_to_clr_capsifc(PyObject* obj, void* out) noexcept;
PyObject* wrapClrObject_conv_clr_to_py_capsifc(void* handle) noexcept;

// Instances of the subclassable interface types.
#if PY_VERSION_HEX >= 0x03080000
void wrapPyDerivlTp_tp_dealloc(PyObject* self) noexcept;
#else
// Before 3.8 the interpreter releases the type of a Python subclass's
// instance itself: each interface type's own deallocation passes that type
// here, and only an instance of exactly it has its type released (from 3.8
// on every instance's type is released here).
void wrapPyDerivlTp_tp_dealloc(PyObject* self, PyTypeObject* interface_type) noexcept;
#endif
int wrapPyDerivlTp_tp_traverse(PyObject* self, visitproc visit, void* arg) noexcept;
int wrapPyDerivlTp_tp_clear(PyObject* self) noexcept;
PyObject* wrapPyDerivlTp_tp_str(PyObject* self) noexcept;
Py_hash_t wrapPyDerivlTp_tp_hash(PyObject* self) noexcept;
PyObject* wrapPyDerivlTp_tp_richcompare(PyObject* self, PyObject* other, int op) noexcept;
#if PY_VERSION_HEX < 0x030D0000
// __dictoffset__ and __weaklistoffset__: the first and second word after the
// header (3.9 to 3.12 take them from the type description; 3.13 manages both
// itself and has no such table).
extern PyMemberDef wrapPyDerivlTp_tp_members[3];
#endif

// Python subclasses of an interface type T delegate to the rightmost super.
PyObject* PyShRightmostSuper_Repr(PyTypeObject* interface_type, PyObject* self) noexcept;
Py_hash_t PyShRightmostSuper_Hash(PyTypeObject* interface_type, PyObject* self) noexcept;
PyObject* PyShRightmostSuper_RichCompare(PyTypeObject* interface_type, PyObject* self, PyObject* other, int op) noexcept;
int PyShRightmostSuper_Init(PyTypeObject* interface_type, PyObject* self, PyObject* args, PyObject* kwargs) noexcept;

// Type functions the .NET side calls by slot. `names` is a null-terminated
// path: module name, type name, then nested type names.
// The handle held by the safe handle that the drawing type `index` (0 Color,
// 1 Point, 2 Rectangle) or the named type answers to its class method; the
// safe handle goes to *keep, a reference the caller releases.
void* fn_gettpextrabind_of(int index, int quiet, PyObject** keep) noexcept;
void* fn_gettpextratie(PyObject** names, int quiet, PyObject** keep) noexcept;
// A value handed back by .NET as an instance of the named type. Kind 2 lends
// a Python object, kind 6 hands its reference over, kinds 0 and 1 hand over a
// handle; whatever was handed over is released when the type is not found.
PyObject* fn_from_obj_and_pytype(PyObject** names, VariantArg* value) noexcept;
// The member of the named enumeration for `number`. The number is borrowed
// on every path: the caller keeps its reference and releases it.
PyObject* fn_from_enum_and_pytype(PyObject** names, PyObject* number) noexcept;

VEXLOR_C_API_END
