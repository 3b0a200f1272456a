// Descriptor types for static members (every read calls .NET) and for
// methods callable both on the type and on an instance.
#pragma once

#include <Python.h>

#include "runtime/records.h"

VEXLOR_C_API_BEGIN

extern PyTypeObject wrpPye_tyds_FFFFFFFF_FieldDescr;        // vexlor.barcode._FieldDescrType
extern PyTypeObject wrpPye_tyds_FFFFFFFF_MixMethodDescr;    // vexlor.barcode._MixMethodDescrType

PyObject* PyShDescr_NewStaticField(PyTypeObject* owner, PyGetSetDef* definition) noexcept;
PyObject* PyShDescr_NewMixedMethod(PyTypeObject* owner, PyMethodDef* static_def, PyMethodDef* instance_def) noexcept;

VEXLOR_C_API_END
