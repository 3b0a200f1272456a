#include "bindings/support/complex_codetext_calls.h"

#include "bindings/generation/PyT_BaseEnco_1E21D8F1.h"
#include "module/companions.h"
#include "runtime/py_compat.h"
#include "runtime/string_conv.h"

int rwpPy_mtfn_E442B892_IComplexCodetext_000_get_constructed_codetext(PyObject* obj, PyStringArg* text,
                                                                       PyObject** keep) noexcept {
    PyObject* result = PyObject_CallMethodNoArgs(obj, PyWrpIdUcsO_07353AF8);
    if (result == nullptr)
        return 0;
    *keep = result;
    return fn_conv_py_string_to_clr_string(result, text) == 1 ? 1 : 0;
}

int rwpPy_mtfn_E442B892_IComplexCodetext_000_init_from_string(PyObject* obj, PyObject* argument,
                                                               PyObject** keep) noexcept {
    if (argument == nullptr) {
        // .NET failed to build the argument: its error stands.
        if (PyErr_Occurred())
            return 0;
        // A null .NET string is None, so that the override gets its one argument.
        argument = Py_NewRef(Py_None);
    }
    keep[0] = argument;
    PyObject* result = PyObject_CallMethodOneArg(obj, PyWrpIdUcsO_0CCF0930, argument);
    if (result == nullptr)
        return 0;
    keep[1] = result;
    return 1;
}

int rwpPy_mtfn_E442B892_IComplexCodetext_000_get_barcode_type(PyObject* obj, void** handle,
                                                               PyObject** keep) noexcept {
    PyObject* result = PyObject_CallMethodNoArgs(obj, PyWrpIdUcsO_CF3E22F6);
    if (result == nullptr)
        return 0;
    *keep = result;
    return wrpPy_conv_py_to_clr_1E21D8F1_BaseEncodeType(result, handle) == 1 ? 1 : 0;
}
