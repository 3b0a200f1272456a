#include "runtime/interned_names.h"

#define VEXLOR_DEFINE_STATIC_NAME(group, name, text) PyObject* PyWrpId##group##_##name = nullptr;
VEXLOR_STATIC_NAMES(VEXLOR_DEFINE_STATIC_NAME)
#undef VEXLOR_DEFINE_STATIC_NAME

PyObject** const PyWrpIdObject_RichCompareNames[6] = {
    &PyWrpIdObject_LT, &PyWrpIdObject_LE, &PyWrpIdObject_EQ,
    &PyWrpIdObject_NE, &PyWrpIdObject_GT, &PyWrpIdObject_GE,
};

int intern_names_once(const InternedName* table, size_t count) noexcept {
    for (size_t i = 0; i < count; ++i) {
        PyObject*& slot = *table[i].slot;
        if (slot) continue;
        slot = PyUnicode_InternFromString(table[i].text);
        if (!slot) return -1;
    }
    return 0;
}

int fn_intern_static_ucso() noexcept {
#define VEXLOR_STATIC_NAME_ROW(group, name, text) {&PyWrpId##group##_##name, text},
    static const InternedName kNames[] = {VEXLOR_STATIC_NAMES(VEXLOR_STATIC_NAME_ROW)};
#undef VEXLOR_STATIC_NAME_ROW
    static_assert(sizeof(kNames) / sizeof(kNames[0]) == 75, "the name table lost or gained a row");
    return intern_names_once(kNames, sizeof(kNames) / sizeof(kNames[0]));
}
