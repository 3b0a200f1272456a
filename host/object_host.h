// The interop assembly's object service: string form, hash, equality,
// run-time type and disposal of any .NET object behind a handle.
#pragma once

#include <Python.h>

#include <cstdint>

#include "host/host_class.h"

struct VariantArg;

class ObjectHost : public HostClass {
public:
    static constexpr const char* kClrClass = "Vexlor.Tandro.Interop.ObjectHost";

    // Built and bound on the first call.
    static ObjectHost& get_instance();

    int32_t to_string_of_obj(void* handle, PyObject** result) const { return to_string_of_obj_(handle, result); }
    int32_t to_string_of_stc(void* handle, PyObject** result) const { return to_string_of_stc_(handle, result); }
    int32_t get_hash_code_of_obj(void* handle) const { return get_hash_code_of_obj_(handle); }
    int32_t get_hash_code_of_stc(void* handle) const { return get_hash_code_of_stc_(handle); }
    bool equals_of_obj(void* handle, const VariantArg* other) const { return (equals_of_obj_(handle, other) & 0xFF) != 0; }
    bool equals_of_stc(void* handle, const VariantArg* other) const { return (equals_of_stc_(handle, other) & 0xFF) != 0; }
    int32_t is_type_of(void* handle, const VariantArg* type) const { return is_type_of_(handle, type); }
    int32_t get_type_name(const VariantArg* value, void** name) const { return get_type_name_(value, name); }
    int32_t get_obj_type(void* handle, void** type_handle) const { return get_obj_type_(handle, type_handle); }
    int32_t get_stc_type(void* handle, void** type_handle) const { return get_stc_type_(handle, type_handle); }
    void dispose(void* handle) const { dispose_(handle); }

private:
    ObjectHost();

    using to_string_fn = int32_t (*)(void*, PyObject**);
    using hash_fn = int32_t (*)(void*);
    using equals_fn = int32_t (*)(void*, const VariantArg*);
    using type_fn = int32_t (*)(void*, void**);

    to_string_fn to_string_of_obj_ = nullptr;
    to_string_fn to_string_of_stc_ = nullptr;
    hash_fn get_hash_code_of_obj_ = nullptr;
    hash_fn get_hash_code_of_stc_ = nullptr;
    equals_fn equals_of_obj_ = nullptr;
    equals_fn equals_of_stc_ = nullptr;
    equals_fn is_type_of_ = nullptr;
    int32_t (*get_type_name_)(const VariantArg*, void**) = nullptr;
    type_fn get_obj_type_ = nullptr;
    type_fn get_stc_type_ = nullptr;
    void (*dispose_)(void*) = nullptr;
};
