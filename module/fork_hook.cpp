// A child process keeps only the thread that forked it: a warm-up still
// running in the parent never ends in the child, whose first wrapped type
// would wait for it for ever (or meet a lock the warm-up held). The parent
// therefore lets the warm-up end before it forks; the child then starts as if
// the warm-up had never run on a thread of its own.
#include "module/fork_hook.h"

#include <Python.h>

#include "host/warmup_host.h"
#include "runtime/imports.h"
#include "runtime/py_ref.h"

namespace {

PyObject* before_fork(PyObject*, PyObject*) {
    finish_warmup();
    Py_RETURN_NONE;
}

PyMethodDef before_fork_def = {"_finish_warmup_before_fork", before_fork, METH_NOARGS, nullptr};

bool register_before_fork() {
    PyOwned module_name(PyUnicode_FromString("os"));
    PyOwned function_name(module_name ? PyUnicode_FromString("register_at_fork") : nullptr);
    PyOwned register_at_fork(function_name ? PyShImport_ImportFunction(module_name.get(), function_name.get())
                                           : nullptr);
    PyOwned hook(register_at_fork ? PyCFunction_New(&before_fork_def, nullptr) : nullptr);
    PyOwned args(hook ? PyTuple_New(0) : nullptr);
    PyOwned kwargs(args ? Py_BuildValue("{sO}", "before", hook.get()) : nullptr);
    PyOwned done(kwargs ? PyObject_Call(register_at_fork.get(), args.get(), kwargs.get()) : nullptr);
    return done != nullptr;
}

}  // namespace

void finish_warmup_before_fork() noexcept {
    // Read and written with the interpreter lock held; a repeated import
    // attempt finds the hook in place.
    static bool hooked = false;
    if (hooked)
        return;
    hooked = register_before_fork();
    if (!hooked) {
        // An interpreter without the hook: no overlap rather than a child that hangs.
        PyErr_Clear();
        finish_warmup();
    }
}
