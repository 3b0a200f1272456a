// `_ArrayWrapper` (a .NET array: fixed length, no removal) and
// `_ArrListWrapper` (a .NET ArrayList), each through its own host.
#include "runtime/builtin_cast.h"
#include "runtime/builtin_support.h"
#include "runtime/builtin_wrappers.h"
#include "runtime/list_protocol.h"

namespace {

struct ArrayTraits {
    static PyTypeObject* type() { return &wrpPye_tyds_ArrayWrapper; }
    static const PyHostState& state() { return array_state(); }
    static const ClassCasts& casts() { return PyHost_ph_Array::get_instance().casts(); }
};

struct ArrListTraits {
    static PyTypeObject* type() { return &wrpPye_tyds_ArrListWrapper; }
    static const PyHostState& state() { return arrlist_state(); }
    static const ClassCasts& casts() { return PyHost_ph_ArrList::get_instance().casts(); }
};

const ListEntries& array_entries() { return PyHost_ph_Array::get_instance().entries(); }
const ListEntries& arrlist_entries() { return PyHost_ph_ArrList::get_instance().entries(); }

template <const ListEntries& (*Entries)()>
Py_ssize_t own_length(PyObject* self) {
    return length_by_entry(Entries(), self);
}

constexpr ListKind kArray{array_entries, own_length<array_entries>, SliceDeletion::Refused};
constexpr ListKind kArrList{arrlist_entries, own_length<arrlist_entries>, SliceDeletion::LowestForUnitStep};
using ArraySlots = ListSlots<kArray>;
using ArrListSlots = ListSlots<kArrList>;

// No method changes an array's length.
PyMethodDef array_methods[] = {
    {"index", ArraySlots::index, METH_VARARGS, nullptr},
    {"count", ArraySlots::count, METH_O, nullptr},
    {"sort", reinterpret_cast<PyCFunction>(ArraySlots::sort), METH_VARARGS | METH_KEYWORDS, nullptr},
    {"reverse", ArraySlots::reverse, METH_NOARGS, nullptr},
    {"copy", ArraySlots::copy, METH_NOARGS, nullptr},
    {"contains", ArraySlots::contains_method, METH_O, nullptr},
    {"get_type", wrapClrObject_get_type, METH_NOARGS, nullptr},
    VEXLOR_BUILTIN_CAST_METHODS(ArrayTraits),
    {nullptr, nullptr, 0, nullptr},
};

PyMethodDef arrlist_methods[] = {
    {"extend", ArrListSlots::extend, METH_O, nullptr},
    {"append", ArrListSlots::append, METH_O, nullptr},
    {"insert", ArrListSlots::insert, METH_VARARGS, nullptr},
    {"remove", ArrListSlots::remove, METH_O, nullptr},
    {"pop", ArrListSlots::pop, METH_VARARGS, nullptr},
    {"clear", ArrListSlots::clear, METH_NOARGS, nullptr},
    {"index", ArrListSlots::index, METH_VARARGS, nullptr},
    {"count", ArrListSlots::count, METH_O, nullptr},
    {"sort", reinterpret_cast<PyCFunction>(ArrListSlots::sort), METH_VARARGS | METH_KEYWORDS, nullptr},
    {"reverse", ArrListSlots::reverse, METH_NOARGS, nullptr},
    {"copy", ArrListSlots::copy, METH_NOARGS, nullptr},
    {"contains", ArrListSlots::contains_method, METH_O, nullptr},
    {"get_type", wrapClrObject_get_type, METH_NOARGS, nullptr},
    VEXLOR_BUILTIN_CAST_METHODS(ArrListTraits),
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace

// Not subclassable from Python; the typed array wrappers, static types of
// this module, name `_ArrayWrapper` as their base.
PyTypeObject wrpPye_tyds_ArrayWrapper =
    make_collection_like_type("vexlor.barcode._tandro._interop._ArrayWrapper", builtin_tp_new<array_state>,
                              &ArraySlots::sequence, &ArraySlots::mapping, array_methods, ArraySlots::getset);
PyTypeObject wrpPye_tyds_ArrListWrapper =
    make_collection_like_type("vexlor.barcode._tandro._interop._ArrListWrapper", builtin_tp_new<arrlist_state>,
                              &ArrListSlots::sequence, &ArrListSlots::mapping, arrlist_methods, ArrListSlots::getset);

int wrpPye_conv_py_to_clr_array(PyObject* obj, VariantArg* out) noexcept {
    return convert_to_clr<ArrayTraits>(obj, out, LentForms::ListOrSequence, "can't build Array value from '%s'");
}

int wrpPye_conv_py_to_clr_arrlist(PyObject* obj, VariantArg* out) noexcept {
    return convert_to_clr<ArrListTraits>(obj, out, LentForms::ListOrSequence, "can't build ArrayList value from '%s'");
}

PyObject* wrpPye_conv_clr_to_py_array(const VariantArg* value) noexcept {
    return clr_result_to_py(value, ArrayTraits::type());
}

PyObject* wrpPye_conv_clr_to_py_arrlist(const VariantArg* value) noexcept {
    return clr_result_to_py(value, ArrListTraits::type());
}
