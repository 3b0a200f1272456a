#include "bindings/support/class_binding.h"

#include <cstring>

#include "host/exchange_host.h"
#include "runtime/descriptors.h"
#include "runtime/errors.h"
#include "runtime/py_compat.h"

namespace vexlor::binding {

namespace {

// The short .NET name of a wrapper type: the part of its name after the last
// dot, and for a nested type after its outer type's name and the '+'.
const char* short_name(PyTypeObject* type) {
    const char* dot = std::strrchr(type->tp_name, '.');
    const char* name = dot != nullptr ? dot + 1 : type->tp_name;
    const char* plus = std::strrchr(name, '+');
    return plus != nullptr ? plus + 1 : name;
}

}  // namespace

PyTypeObject class_type(const ClassTypeSpec& spec) {
    PyTypeObject type = {PyVarObject_HEAD_INIT(nullptr, 0)};
    type.tp_name = spec.name;
    type.tp_basicsize = sizeof(PySealTpObject);
    type.tp_itemsize = 0;
    type.tp_dealloc = wrapClrObject_tp_dealloc;
    type.tp_repr = wrapClrObject_tp_str;
    type.tp_hash = wrapClrObject_tp_hash;
    type.tp_flags = Py_TPFLAGS_DEFAULT;
    type.tp_richcompare = wrapClrObject_tp_richcompare;
    type.tp_methods = spec.methods;
    type.tp_getset = spec.properties;
    type.tp_base = spec.base;
    type.tp_init = spec.tp_init != nullptr ? spec.tp_init : wrapClrObject_tp_init_fault;
    type.tp_new = spec.tp_new;
    type.tp_as_sequence = spec.sequence;
    return type;
}

PyObject* new_unbound(PyTypeObject* type, const PyHostState& state) {
    if (!usable(state))
        return nullptr;
    PyObject* self = type->tp_alloc(type, 0);
    if (self == nullptr)
        return nullptr;
    auto* wrapper = reinterpret_cast<PySealTpObject*>(self);
    wrapper->handle = nullptr;
    wrapper->kind = 0;
    return self;
}

int bind_instance(PyObject* self, void* handle) {
    auto* wrapper = reinterpret_cast<PySealTpObject*>(self);
    // Re-initialising an instance releases the object it held before.
    void* replaced = wrapper->handle;
    wrapper->handle = handle;
    if (replaced != nullptr)
        PyShWrp_FreeGcHandlePtr(replaced);
    return python_error() ? -1 : 0;
}

Overloads::~Overloads() {
    for (PyObject* message : messages_)
        Py_DECREF(message);
}

PyObject* Overloads::arguments_in_order(PyObject* args, PyObject* kwargs, const char* const* keywords) {
    Py_ssize_t count = 0;
    while (keywords[count] != nullptr)
        ++count;
    const Py_ssize_t positional = PyTuple_GET_SIZE(args);
    const Py_ssize_t named = kwargs != nullptr ? PyDict_GET_SIZE(kwargs) : 0;
    if (positional + named != count)
        return nullptr;
    if (named == 0)
        return Py_NewRef(args);
    PyObject* ordered = PyTuple_New(count);
    if (ordered == nullptr) {
        PyErr_Clear();  // the explaining round meets the same shortage
        return nullptr;
    }
    for (Py_ssize_t i = 0; i < positional; ++i)
        PyTuple_SET_ITEM(ordered, i, Py_NewRef(PyTuple_GET_ITEM(args, i)));
    Py_ssize_t position = 0;
    PyObject* key = nullptr;
    PyObject* value = nullptr;
    while (PyDict_Next(kwargs, &position, &key, &value)) {
        Py_ssize_t slot = positional;
        while (slot < count && !(PyUnicode_Check(key) && PyUnicode_CompareWithASCIIString(key, keywords[slot]) == 0))
            ++slot;
        // Two keys with one text (a str subclass hashing otherwise) do not fit.
        if (slot == count || PyTuple_GET_ITEM(ordered, slot) != nullptr) {
            Py_DECREF(ordered);
            return nullptr;
        }
        PyTuple_SET_ITEM(ordered, slot, Py_NewRef(value));
    }
    return ordered;
}

void Overloads::settle_failure() {
    if (!python_error())
        return;
    // Whatever a converter raises is its refusal of the argument (BufferError
    // and the companion lookup's ImportError too), except what must reach
    // the caller: an interrupt or exit (no Exception), or a shortage of
    // memory or of stack.
    if (!PyShlErr_PendingIsRefusal()) {
        stopped_ = true;
        return;
    }
    if (!explaining_) {
        PyErr_Clear();
        return;
    }
    PyObject* exception = shl_take_exception();
    if (exception != nullptr)
        messages_.push_back(exception);
}

bool Overloads::explain() {
    if (stopped_ || explaining_)
        return false;
    explaining_ = true;
    return true;
}

PyObject* Overloads::fail() {
    if (stopped_)
        return nullptr;
    PyObject* list = PyList_New(static_cast<Py_ssize_t>(messages_.size()));
    if (list == nullptr)
        return nullptr;
    for (size_t i = 0; i < messages_.size(); ++i) {
        PyObject* text = PyObject_Str(messages_[i]);
        if (text == nullptr) {
            Py_DECREF(list);
            return nullptr;
        }
        PyList_SET_ITEM(list, static_cast<Py_ssize_t>(i), text);
    }
    PyErr_SetObject(PyExc_TypeError, list);
    Py_DECREF(list);
    return nullptr;
}

PyObject* object_result(PyObject* value) {
    if (python_error()) {
        Py_XDECREF(value);
        return nullptr;
    }
    if (value == nullptr)
        PyErr_SetString(PyExc_SystemError, ".NET returned no object and raised nothing");
    return value;
}

PyObject* handle_result(void* handle, PyObject* (*convert)(void*)) {
    if (python_error()) {
        PyShWrp_FreeGcHandlePtr(handle);
        return nullptr;
    }
    return convert(handle);
}

PyObject* with_out_value(PyObject* result, PyObject* list, void* handle, PyObject* (*convert)(void*)) {
    if (python_error()) {
        Py_XDECREF(result);
        PyShWrp_FreeGcHandlePtr(handle);
        return nullptr;
    }
    PyObject* value = convert(handle);
    if (value == nullptr || fn_push_parbyref_outvalue(list, value) < 0) {
        Py_XDECREF(result);
        return nullptr;
    }
    return result;
}

int refuse_class_value(PyObject* obj, PyTypeObject* type) {
    if (PyErr_Occurred() && !PyShlErr_PendingIsRefusal())
        return 0;
    PyErr_Clear();
    PyErr_Format(PyExc_TypeError, "can't build %s value from '%s'", short_name(type), Py_TYPE(obj)->tp_name);
    return 0;
}

int refuse_class_value_chained(PyObject* obj, PyTypeObject* type) {
    PyShlErr_ChainFormat(PyExc_TypeError, "can't build %s value from '%s'", short_name(type), Py_TYPE(obj)->tp_name);
    return 0;
}

PyObject* cast_result(int32_t code, PyObject* wrapper) {
    // No wrapper: an exception of the handle's lookup (Ctrl-C) goes on.
    if (wrapper == nullptr && PyErr_Occurred())
        return nullptr;
    PyObject* result = PyShCastOpResult_New(code, wrapper);
    Py_XDECREF(wrapper);
    return result;
}

PyObject* finish_cast(int32_t code, void* handle, PyTypeObject* type) {
    if (code == 0)
        return cast_result(0, nullptr);
    if (code == -1 && python_error()) {
        PyShWrp_FreeGcHandlePtr(handle);
        return nullptr;
    }
    PyObject* wrapper = fn_conv_clr_sealtp_to_py_sealtp(handle, type);
    if (wrapper == nullptr)
        return python_error() ? nullptr : cast_result(code, nullptr);
    if (wrapper == Py_None) {
        Py_DECREF(wrapper);
        return cast_result(code, nullptr);
    }
    return cast_result(code, wrapper);
}

PyObject* finish_status(int32_t status, void* handle, PyObject* (*convert)(void*)) {
    if (status == 0 && python_error()) {
        PyShWrp_FreeGcHandlePtr(handle);
        return nullptr;
    }
    return convert(handle);
}

PyObject* finish_type_of(int32_t status, void* type_handle) {
    return finish_status(status, type_handle, wrpPye_tran_clr_to_py_FFFFFFF_Type);
}

PyObject* finish_reinterpret(int32_t status, void* handle, PyTypeObject* type) {
    if (status == 0 && python_error()) {
        PyShWrp_FreeGcHandlePtr(handle);
        return nullptr;
    }
    return fn_conv_clr_sealtp_to_py_sealtp(handle, type);
}

PyObject* reinterpret_refused(PyObject* obj) {
    PyErr_Clear();
    PyErr_Format(PyExc_TypeError, "_reinterpret_obj() expects a .Net Object argument, got a %.100s object",
                 Py_TYPE(obj)->tp_name);
    return nullptr;
}

PyObject* cast_from(PyObject*, PyObject*) { return cast_result(0, nullptr); }

PyObject* no_cast(PyObject*) { return cast_result(0, nullptr); }

PyObject* static_reinterpret(PyTypeObject* type, PyObject* obj) {
    PyErr_Format(PyExc_TypeError, "cannot convert from  '%.100s' to '%.100s'", Py_TYPE(obj)->tp_name,
                 type->tp_name);
    return nullptr;
}

PyObject* never_assignable(PyObject*) { Py_RETURN_FALSE; }

int install_static_members(PyTypeObject* type, PyGetSetDef* records) {
    for (PyGetSetDef* record = records; record->name != nullptr; ++record) {
        PyObject* descriptor = PyShDescr_NewStaticField(type, record);
        if (descriptor == nullptr || PyDict_SetItemString(type->tp_dict, record->name, descriptor) < 0) {
            PyShlErr_TypeInitializationInternalError(-1020, type->tp_name, record->name);
            Py_XDECREF(descriptor);
            return -1;
        }
        Py_DECREF(descriptor);
    }
    return 0;
}

bool item_index(Py_ssize_t index, int32_t* out) {
    if (!fits_int32(index, kIndexRange))
        return false;
    *out = static_cast<int32_t>(index);
    return true;
}

PyObject* item_result(int32_t code, void* handle, PyObject* (*convert)(void*)) {
    if (code == kItemDone)
        return convert(handle);
    if (code == kNoItem)
        PyErr_SetString(PyExc_IndexError, "list index out of range");
    return nullptr;
}

int item_assign_status(int32_t code) {
    if (code == kItemDone)
        return 0;
    if (code == kNoItem)
        PyErr_SetString(PyExc_IndexError, "list index out of range");
    return -1;
}

int refuse_item_deletion(PyObject* self) {
    PyErr_Format(PyExc_TypeError, "'%.100s' object does not support item deletion", Py_TYPE(self)->tp_name);
    return -1;
}

}  // namespace vexlor::binding
