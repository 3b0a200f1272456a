// Ownership of one Python reference for the span of a scope.
#pragma once

#include <Python.h>

#include <memory>

struct PyDecRef {
    void operator()(PyObject* obj) const noexcept { Py_DECREF(obj); }
};

// Owns a new reference (or nothing); released when the owner goes.
using PyOwned = std::unique_ptr<PyObject, PyDecRef>;
