// `_FieldDescrType` (a static member: every read, on the class or on an
// instance, runs the getter without an instance, so that every read asks
// .NET anew) and `_MixMethodDescrType` (a method callable on the class and on
// an instance, with an implementation for each).
#include "runtime/descriptors.h"

#include "runtime/py_compat.h"

namespace {

// The owner serves two purposes here: its name appears in the repr, and the garbage collector
// visits it. A read never consults it.
struct PyShFieldDescrObject {
    PyObject_HEAD
    PyTypeObject* owner;         // owned
    PyGetSetDef* definition;     // static, lives as long as the module
};

// One name with two C definitions. The static one is wrapped once, at creation; the instance one
// stays a bare definition and is bound to an object on each read.
struct PyShMixMethodDescrObject {
    PyObject_HEAD
    PyTypeObject* owner;         // owned
    PyObject* static_callable;   // owned; the static definition without a bound object
    // Not owned, so it must outlive the descriptor. It also supplies the name and doc text for the
    // whole descriptor, the static side included.
    PyMethodDef* instance_definition;
};

PyShFieldDescrObject* field(PyObject* self) { return reinterpret_cast<PyShFieldDescrObject*>(self); }
PyShMixMethodDescrObject* mixed(PyObject* self) { return reinterpret_cast<PyShMixMethodDescrObject*>(self); }

// A missing or empty doc string reads as None in Python.
PyObject* doc_or_none(const char* doc) {
    if (doc && *doc) return PyUnicode_FromString(doc);
    return shl_singleton(Py_None);
}

// PyErr_Format returns NULL, so callers can return this result directly. For a member X,
// `__get__(None, 5)` gives "descriptor 'X' needs a type, not 'int', as arg 2"; a null owner gets
// the shorter message, as it has no type to name.
PyObject* needs_a_type(const char* name, PyObject* owner) {
    if (!owner) return PyErr_Format(PyExc_TypeError, "descriptor '%s' needs an instance or a type", name);
    return PyErr_Format(PyExc_TypeError, "descriptor '%s' needs a type, not '%s', as arg 2", name,
                        Py_TYPE(owner)->tp_name);
}

// ---- _FieldDescrType

int field_traverse(PyObject* self, visitproc visit, void* arg) {
    // A descriptor stored in its owner's dictionary forms a reference cycle with it; the collector
    // can only account for the cycle if this reference is reported.
    Py_VISIT(field(self)->owner);
    return 0;
}

int field_clear(PyObject* self) {
    Py_CLEAR(field(self)->owner);
    return 0;
}

void field_dealloc(PyObject* self) {
    // Untracking comes first: releasing the owner may run other code and start a collection, which
    // must not traverse a half-dismantled object.
    PyObject_GC_UnTrack(self);
    field_clear(self);
    Py_TYPE(self)->tp_free(self);
}

PyObject* field_repr(PyObject* self) {
    return PyUnicode_FromFormat("<attribute '%s' of '%s' objects>", field(self)->definition->name,
                                field(self)->owner->tp_name);
}

PyObject* field_get(PyObject* self, PyObject* instance, PyObject* owner) {
    const PyGetSetDef* definition = field(self)->definition;
    // `descr.__get__(obj)` passes no owner: the instance's type stands in.
    if (!owner && instance) owner = reinterpret_cast<PyObject*>(Py_TYPE(instance));
    // A null owner is left only when the instance was null too.
    if (!owner || !PyType_Check(owner)) return needs_a_type(definition->name, owner);
    // The instance is ignored: a static member reads the same on both.
    return definition->get(nullptr, definition->closure);
}

PyObject* field_doc(PyObject* self, void*) { return doc_or_none(field(self)->definition->doc); }

PyGetSetDef field_getset[] = {
    {"__doc__", field_doc, nullptr, nullptr, nullptr},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
};

// ---- _MixMethodDescrType

int mixed_traverse(PyObject* self, visitproc visit, void* arg) {
    // Both owned references are reported; the instance definition is static C data and no Python
    // object.
    Py_VISIT(mixed(self)->owner);
    Py_VISIT(mixed(self)->static_callable);
    return 0;
}

int mixed_clear(PyObject* self) {
    Py_CLEAR(mixed(self)->owner);
    Py_CLEAR(mixed(self)->static_callable);
    return 0;
}

void mixed_dealloc(PyObject* self) {
    PyObject_GC_UnTrack(self);
    mixed_clear(self);
    Py_TYPE(self)->tp_free(self);
}

PyObject* mixed_repr(PyObject* self) {
    return PyUnicode_FromFormat("<method '%s' of '%s' objects>", mixed(self)->instance_definition->ml_name,
                                mixed(self)->owner->tp_name);
}

PyObject* mixed_get(PyObject* self, PyObject* instance, PyObject* owner) {
    PyShMixMethodDescrObject* descr = mixed(self);
    const char* name = descr->instance_definition->ml_name;
    if (instance && instance != Py_None) {
        // The C function behind the instance definition receives this object as self, so an object
        // of an unrelated type must not reach it. Instances of subclasses pass.
        if (!PyObject_TypeCheck(instance, descr->owner)) {
            return PyErr_Format(PyExc_TypeError,
                                "descriptor '%s' for '%.100s' objects doesn't apply to a '%.100s' object", name,
                                descr->owner->tp_name, Py_TYPE(instance)->tp_name);
        }
        // Each read on an instance makes a new built-in method object, which keeps the instance
        // alive while it exists.
        return PyCFunction_NewEx(descr->instance_definition, instance, nullptr);
    }
    // Reached for reads on the class, where the instance is null or None. The owner only has to be
    // some type; it is not compared with the descriptor's own, so subclasses work too.
    if (!owner || !PyType_Check(owner)) return needs_a_type(name, owner);
    // Reads on the class share one callable, so two of them yield the identical object.
    return shl_new_ref(descr->static_callable);
}

// The text comes from the instance definition; the static callable carries its own doc.
PyObject* mixed_doc(PyObject* self, void*) { return doc_or_none(mixed(self)->instance_definition->ml_doc); }

PyGetSetDef mixed_getset[] = {
    {"__doc__", mixed_doc, nullptr, nullptr, nullptr},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
};

// No creation slot: Python code cannot make these objects.
PyTypeObject descriptor_type(const char* name, Py_ssize_t size, destructor dealloc, reprfunc repr,
                             traverseproc traverse, inquiry clear, descrgetfunc get, PyGetSetDef* getset) {
    // The type's own type pointer stays null here and PyType_Ready fills it in, as it does for the
    // inherited slots such as tp_alloc and tp_free.
    PyTypeObject type = {PyVarObject_HEAD_INIT(nullptr, 0)};
    // For a static type Python splits this at the last dot: "vexlor.barcode._FieldDescrType" gives
    // the module vexlor.barcode and the name _FieldDescrType.
    type.tp_name = name;
    type.tp_basicsize = size;
    // The collector flag makes the traverse slot mandatory and the allocation carry a collector
    // header. Without the base-type flag, Python code cannot subclass these types.
    type.tp_flags = Py_TPFLAGS_DEFAULT | Py_TPFLAGS_HAVE_GC;
    type.tp_dealloc = dealloc;
    type.tp_repr = repr;
    type.tp_traverse = traverse;
    type.tp_clear = clear;
    // With a get slot but no set slot these are non-data descriptors: an entry of the same name in
    // an instance's dictionary takes precedence.
    type.tp_descr_get = get;
    type.tp_getset = getset;
    return type;
}

}  // namespace

