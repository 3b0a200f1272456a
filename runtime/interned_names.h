// The fixed names by which the runtime looks attributes up, calls methods and
// imports modules and types. Each is one interned str in a global of its own,
// PyWrpId<Group>_<Name>, made once per process and never released.
#pragma once

#include <Python.h>

#include <cstddef>

// X(Group, Name, text), in the order the names are made.
#define VEXLOR_STATIC_NAMES(X)                                                   \
    X(Str, Empty, "")                                                            \
    X(RawIo, Write, "write")                                                     \
    X(RawIo, ReadInto, "readinto")                                               \
    X(RawIo, Seek, "seek")                                                       \
    X(RawIo, Flush, "flush")                                                     \
    X(RawIo, Close, "close")                                                     \
    X(RawIo, Closed, "closed")                                                   \
    X(RawIo, Readable, "readable")                                               \
    X(RawIo, Writable, "writable")                                               \
    X(RawIo, Seekable, "seekable")                                               \
    X(RawIo, Tell, "tell")                                                       \
    X(RawIo, Truncate, "truncate")                                               \
    X(Markattr, VexlorClrHost, "_vexlor_clr_host")                               \
    X(Markattr, VexlorClrCastableObj, "_vexlor_clr_castable_obj")                \
    X(TypeName, EnumType, "EnumType")                                            \
    X(TypeName, IntEnum, "IntEnum")                                              \
    X(TypeName, IntFlag, "IntFlag")                                              \
    X(TypeName, Uuid, "UUID")                                                    \
    X(TypeName, Decimal, "Decimal")                                              \
    X(TypeName, DecimalTuple, "DecimalTuple")                                    \
    X(TypeName, RawIOBase, "RawIOBase")                                          \
    X(TypeName, BufferedIOBase, "BufferedIOBase")                                \
    X(TypeName, BytesAsStream, "BytesAsStream")                                  \
    X(TypeName, DateTime, "datetime")                                            \
    X(TypeName, TimeZone, "timezone")                                            \
    X(Uuid, BytesLe, "bytes_le")                                                 \
    X(Decimal, Exponent, "exponent")                                             \
    X(Decimal, Sign, "sign")                                                     \
    X(Decimal, Digits, "digits")                                                 \
    X(Decimal, AsTuple, "as_tuple")                                              \
    X(DateTime, Tzinfo, "tzinfo")                                                \
    X(DateTime, UtcOffset, "utcoffset")                                          \
    X(DateTime, Utc, "utc")                                                      \
    X(List, Extend, "extend")                                                    \
    X(List, Pop, "pop")                                                          \
    X(List, Clear, "clear")                                                      \
    X(List, Remove, "remove")                                                    \
    X(List, Index, "index")                                                      \
    X(OsPath, DirName, "dirname")                                                \
    X(OsPath, Join, "join")                                                      \
    X(TraceBack, FormatException, "format_exception")                            \
    X(TraceBack, FormatExceptionOnly, "format_exception_only")                   \
    X(TraceBack, FormatExceptionWarning, "FormatCallbackException")              \
    X(TraceBack, Unknown, "<unknown>")                                           \
    X(Type, Qualname, "__qualname__")                                            \
    X(Weakref, Finalize, "finalize")                                             \
    X(Own, Version, "VERSION")                                                   \
    X(Own, BackwardCompatibilityThreshold, "_BACKWARD_COMPATIBILITY_THRESHOLD")  \
    X(CastMeth, TypeOf, "_type_of")                                              \
    X(CastMeth, AsUniEnum, "_as_uni_enum")                                       \
    X(TypeName, PurePath, "PurePath")                                            \
    X(CastMeth, AssertTp, "_vexsc2p_asserttp")                                   \
    X(CastMeth, GetTpExtraBind, "_vexsc2p_gettpextrabind")                       \
    X(CastMeth, GetTpExtraTie, "_vexsc2p_gettpextratie")                         \
    X(Markattr, Handle, "_vexsc2p_handle")                                       \
    X(ModuleName, Enum, "enum")                                                  \
    X(ModuleName, Uuid, "uuid")                                                  \
    X(ModuleName, Decimal, "decimal")                                            \
    X(ModuleName, Io, "io")                                                      \
    X(ModuleName, DateTime, "datetime")                                          \
    X(ModuleName, PathLib, "pathlib")                                            \
    X(ModuleName, VexlorMorvane, "vexlor.morvane")                               \
    X(ModuleName, Weakref, "weakref")                                            \
    X(FuncName, Super, "super")                                                  \
    X(ModuleName, Builtins, "builtins")                                          \
    X(Object, Repr, "__repr__")                                                  \
    X(Object, Hash, "__hash__")                                                  \
    X(Object, LT, "__lt__")                                                      \
    X(Object, LE, "__le__")                                                      \
    X(Object, EQ, "__eq__")                                                      \
    X(Object, NE, "__ne__")                                                      \
    X(Object, GT, "__gt__")                                                      \
    X(Object, GE, "__ge__")                                                      \
    X(Object, Init, "__init__")                                                  \
    X(ModuleName, OsPath, "os.path")

#define VEXLOR_DECLARE_STATIC_NAME(group, name, text) extern PyObject* PyWrpId##group##_##name;
VEXLOR_STATIC_NAMES(VEXLOR_DECLARE_STATIC_NAME)
#undef VEXLOR_DECLARE_STATIC_NAME

// The rich-comparison method names indexed by CPython's operator code
// (Py_LT = 0 to Py_GE = 5).
extern PyObject** const PyWrpIdObject_RichCompareNames[6];

// Makes every name above whose global is still empty. A name made once is
// kept, so a later import attempt after a failed one reuses it. Returns 0, or
// -1 with a MemoryError pending; the names made so far stay made.
int fn_intern_static_ucso() noexcept;

// One global and its text, for tables of names interned together.
struct InternedName {
    PyObject** slot;
    const char* text;
};

// Interns the names of `table` whose slots are still empty, in order.
// Returns 0, or -1 with an exception pending.
int intern_names_once(const InternedName* table, size_t count) noexcept;
