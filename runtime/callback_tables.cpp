#include "runtime/callback_tables.h"

#include "runtime/bytes_conv.h"
#include "runtime/datetime_conv.h"
#include "runtime/decimal_conv.h"
#include "runtime/identifier_conv.h"
#include "runtime/object_model.h"
#include "runtime/py_compat.h"
#include "runtime/pyobject_callbacks.h"
#include "runtime/scalar_conv.h"
#include "runtime/string_conv.h"

namespace {

template <typename Fn>
constexpr PyCallbackSlot slot(Fn* fn) {
    return reinterpret_cast<PyCallbackSlot>(fn);
}

// A slot whose function is not offered yet: the .NET side tests for null.
constexpr PyCallbackSlot kNotOffered = nullptr;

// Reading Python values handed to .NET in variants.
PyCallbackSlot m_py_read_callbacks[11] = {
    slot(fn_read_py_string),         // 0 str
    slot(fn_read_py_bool),           // 1 bool
    slot(fn_read_py_vers_long),      // 2 int, with the width it fits
    slot(fn_read_py_double),         // 3 float
    slot(fn_read_py_decimal),        // 4 decimal.Decimal
    slot(fn_read_py_decimal_tuple),  // 5 decimal.DecimalTuple
    slot(fn_read_py_vers_datetime),  // 6 datetime
    slot(fn_read_py_vers_date),      // 7 date
    slot(fn_read_py_vers_time),      // 8 time
    slot(fn_read_py_datetimedelta),  // 9 timedelta
    slot(fn_read_py_guid),           // 10 uuid.UUID
};

// Building Python values from .NET values.
PyCallbackSlot m_py_write_callbacks[15] = {
    slot(fn_write_py_sysobj),            // 0 wrapper of a System.Object handle
    slot(fn_write_py_bool),              // 1 bool
    slot(fn_write_py_long),              // 2 int from int32
    slot(fn_write_py_ulong),             // 3 int from uint32
    slot(fn_write_py_longlong),          // 4 int from int64
    slot(fn_write_py_ulonglong),         // 5 int from uint64
    slot(fn_write_py_double),            // 6 float
    slot(fn_write_py_decimal),           // 7 decimal.Decimal
    slot(fn_write_py_date_time),         // 8 datetime from DateTime
    slot(fn_write_py_date_time_offset),  // 9 datetime from DateTimeOffset
    slot(fn_write_py_datetimedelta),     // 10 timedelta
    slot(fn_write_py_timezone),          // 11 datetime.timezone
    slot(fn_write_py_guid),              // 12 uuid.UUID
    slot(fn_write_py_char),              // 13 one-character str
    slot(fn_write_py_sysversion),        // 14 version tuple or None
};

// Bytes-like values: buffer record size, create, read, release.
PyCallbackSlot m_py_buffer_callbacks[4] = {
    slot(fn_get_sizeof_py_byffer),
    slot(fn_create_py_byffer),
    slot(fn_read_py_buffer),
    slot(fn_release_py_buffer),
};

// Python iterators: next.
PyCallbackSlot m_py_iter_callbacks[1] = {slot(fn_clbk_iter_next)};

// Python collections: list length, remove at, clear, sequence length,
// enumerator, object length, UTF-16 form of a str.
PyCallbackSlot m_py_ucol_callbacks[7] = {
    slot(fn_clbk_ucol_list_length),
    slot(fn_clbk_ucol_remove_at),
    slot(fn_clbk_ucol_clear),
    slot(fn_clbk_ucol_sequence_length),
    slot(fn_clbk_ucol_get_enumerator),
    slot(fn_clbk_ucol_object_length),
    slot(fn_clbk_ucol_get_unicode_bytes),
};

// Python lists: get, set, add, insert, remove, contains, index of.
PyCallbackSlot m_py_olist_callbacks[7] = {
    slot(fn_clbk_olist_get_item),
    slot(fn_clbk_olist_set_item),
    slot(fn_clbk_olist_add),
    slot(fn_clbk_olist_insert),
    slot(fn_clbk_olist_remove),
    slot(fn_clbk_olist_contains),
    slot(fn_clbk_olist_index_of),
};

// Python sequences: get, contains, index of.
PyCallbackSlot m_py_oseq_callbacks[3] = {
    slot(fn_clbk_oseq_get_item),
    slot(fn_clbk_oseq_contains),
    slot(fn_clbk_oseq_index_of),
};

// Python file objects: write, write byte, read, read byte, seek, truncate,
// flush, close, readable, writable, seekable, tell, length.
PyCallbackSlot m_py_rawio_callbacks[13] = {
    slot(fn_clbk_rawio_write),     slot(fn_clbk_rawio_write_byte), slot(fn_clbk_rawio_read),
    slot(fn_clbk_rawio_readbyte),  slot(fn_clbk_rawio_seek),       slot(fn_clbk_rawio_truncate),
    slot(fn_clbk_rawio_flush),     slot(fn_clbk_rawio_close),      slot(fn_clbk_rawio_readable),
    slot(fn_clbk_rawio_writable),  slot(fn_clbk_rawio_seekable),   slot(fn_clbk_rawio_tell),
    slot(fn_clbk_rawio_length),
};

// Wrapper types: extra binding, extra tie, from object and type, from enum and type.
PyCallbackSlot m_py_tpfuncs_callbacks[4] = {
    slot(fn_gettpextrabind_of),
    slot(fn_gettpextratie),
    slot(fn_from_obj_and_pytype),
    slot(fn_from_enum_and_pytype),
};

// Element readers of Python lists (0-4) and sequences (5-9) passed where a
// typed .NET list or array is expected.

}  // namespace

PyObject* fn_get_py_none() noexcept { return shl_singleton(Py_None); }
void fn_xinc_ref(PyObject* obj) noexcept { Py_XINCREF(obj); }
void fn_xdec_ref(PyObject* obj) noexcept { Py_XDECREF(obj); }
PyObject* fn_intern_from_string(const char* text) noexcept { return PyUnicode_InternFromString(text); }

PyCallbackSlot m_py_obj_api_callbacks[4] = {
    slot(fn_get_py_none),
    slot(fn_xinc_ref),
    slot(fn_xdec_ref),
    slot(fn_intern_from_string),
};

PyCallbackSlot* m_all_statconceptp_pytocsfx[9] = {
    m_py_read_callbacks,  m_py_write_callbacks, m_py_buffer_callbacks,
    m_py_iter_callbacks,  m_py_ucol_callbacks,  m_py_olist_callbacks,
    m_py_oseq_callbacks,  m_py_rawio_callbacks, m_py_tpfuncs_callbacks,
};

// m_all_genconcptp_pytocsfx, the element callbacks, is generated: bindings/generic/PyC_callbacks.cpp.

// m_all_regltp_pytocsfx, the methods of Python implementations of interfaces,
// is generated with the interface bindings (module/reverse_call_table.cpp).
