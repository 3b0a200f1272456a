#include "runtime/callback_tables.h"

#include "runtime/py_compat.h"

namespace {

template <typename Fn>
constexpr PyCallbackSlot slot(Fn* fn) {
    return reinterpret_cast<PyCallbackSlot>(fn);
}

// A slot whose function is not offered yet: the .NET side tests for null.
constexpr PyCallbackSlot kNotOffered = nullptr;

// Reading Python values handed to .NET in variants.
PyCallbackSlot m_py_read_callbacks[11] = {
    kNotOffered,  // 0 str
    kNotOffered,  // 1 bool
    kNotOffered,  // 2 int, with the width it fits
    kNotOffered,  // 3 float
    kNotOffered,  // 4 decimal.Decimal
    kNotOffered,  // 5 decimal.DecimalTuple
    kNotOffered,  // 6 datetime
    kNotOffered,  // 7 date
    kNotOffered,  // 8 time
    kNotOffered,  // 9 timedelta
    kNotOffered,  // 10 uuid.UUID
};

// Building Python values from .NET values.
PyCallbackSlot m_py_write_callbacks[15] = {
    kNotOffered,  // 0 wrapper of a System.Object handle
    kNotOffered,  // 1 bool
    kNotOffered,  // 2 int from int32
    kNotOffered,  // 3 int from uint32
    kNotOffered,  // 4 int from int64
    kNotOffered,  // 5 int from uint64
    kNotOffered,  // 6 float
    kNotOffered,  // 7 decimal.Decimal
    kNotOffered,  // 8 datetime from DateTime
    kNotOffered,  // 9 datetime from DateTimeOffset
    kNotOffered,  // 10 timedelta
    kNotOffered,  // 11 datetime.timezone
    kNotOffered,  // 12 uuid.UUID
    kNotOffered,  // 13 one-character str
    kNotOffered,  // 14 version tuple or None
};

// Bytes-like values: buffer record size, create, read, release.
PyCallbackSlot m_py_buffer_callbacks[4] = {kNotOffered, kNotOffered, kNotOffered, kNotOffered};

// Python iterators: next.
PyCallbackSlot m_py_iter_callbacks[1] = {kNotOffered};

// Python collections: list length, remove at, clear, sequence length,
// enumerator, object length, UTF-16 form of a str.
PyCallbackSlot m_py_ucol_callbacks[7] = {kNotOffered, kNotOffered, kNotOffered, kNotOffered,
                                         kNotOffered, kNotOffered, kNotOffered};

// Python lists: get, set, add, insert, remove, contains, index of.
PyCallbackSlot m_py_olist_callbacks[7] = {kNotOffered, kNotOffered, kNotOffered, kNotOffered,
                                          kNotOffered, kNotOffered, kNotOffered};

// Python sequences: get, contains, index of.
PyCallbackSlot m_py_oseq_callbacks[3] = {kNotOffered, kNotOffered, kNotOffered};

// Python file objects: write, write byte, read, read byte, seek, truncate,
// flush, close, readable, writable, seekable, tell, length.
PyCallbackSlot m_py_rawio_callbacks[13] = {kNotOffered, kNotOffered, kNotOffered, kNotOffered, kNotOffered,
                                           kNotOffered, kNotOffered, kNotOffered, kNotOffered, kNotOffered,
                                           kNotOffered, kNotOffered, kNotOffered};

// Wrapper types: extra binding, extra tie, from object and type, from enum and type.
PyCallbackSlot m_py_tpfuncs_callbacks[4] = {kNotOffered, kNotOffered, kNotOffered, kNotOffered};

// Element readers of Python lists (0-4) and sequences (5-9) passed where a
// typed .NET list or array is expected.
PyCallbackSlot m_pygn_pylist_A3D1E3C0_pytocsfx[1] = {kNotOffered};
PyCallbackSlot m_pygn_pylist_2480B914_pytocsfx[1] = {kNotOffered};
PyCallbackSlot m_pygn_pylist_C7376DB2_pytocsfx[1] = {kNotOffered};
PyCallbackSlot m_pygn_pylist_43BAE34C_pytocsfx[1] = {kNotOffered};
PyCallbackSlot m_pygn_pylist_2AD3CFDB_pytocsfx[1] = {kNotOffered};
PyCallbackSlot m_pygn_pyseq_A3D1E3C0_pytocsfx[1] = {kNotOffered};
PyCallbackSlot m_pygn_pyseq_2480B914_pytocsfx[1] = {kNotOffered};
PyCallbackSlot m_pygn_pyseq_C7376DB2_pytocsfx[1] = {kNotOffered};
PyCallbackSlot m_pygn_pyseq_43BAE34C_pytocsfx[1] = {kNotOffered};
PyCallbackSlot m_pygn_pyseq_2AD3CFDB_pytocsfx[1] = {kNotOffered};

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

PyCallbackSlot* m_all_genconcptp_pytocsfx[10] = {
    m_pygn_pylist_A3D1E3C0_pytocsfx, m_pygn_pylist_2480B914_pytocsfx, m_pygn_pylist_C7376DB2_pytocsfx,
    m_pygn_pylist_43BAE34C_pytocsfx, m_pygn_pylist_2AD3CFDB_pytocsfx, m_pygn_pyseq_A3D1E3C0_pytocsfx,
    m_pygn_pyseq_2480B914_pytocsfx,  m_pygn_pyseq_C7376DB2_pytocsfx,  m_pygn_pyseq_43BAE34C_pytocsfx,
    m_pygn_pyseq_2AD3CFDB_pytocsfx,
};

// Methods of Python implementations of the decoder and codetext interfaces.
PyCallbackSlot m_all_regltp_pytocsfx[4] = {kNotOffered, kNotOffered, kNotOffered, kNotOffered};
