// `_IDisposableWrapper` and the context-manager pair that every disposable
// wrapper type shares.
#include "host/object_host.h"
#include "runtime/builtin_cast.h"
#include "runtime/builtin_support.h"
#include "runtime/builtin_wrappers.h"
#include "runtime/disposable.h"
#include "runtime/py_compat.h"

namespace {

struct DisposableTraits {
    static PyTypeObject* type() { return &wrpPye_tyds_IDisposableWrapper; }
    static const PyHostState& state() { return disposable_state(); }
    static const InterfaceCasts& casts() { return PyHost_ph_Disposable::get_instance().casts(); }
};

PyMethodDef disposable_methods[] = {
    {"__enter__", wrpPye_bltp_idisposable_enter, METH_NOARGS, nullptr},
    {"__exit__", wrpPye_bltp_idisposable_exit, METH_VARARGS, nullptr},
    {"get_type", wrapClrObject_get_type, METH_NOARGS, nullptr},
    VEXLOR_BUILTIN_CAST_METHODS(DisposableTraits),
    {nullptr, nullptr, 0, nullptr},
};

PyTypeObject make_disposable_type() {
    PyTypeObject type = make_builtin_type("vexlor.barcode._tandro._interop._IDisposableWrapper", sizeof(PySealTpObject),
                                          builtin_tp_new<disposable_state>);
    type.tp_methods = disposable_methods;
    return type;
}

}  // namespace

PyTypeObject wrpPye_tyds_IDisposableWrapper = make_disposable_type();

PyObject* wrpPye_bltp_idisposable_enter(PyObject* self, PyObject*) noexcept { return shl_new_ref(self); }

PyObject* wrpPye_bltp_idisposable_exit(PyObject* self, PyObject*) noexcept {
    ObjectHost::get_instance().dispose(handle_of(self));
    if (PyErr_Occurred()) return nullptr;
    // None: an exception raised in the with-block goes on.
    return shl_singleton(Py_None);
}

int wrpPye_conv_py_to_clr_idisposable(PyObject* obj, VariantArg* out) noexcept {
    return convert_to_clr<DisposableTraits>(obj, out, LentForms::None, "can't build IDisposable value from '%s'");
}

PyObject* wrpPye_conv_clr_to_py_idisposable(const VariantArg* value) noexcept {
    return clr_result_to_py(value, DisposableTraits::type());
}
