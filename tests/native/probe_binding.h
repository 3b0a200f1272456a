// Binding of test-only .NET entries from test extensions, through the shim
// that vexlor.barcode loaded into the process.
#pragma once

#include <Python.h>
#include <dlfcn.h>

#include <cstdint>

namespace probe {

constexpr char kAssembly[] = "WrpInterop.Vexlor.BarCode";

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

}  // namespace probe
