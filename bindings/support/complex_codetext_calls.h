// The methods of a Python implementation of IComplexCodetext, called by the
// .NET side through slots 1 to 3 of m_all_regltp_pytocsfx while it generates
// a complex barcode. Each runs on the thread of the outer .NET call, which
// holds the interpreter lock, and returns 1, or 0 with the Python exception
// pending. The keep slots are the caller's: a function stores there what the
// converted value points into, and the caller releases every non-null slot
// once it has read the value.
#pragma once

#include <Python.h>

#include "runtime/records.h"

VEXLOR_C_API_BEGIN

// get_constructed_codetext(): the str viewed through `text` (None: length -1).
int rwpPy_mtfn_E442B892_IComplexCodetext_000_get_constructed_codetext(PyObject* obj, PyStringArg* text,
                                                                       PyObject** keep) noexcept;
// init_from_string(argument): `argument` is a new reference built by .NET,
// taken over into keep[0]; the call's result goes to keep[1].
int rwpPy_mtfn_E442B892_IComplexCodetext_000_init_from_string(PyObject* obj, PyObject* argument,
                                                               PyObject** keep) noexcept;
// get_barcode_type(): the BaseEncodeType handle, borrowed from the result in *keep.
int rwpPy_mtfn_E442B892_IComplexCodetext_000_get_barcode_type(PyObject* obj, void** handle,
                                                               PyObject** keep) noexcept;

VEXLOR_C_API_END
