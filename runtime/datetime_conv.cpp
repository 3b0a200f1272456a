#include "runtime/datetime_conv.h"

#include <datetime.h>

#include "runtime/imports.h"
#include "runtime/interned_names.h"
#include "runtime/string_conv.h"

namespace {

constexpr int64_t kTicksPerMicrosecond = 10;
constexpr int64_t kTicksPerSecond = 10'000'000;
constexpr int64_t kTicksPerMinute = 60 * kTicksPerSecond;
constexpr int64_t kTicksPerHour = 60 * kTicksPerMinute;
constexpr int64_t kTicksPerDay = 24 * kTicksPerHour;
constexpr int64_t kDaysPer400Years = 146097;
constexpr int64_t kDaysPer100Years = 36524;
constexpr int64_t kDaysPer4Years = 1461;
constexpr int64_t kMaxDateTimeTicks = 3'155'378'975'999'999'999;  // 9999-12-31 23:59:59.9999999

constexpr int kKindShift = 62;
constexpr uint64_t kTicksMask = (uint64_t{1} << kKindShift) - 1;
constexpr int64_t kUtcKindBits = int64_t{1} << kKindShift;
constexpr int kKindUnspecified = 0;
constexpr int kKindUtc = 1;

// Days before each month, and in the 13th entry the year's length.
constexpr int kDaysToMonth365[13] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
constexpr int kDaysToMonth366[13] = {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366};

constexpr char kDateTimeRange[] = "value too large or too small for .Net DateTime";
constexpr char kDateTimeOffsetRange[] = "value too large or too small for .Net DateTimeOffSet";
constexpr char kTimeSpanRange[] = "value too large or too small for .Net TimeSpan";
constexpr char kUtcOffsetRange[] = "value too large or too small utc offset";

enum Awareness : int { kFailed = 0, kNaive = 1, kAware = 2 };

// The datetime C API, imported anew at every call so that a reloaded
// datetime module is seen; false with the import's exception.
bool load_datetime_api() noexcept {
    PyDateTimeAPI = static_cast<PyDateTime_CAPI*>(PyCapsule_Import(PyDateTime_CAPSULE_NAME, 0));
    return PyDateTimeAPI != nullptr;
}

bool is_leap_year(int64_t year) noexcept {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

const int* days_to_month(int64_t year) noexcept {
    return is_leap_year(year) ? kDaysToMonth366 : kDaysToMonth365;
}

// Midnight of a date; false with OverflowError `range_text` outside .NET's
// calendar (never for a real Python date).
bool date_ticks(int year, int month, int day, const char* range_text, int64_t* out) noexcept {
    const int* table = days_to_month(year);
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
        day > table[month] - table[month - 1]) {
        PyErr_SetString(PyExc_OverflowError, range_text);
        return false;
    }
    const int64_t y = year - 1;
    const int64_t days = y * 365 + y / 4 - y / 100 + y / 400 + table[month - 1] + day - 1;
    *out = days * kTicksPerDay;
    return true;
}

int64_t time_of_day_ticks(int hour, int minute, int second, int microsecond) noexcept {
    // .NET has no leap second.
    const int64_t s = second == 60 ? 59 : second;
    return hour * kTicksPerHour + minute * kTicksPerMinute + s * kTicksPerSecond +
           microsecond * kTicksPerMicrosecond;
}

// The ticks of a date's or datetime's wall-clock fields.
bool wall_clock_ticks(PyObject* value, const char* range_text, int64_t* out) noexcept {
    if (!date_ticks(PyDateTime_GET_YEAR(value), PyDateTime_GET_MONTH(value), PyDateTime_GET_DAY(value),
                    range_text, out))
        return false;
    if (PyDateTime_Check(value))
        *out += time_of_day_ticks(PyDateTime_DATE_GET_HOUR(value), PyDateTime_DATE_GET_MINUTE(value),
                                  PyDateTime_DATE_GET_SECOND(value), PyDateTime_DATE_GET_MICROSECOND(value));
    return true;
}

int64_t time_ticks(PyObject* time) noexcept {
    return time_of_day_ticks(PyDateTime_TIME_GET_HOUR(time), PyDateTime_TIME_GET_MINUTE(time),
                             PyDateTime_TIME_GET_SECOND(time), PyDateTime_TIME_GET_MICROSECOND(time));
}

// A timedelta as TimeSpan ticks; false with OverflowError `range_text`
// beyond the TimeSpan range. The last tick digit is always 0.
bool timedelta_ticks(PyObject* delta, const char* range_text, int64_t* out) noexcept {
    const int64_t days = PyDateTime_DELTA_GET_DAYS(delta);
    const int64_t seconds = PyDateTime_DELTA_GET_SECONDS(delta);            // 0 .. 86399
    const int64_t microseconds = PyDateTime_DELTA_GET_MICROSECONDS(delta);  // 0 .. 999999
    int64_t whole, micro;  // both of the sign of the whole duration
    if (days >= 0) {
        whole = days * 86400 + seconds;
        micro = microseconds;
    } else {
        const int64_t rest = seconds * 1'000'000 + microseconds - 86'400'000'000;
        whole = (days + 1) * 86400 + rest / 1'000'000;
        micro = rest % 1'000'000;
    }
    // INT64_MAX ticks are 922337203685 s and 477580.7 us.
    const int64_t abs_whole = whole < 0 ? -whole : whole;
    const int64_t abs_micro = micro < 0 ? -micro : micro;
    if (abs_whole > 922'337'203'685 || (abs_micro > 477'580 && abs_whole > 922'337'203'684)) {
        PyErr_SetString(PyExc_OverflowError, range_text);
        return false;
    }
    *out = (whole * 1'000'000 + micro) * kTicksPerMicrosecond;
    return true;
}

// The UTC offset of a datetime or time, asked of its tzinfo the way Python
// asks (with the datetime, or None for a time). kAware with *offset set,
// kNaive, or kFailed with an exception.
Awareness utc_offset(PyObject* value, int64_t* offset) noexcept {
    PyObject* tzinfo = PyObject_GetAttr(value, PyWrpIdDateTime_Tzinfo);
    if (!tzinfo) return kFailed;
    if (tzinfo == Py_None) {
        Py_DECREF(tzinfo);
        return kNaive;
    }
    PyObject* asked_for = PyDateTime_Check(value) ? value : Py_None;
    PyObject* delta = PyObject_CallMethodObjArgs(tzinfo, PyWrpIdDateTime_UtcOffset, asked_for, nullptr);
    Py_DECREF(tzinfo);
    if (!delta) return kFailed;
    Awareness result = kNaive;
    if (PyDelta_Check(delta)) {
        result = timedelta_ticks(delta, kUtcOffsetRange, offset) ? kAware : kFailed;
    } else if (delta != Py_None) {
        PyErr_SetString(PyExc_TypeError, "instance utcoffset() return wrong value");
        result = kFailed;
    }
    Py_DECREF(delta);
    return result;
}

// A datetime or time as its wall clock (a time: its time of day on
// 0001-01-01) and, when aware, its UTC offset. A datetime's fields outside
// .NET's calendar raise `naive_range` or `aware_range`.
Awareness read_wall_clock(PyObject* value, const char* naive_range, const char* aware_range,
                          PyDateTimeArg* out) noexcept {
    int64_t offset = 0;
    const Awareness awareness = utc_offset(value, &offset);
    if (awareness == kFailed) return kFailed;
    if (PyTime_Check(value)) {
        out->ticks = time_ticks(value);
    } else if (!wall_clock_ticks(value, awareness == kAware ? aware_range : naive_range, &out->ticks)) {
        return kFailed;
    }
    if (awareness == kAware) out->offset = offset;
    return awareness;
}

void raise_cannot_build_datetime(PyObject* value) noexcept {
    PyErr_Format(PyExc_TypeError, "can't build DateTime from '%s'", Py_TYPE(value)->tp_name);
}

// The reader of a datetime or a time variant.
int read_clock_variant(PyObject* value, bool is_time, PyDateTimeArg* out) noexcept {
    if (!load_datetime_api()) return 0;
    if (is_time ? !PyTime_Check(value) : !PyDateTime_Check(value)) {
        raise_cannot_build_datetime(value);
        return 0;
    }
    return read_wall_clock(value, kDateTimeRange, kDateTimeOffsetRange, out);
}

// The parts of a DateTime's ticks (the .NET calendar algorithm).
struct PyDateTimeConvInfo {
    int kind, year, month, day, hour, minute, second, microsecond;
};

PyDateTimeConvInfo parts_of_ticks(int64_t word) noexcept {
    const uint64_t bits = static_cast<uint64_t>(word);
    const int64_t ticks = static_cast<int64_t>(bits & kTicksMask);
    PyDateTimeConvInfo parts{};
    parts.kind = static_cast<int>(bits >> kKindShift);

    const int64_t days = ticks / kTicksPerDay;
    const int64_t cycles = days / kDaysPer400Years;
    const int64_t in_cycle = days % kDaysPer400Years;
    // The last day of a 400-year cycle closes its fourth century.
    const int64_t centuries = in_cycle == kDaysPer400Years - 1 ? 3 : in_cycle / kDaysPer100Years;
    const int64_t in_century = in_cycle - centuries * kDaysPer100Years;
    const int64_t quads = in_century / kDaysPer4Years;
    const int64_t in_quad = in_century - quads * kDaysPer4Years;
    const int64_t years = in_quad / 365 > 3 ? 3 : in_quad / 365;
    const int day_of_year = static_cast<int>(in_quad - years * 365);
    const int64_t year = cycles * 400 + centuries * 100 + quads * 4 + years + 1;

    const int* table = days_to_month(year);
    int month = (day_of_year >> 5) + 1;
    while (day_of_year >= table[month]) ++month;

    parts.year = static_cast<int>(year);
    parts.month = month;
    parts.day = day_of_year - table[month - 1] + 1;
    parts.hour = static_cast<int>(ticks / kTicksPerHour % 24);
    parts.minute = static_cast<int>(ticks / kTicksPerMinute % 60);
    parts.second = static_cast<int>(ticks / kTicksPerSecond % 60);
    parts.microsecond = static_cast<int>(ticks / kTicksPerMicrosecond % 1'000'000);  // below 1 us is dropped
    return parts;
}

// A timedelta of TimeSpan ticks; the last tick digit is dropped toward zero.
PyObject* timedelta_of_ticks(int64_t ticks) noexcept {
    const int64_t days = ticks / kTicksPerDay;
    const int64_t seconds = ticks / kTicksPerSecond % 86400;
    const int64_t microseconds = ticks / kTicksPerMicrosecond % 1'000'000;
    return PyDateTimeAPI->Delta_FromDelta(static_cast<int>(days), static_cast<int>(seconds),
                                          static_cast<int>(microseconds), 1, PyDateTimeAPI->DeltaType);
}

// datetime.timezone, looked up at every call.
PyObject* timezone_type() noexcept {
    return PyShImport_ImportType(PyWrpIdModuleName_DateTime, PyWrpIdTypeName_TimeZone);
}

PyObject* utc_timezone() noexcept {
    PyObject* type = timezone_type();
    if (!type) return nullptr;
    PyObject* utc = PyObject_GetAttr(type, PyWrpIdDateTime_Utc);
    Py_DECREF(type);
    return utc;
}

// datetime.timezone(timedelta(<offset ticks>)), named unless `name` is null.
PyObject* timezone_of_offset(int64_t offset_ticks, PyObject* name) noexcept {
    PyObject* type = timezone_type();
    if (!type) return nullptr;
    PyObject* zone = nullptr;
    PyObject* offset = timedelta_of_ticks(offset_ticks);
    // A null name ends the argument list after the offset.
    if (offset) zone = PyObject_CallFunctionObjArgs(type, offset, name, nullptr);
    Py_XDECREF(offset);
    Py_DECREF(type);
    return zone;
}

PyObject* datetime_of_parts(const PyDateTimeConvInfo& p, PyObject* tzinfo) noexcept {
    return PyDateTimeAPI->DateTime_FromDateAndTime(p.year, p.month, p.day, p.hour, p.minute, p.second,
                                                   p.microsecond, tzinfo, PyDateTimeAPI->DateTimeType);
}

// The datetime of a DateTime's parts in the zone of the offset.
PyObject* datetime_at_offset(const PyDateTimeConvInfo& parts, int64_t offset_ticks) noexcept {
    PyObject* zone = timezone_of_offset(offset_ticks, nullptr);
    if (!zone) return nullptr;
    PyObject* result = datetime_of_parts(parts, zone);
    Py_DECREF(zone);
    return result;
}

}  // namespace

