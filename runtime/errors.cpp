/*
 * Raises the runtime's Python exceptions without losing an error that is already pending. The
 * helpers that build a message go through one formatter, which raises plainly when nothing is
 * pending and otherwise makes the earlier error the cause of the new one. An interrupt or exit
 * that is pending is kept in place of the new error. The functions return nothing, so callers must
 * signal failure themselves.
 */
#include "runtime/errors.h"

#include "runtime/py_compat.h"

// Call it with an exception pending. A TypeError gives true; a KeyboardInterrupt gives false
// because it does not derive from Exception, and running out of memory or stack is excluded by
// name.
bool PyShlErr_PendingIsRefusal() noexcept {
    return PyErr_ExceptionMatches(PyExc_Exception) && !PyErr_ExceptionMatches(PyExc_MemoryError) &&
           !PyErr_ExceptionMatches(PyExc_RecursionError);
}

// With a KeyError pending and ImportError requested, the result is an ImportError whose cause and
// context are the KeyError. With nothing pending it raises the new error alone.
void PyShlErr_ChainFormatV(PyObject* type, const char* format, va_list args) noexcept {
    // Taken out before formatting, because setting the new exception would otherwise discard it.
    PyObject* cause = shl_take_exception();
    // An interrupt or an exit is no failure of the operation: it goes on as
    // it is, like anything an `except Exception` would not catch.
    if (cause && !PyObject_TypeCheck(cause, reinterpret_cast<PyTypeObject*>(PyExc_Exception))) {
        shl_restore_exception(cause);
        return;
    }

    PyErr_FormatV(type, format, args);
    // PyErr_FormatV always leaves an exception: the new one, or the failure
    // to format it.
    PyObject* exc = shl_take_exception();
    if (cause) {
        // Both setters steal a reference; setting the cause also sets
        // __suppress_context__, as "raise ... from" does.
        PyException_SetCause(exc, shl_new_ref(cause));
        // One reference is held but two are stolen: the cause above gets an extra one, and the
        // context takes the original. The cause must not be used after this.
        PyException_SetContext(exc, cause);
    }
    shl_restore_exception(exc);
}

void PyShlErr_ChainFormat(PyObject* type, const char* format, ...) noexcept {
    va_list args;
    va_start(args, format);
    PyShlErr_ChainFormatV(type, format, args);
    va_end(args);
}

// The argument list is read by exactly one branch; a va_list cannot be read twice without a copy.
static void raise_v(PyObject* type, const char* format, va_list args) noexcept {
    if (PyErr_Occurred())
        PyShlErr_ChainFormatV(type, format, args);
    else
        PyErr_FormatV(type, format, args);
}

// The usual entry point: safe to call whether or not an exception is pending.
void PyShlErr_Format(PyObject* type, const char* format, ...) noexcept {
    va_list args;
    va_start(args, format);
    raise_v(type, format, args);
    va_end(args);
}

void PyShlErr_ChainOrFormat(PyObject* type, const char* text) noexcept {
    // The text is passed as an argument and not as the format, so a percent sign in it is printed
    // literally.
    PyShlErr_Format(type, "%s", text);
}

// The name must be a Python str, as %U requires; the same holds for the other helpers that take
// names as Python objects.
void PyShlErr_UnableToImportModule(PyObject* module_name) noexcept {
    PyShlErr_Format(PyExc_ImportError,
                    "Unable to import the specified module %U. The module not found or errors "
                    "occurred while initializing it.",
                    module_name);
}

void PyShlErr_UnableToImportFunction(PyObject* function_name, PyObject* module_name) noexcept {
    PyShlErr_Format(PyExc_ImportError,
                    "Unable to import the specified function %U from the module %U. The function "
                    "not found.",
                    function_name, module_name);
}

void PyShlErr_UnableToImportType(PyObject* type_name, PyObject* module_name) noexcept {
    PyShlErr_Format(PyExc_ImportError,
                    "Unable to import the specified type %U from the module %U. The type not found "
                    "or errors occurred while initializing it.",
                    type_name, module_name);
}

// The outer name is a C string and the nested one a Python str, hence the two different
// conversions.
void PyShlErr_UnableToImportNestedType(const char* outer_type_name, PyObject* nested_name) noexcept {
    PyShlErr_Format(PyExc_ImportError, "%s does not contain nested type %U", outer_type_name,
                    nested_name);
}

void PyShlErr_DependencyImportError(PyObject* module_name) noexcept {
    PyShlErr_Format(PyExc_ImportError,
                    "Unable to import module dependencies. Cannot import the %U module. The module "
                    "not found or errors occurred while initializing it.",
                    module_name);
}

// The code and text are only placed in the message: 3 and "init" end it with "(3) <init>". The
// overload with two texts separates them by a comma.
void PyShlErr_TypeInitializationInternalError(int code, const char* text) noexcept {
    PyShlErr_Format(PyExc_ImportError, "Type initialization internal error (%i) <%s>", code, text);
}

void PyShlErr_TypeInitializationInternalError(int code, const char* text1,
                                              const char* text2) noexcept {
    PyShlErr_Format(PyExc_ImportError, "Type initialization internal error (%i) <%s,%s>", code,
                    text1, text2);
}

void PyShlErr_ModuleInitializationInternalError(int code) noexcept {
    PyShlErr_Format(PyExc_ImportError, "Module initialization internal error (%i)", code);
}

void PyShlErr_ModuleInitializationInternalError(int code, const char* text) noexcept {
    PyShlErr_Format(PyExc_ImportError, "Module initialization internal error (%i) <%s>", code,
                    text);
}

void PyShlErr_ModuleInitializationInternalError(int code, const char* text1,
                                                const char* text2) noexcept {
    PyShlErr_Format(PyExc_ImportError, "Module initialization internal error (%i) <%s,%s>", code,
                    text1, text2);
}

void PyShlErr_ModulePyInitError(const char* module_name, int code) noexcept {
    PyShlErr_Format(PyExc_ImportError,
                    "One or more errors occurred while loading the module '%s' (%i)", module_name,
                    code);
}

void PyShlErr_CapsuleImportError(const char* capsule_name) noexcept {
    PyShlErr_Format(PyExc_ImportError, "can't import capsule '%s'", capsule_name);
}

void PyShlErr_EnumTypeInitialization(const char* message, const char* enum_name) noexcept {
    // Two errors are raised in turn: the TypeError carries the message, and the ImportError then
    // takes it as its cause. An error pending beforehand becomes the cause of the TypeError,
    // giving a chain of three; a pending interrupt survives both calls unchanged.
    PyShlErr_ChainOrFormat(PyExc_TypeError, message);
    PyShlErr_ChainFormat(PyExc_ImportError, "enum type '%s' is not initialized", enum_name);
}
