#include "runtime/version_type.h"

#include <cstddef>
#include <cstring>

#include "runtime/py_compat.h"

namespace {

PyShVersionObject* as_version(PyObject* obj) {
    return reinterpret_cast<PyShVersionObject*>(obj);
}

PyShVersionParts parts_of(PyObject* obj) {
    const PyShVersionObject* v = as_version(obj);
    return PyShVersionParts{v->major, v->minor, v->patch, v->sub};
}

// <0, 0 or >0 as `a` is lower than, equal to or greater than `b`; the first
// unequal part decides.
int compare_parts(const PyShVersionParts& a, const PyShVersionParts& b) {
    const int32_t left[] = {a.major, a.minor, a.patch, a.sub};
    const int32_t right[] = {b.major, b.minor, b.patch, b.sub};
    for (int i = 0; i < 4; ++i) {
        if (left[i] != right[i]) return left[i] < right[i] ? -1 : 1;
    }
    return 0;
}

void version_dealloc(PyObject* self) noexcept {
    Py_XDECREF(as_version(self)->view);
    Py_TYPE(self)->tp_free(self);
}

PyObject* version_repr(PyObject* self) noexcept {
    return PyUnicode_FromFormat("<%s: %U>", Py_TYPE(self)->tp_name, as_version(self)->view);
}

PyObject* version_str(PyObject* self) noexcept {
    return shl_new_ref(as_version(self)->view);
}

// 32-bit FNV-1a over the four parts as little-endian bytes; the view takes
// no part, so versions that compare equal hash equally.
Py_hash_t version_hash(PyObject* self) noexcept {
    const PyShVersionParts p = parts_of(self);
    const int32_t parts[] = {p.major, p.minor, p.patch, p.sub};
    uint32_t hash = 0x811C9DC5u;
    for (int32_t part : parts) {
        const uint32_t bits = static_cast<uint32_t>(part);
        for (int shift = 0; shift < 32; shift += 8) {
            hash ^= (bits >> shift) & 0xFFu;
            hash *= 0x01000193u;
        }
    }
    const Py_hash_t result = static_cast<int32_t>(hash);
    return result == -1 ? -2 : result;
}

// Only two objects of exactly this type compare; anything else, the
// companions' own version types included, is left to the other operand.
PyObject* version_richcompare(PyObject* self, PyObject* other, int op) noexcept {
    PyTypeObject* type = &wrpPye_tyds_FFFFFFFF_ModuleVersion;
    if (!Py_IS_TYPE(self, type) || !Py_IS_TYPE(other, type)) return shl_singleton(Py_NotImplemented);

    const int c = compare_parts(parts_of(self), parts_of(other));
    switch (op) {
    case Py_LT: return shl_bool(c < 0);
    case Py_LE: return shl_bool(c <= 0);
    case Py_EQ: return shl_bool(c == 0);
    case Py_NE: return shl_bool(c != 0);
    case Py_GT: return shl_bool(c > 0);
    case Py_GE: return shl_bool(c >= 0);
    default: return shl_singleton(Py_NotImplemented);
    }
}

PyMemberDef version_members[] = {
    {"major", SHL_T_INT, offsetof(PyShVersionObject, major), SHL_READONLY, nullptr},
    {"minor", SHL_T_INT, offsetof(PyShVersionObject, minor), SHL_READONLY, nullptr},
    {"patch", SHL_T_INT, offsetof(PyShVersionObject, patch), SHL_READONLY, nullptr},
    {"sub", SHL_T_INT, offsetof(PyShVersionObject, sub), SHL_READONLY, nullptr},
    {"view", SHL_T_OBJECT_EX, offsetof(PyShVersionObject, view), SHL_READONLY, nullptr},
    {nullptr, 0, 0, 0, nullptr},
};

PyTypeObject make_version_type() {
    PyTypeObject type = {PyVarObject_HEAD_INIT(nullptr, 0)};
    type.tp_name = "vexlor.barcode._ModuleVersionType";
    type.tp_basicsize = sizeof(PyShVersionObject);
    type.tp_itemsize = 0;
    type.tp_dealloc = version_dealloc;
    type.tp_repr = version_repr;
    type.tp_hash = version_hash;
    type.tp_str = version_str;
    // No tp_new and no subclassing: only this module makes version objects.
    type.tp_flags = Py_TPFLAGS_DEFAULT;
    type.tp_richcompare = version_richcompare;
    type.tp_members = version_members;
    return type;
}

}  // namespace

PyTypeObject wrpPye_tyds_FFFFFFFF_ModuleVersion = make_version_type();

PyObject* PyShVersionAttr_Create(int32_t major, int32_t minor, int32_t patch, int32_t sub,
                                 const char* view) noexcept {
    PyTypeObject* type = &wrpPye_tyds_FFFFFFFF_ModuleVersion;
    // Readying an already ready type returns at once.
    if (PyType_Ready(type) < 0) return nullptr;
    PyObject* self = PyType_GenericNew(type, nullptr, nullptr);
    if (!self) return nullptr;

    PyShVersionObject* v = as_version(self);
    v->major = major;
    v->minor = minor;
    v->patch = patch;
    v->sub = sub;
    v->view = PyUnicode_FromString(view);
    if (!v->view) {
        Py_DECREF(self);
        return nullptr;
    }
    return self;
}

bool PyShVersionAttr_IsFamilyVersion(PyObject* obj) noexcept {
    static const char kSuffix[] = "._ModuleVersionType";
    const PyTypeObject* type = Py_TYPE(obj);
    if (type->tp_basicsize != static_cast<Py_ssize_t>(sizeof(PyShVersionObject))) return false;
    const size_t name_len = std::strlen(type->tp_name);
    const size_t suffix_len = sizeof(kSuffix) - 1;
    if (name_len < suffix_len || std::strcmp(type->tp_name + name_len - suffix_len, kSuffix) != 0)
        return false;
    PyObject* view = as_version(obj)->view;
    return view && PyUnicode_Check(view);
}

int32_t PyShVersionAttr_Compare(const PyShVersionParts& ref, PyObject* version) noexcept {
    return compare_parts(ref, parts_of(version));
}

PyObject* PyShVersionAttr_GetView(PyObject* version) noexcept {
    return as_version(version)->view;
}
