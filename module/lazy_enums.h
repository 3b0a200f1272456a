// The enumerations of the submodules are built on first use: making an
// IntEnum class runs the enum module's Python code, and a process that draws
// one barcode touches two or three of the fifty-odd. Until then a submodule
// keeps the rows of its pending enumerations; reading one as an attribute,
// reading the module's __dict__ (vars(), dir(), import *), setting or
// deleting it, or converting a .NET value to it builds it and publishes it
// where it was always published.
#pragma once

#include <Python.h>

#include <cstddef>

// Forgets what an earlier, failed start-up left pending.
void reset_lazy_enums() noexcept;

// Notes the enumeration of kRegistrationRows[row] as pending in `module`,
// whose attribute lookup learns to build it. Returns 0, or -1 with an
// exception.
int defer_enum(PyObject* module, size_t row) noexcept;

// The class of the enumeration kept in `slot` (a row's `enum_type`), built
// and published when it is still pending; borrowed, or null with an
// exception.
PyTypeObject* build_pending_enum(PyTypeObject** slot) noexcept;
