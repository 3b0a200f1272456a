// Identifiers between Python and .NET: uuid.UUID and System.Guid (the 16
// bytes of UUID.bytes_le), version tuples and System.Version.
#pragma once

#include <Python.h>

#include <cstdint>

#include "runtime/records.h"

VEXLOR_C_API_BEGIN

// A uuid.UUID (subclasses too); 1, or 0 with an exception.
int fn_conv_py_uuid_to_clr_guid(PyObject* value, uint8_t out[16]) noexcept;
// A UUID the caller has checked: its bytes_le; 1, or 0 with an exception.
int fn_conv_py_uuid_to_clr_guid_value(PyObject* value, uint8_t out[16]) noexcept;
// Read slot 10: as fn_conv_py_uuid_to_clr_guid_value.
int fn_read_py_guid(PyObject* value, uint8_t out[16]) noexcept;
// uuid.UUID(bytes_le=<the 16 bytes>); NULL with an exception.
PyObject* fn_conv_clr_guid_to_py_uuid(const void* bytes16) noexcept;
// Write slot 12: as fn_conv_clr_guid_to_py_uuid.
PyObject* fn_write_py_guid(const void* bytes16) noexcept;

// None (count -1) or a tuple of 2 to 4 int parts from 0 to 2^31-1; 1, or 0
// with an exception.
int fn_conv_py_tuple_to_clr_version(PyObject* value, PySysVersionArg* out) noexcept;
// Write slot 14: None for count -1, else a tuple of the first count parts.
PyObject* fn_write_py_sysversion(const PySysVersionArg* value) noexcept;

VEXLOR_C_API_END
