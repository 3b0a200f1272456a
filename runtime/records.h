// Argument records passed to .NET entries. Each mirrors, field for field, a
// [StructLayout(LayoutKind.Sequential)] struct of the interop assembly.
#pragma once

#include <Python.h>

#include <cstdint>

// The C interface of this module: the functions .NET reaches through the
// callback tables, and those the bindings share. Exported by name so that
// test extensions can drive them too; everything else stays hidden.
#define VEXLOR_C_API_BEGIN extern "C" { _Pragma("GCC visibility push(default)")
#define VEXLOR_C_API_END _Pragma("GCC visibility pop") }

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

// A .NET String argument that may have had to be made from a path or bytes
// first: the view, and the str made for it (null when the value was a str or
// None), which the caller releases after the call.
struct PyEphStrArg {
    PyStringArg view;
    PyObject* temporary;
};

// A byte[] argument viewing a bytes-like object's own memory. The caller
// zero-fills it and points `view` at storage for a Py_buffer; once
// `acquired` is 1 the caller releases that buffer after the call, also when
// a later argument failed to convert.
struct PyBytesArg {
    int32_t acquired;
    Py_buffer* view;
    const void* data;
    int32_t length;  // below 2^31
};

// A by-reference parameter passed as a one-element list. The caller sets the
// element converter and its output slot; the conversion records the list.
struct PyParamByRef {
    PyObject* list;  // borrowed
    int (*converter)(PyObject* item, void* slot);
    void* slot;
};

// A System.Version: count -1 for None, else 2 to 4 parts (major, minor,
// build, revision), the first `count` of them set.
struct PySysVersionArg {
    int32_t count;
    int32_t parts[4];
};

// A DateTime or DateTimeOffset: ticks of 100 ns since 0001-01-01 with the
// kind in the top two bits (0 unspecified, 1 UTC, 2 and 3 local), and the
// UTC offset in ticks where one travels with the value.
struct PyDateTimeArg {
    int64_t ticks;
    int64_t offset;
};

// A System.Decimal: the 96-bit mantissa in three words, low first, then the
// flags: the scale (0 to 28) in bits 16 to 23 and the sign in bit 31.
struct PyDecimalArg {
    uint32_t lo;
    uint32_t mid;
    uint32_t hi;
    uint32_t flags;
};

}  // extern "C"
