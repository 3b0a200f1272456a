// Raising the module's failures as Python exceptions with fixed texts.
//
// Every function here follows one rule: when an exception is already pending
// the new one is raised with the pending one as its __cause__ and
// __context__, so the first failure stays visible under the last one;
// otherwise the new exception is raised alone. Each returns with exactly one
// exception pending.
#pragma once

#include <Python.h>

#include <cstdarg>

// Raises `type` from the printf-style `format` with the pending exception as
// cause and context. Only to be called while an exception is pending.
void PyShlErr_ChainFormat(PyObject* type, const char* format, ...) noexcept;
void PyShlErr_ChainFormatV(PyObject* type, const char* format, va_list args) noexcept;

// Raises `type` from `format`, chained onto the pending exception if any.
void PyShlErr_Format(PyObject* type, const char* format, ...) noexcept;

// Raises `type` with the fixed `text`, chained onto the pending exception if
// any. The text is taken as it is, never as a format.
void PyShlErr_ChainOrFormat(PyObject* type, const char* text) noexcept;

// True when the pending exception is an ordinary failure that a caller may
// take as a refusal and clear; false for what must reach the caller as it
// is: an interrupt or exit (no Exception subclass), MemoryError or
// RecursionError. Only to be called while an exception is pending.
bool PyShlErr_PendingIsRefusal() noexcept;

// ImportError texts of the import functions (imports.h), for callers that
// look modules and attributes up themselves.
void PyShlErr_UnableToImportModule(PyObject* module_name) noexcept;
void PyShlErr_UnableToImportFunction(PyObject* function_name, PyObject* module_name) noexcept;
void PyShlErr_UnableToImportType(PyObject* type_name, PyObject* module_name) noexcept;
void PyShlErr_UnableToImportNestedType(const char* outer_type_name, PyObject* nested_name) noexcept;
void PyShlErr_DependencyImportError(PyObject* module_name) noexcept;

// "Type initialization internal error (<code>) <text[,text]>"
void PyShlErr_TypeInitializationInternalError(int code, const char* text) noexcept;
void PyShlErr_TypeInitializationInternalError(int code, const char* text1,
                                              const char* text2) noexcept;

// "Module initialization internal error (<code>)[ <text[,text]>]"
void PyShlErr_ModuleInitializationInternalError(int code) noexcept;
void PyShlErr_ModuleInitializationInternalError(int code, const char* text) noexcept;
void PyShlErr_ModuleInitializationInternalError(int code, const char* text1,
                                                const char* text2) noexcept;

// The final error of a failed start-up: "One or more errors occurred while
// loading the module '<module>' (<code>)".
void PyShlErr_ModulePyInitError(const char* module_name, int code) noexcept;

// "can't import capsule '<name>'"
void PyShlErr_CapsuleImportError(const char* capsule_name) noexcept;

// TypeError carrying `message`, then ImportError "enum type '<name>' is not
// initialized" chained onto it.
void PyShlErr_EnumTypeInitialization(const char* message, const char* enum_name) noexcept;
