// Argument records passed to .NET entries. Each mirrors, field for field, a
// [StructLayout(LayoutKind.Sequential)] struct of the interop assembly.
#pragma once

#include <Python.h>

#include <cstdint>

extern "C" {

// One argument of a .NET `object`, stream, collection or interface parameter.
struct VariantArg {
    int32_t kind;
    void* value;  // a handle, or a Python object (borrowed unless the kind says otherwise)
};

// A view of a str's own characters, valid while the str lives.
struct PyStringArg {
    int32_t length;          // code points; -1 for None
    int32_t bytes_per_char;  // 1, 2 or 4
    const void* data;
};

}  // extern "C"