int fn_conv_py_datetime_to_clr_datetime(PyObject* value, int64_t* out) noexcept {
    if (!load_datetime_api()) return 0;
    const bool is_time = PyTime_Check(value);
    if (!is_time && !PyDate_Check(value)) {
        raise_cannot_build_datetime(value);
        return 0;
    }
    if (!is_time && !PyDateTime_Check(value))  // a plain date: its midnight
        return wall_clock_ticks(value, kDateTimeRange, out) ? 1 : 0;

    PyDateTimeArg wall{0, 0};
    const Awareness awareness = read_wall_clock(value, kDateTimeRange, kDateTimeRange, &wall);
    if (awareness == kFailed) return 0;
    if (awareness == kNaive) {
        *out = wall.ticks;
        return 1;
    }
    if (is_time) {
        // A time of day stays within its day when moved to UTC.
        const int64_t utc = wall.ticks - wall.offset % kTicksPerDay;
        *out = (utc + kTicksPerDay) % kTicksPerDay | kUtcKindBits;
        return 1;
    }
    const int64_t utc = wall.ticks - wall.offset;
    if (utc < 0 || utc > kMaxDateTimeTicks) {
        PyErr_SetString(PyExc_OverflowError, kDateTimeRange);
        return 0;
    }
    *out = utc | kUtcKindBits;
    return 1;
}