PyTypeObject wrpPye_tyds_FFFFFFFF_FieldDescr =
    descriptor_type("vexlor.barcode._FieldDescrType", sizeof(PyShFieldDescrObject), field_dealloc, field_repr,
                    field_traverse, field_clear, field_get, field_getset);

PyTypeObject wrpPye_tyds_FFFFFFFF_MixMethodDescr =
    descriptor_type("vexlor.barcode._MixMethodDescrType", sizeof(PyShMixMethodDescrObject), mixed_dealloc,
                    mixed_repr, mixed_traverse, mixed_clear, mixed_get, mixed_getset);

// Returns a new reference, or NULL with an exception. The definition is stored as a bare pointer,
// while the owner gets a reference of its own.
PyObject* PyShDescr_NewStaticField(PyTypeObject* owner, PyGetSetDef* definition) noexcept {
    PyTypeObject* type = &wrpPye_tyds_FFFFFFFF_FieldDescr;
    // Readied by start-up; readying again costs nothing.
    if (PyType_Ready(type) < 0) return nullptr;
    // The allocator zero-fills the object and tracks it at once, so a collection before the fields
    // are set meets null pointers, which Py_VISIT skips.
    PyObject* self = type->tp_alloc(type, 0);
    if (!self) return nullptr;
    field(self)->owner = reinterpret_cast<PyTypeObject*>(shl_new_ref(reinterpret_cast<PyObject*>(owner)));
    field(self)->definition = definition;
    return self;
}

PyObject* PyShDescr_NewMixedMethod(PyTypeObject* owner, PyMethodDef* static_def, PyMethodDef* instance_def) noexcept {
    PyTypeObject* type = &wrpPye_tyds_FFFFFFFF_MixMethodDescr;
    if (PyType_Ready(type) < 0) return nullptr;
    // Built before the descriptor, so that a failure here leaves nothing half-made. With no bound
    // object, its C function receives a null self.
    PyObject* callable = PyCFunction_NewEx(static_def, nullptr, nullptr);
    if (!callable) return nullptr;
    PyObject* self = type->tp_alloc(type, 0);
    if (!self) {
        Py_DECREF(callable);
        return nullptr;
    }
    mixed(self)->owner = reinterpret_cast<PyTypeObject*>(shl_new_ref(reinterpret_cast<PyObject*>(owner)));
    // Takes over the reference made above, hence no increment.
    mixed(self)->static_callable = callable;
    mixed(self)->instance_definition = instance_def;
    return self;
}
