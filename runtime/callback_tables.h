// The tables of C functions handed to .NET once at start-up. The .NET side
// calls every function by its slot, so the layouts below are a contract.
#pragma once

#include <Python.h>

#include "runtime/records.h"

VEXLOR_C_API_BEGIN

using PyCallbackSlot = void*;

extern PyCallbackSlot m_py_obj_api_callbacks[4];
extern PyCallbackSlot* m_all_statconceptp_pytocsfx[9];
extern PyCallbackSlot* m_all_genconcptp_pytocsfx[10];
extern PyCallbackSlot m_all_regltp_pytocsfx[4];

// The object-API slots.
PyObject* fn_get_py_none() noexcept;
void fn_xinc_ref(PyObject* obj) noexcept;
void fn_xdec_ref(PyObject* obj) noexcept;
PyObject* fn_intern_from_string(const char* text) noexcept;

VEXLOR_C_API_END
