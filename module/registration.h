// Readying and publishing the module's types at start-up, in a fixed order.
#pragma once

#include <Python.h>

#include "module/package_modules.h"

// The shared support types of the root module: the descriptor types, then
// `_ModuleVersionType`. Returns 0, or -1 with an ImportError pending.
int add_support_types(PyObject* root) noexcept;

// The built-in wrapper types of `_tandro._interop`, in their fixed order.
// Returns 0, or -1 with an ImportError pending.
int register_interop_wrappers(PyObject* interop_module) noexcept;

// Every API type, in the one order in which bases come before derived types
// and nested types after their outer type. Returns 0, or -1 with an
// ImportError pending.
int register_api_types(const ModuleSet& modules) noexcept;
