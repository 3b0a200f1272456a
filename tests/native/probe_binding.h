// Binding of test-only .NET entries from test extensions, through the shim
// that vexlor.barcode loaded into the process.
#pragma once

#include <Python.h>
#include <dlfcn.h>

#include <cstdint>
#include <cstdio>

namespace probe {

constexpr char kAssembly[] = "WrpInterop.Vexlor.BarCode.Testing";  // tests/dotnet, built beside the product

// The entry's address, or NULL with RuntimeError when it cannot be bound.
template <typename Fn>
Fn bind(const char* clr_class, const char* method) {
    using create_fn = int32_t (*)(const char*, const char*, const char*, void**);
    auto create = reinterpret_cast<create_fn>(dlsym(RTLD_DEFAULT, "drovane_create_delegate"));
    void* entry = nullptr;
    int32_t rc = create != nullptr ? create(kAssembly, clr_class, method, &entry) : -1;
    if (rc != 0) {
        PyErr_Format(PyExc_RuntimeError, "cannot bind %s.%s (error=%d); import vexlor.barcode first",
                     clr_class, method, rc);
        return nullptr;
    }
    return reinterpret_cast<Fn>(entry);
}

// The loaded vexlor.barcode module itself, whose C interface is exported by
// name. 0, or -1 with ImportError when it is not loaded.
inline void*& barcode_library() {
    static void* library = nullptr;
    return library;
}

inline int open_barcode_library() {
    PyObject* barcode = PyImport_ImportModule("vexlor.barcode");
    PyObject* file = barcode ? PyObject_GetAttrString(barcode, "__file__") : nullptr;
    Py_XDECREF(barcode);
    const char* path = file ? PyUnicode_AsUTF8(file) : nullptr;
    barcode_library() = path ? dlopen(path, RTLD_NOW | RTLD_NOLOAD) : nullptr;
    Py_XDECREF(file);
    if (barcode_library()) return 0;
    if (!PyErr_Occurred()) PyErr_Format(PyExc_ImportError, "vexlor.barcode is not loaded: %s", dlerror());
    return -1;
}

// A function of the module's C interface; a missing one ends the test
// process, since the tests cannot run without it.
template <typename Fn>
Fn api(const char* name) {
    void* symbol = dlsym(barcode_library(), name);
    if (!symbol) {
        static char message[160];
        std::snprintf(message, sizeof message, "vexlor.barcode does not export %s", name);
        Py_FatalError(message);
    }
    return reinterpret_cast<Fn>(symbol);
}

}  // namespace probe
