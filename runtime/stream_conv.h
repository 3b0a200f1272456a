// Python objects accepted where .NET expects a System.IO.Stream.
#pragma once

#include <Python.h>

#include "runtime/records.h"

VEXLOR_C_API_BEGIN

// None (a null handle), a stream wrapper or a wrapper of a .NET stream
// (kind 0, borrowed handle), or a Python binary file object that .NET drives
// through callbacks during the call (kind 2, borrowed object): 1, or 0 with
// TypeError "can't build Stream from '%s'".
int wrpPye_conv_py_to_clr_stream(PyObject* obj, VariantArg* out) noexcept;

VEXLOR_C_API_END
