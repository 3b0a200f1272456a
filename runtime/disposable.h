// The context-manager protocol that every disposable wrapper type shares.
#pragma once

#include <Python.h>

#include <string>

#include "runtime/records.h"

VEXLOR_C_API_BEGIN

// __enter__: the instance itself.
PyObject* wrpPye_bltp_idisposable_enter(PyObject* self, PyObject* unused) noexcept;
// __exit__(*args): disposes the .NET object; the wrapper keeps its handle.
PyObject* wrpPye_bltp_idisposable_exit(PyObject* self, PyObject* args) noexcept;

VEXLOR_C_API_END

// The disposable interface's host state, for the types that depend on it:
// true with the message when its host cannot be bound.
bool wrpPye_bltp_idisposable_is_not_valid(std::string& message) noexcept;
