// `_IListWrapper` (a .NET IList) and `_ColBaseWrapper` (a CollectionBase,
// which is one): the list protocol through the list host, the length
// through the collection host.
#include "runtime/builtin_cast.h"
#include "runtime/builtin_support.h"
#include "runtime/builtin_wrappers.h"
#include "runtime/list_protocol.h"

namespace {

// Defines the two Python types that present a .NET IList and a CollectionBase as lists. Both share
// one set of slots, generated by ListSlots from kIList: element operations go to the list host's
// entries and the length to the collection host. The types differ in name, state, cast entries and
// the conversions built on their traits, so a change to a shared slot changes both.
struct IListTraits {
    static PyTypeObject* type() { return &wrpPye_tyds_IListWrapper; }
    static const PyHostState& state() { return ilist_state(); }
    static const InterfaceCasts& casts() { return PyHost_ph_IList::get_instance().casts(); }
};

struct ColBaseTraits {
    static PyTypeObject* type() { return &wrpPye_tyds_ColBaseWrapper; }
    static const PyHostState& state() { return colbase_state(); }
    // These casts come from the class wrapper's own host and take object handles, unlike the
    // interface casts above, even though the list operations of this type run through the IList
    // host.
    static const ClassCasts& casts() { return PyHost_ph_ColBase::get_instance().casts(); }
};

// kIList stores the address of this function, which is a compile-time constant; the host itself is
// looked up at call time.
const ListEntries& list_entries() { return PyHost_ph_IList::get_instance().entries(); }

Py_ssize_t list_length(PyObject* self) {
    const int32_t n = PyHost_ph_ICol::get_instance().sq_length(handle_of(self));
    // Zero is a valid length, so an empty list passes. A negative number, or any number with a
    // Python error pending, becomes -1, which is how a Python length slot reports failure.
    if (n >= 0 && !PyErr_Occurred()) return n;
    raise_unexpected_code("SqLength", n);
    return -1;
}

// It must be constexpr because it is the template argument of ListSlots, which bakes both function
// addresses and the deletion order into the generated slots.
constexpr ListKind kIList{list_entries, list_length, SliceDeletion::HighestFirst};
using Slots = ListSlots<kIList>;

// clang-format off
#define VEXLOR_ILIST_METHODS                                                                        \
    {"append", Slots::append, METH_O, nullptr},                                                     \
    {"insert", Slots::insert, METH_VARARGS, nullptr},                                               \
    {"extend", Slots::extend, METH_O, nullptr},                                                     \
    {"remove", Slots::remove, METH_O, nullptr},                                                     \
    {"pop", Slots::pop, METH_VARARGS, nullptr},                                                     \
    {"clear", Slots::clear, METH_NOARGS, nullptr},                                                  \
    {"index", Slots::index, METH_VARARGS, nullptr},                                                 \
    {"count", Slots::count, METH_O, nullptr},                                                       \
    {"contains", Slots::contains_method, METH_O, nullptr},                                          \
    {"sort", reinterpret_cast<PyCFunction>(Slots::sort), METH_VARARGS | METH_KEYWORDS, nullptr},    \
    {"reverse", Slots::reverse, METH_NOARGS, nullptr},                                              \
    {"copy", Slots::copy, METH_NOARGS, nullptr},                                                    \
    {"get_type", wrapClrObject_get_type, METH_NOARGS, nullptr}
// clang-format on

PyMethodDef ilist_methods[] = {
    VEXLOR_ILIST_METHODS,
    VEXLOR_BUILTIN_CAST_METHODS(IListTraits),
    {nullptr, nullptr, 0, nullptr},
};

// The list methods repeat those of ilist_methods; a second table is needed because the cast
// methods are generated per traits type. The null entry ends the table for Python.
PyMethodDef colbase_methods[] = {
    VEXLOR_ILIST_METHODS,
    VEXLOR_BUILTIN_CAST_METHODS(ColBaseTraits),
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace

// Both type objects point at the same sequence, mapping and getset tables of Slots. They are
// filled in at static initialisation and become usable once registration has run PyType_Ready on
// them.
PyTypeObject wrpPye_tyds_IListWrapper =
    make_collection_like_type("vexlor.barcode._tandro._interop._IListWrapper", builtin_tp_new<ilist_state>,
                              &Slots::sequence, &Slots::mapping, ilist_methods, Slots::getset);
PyTypeObject wrpPye_tyds_ColBaseWrapper =
    make_collection_like_type("vexlor.barcode._tandro._interop._ColBaseWrapper", builtin_tp_new<colbase_state>,
                              &Slots::sequence, &Slots::mapping, colbase_methods, Slots::getset);

int wrpPye_conv_py_to_clr_ilist(PyObject* obj, VariantArg* out) noexcept {
    return convert_to_clr<IListTraits>(obj, out, LentForms::ListOrSequence, "can't build List value from '%s'");
}

// Accepts the same Python forms as the IList conversion; the traits decide which .NET type
// results.
int wrpPye_conv_py_to_clr_colbase(PyObject* obj, VariantArg* out) noexcept {
    return convert_to_clr<ColBaseTraits>(obj, out, LentForms::ListOrSequence,
                                         "can't build CollectionBase value from '%s'");
}

PyObject* wrpPye_conv_clr_to_py_ilist(const VariantArg* value) noexcept {
    return clr_result_to_py(value, IListTraits::type());
}

PyObject* wrpPye_conv_clr_to_py_colbase(const VariantArg* value) noexcept {
    return clr_result_to_py(value, ColBaseTraits::type());
}
