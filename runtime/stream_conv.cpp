// The converter of every .NET stream parameter: a .NET stream behind a
// wrapper, or a Python binary file object that .NET drives during the call.
#include "runtime/stream_conv.h"

#include "runtime/builtin_support.h"
#include "runtime/builtin_wrappers.h"
#include "runtime/imports.h"
#include "runtime/interned_names.h"
#include "runtime/py_ref.h"

namespace {

// 1 when `obj` is an instance of the type `type_name` of `module_name`, 0
// when not, -1 with an exception.
int is_instance_of(PyObject* obj, PyObject* module_name, PyObject* type_name) {
    PyOwned type(PyShImport_ImportType(module_name, type_name));
    if (!type) return -1;
    return PyObject_IsInstance(obj, type.get());
}

// The companion's BytesAsStream: a companion that is not installed has no
// instances, so its absence is no error here.
int is_bytes_as_stream(PyObject* obj) {
    PyOwned type(PyShImport_ImportType(PyWrpIdModuleName_VexlorMorvane, PyWrpIdTypeName_BytesAsStream));
    if (!type) {
        if (!PyErr_ExceptionMatches(PyExc_ImportError)) return -1;
        PyErr_Clear();
        return 0;
    }
    return PyObject_IsInstance(obj, type.get());
}

// 1 for a binary file object of Python, 0 for anything else, -1 with an
// exception. Each type is looked up at every conversion, and only while
// the earlier tests fail.
int is_python_binary_file(PyObject* obj) {
    int found = is_instance_of(obj, PyWrpIdModuleName_Io, PyWrpIdTypeName_RawIOBase);
    if (found == 0) found = is_instance_of(obj, PyWrpIdModuleName_Io, PyWrpIdTypeName_BufferedIOBase);
    if (found == 0) found = is_bytes_as_stream(obj);
    return found;
}

}  // namespace

int wrpPye_conv_py_to_clr_stream(PyObject* obj, VariantArg* out) noexcept {
    const char kRefusal[] = "can't build Stream from '%s'";
    if (obj == Py_None) {
        *out = VariantArg{0, nullptr};
        return 1;
    }
    const auto is_assignable = PyHost_ph_Stream::get_instance().casts().is_assignable;
    const WrapperMatch match = match_class_wrapper(obj, &wrpPye_tyds_StreamWrapper, stream_state(), is_assignable, out);
    if (match != WrapperMatch::NoWrapper) return finish_conversion(obj, match, LentForms::None, kRefusal, out);
    const int file = is_python_binary_file(obj);
    if (file < 0) return 0;
    if (file == 1) {
        *out = VariantArg{2, obj};
        return 1;
    }
    return finish_conversion(obj, match, LentForms::None, kRefusal, out);
}