int fn_conv_py_datetime_to_clr_datetimeoffset(PyObject* value, PyDateTimeArg* out) noexcept {
    if (!load_datetime_api()) return 0;
    const bool is_time = PyTime_Check(value);
    if (!is_time && !PyDateTime_Check(value)) {
        raise_cannot_build_datetime(value);
        return 0;
    }
    const Awareness awareness = read_wall_clock(value, kDateTimeRange, kDateTimeRange, out);
    if (awareness == kNaive)
        PyErr_Format(PyExc_ValueError, "The tzinfo property of a given %s should not be None",
                     is_time ? "time" : "datetime");
    return awareness == kAware ? 1 : 0;
}

int fn_conv_py_datetimedelta_to_clr_timespan(PyObject* value, int64_t* out) noexcept {
    if (!load_datetime_api()) return 0;
    if (!PyDelta_Check(value)) {
        PyErr_Format(PyExc_TypeError, "can't build TimeSpan from '%s'", Py_TYPE(value)->tp_name);
        return 0;
    }
    return timedelta_ticks(value, kTimeSpanRange, out) ? 1 : 0;
}

PyObject* fn_conv_clr_datetime_to_py_datetime(const PyDateTimeArg* value) noexcept {
    if (!load_datetime_api()) return nullptr;
    const PyDateTimeConvInfo parts = parts_of_ticks(value->ticks);
    switch (parts.kind) {
        case kKindUnspecified:
            return datetime_of_parts(parts, Py_None);
        case kKindUtc: {
            PyObject* utc = utc_timezone();
            PyObject* result = utc ? datetime_of_parts(parts, utc) : nullptr;
            Py_XDECREF(utc);
            return result;
        }
        default:  // local: the offset travels with the value
            return datetime_at_offset(parts, value->offset);
    }
}

