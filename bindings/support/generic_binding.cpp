// The non-template parts of the typed collection templates.
#include "bindings/support/generic_binding.h"

#include "runtime/py_compat.h"

namespace vexlor::generic {

int StringElements::to_clr(PyObject* value, ElementArg* arg) noexcept {
    if (!fn_conv_py_string_to_clr_string(value, &arg->string)) return 0;
    arg->pass = &arg->string;
    return 1;
}

void discard_handle(void* delivered) noexcept {
    if (delivered) PyShWrp_FreeGcHandlePtr(delivered);
}

PyHostState state_of(const HostClass& own, std::initializer_list<DependencyTest> dependencies) noexcept {
    PyHostState state;
    if (own.is_not_valid()) {
        state.failed = true;
        state.message = own.error_msg();
        return state;
    }
    for (DependencyTest test : dependencies) {
        if (test(state.message)) {
            state.failed = true;
            state.dependency_failed = true;
            break;
        }
    }
    return state;
}

PyObject* iterate(PyObject* self, int32_t (*get_enumerator)(void*, VariantArg*), PyTypeObject* iter_type) noexcept {
    VariantArg enumerator{0, nullptr};
    const int32_t rc = get_enumerator(handle_of(self), &enumerator);
    if (rc < 0 || PyErr_Occurred()) {
        if (enumerator.kind == 0 && enumerator.value) PyShWrp_FreeGcHandlePtr(enumerator.value);
        raise_unexpected_code("GetEnumerator", rc);
        return nullptr;
    }
    return fn_conv_clr_icnpt_to_py_icnpt(&enumerator, iter_type);
}

PyObject* step(PyObject* self, int32_t (*move_next)(void*, void**), const ElementForm& form) noexcept {
    void* item = nullptr;
    const int32_t rc = move_next(handle_of(self), &item);
    if (rc == 0 && !PyErr_Occurred()) return form.from_clr(item);
    form.discard(item);
    if (rc == 1 && !PyErr_Occurred()) {
        PyErr_SetNone(PyExc_StopIteration);
    } else {
        // Never an iteration that ends early without saying why.
        raise_unexpected_code("MoveNext", rc);
    }
    return nullptr;
}

}  // namespace vexlor::generic
