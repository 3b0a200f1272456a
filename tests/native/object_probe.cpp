// vexlor_objprobe: a test-only extension that drives the wrapper object model
// of vexlor.barcode, whose C interface it finds by name in the loaded module,
// on real .NET objects made by the interop assembly's ObjectProbe entries.
#include <Python.h>
#include <dlfcn.h>
#include <structmember.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "runtime/companions/companion_types.h"
#include "runtime/descriptors.h"
#include "runtime/family_layout.h"
#include "runtime/object_model.h"
#include "runtime/py_compat.h"
#include "runtime/records.h"
#include "tests/native/probe_binding.h"

namespace {

// Calls leave this extension by two routes. .NET entries are bound under this class name through
// entry(), and a failed binding raises a Python exception. Functions of the barcode module are
// looked up with API(), where a name that cannot be found ends the process. Handles cross into
// Python as plain ints, and strings and objects are lent to .NET through PyStringArg and
// VariantArg. The library must be opened by the init function before the first API() use.
constexpr char kProbeClass[] = "Vexlor.Tandro.Testing.ObjectProbe";

// The barcode module's C interface, found by name.
#define API(name) probe::api<decltype(&::name)>(#name)

// The address is looked up anew on each call. Null means RuntimeError is already set, so callers
// return nullptr at once. Fn must match the .NET entry's signature, because the cast from a raw
// address checks nothing.
template <typename Fn>
Fn entry(const char* method) {
    return probe::bind<Fn>(kProbeClass, method);
}

// A null handle becomes the int 0, not None. The int carries only the address and owns nothing:
// dropping it in Python releases no handle, which is why tests pass it to free_handle.
PyObject* handle_to_int(void* handle) { return PyLong_FromVoidPtr(handle); }

// Accepts None as well as an int, so a test can pass a null handle either way: None and 0 both
// store nullptr.
bool int_to_handle(PyObject* value, void** handle) {
    *handle = value == Py_None ? nullptr : PyLong_AsVoidPtr(value);
    // PyLong_AsVoidPtr returns null both for 0 and on failure, so only the error indicator tells
    // them apart. It must therefore be clear on entry, or an older exception would read as a
    // failed conversion.
    return !PyErr_Occurred();
}

// Borrows the string's own buffer without copying, so the str must outlive the view. The argument
// must be a str, since the macros do not check.
PyStringArg view_of(PyObject* str) {
    // The length counts code points and the kind is the bytes per code point: "abc" gives length 3
    // and kind 1, while a three-character string holding a euro sign gives length 3 and kind 2.
    return PyStringArg{static_cast<int32_t>(PyUnicode_GET_LENGTH(str)),
                       static_cast<int32_t>(PyUnicode_KIND(str)), PyUnicode_DATA(str)};
}

// A VariantArg from (kind, value): kinds 2 and 6 carry the object itself,
// every other kind an int handle.
bool variant_of(int kind, PyObject* value, VariantArg* out) {
    // The kind is stored before the value is converted, so after a false return the argument is
    // only half filled and must not be used.
    out->kind = kind;
    // The object is stored borrowed. A caller that hands kind 6 on must add the reference itself,
    // as from_variant does.
    if (kind == 2 || kind == 6) {
        out->value = value;
        return true;
    }
    return int_to_handle(value, &out->value);
}

// A null-terminated name path from a tuple of str; the tuple keeps them alive.
bool names_of(PyObject* tuple, PyObject** names, Py_ssize_t capacity) {
    // The test is >= because one place is kept for the terminator: with a capacity of 8, seven
    // names fit and a tuple of eight raises TypeError.
    if (!PyTuple_Check(tuple) || PyTuple_GET_SIZE(tuple) >= capacity) {
        PyErr_SetString(PyExc_TypeError, "a short tuple of names is expected");
        return false;
    }
    for (Py_ssize_t i = 0; i < PyTuple_GET_SIZE(tuple); ++i) names[i] = PyTuple_GET_ITEM(tuple, i);
    // Marks the end of the path: ("A", "B") fills places 0 and 1 and puts null in place 2. An
    // empty tuple gives a path of just the terminator.
    names[PyTuple_GET_SIZE(tuple)] = nullptr;
    return true;
}

// ---------------------------------------------------------------------------
// .NET objects

PyObject* live_handles(PyObject*, PyObject*) {
    // Takes no argument and reads a number straight from .NET; a null fn has already raised.
    auto fn = entry<int64_t (*)()>("LiveHandles");
    return fn ? PyLong_FromLongLong(fn()) : nullptr;
}

// complex_init_from_string(codetext, text or None): .NET calls the Python
// codetext's init_from_string, the codetext lent as kind 2.
PyObject* complex_init_from_string(PyObject*, PyObject* args) {
    PyObject* codetext;
    PyObject* text;
    if (!PyArg_ParseTuple(args, "OO", &codetext, &text)) return nullptr;
    auto fn = entry<void (*)(const VariantArg*, const PyStringArg*)>("InitComplexCodetext");
    if (!fn) return nullptr;
    // No reference is added for the loan. The args tuple holds the codetext until this function
    // returns, which covers the whole call.
    VariantArg lent{2, codetext};
    // None is sent as length -1 with no data, which keeps it distinct from an empty str, whose
    // length is 0.
    PyStringArg view = text == Py_None ? PyStringArg{-1, 0, nullptr} : view_of(text);
    fn(&lent, &view);
    // The entry returns void, so the error indicator is the only sign that the call into Python
    // from .NET failed.
    if (PyErr_Occurred()) return nullptr;
    Py_RETURN_NONE;
}

// Collects .NET garbage; the number of Python references waiting for release.
PyObject* collect_dotnet_garbage(PyObject*, PyObject*) {
    auto fn = entry<int32_t (*)()>("CollectGarbage");
    return fn ? PyLong_FromLong(fn()) : nullptr;
}

// sample_handle(text, hash=0, fault=0) -> int
PyObject* sample_handle(PyObject*, PyObject* args) {
    PyObject* text;
    int hash = 0, fault = 0;
    // The U format rejects anything but a str with TypeError, which view_of below relies on. The
    // two ints may be left out and then stay 0.
    if (!PyArg_ParseTuple(args, "U|ii", &text, &hash, &fault)) return nullptr;
    auto fn = entry<void* (*)(const PyStringArg*, int, int)>("NewSample");
    if (!fn) return nullptr;
    PyStringArg view = view_of(text);
    void* handle = fn(&view, hash, fault);
    // The exception decides, not the handle: a null handle with no exception pending is reported
    // as 0.
    return PyErr_Occurred() ? nullptr : handle_to_int(handle);
}

PyObject* value_handle(PyObject*, PyObject* number) {
    auto fn = entry<void* (*)(int)>("NewSampleValue");
    return fn ? handle_to_int(fn(static_cast<int>(PyLong_AsLong(number)))) : nullptr;
}

PyObject* type_handle(PyObject*, PyObject* name) {
    auto fn = entry<void* (*)(const PyStringArg*)>("TypeNamed");
    if (!fn) return nullptr;
    PyStringArg view = view_of(name);
    void* handle = fn(&view);
    return PyErr_Occurred() ? nullptr : handle_to_int(handle);
}

PyObject* describe_handle(PyObject*, PyObject* value) {
    void* handle;
    if (!int_to_handle(value, &handle)) return nullptr;
    // The entry hands back a Python object, so its result, or null with an exception, passes
    // through unchanged.
    auto fn = entry<PyObject* (*)(void*)>("DescribeHandle");
    return fn ? fn(handle) : nullptr;
}

PyObject* echo_handle(PyObject*, PyObject* value) {
    void* handle;
    if (!int_to_handle(value, &handle)) return nullptr;
    auto fn = entry<void* (*)(void*)>("EchoHandle");
    if (!fn) return nullptr;
    void* copy = fn(handle);
    return PyErr_Occurred() ? nullptr : handle_to_int(copy);
}

PyObject* free_handle(PyObject*, PyObject* value) {
    void* handle;
    if (!int_to_handle(value, &handle)) return nullptr;
    // Release goes through the barcode module's own function rather than a probe entry. The int
    // the test still holds then names a freed handle and must not be used again.
    API(PyShWrp_FreeGcHandlePtr)(handle);
    Py_RETURN_NONE;
}

// ---------------------------------------------------------------------------
// Variants and handle extraction

// variant(obj) -> (kind, what .NET reads)
PyObject* variant(PyObject*, PyObject* obj) {
    // Kind -1 and a null value are starting values that the converter is expected to replace; it
    // reports failure by returning 0.
    VariantArg arg{-1, nullptr};
    if (!API(fn_conv_py_variant_to_clr_variant)(obj, &arg)) return nullptr;
    auto describe = entry<PyObject* (*)(const VariantArg*)>("Describe");
    if (!describe) return nullptr;
    PyObject* text = describe(&arg);
    if (!text) return nullptr;
    // N gives the text reference away to the tuple, so it is not released here. With O instead,
    // one reference would leak on each call.
    return Py_BuildValue("(iN)", arg.kind, text);
}

// variant_kind(obj) -> kind, without asking .NET
PyObject* variant_kind(PyObject*, PyObject* obj) {
    VariantArg arg{-1, nullptr};
    if (!API(fn_conv_py_variant_to_clr_variant)(obj, &arg)) return nullptr;
    return PyLong_FromLong(arg.kind);
}

// echo(obj) -> a new handle of the value .NET reads from obj as a variant
PyObject* echo(PyObject*, PyObject* obj) {
    VariantArg arg{-1, nullptr};
    if (!API(fn_conv_py_variant_to_clr_variant)(obj, &arg)) return nullptr;
    auto fn = entry<void* (*)(const VariantArg*)>("Echo");
    if (!fn) return nullptr;
    // The variant is read during this call, while the caller of echo still holds obj, so whatever
    // arg borrows from it stays alive.
    void* handle = fn(&arg);
    return PyErr_Occurred() ? nullptr : handle_to_int(handle);
}

// The extraction functions: (kind, handle) or a handle, None for 0 (or the
// exception its lookup of the handle passed on).
PyObject* none_unless_failed() {
    // A return of 0 from an extraction function has two meanings: no handle was found, or the
    // lookup raised. Only the error indicator separates them, so this must run right after the
    // failed call, before other Python code can change it.
    if (PyErr_Occurred()) return nullptr;
    Py_RETURN_NONE;
}

PyObject* gen_handle(PyObject*, PyObject* obj) {
    VariantArg arg{-1, nullptr};
    // Unlike in variant, a 0 here is not by itself an error: an object without a handle gives
    // None, so tests can check for that outcome without catching an exception.
    if (!API(fn_conv_py_obj_to_clr_gen_handle)(obj, &arg)) return none_unless_failed();
    return Py_BuildValue("(iN)", arg.kind, handle_to_int(arg.value));
}

PyObject* refobj_handle(PyObject*, PyObject* obj) {
    void* handle = nullptr;
    if (!API(fn_conv_py_obj_to_clr_refobj_not_null_handle)(obj, &handle)) return none_unless_failed();
    return handle_to_int(handle);
}

PyObject* attr_handle(PyObject*, PyObject* obj) {
    void* handle = nullptr;
    if (!API(fn_get_clr_obj_handle_from_attr)(obj, &handle)) return none_unless_failed();
    return handle_to_int(handle);
}

PyObject* has_handle_layout(PyObject*, PyObject* obj) { return PyBool_FromLong(API(PyShWrp_HasHandleLayout)(obj)); }

// ---------------------------------------------------------------------------
// Wrapping handles

// wrap(handle, type) -> fn_conv_clr_sealtp_to_py_sealtp
PyObject* wrap(PyObject*, PyObject* args) {
    PyObject *value, *type;
    void* handle;
    // The O! check guarantees a real type object, which makes the cast to PyTypeObject below
    // valid. The handle is converted only once parsing has succeeded, since value is unset before
    // that.
    if (!PyArg_ParseTuple(args, "OO!", &value, &PyType_Type, &type) || !int_to_handle(value, &handle)) return nullptr;
    return API(fn_conv_clr_sealtp_to_py_sealtp)(handle, reinterpret_cast<PyTypeObject*>(type));
}

PyObject* bind_derivable(PyObject*, PyObject* args) {
    PyObject *value, *type;
    void* handle;
    if (!PyArg_ParseTuple(args, "OO!", &value, &PyType_Type, &type) || !int_to_handle(value, &handle)) return nullptr;
    return API(fn_conv_clr_derivltp_to_py_derivltp)(handle, reinterpret_cast<PyTypeObject*>(type));
}

// twin(kind, value, type) and icnpt(kind, value, type)
PyObject* from_variant(PyObject* args, PyObject* (*convert)(const VariantArg*, PyTypeObject*)) {
    // Shared body of twin and icnpt, which differ only in the converter passed in. For kinds other
    // than 6 the converter gets the argument with no added reference.
    int kind;
    PyObject *value, *type;
    VariantArg arg;
    if (!PyArg_ParseTuple(args, "iOO!", &kind, &value, &PyType_Type, &type) || !variant_of(kind, value, &arg))
        return nullptr;
    // Kind 6 hands a reference over.
    if (kind == 6) Py_INCREF(value);
    return convert(&arg, reinterpret_cast<PyTypeObject*>(type));
}

PyObject* twin(PyObject*, PyObject* args) { return from_variant(args, API(fn_conv_clr_twinorgntp_to_py_twinorgntp)); }

PyObject* icnpt(PyObject*, PyObject* args) { return from_variant(args, API(fn_conv_clr_icnpt_to_py_icnpt)); }

// safe_handle(handle, type): a safe handle of the object-lifetime module,
// which owns the handle from then on.
PyObject* safe_handle(PyObject*, PyObject* args) {
    PyObject *value, *type;
    void* handle;
    if (!PyArg_ParseTuple(args, "OO!", &value, &PyType_Type, &type) || !int_to_handle(value, &handle)) return nullptr;
    // PyCapsule_Import imports the module and returns the pointer inside the capsule, here a table
    // of function pointers. The function is taken from its slot by index, so the constant must
    // agree with the table's layout in that module.
    auto* table = static_cast<void**>(PyCapsule_Import("vexlor.sollen._C_APIF", 0));
    if (!table) return nullptr;
    auto make = reinterpret_cast<PyShSafeTargetHandle_New_t>(table[kSollenSlotSafeTargetHandleNew]);
    return make(handle, reinterpret_cast<PyTypeObject*>(type));
}

PyObject* sysobj(PyObject*, PyObject* value) {
    void* handle;
    if (!int_to_handle(value, &handle)) return nullptr;
    return API(fn_write_py_sysobj)(handle);
}

// ---------------------------------------------------------------------------
// Type functions

PyObject* from_obj_and_pytype(PyObject*, PyObject* args) {
    PyObject *path, *value;
    int kind;
    PyObject* names[8];
    VariantArg arg;
    // The order matters: path and value are set only by the parse, and || stops at the first
    // failure, with that step's exception still pending.
    if (!PyArg_ParseTuple(args, "OiO", &path, &kind, &value) || !names_of(path, names, 8) ||
        !variant_of(kind, value, &arg))
        return nullptr;
    // Taken last, after all checks have passed, so the failing return above has no reference to
    // give back. The args tuple keeps its own reference, and this extra one is what kind 6 hands
    // over.
    if (kind == 6) Py_INCREF(value);
    return API(fn_from_obj_and_pytype)(names, &arg);
}

PyObject* from_enum_and_pytype(PyObject*, PyObject* args) {
    PyObject *path, *number;
    PyObject* names[8];
    if (!PyArg_ParseTuple(args, "OO", &path, &number) || !names_of(path, names, 8)) return nullptr;
    // The number goes on as the Python object it is, with no conversion to a C integer or a handle
    // on the way.
    return API(fn_from_enum_and_pytype)(names, number);
}

// (handle, keep, error) from a class-method type function: the error is the
// pending exception, taken off, or None.
PyObject* type_function_result(void* handle, PyObject* keep) {
    PyObject* error = nullptr;
    // A raised exception is part of the answer here. It has to be taken off first: returning a
    // tuple with an exception still pending would make the interpreter raise SystemError.
    if (PyErr_Occurred()) {
        PyObject *type, *traceback;
        PyErr_Fetch(&type, &error, &traceback);
        // Fetch may give a bare value or none at all, depending on how the exception was raised.
        // Normalizing makes error an instance of its class, so tests can check its type and text.
        PyErr_NormalizeException(&type, &error, &traceback);
        Py_XDECREF(type);
        Py_XDECREF(traceback);
    }
    // All three references are given away to the tuple. A call that failed with nothing kept gives
    // (0, None, exception), and one that succeeded quietly gives (handle, keep or None, None).
    return Py_BuildValue("(NNN)", handle_to_int(handle), keep ? keep : Py_NewRef(Py_None),
                         error ? error : Py_NewRef(Py_None));
}

PyObject* gettpextrabind_of(PyObject*, PyObject* args) {
    int index, quiet;
    if (!PyArg_ParseTuple(args, "ip", &index, &quiet)) return nullptr;
    PyObject* keep = nullptr;
    // The result is not tested for null here, because type_function_result reports the handle and
    // any exception together. keep starts as null so that a function that leaves it alone yields
    // None.
    void* handle = API(fn_gettpextrabind_of)(index, quiet, &keep);
    return type_function_result(handle, keep);
}

PyObject* gettpextratie(PyObject*, PyObject* args) {
    PyObject* path;
    int quiet;
    PyObject* names[8];
    if (!PyArg_ParseTuple(args, "Op", &path, &quiet) || !names_of(path, names, 8)) return nullptr;
    PyObject* keep = nullptr;
    void* handle = API(fn_gettpextratie)(names, quiet, &keep);
    return type_function_result(handle, keep);
}

// ---------------------------------------------------------------------------
// Slots called as the interpreter cannot call them

// repr_with_pending(obj, exception) -> (result or None, the exception pending afterwards)
PyObject* repr_with_pending(PyObject*, PyObject* args) {
    PyObject *obj, *exception;
    if (!PyArg_ParseTuple(args, "OO", &obj, &exception)) return nullptr;
    // Sets the exception before the slot runs, a state in which the interpreter would not normally
    // call repr. The slot is then called directly, since PyObject_Repr may assert that no
    // exception is pending.
    PyErr_SetObject(reinterpret_cast<PyObject*>(Py_TYPE(exception)), exception);
    PyObject* result = Py_TYPE(obj)->tp_repr(obj);
    PyObject *type, *pending, *traceback;
    // Fetch clears the indicator, so the tuple can be returned normally. If the slot swallowed the
    // exception, all three come back null, normalizing does nothing, and the second item is None.
    PyErr_Fetch(&type, &pending, &traceback);
    PyErr_NormalizeException(&type, &pending, &traceback);
    Py_XDECREF(type);
    Py_XDECREF(traceback);
    return Py_BuildValue("(NN)", result ? result : Py_NewRef(Py_None), pending ? pending : Py_NewRef(Py_None));
}

// descr_get(descriptor, instance, owner): None stands for a null argument.
PyObject* descr_get(PyObject*, PyObject* args) {
    PyObject *descr, *instance, *owner;
    if (!PyArg_ParseTuple(args, "OOO", &descr, &instance, &owner)) return nullptr;
    // Calling the slot directly allows null arguments that Python code cannot pass. The
    // descriptor's type must fill tp_descr_get, and None itself can never be sent as instance or
    // owner.
    return Py_TYPE(descr)->tp_descr_get(descr, instance == Py_None ? nullptr : instance,
                                        owner == Py_None ? nullptr : owner);
}

// ---------------------------------------------------------------------------
// Descriptors over probe functions

long g_field_reads = 0;

PyObject* counting_getter(PyObject* self, void*) {
    // A static field is read without an instance, so self has to arrive as null. Any other value
    // raises and leaves the counter as it was.
    if (self) return PyErr_Format(PyExc_AssertionError, "a static getter received an instance");
    // Counts before returning, so the first read gives 1. The count is shared by all descriptors
    // made here and lasts as long as the process; tests should compare differences by way of
    // field_reads, which does not add to it.
    return PyLong_FromLong(++g_field_reads);
}

// The two definitions differ only in their doc text. Both live at namespace scope so that a
// descriptor may keep pointing at them after field_descr returns.
PyGetSetDef g_documented_field{"counted", counting_getter, nullptr, "reads so far", nullptr};
PyGetSetDef g_undocumented_field{"counted", counting_getter, nullptr, "", nullptr};

PyObject* field_reads(PyObject*, PyObject*) { return PyLong_FromLong(g_field_reads); }

// field_descr(owner, documented) -> a static-member descriptor over the counting getter
PyObject* field_descr(PyObject*, PyObject* args) {
    PyObject* owner;
    int documented;
    // The p format turns any object into 0 or 1 by its truth value, which picks the definition
    // below.
    if (!PyArg_ParseTuple(args, "O!p", &PyType_Type, &owner, &documented)) return nullptr;
    return API(PyShDescr_NewStaticField)(reinterpret_cast<PyTypeObject*>(owner),
                                         documented ? &g_documented_field : &g_undocumented_field);
}

PyObject* static_side(PyObject* self, PyObject*) {
    // A null self is shown as None because O does not accept null. The first item tells the test
    // which side ran, and the second shows what it was given as self.
    return Py_BuildValue("(sO)", "static", self ? self : Py_None);
}

PyObject* instance_side(PyObject* self, PyObject*) { return Py_BuildValue("(sO)", "instance", self); }

// Both sides share one name, and only the instance side has a doc text, so a test can tell where
// the descriptor takes its documentation from.
PyMethodDef g_static_def{"mixed", static_side, METH_NOARGS, nullptr};
PyMethodDef g_instance_def{"mixed", instance_side, METH_NOARGS, "the instance side"};

PyObject* mixed_descr(PyObject*, PyObject* owner) {
    if (!PyType_Check(owner)) return PyErr_Format(PyExc_TypeError, "a type is expected");
    return API(PyShDescr_NewMixedMethod)(reinterpret_cast<PyTypeObject*>(owner), &g_static_def, &g_instance_def);
}

// ---------------------------------------------------------------------------
// Companion converters by name

struct Converter {
    const char* name;
    // A row sets at most one of the two to_clr forms: Color, Point and Rectangle fill a
    // VariantArg, while Type, Object and Bitmap fill a bare handle. A null member means that this
    // direction has no converter.
    int (*to_clr_variant)(PyObject*, VariantArg*);
    int (*to_clr_handle)(PyObject*, void**);
    PyObject* (*from_clr)(void*);
};

Converter converter_named(const char* name) {
    // The table is built on each call, so every listed function is looked up even when one row is
    // wanted. It cannot be a namespace-scope constant, because API() works only after the library
    // is open.
    const Converter converters[] = {
        {"Type", nullptr, API(wrpPye_tran_py_to_clr_FFFFFFF_Type), API(wrpPye_tran_clr_to_py_FFFFFFF_Type)},
        {"Object", nullptr, API(wrpPye_tran_py_to_clr_FFFFFFF_Object), API(wrpPye_tran_clr_to_py_FFFFFFF_Object)},
        {"Enum", nullptr, nullptr, API(wrpPye_tran_clr_to_py_FFFFFFF_Enum)},
        {"Color", API(wrpPy_convqref_py_to_clr_18668428_Color), nullptr, API(wrpPy_convqref_clr_to_py_18668428_Color)},
        {"Point", API(wrpPy_convqref_py_to_clr_49E9716C_Point), nullptr, API(wrpPy_convqref_clr_to_py_49E9716C_Point)},
        {"Rectangle", API(wrpPy_convqref_py_to_clr_2C7C4A35_Rectangle), nullptr,
         API(wrpPy_convqref_clr_to_py_2C7C4A35_Rectangle)},
        {"Bitmap", nullptr, API(wrpPy_convqref_py_to_clr_F62F7BDE_Bitmap),
         API(wrpPy_convqref_clr_to_py_F62F7BDE_Bitmap)},
    };
    for (const Converter& c : converters) {
        if (std::strcmp(c.name, name) == 0) return c;
    }
    // An unknown name gives a row with no converters instead of an error. The callers then raise
    // ValueError with the name, just as for a known name that lacks the wanted direction.
    return Converter{name, nullptr, nullptr, nullptr};
}

// to_clr(name, obj) -> (kind, handle) for value types, a handle otherwise
PyObject* to_clr(PyObject*, PyObject* args) {
    const char* name;
    PyObject* obj;
    if (!PyArg_ParseTuple(args, "sO", &name, &obj)) return nullptr;
    // FontStyle travels as a 32-bit integer, which fits neither form in the table, so it is
    // handled first. The test looks at the first letter alone; a new table name starting with F
    // would never be reached.
    if (name[0] == 'F') {
        int32_t value = 0;
        if (!API(wrpPy_convqref_py_to_clr_9113D087_FontStyle)(obj, &value)) return nullptr;
        return PyLong_FromLong(value);
    }
    Converter c = converter_named(name);
    if (c.to_clr_variant) {
        VariantArg arg{-1, nullptr};
        if (!c.to_clr_variant(obj, &arg)) return nullptr;
        return Py_BuildValue("(iN)", arg.kind, handle_to_int(arg.value));
    }
    // Reached when neither form exists: to_clr("Enum", x) finds its row, sees both members null
    // and raises ValueError.
    if (!c.to_clr_handle) return PyErr_Format(PyExc_ValueError, "no Python-to-.NET converter for %s", name);
    void* handle = nullptr;
    if (!c.to_clr_handle(obj, &handle)) return nullptr;
    return handle_to_int(handle);
}

// from_clr(name, handle or int) -> the companion object
PyObject* from_clr(PyObject*, PyObject* args) {
    const char* name;
    PyObject* value;
    if (!PyArg_ParseTuple(args, "sO", &name, &value)) return nullptr;
    // This must come before int_to_handle, since the value is here a number and not the address of
    // an object.
    if (name[0] == 'F') {
        return API(wrpPy_convqref_clr_to_py_9113D087_FontStyle)(static_cast<int32_t>(PyLong_AsLong(value)));
    }
    void* handle;
    if (!int_to_handle(value, &handle)) return nullptr;
    Converter c = converter_named(name);
    if (!c.from_clr) return PyErr_Format(PyExc_ValueError, "no .NET-to-Python converter for %s", name);
    return c.from_clr(handle);
}

// ---------------------------------------------------------------------------
// Probe wrapper types built from the shared slots

PyObject* sealed_new(PyTypeObject* type, PyObject*, PyObject*) {
    // A new instance holds no handle and has kind 0; filling it in is left to whoever asked for
    // it. On failed allocation null is returned with the exception set by tp_alloc.
    PyObject* self = type->tp_alloc(type, 0);
    if (self) {
        reinterpret_cast<PySealTpObject*>(self)->handle = nullptr;
        reinterpret_cast<PySealTpObject*>(self)->kind = 0;
    }
    return self;
}

PyObject* struct_new(PyTypeObject* type, PyObject* args, PyObject* kwargs) {
    PyObject* self = sealed_new(type, args, kwargs);
    // Reuses sealed_new and changes only the kind to 1, so both forms share the PySealTpObject
    // layout and differ by this field.
    if (self) reinterpret_cast<PySealTpObject*>(self)->kind = 1;
    return self;
}

PyObject* refusing_new(PyTypeObject*, PyObject*, PyObject*) {
    // Gives the tests a type whose tp_new fails each time, to see how a converter behaves when no
    // instance can be made.
    PyErr_SetString(PyExc_RuntimeError, "this type refuses to make instances");
    return nullptr;
}

// Both tables stay zeroed until the init function fills them, because their functions come from
// the opened library. The type objects already store the tables' addresses, so the contents must
// be in place before PyType_Ready reads them.
PyMethodDef g_sealed_methods[3];
PyMethodDef g_struct_methods[2];

// Sets only what is known at load time; slots that need the library are added by
// fill_sealed_slots. Without Py_TPFLAGS_BASETYPE in the flags, Python code cannot subclass the
// type.
PyTypeObject sealed_type(const char* name, newfunc tp_new, bool holds_structs) {
    PyTypeObject type = {PyVarObject_HEAD_INIT(nullptr, 0)};
    type.tp_name = name;
    type.tp_basicsize = sizeof(PySealTpObject);
    type.tp_flags = Py_TPFLAGS_DEFAULT;
    type.tp_new = tp_new;
    type.tp_methods = holds_structs ? g_struct_methods : g_sealed_methods;
    return type;
}

PyTypeObject g_sample_type = sealed_type("vexlor_objprobe.Sample", sealed_new, false);
PyTypeObject g_value_type = sealed_type("vexlor_objprobe.SampleValue", struct_new, true);
PyTypeObject g_refusing_type = sealed_type("vexlor_objprobe.Refusing", refusing_new, false);

int fill_sealed_slots(PyTypeObject* type, bool holds_structs) {
    // The slots have to be set before PyType_Ready, which derives methods such as __repr__ and
    // __hash__ from them and inherits from the base whatever is still empty.
    type->tp_dealloc = holds_structs ? API(wrapClrStruct_tp_dealloc) : API(wrapClrObject_tp_dealloc);
    type->tp_repr = holds_structs ? API(wrapClrStruct_tp_str) : API(wrapClrObject_tp_str);
    type->tp_hash = holds_structs ? API(wrapClrStruct_tp_hash) : API(wrapClrObject_tp_hash);
    type->tp_richcompare = holds_structs ? API(wrapClrStruct_tp_richcompare) : API(wrapClrObject_tp_richcompare);
    type->tp_init = API(wrapClrObject_tp_init_fault);
    if (PyType_Ready(type) < 0) return -1;
    // Marking follows PyType_Ready, when the type has its dictionary. The second mark is tried
    // only if the first succeeded, and either failure gives -1.
    const bool marked = (holds_structs ? API(fn_set_stc_type_host_markattr)(type)
                                       : API(fn_set_obj_type_host_markattr)(type)) &&
                        API(fn_set_fnlt_handle_markattr)(type);
    return marked ? 0 : -1;
}

// The subclassable form: PyDerivlTpObject instances whose slots route to the
// handle-based forms for the exact type and to the rightmost super otherwise.
PyTypeObject* g_derivable_type = nullptr;

// An identity test, so an instance of a Python subclass of Derivable gives false. The slots below
// use it to choose between the handle-based form and the super form.
bool exact(PyObject* self) { return Py_TYPE(self) == g_derivable_type; }

PyObject* derivable_repr(PyObject* self) {
    return exact(self) ? API(wrapPyDerivlTp_tp_str)(self) : API(PyShRightmostSuper_Repr)(g_derivable_type, self);
}

Py_hash_t derivable_hash(PyObject* self) {
    return exact(self) ? API(wrapPyDerivlTp_tp_hash)(self) : API(PyShRightmostSuper_Hash)(g_derivable_type, self);
}

PyObject* derivable_richcompare(PyObject* self, PyObject* other, int op) {
    return exact(self) ? API(wrapPyDerivlTp_tp_richcompare)(self, other, op)
                       : API(PyShRightmostSuper_RichCompare)(g_derivable_type, self, other, op);
}

int derivable_init(PyObject* self, PyObject* args, PyObject* kwargs) {
    // The exact type accepts any arguments and ignores them; only instances of subclasses have
    // theirs passed on.
    return exact(self) ? 0 : API(PyShRightmostSuper_Init)(g_derivable_type, self, args, kwargs);
}

#if PY_VERSION_HEX < 0x030D0000
// From 3.9 on PyType_FromSpec recognizes these two special names and copies the offsets into the
// type. It expects them to be read-only and of type Py_ssize_t.
PyMemberDef g_derivable_members[] = {
    {"__dictoffset__", T_PYSSIZET, offsetof(PyDerivlTpObject, dict), READONLY, nullptr},
    {"__weaklistoffset__", T_PYSSIZET, offsetof(PyDerivlTpObject, weaklist), READONLY, nullptr},
    {nullptr, 0, 0, 0, nullptr},
};
#endif

#if PY_VERSION_HEX < 0x03080000
// Before 3.8 the type's own deallocation names the type (3.8 on: the shared one serves every instance).
void derivable_dealloc(PyObject* self) { API(wrapPyDerivlTp_tp_dealloc)(self, g_derivable_type); }
#endif

// The same form, interpreter by interpreter, as the module's interface types.
PyTypeObject* make_derivable_type() {
    // Needed only while PyType_FromSpec runs, so a local array is enough. The entry with slot 0
    // ends it.
    PyType_Slot slots[] = {
#if PY_VERSION_HEX >= 0x03080000
        {Py_tp_dealloc, reinterpret_cast<void*>(API(wrapPyDerivlTp_tp_dealloc))},
#else
        // Before 3.8: the type's own deallocation (3.8 on: the shared one).
        {Py_tp_dealloc, reinterpret_cast<void*>(derivable_dealloc)},
#endif
        {Py_tp_traverse, reinterpret_cast<void*>(API(wrapPyDerivlTp_tp_traverse))},
        {Py_tp_clear, reinterpret_cast<void*>(API(wrapPyDerivlTp_tp_clear))},
        {Py_tp_repr, reinterpret_cast<void*>(derivable_repr)},
        {Py_tp_hash, reinterpret_cast<void*>(derivable_hash)},
        {Py_tp_richcompare, reinterpret_cast<void*>(derivable_richcompare)},
        {Py_tp_init, reinterpret_cast<void*>(derivable_init)},
        {Py_tp_new, reinterpret_cast<void*>(PyType_GenericNew)},
#if PY_VERSION_HEX >= 0x03090000 && PY_VERSION_HEX < 0x030D0000
        // Before 3.9 the offsets are set below; 3.13 manages dictionary and weak references.
        {Py_tp_members, g_derivable_members},
#endif
        {0, nullptr},
    };
#if PY_VERSION_HEX >= 0x030D0000
    // With the two managed flags the interpreter places the dictionary and weak references itself,
    // so no offsets are given on this branch.
    const unsigned int flags = Py_TPFLAGS_DEFAULT | Py_TPFLAGS_BASETYPE | Py_TPFLAGS_HAVE_GC |
                               Py_TPFLAGS_MANAGED_DICT | Py_TPFLAGS_MANAGED_WEAKREF;
#else
    // Before 3.13 the dictionary and weak references are words of the layout.
    const unsigned int flags = Py_TPFLAGS_DEFAULT | Py_TPFLAGS_BASETYPE | Py_TPFLAGS_HAVE_GC;
#endif
    PyType_Spec spec{"vexlor_objprobe.Derivable", sizeof(PyDerivlTpObject), 0, flags, slots};
    auto* type = reinterpret_cast<PyTypeObject*>(PyType_FromSpec(&spec));
#if PY_VERSION_HEX < 0x03090000
    // Before 3.9 a type description cannot name the two words (3.9 on: its members do).
    if (type) {
        // Set after the type is made but before any instance exists. Subclasses inherit both
        // offsets when they are created, so this cannot wait until later.
        type->tp_dictoffset = offsetof(PyDerivlTpObject, dict);
        type->tp_weaklistoffset = offsetof(PyDerivlTpObject, weaklist);
    }
#endif
    return type;
}

// METH_O entries receive their single argument directly, METH_VARARGS entries a tuple that they
// parse themselves, so changing a flag means changing the function too. The null row ends the
// table.
PyMethodDef g_probe_methods[] = {
    {"live_handles", live_handles, METH_NOARGS, nullptr},
    {"collect_dotnet_garbage", collect_dotnet_garbage, METH_NOARGS, nullptr},
    {"complex_init_from_string", complex_init_from_string, METH_VARARGS, nullptr},
    {"sample_handle", sample_handle, METH_VARARGS, nullptr},
    {"value_handle", value_handle, METH_O, nullptr},
    {"type_handle", type_handle, METH_O, nullptr},
    {"describe_handle", describe_handle, METH_O, nullptr},
    {"echo_handle", echo_handle, METH_O, nullptr},
    {"free_handle", free_handle, METH_O, nullptr},
    {"variant", variant, METH_O, nullptr},
    {"variant_kind", variant_kind, METH_O, nullptr},
    {"echo", echo, METH_O, nullptr},
    {"gen_handle", gen_handle, METH_O, nullptr},
    {"refobj_handle", refobj_handle, METH_O, nullptr},
    {"attr_handle", attr_handle, METH_O, nullptr},
    {"has_handle_layout", has_handle_layout, METH_O, nullptr},
    {"wrap", wrap, METH_VARARGS, nullptr},
    {"bind_derivable", bind_derivable, METH_VARARGS, nullptr},
    {"twin", twin, METH_VARARGS, nullptr},
    {"icnpt", icnpt, METH_VARARGS, nullptr},
    {"sysobj", sysobj, METH_O, nullptr},
    {"safe_handle", safe_handle, METH_VARARGS, nullptr},
    {"from_obj_and_pytype", from_obj_and_pytype, METH_VARARGS, nullptr},
    {"from_enum_and_pytype", from_enum_and_pytype, METH_VARARGS, nullptr},
    {"gettpextrabind_of", gettpextrabind_of, METH_VARARGS, nullptr},
    {"gettpextratie", gettpextratie, METH_VARARGS, nullptr},
    {"repr_with_pending", repr_with_pending, METH_VARARGS, nullptr},
    {"descr_get", descr_get, METH_VARARGS, nullptr},
    {"field_descr", field_descr, METH_VARARGS, nullptr},
    {"field_reads", field_reads, METH_NOARGS, nullptr},
    {"mixed_descr", mixed_descr, METH_O, nullptr},
    {"to_clr", to_clr, METH_VARARGS, nullptr},
    {"from_clr", from_clr, METH_VARARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

// The size of -1 says that the module keeps its state in globals, here the types, method tables
// and read counter, and so does not support several copies in different interpreters.
PyModuleDef g_probe_module = {PyModuleDef_HEAD_INIT, "vexlor_objprobe", nullptr, -1, g_probe_methods};

}  // namespace

// The order is fixed: open the library, fill the method tables, create the module, make and ready
// the types, then publish them.
PyMODINIT_FUNC PyInit_vexlor_objprobe() {
    // The module's C interface is found in the loaded vexlor.barcode itself.
    if (probe::open_barcode_library() < 0)
        return nullptr;

    g_sealed_methods[0] = {"get_type", API(wrapClrObject_get_type), METH_NOARGS, nullptr};
    g_sealed_methods[1] = {"_vexsc2p_asserttp", API(wrapPySealTp_vexsc2p_asserttp), METH_NOARGS | METH_CLASS, nullptr};
    g_sealed_methods[2] = {nullptr, nullptr, 0, nullptr};
    g_struct_methods[0] = {"get_type", API(wrapClrStruct_get_type), METH_NOARGS, nullptr};
    g_struct_methods[1] = {nullptr, nullptr, 0, nullptr};

    PyObject* module = PyModule_Create(&g_probe_module);
    if (!module) return nullptr;
    // Made before the array below, which copies the pointer's value. A failure is checked further
    // down, together with the other types.
    g_derivable_type = make_derivable_type();
    const struct {
        PyTypeObject* type;
        const char* name;
    } types[] = {
        {&g_sample_type, "Sample"},
        {&g_value_type, "SampleValue"},
        {&g_refusing_type, "Refusing"},
        {g_derivable_type, "Derivable"},
    };
    // The || chain stops at the first failure, so the exception returned to the importer is the
    // one from that step.
    if (!g_derivable_type || fill_sealed_slots(&g_sample_type, false) < 0 ||
        fill_sealed_slots(&g_value_type, true) < 0 || fill_sealed_slots(&g_refusing_type, false) < 0) {
        Py_DECREF(module);
        return nullptr;
    }
    for (const auto& t : types) {
        if (shl_module_add(module, t.name, reinterpret_cast<PyObject*>(t.type)) < 0) {
            Py_DECREF(module);
            return nullptr;
        }
    }
    return module;
}