PyObject* fn_conv_clr_datetimeoffset_to_py_datetime(const PyDateTimeArg* value) noexcept {
    if (!load_datetime_api()) return nullptr;
    return datetime_at_offset(parts_of_ticks(value->ticks), value->offset);
}

PyObject* fn_conv_clr_timespan_to_py_datetimedelta(int64_t ticks) noexcept {
    if (!load_datetime_api()) return nullptr;
    return timedelta_of_ticks(ticks);
}

int fn_read_py_vers_datetime(PyObject* value, PyDateTimeArg* out) noexcept {
    return read_clock_variant(value, false, out);
}

int fn_read_py_vers_date(PyObject* value, int64_t* out) noexcept {
    if (!load_datetime_api()) return 0;
    if (!PyDate_Check(value)) {
        raise_cannot_build_datetime(value);
        return 0;
    }
    return date_ticks(PyDateTime_GET_YEAR(value), PyDateTime_GET_MONTH(value), PyDateTime_GET_DAY(value),
                      kDateTimeRange, out)
               ? 1
               : 0;
}

int fn_read_py_vers_time(PyObject* value, PyDateTimeArg* out) noexcept {
    return read_clock_variant(value, true, out);
}

int fn_read_py_datetimedelta(PyObject* value, int64_t* out) noexcept {
    return fn_conv_py_datetimedelta_to_clr_timespan(value, out);
}

PyObject* fn_write_py_date_time(const PyDateTimeArg* value) noexcept {
    return fn_conv_clr_datetime_to_py_datetime(value);
}

PyObject* fn_write_py_date_time_offset(const PyDateTimeArg* value) noexcept {
    return fn_conv_clr_datetimeoffset_to_py_datetime(value);
}

PyObject* fn_write_py_datetimedelta(int64_t ticks) noexcept {
    return fn_conv_clr_timespan_to_py_datetimedelta(ticks);
}

PyObject* fn_write_py_timezone(const char16_t* name, int32_t name_length, int64_t offset_ticks) noexcept {
    if (!load_datetime_api()) return nullptr;
    if (name_length == -1) return timezone_of_offset(offset_ticks, nullptr);
    PyObject* text = fn_conv_clr_string_to_py_string_value(name, name_length);
    if (!text) return nullptr;
    PyObject* zone = timezone_of_offset(offset_ticks, text);
    Py_DECREF(text);
    return zone;
}
