// What the shared wrapper slots ask .NET about the object behind a handle,
// for object and struct handles, and the cores of the string form, hash and
// equality that the sealed and the subclassable wrappers share.
#pragma once

#include <Python.h>

#include <cstdint>

#include "runtime/records.h"

struct HandleServices {
    void (*release)(void* handle);
    int32_t (*to_string)(void* handle, PyObject** text);
    int32_t (*hash)(void* handle);
    bool (*equals)(void* handle, const VariantArg* other);
    int32_t (*type_of)(void* handle, void** type_handle);
};

extern const HandleServices kObjectServices;
extern const HandleServices kStructServices;

// The .NET ToString() of the object, or "<type object at address>" when it
// gives no string. Never loses an exception pending on entry: it is set
// aside and restored, and a failure of this call is then reported as
// unraisable. `bound` false raises the unbound-instance NotImplementedError
// in place of the .NET call.
PyObject* string_form_through_clr(const HandleServices& services, PyObject* self, void* handle,
                                  bool bound) noexcept;

// The .NET hash code; -1 with an exception; a hash code of -1 becomes -2.
Py_hash_t hash_through_clr(const HandleServices& services, void* handle) noexcept;

// == and != through .NET Equals; NotImplemented for the other operators and
// for an `other` that is no wrapper.
PyObject* compare_through_clr(const HandleServices& services, void* handle, PyObject* other, int op) noexcept;

// NotImplementedError for a subclassable wrapper that holds no handle.
void raise_unbound_instance() noexcept;
