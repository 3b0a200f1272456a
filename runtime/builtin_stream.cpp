// `_StreamWrapper`: a .NET System.IO.Stream as a Python binary file object.
// The closed flag gates the Python-side methods only: the .NET stream is
// closed by close(), disposed by __exit__, and otherwise left open.
#include "host/object_host.h"
#include "runtime/arg_helpers.h"
#include "runtime/builtin_cast.h"
#include "runtime/builtin_support.h"
#include "runtime/builtin_wrappers.h"
#include "runtime/disposable.h"
#include "runtime/errors.h"
#include "runtime/interned_names.h"
#include "runtime/py_compat.h"
#include "runtime/py_ref.h"
#include "runtime/scalar_conv.h"
#include "runtime/stream_wrapper.h"

namespace {

// Gives a .NET stream the methods of a Python binary file. Most methods check the wrapper's closed
// flag, call the stream host with the object's handle, and then look for a pending Python error
// before they build a result. Line-wise reading goes through stream_read_line and also needs a
// seekable stream, which is checked up front. close() and __exit__ set the flag, after which the
// checked methods raise ValueError.
struct StreamTraits {
    static PyTypeObject* type() { return &wrpPye_tyds_StreamWrapper; }
    static const PyHostState& state() { return stream_state(); }
    static const ClassCasts& casts() { return PyHost_ph_Stream::get_instance().casts(); }
};

PyShStreamObject* as_stream(PyObject* self) { return reinterpret_cast<PyShStreamObject*>(self); }

const PyHost_ph_Stream& host() { return PyHost_ph_Stream::get_instance(); }

// Host calls such as flush and close return nothing and others return plain numbers, so the
// pending Python error is what tells a failed call from a good one.
bool failed() { return PyErr_Occurred() != nullptr; }

// True (with ValueError) when the wrapper was closed.
bool closed(PyObject* self) {
    if (!as_stream(self)->closed) return false;
    PyErr_SetString(PyExc_ValueError, "I/O operation on closed stream");
    return true;
}

// Line-wise reading seeks back, so it needs a seekable stream. True when
// the stream can seek; otherwise false with TypeError.
bool seekable_for_lines(PyObject* self) {
    const bool can_seek = host().can_seek(as_stream(self)->handle);
    // The error is tested before can_seek, whose value means nothing if the call threw. This way a
    // failing check and a stream that cannot seek get different messages.
    if (failed()) {
        PyShlErr_ChainFormat(PyExc_TypeError,
                             "the operation supported only for seekable inner streams. an exception was thrown "
                             "during 'CanSeek' check");
        return false;
    }
    if (!can_seek) {
        PyErr_SetString(PyExc_TypeError,
                        "the operation supported only for seekable inner streams. the inner stream is not seekable");
        return false;
    }
    return true;
}

PyObject* none_unless_failed() { return failed() ? nullptr : shl_singleton(Py_None); }

// The optional size, limit or hint argument of `name`: -1 when absent or None.
bool optional_size(PyObject* args, const char* name, Py_ssize_t* size) {
    const Py_ssize_t nargs = PyTuple_GET_SIZE(args);
    if (fn_check_args_count_out_of_range(nargs, name, 0, 1)) return false;
    *size = -1;
    return nargs == 0 || fn_conv_py_optional_to_ssize_t(args, size);
}

PyObject* stream_close(PyObject* self, PyObject*) noexcept {
    PyShStreamObject* stream = as_stream(self);
    // Closing twice is allowed, as with Python's own files: the second call returns None without
    // reaching .NET.
    if (stream->closed) return shl_singleton(Py_None);
    host().close(stream->handle);
    // Set before the error check in the return, so the wrapper counts as closed even if the .NET
    // call raised, and a later close() does not try again.
    stream->closed = 1;
    return none_unless_failed();
}

// The exception details passed by the with statement are ignored, and returning None lets an
// exception from its body propagate. There is no closed check, so disposal also runs after an
// explicit close().
PyObject* stream_exit(PyObject* self, PyObject*) noexcept {
    ObjectHost::get_instance().dispose(as_stream(self)->handle);
    as_stream(self)->closed = 1;
    return none_unless_failed();
}

PyObject* stream_flush(PyObject* self, PyObject*) noexcept {
    if (closed(self)) return nullptr;
    host().flush(as_stream(self)->handle);
    return none_unless_failed();
}

// Taking the accessor as a template argument yields a separate plain C function for each
// capability, which is what the method table needs.
template <bool (PyHost_ph_Stream::*Capability)(void*) const>
PyObject* stream_capability(PyObject* self, PyObject*) noexcept {
    if (closed(self)) return nullptr;
    const bool able = (host().*Capability)(as_stream(self)->handle);
    return failed() ? nullptr : shl_bool(able);
}

PyObject* stream_tell(PyObject* self, PyObject*) noexcept {
    if (closed(self)) return nullptr;
    const int64_t position = host().position(as_stream(self)->handle);
    return failed() ? nullptr : PyLong_FromLongLong(position);
}

PyObject* stream_isatty(PyObject* self, PyObject*) noexcept {
    if (closed(self)) return nullptr;
    Py_RETURN_FALSE;
}

PyObject* stream_fileno(PyObject*, PyObject*) noexcept {
    return PyErr_Format(PyExc_ValueError, "fileno method is not supported");
}

PyObject* stream_seek(PyObject* self, PyObject* args) noexcept {
    int64_t offset = 0;
    int whence = 0;
    // When whence is not given, the parser leaves it at 0, so seek(10) counts from the start.
    if (!PyArg_ParseTuple(args, "O&|i:seek", fn_conv_py_long_to_clr_int64, &offset, &whence)) return nullptr;
    if (whence < 0 || whence > 2) {
        return PyErr_Format(PyExc_ValueError, "invalid whence (%i, should be 0, 1 or 2)", whence);
    }
    // A negative offset is refused for absolute seeks alone: seek(-4) raises, while seek(-4, 2) is
    // passed on and means four bytes before the end. These argument checks come before the closed
    // check, so a bad argument is reported first.
    if (whence == 0 && offset < 0) {
        return PyErr_Format(PyExc_ValueError, "negative seek value %zd", static_cast<Py_ssize_t>(offset));
    }
    if (closed(self)) return nullptr;
    const int64_t position = host().seek(as_stream(self)->handle, offset, whence);
    return failed() ? nullptr : PyLong_FromLongLong(position);
}

PyObject* stream_truncate(PyObject* self, PyObject* args) noexcept {
    const Py_ssize_t nargs = PyTuple_GET_SIZE(args);
    if (fn_check_args_count_out_of_range(nargs, "truncate", 0, 1)) return nullptr;
    // The flag tells a missing size from a size of 0: truncate() and truncate(None) send (1, 0),
    // truncate(0) sends (0, 0) and truncate(10) sends (0, 10).
    int32_t no_size = 1;
    int64_t size = 0;
    if (nargs == 1 && PyTuple_GET_ITEM(args, 0) != Py_None) {
        if (!fn_conv_py_long_to_clr_int64(PyTuple_GET_ITEM(args, 0), &size)) return nullptr;
        no_size = 0;
    }
    if (closed(self)) return nullptr;
    const int64_t result = host().set_length(as_stream(self)->handle, no_size, size);
    return failed() ? nullptr : PyLong_FromLongLong(result);
}

PyObject* stream_write_method(PyObject* self, PyObject* data) noexcept {
    if (closed(self)) return nullptr;
    return stream_write(self, data);
}

PyObject* stream_writelines(PyObject* self, PyObject* lines) noexcept {
    if (closed(self)) return nullptr;
    PyOwned iterator(PyObject_GetIter(lines));
    if (!iterator) return nullptr;
    // PyIter_Next returns null both at the end and on an error, so the return after the loop
    // checks which it was. Lines are written as they are, with no separators added, and those
    // written before a failure stay written.
    while (PyObject* line = PyIter_Next(iterator.get())) {
        PyOwned held(line);
        PyOwned written(stream_write(self, line));
        if (!written) return nullptr;
    }
    return none_unless_failed();
}

PyObject* stream_readline(PyObject* self, PyObject* args) noexcept {
    Py_ssize_t limit = -1;
    // The order matters for the message: a bad argument is reported before a closed stream, and
    // CanSeek is not asked on a closed one. Each check sets its own exception.
    if (!optional_size(args, "readline", &limit) || closed(self) || !seekable_for_lines(self)) return nullptr;
    return stream_read_line(self, limit);
}

PyObject* stream_readlines(PyObject* self, PyObject* args) noexcept {
    Py_ssize_t hint = -1;
    if (!optional_size(args, "readlines", &hint) || closed(self) || !seekable_for_lines(self)) return nullptr;
    PyOwned lines(PyList_New(0));
    if (!lines) return nullptr;
    // Covers an absent size, None, 0 and negative values, which all mean reading every line.
    if (hint <= 0) {
        // list.extend iterates the stream to its end.
        PyOwned done(PyObject_CallMethodOneArg(lines.get(), PyWrpIdList_Extend, self));
        return done ? lines.release() : nullptr;
    }
    Py_ssize_t total = 0;
    // The hint is a threshold, not a limit, and lines stay whole: with a hint of 10 and lines of 6
    // bytes, the total goes 6, then 12, and two lines are returned.
    while (total < hint) {
        PyOwned line(stream_read_line(self, -1));
        if (!line) return nullptr;
        // Empty bytes mark the end of the stream; a blank line still holds its newline and so does
        // not stop the loop.
        if (PyBytes_GET_SIZE(line.get()) == 0) break;
        if (PyList_Append(lines.get(), line.get()) < 0) return nullptr;
        total += PyBytes_GET_SIZE(line.get());
    }
    return lines.release();
}

PyObject* stream_readinto_method(PyObject* self, PyObject* buffer) noexcept {
    if (closed(self)) return nullptr;
    return stream_readinto(self, buffer);
}

PyObject* stream_read(PyObject* self, PyObject* args) noexcept {
    Py_ssize_t size = -1;
    if (!optional_size(args, "read", &size) || closed(self)) return nullptr;
    // What passes this line is between 0 and kMaxChunk, and the narrowing to int32_t below relies
    // on kMaxChunk fitting in that type.
    if (size < 0 || size > kMaxChunk) return stream_read_bytes(self, size);
    // One .NET Read, which may return fewer bytes than asked before the end.
    PyObject* bytes = PyBytes_FromStringAndSize(nullptr, size);
    if (!bytes) return nullptr;
    // .NET fills the new bytes object in place, which is permitted while no other code holds a
    // reference to it.
    const int32_t n = host().read(as_stream(self)->handle, PyBytes_AS_STRING(bytes), static_cast<int32_t>(size));
    // A count outside 0 to size cannot be used for the resize below, so it becomes an OSError
    // unless an error is already pending.
    if (failed() || n < 0 || n > size) {
        Py_DECREF(bytes);
        if (!failed()) PyErr_Format(PyExc_OSError, "the .NET stream read %d bytes into room for %zd", n, size);
        return nullptr;
    }
    // Asking for 100 bytes and getting 40 shrinks the object to 40. On failure _PyBytes_Resize has
    // already released the object and set an error, so nothing is left to free.
    if (n < size && _PyBytes_Resize(&bytes, n) < 0) return nullptr;
    return bytes;
}

PyObject* stream_readall(PyObject* self, PyObject*) noexcept {
    if (closed(self)) return nullptr;
    return stream_read_bytes(self, -1);
}

// Returns the wrapper itself, so a for loop shares its position with the other read methods
// instead of starting over.
PyObject* stream_iter(PyObject* self) noexcept {
    if (closed(self) || !seekable_for_lines(self)) return nullptr;
    return shl_new_ref(self);
}

PyObject* stream_iternext(PyObject* self) noexcept {
    PyObject* line = stream_read_line(self, -1);
    // A null line passes through with its exception set. An empty one becomes null without an
    // exception, which Python takes as a normal end of iteration.
    if (line && PyBytes_GET_SIZE(line) == 0) {
        // The end: no exception.
        Py_DECREF(line);
        return nullptr;
    }
    return line;
}

PyObject* stream_closed_property(PyObject* self, void*) noexcept { return shl_bool(as_stream(self)->closed != 0); }

PyMethodDef stream_methods[] = {
    {"close", stream_close, METH_NOARGS, nullptr},
    {"flush", stream_flush, METH_NOARGS, nullptr},
    {"readable", stream_capability<&PyHost_ph_Stream::can_read>, METH_NOARGS, nullptr},
    {"seekable", stream_capability<&PyHost_ph_Stream::can_seek>, METH_NOARGS, nullptr},
    {"writable", stream_capability<&PyHost_ph_Stream::can_write>, METH_NOARGS, nullptr},
    {"tell", stream_tell, METH_NOARGS, nullptr},
    {"seek", stream_seek, METH_VARARGS, nullptr},
    {"truncate", stream_truncate, METH_VARARGS, nullptr},
    {"write", stream_write_method, METH_O, nullptr},
    {"writelines", stream_writelines, METH_O, nullptr},
    {"readline", stream_readline, METH_VARARGS, nullptr},
    {"readlines", stream_readlines, METH_VARARGS, nullptr},
    {"readinto", stream_readinto_method, METH_O, nullptr},
    {"read", stream_read, METH_VARARGS, nullptr},
    {"readall", stream_readall, METH_NOARGS, nullptr},
    {"fileno", stream_fileno, METH_NOARGS, nullptr},
    {"isatty", stream_isatty, METH_NOARGS, nullptr},
    {"get_type", wrapClrObject_get_type, METH_NOARGS, nullptr},
    {"__enter__", wrpPye_bltp_idisposable_enter, METH_NOARGS, nullptr},
    {"__exit__", stream_exit, METH_VARARGS, nullptr},
    VEXLOR_BUILTIN_CAST_METHODS(StreamTraits),
    {nullptr, nullptr, 0, nullptr},
};

// The missing setter makes the attribute read-only from Python, and it can be read after closing.
PyGetSetDef stream_getset[] = {
    {"closed", stream_closed_property, nullptr, nullptr, nullptr},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
};

PyTypeObject make_stream_type() {
    // The instance size is that of PyShStreamObject, not the common wrapper object, because the
    // closed flag is stored in the instance.
    PyTypeObject type = make_builtin_type("vexlor.barcode._tandro._interop._StreamWrapper", sizeof(PyShStreamObject),
                                          builtin_tp_new<stream_state>);
    type.tp_iter = stream_iter;
    type.tp_iternext = stream_iternext;
    type.tp_methods = stream_methods;
    type.tp_getset = stream_getset;
    return type;
}

}  // namespace

PyTypeObject wrpPye_tyds_StreamWrapper = make_stream_type();

PyObject* wrpPye_conv_clr_to_py_stream(const VariantArg* value) noexcept {
    return clr_result_to_py(value, StreamTraits::type());
}
