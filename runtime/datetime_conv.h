// Dates, times and durations between Python's datetime module and .NET's
// DateTime, DateTimeOffset and TimeSpan, which travel as 64-bit tick counts
// (100 ns since 0001-01-01 00:00, proleptic Gregorian). A DateTime carries
// its kind in the top two bits of its ticks (PyDateTimeArg, records.h).
//
// A datetime.time stands for a time of day, which .NET represents as that
// time on 0001-01-01: an aware time is moved to UTC within the day.
#pragma once

#include <Python.h>

#include <cstdint>

#include "runtime/records.h"

VEXLOR_C_API_BEGIN

// "O&" converters: 1, or 0 with an exception pending.
// DateTime: a naive datetime or date keeps its wall clock (kind unspecified),
// an aware datetime or time becomes UTC (kind UTC).
int fn_conv_py_datetime_to_clr_datetime(PyObject* value, int64_t* out) noexcept;
// DateTimeOffset: an aware datetime or time; the wall-clock ticks and the offset.
int fn_conv_py_datetime_to_clr_datetimeoffset(PyObject* value, PyDateTimeArg* out) noexcept;
// TimeSpan: a timedelta.
int fn_conv_py_datetimedelta_to_clr_timespan(PyObject* value, int64_t* out) noexcept;

// Builders: a new reference, or NULL with an exception.
// A DateTime (ticks with kind; the offset of a local kind) as a datetime:
// naive, UTC, or aware with the given offset.
PyObject* fn_conv_clr_datetime_to_py_datetime(const PyDateTimeArg* value) noexcept;
// A DateTimeOffset as an aware datetime; the kind bits are ignored.
PyObject* fn_conv_clr_datetimeoffset_to_py_datetime(const PyDateTimeArg* value) noexcept;
PyObject* fn_conv_clr_timespan_to_py_datetimedelta(int64_t ticks) noexcept;

// Read slots 6 to 9. The datetime and time readers return 1 for a naive
// value (out->ticks set) and 2 for an aware one (out->ticks the wall clock,
// out->offset the UTC offset); every reader returns 0 with an exception.
int fn_read_py_vers_datetime(PyObject* value, PyDateTimeArg* out) noexcept;
int fn_read_py_vers_date(PyObject* value, int64_t* out) noexcept;
int fn_read_py_vers_time(PyObject* value, PyDateTimeArg* out) noexcept;
int fn_read_py_datetimedelta(PyObject* value, int64_t* out) noexcept;

// Write slots 8 to 11.
PyObject* fn_write_py_date_time(const PyDateTimeArg* value) noexcept;
PyObject* fn_write_py_date_time_offset(const PyDateTimeArg* value) noexcept;
PyObject* fn_write_py_datetimedelta(int64_t ticks) noexcept;
// A datetime.timezone of that offset, named unless name_length is -1.
PyObject* fn_write_py_timezone(const char16_t* name, int32_t name_length, int64_t offset_ticks) noexcept;

VEXLOR_C_API_END
