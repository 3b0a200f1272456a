// Binding of the built-in wrappers' host classes. The order of the entries
// is the order in which each host binds them, up to the first failure.
#include "runtime/builtin_hosts.h"

// Builds the host singletons and fills their function-pointer slots. A first get_instance() call
// runs the constructor, which hands bind() a table pairing a .NET method name with the slot it
// fills; later calls return the same object, and C++ makes that first construction thread-safe.
// Wrapper code then calls .NET through the slots. Interface wrappers share one set of cast slots
// and class wrappers another, which adds reinterpretation; the list, array and array-list hosts
// also fill a common ListEntries record, each with the operations its .NET class offers.
PyHost_ph_Disposable& PyHost_ph_Disposable::get_instance() {
    static PyHost_ph_Disposable instance;
    return instance;
}

// Binding happens in the constructor body because the members' null initialisers run after the
// base constructor: pointers stored any earlier would be wiped. This host has the four casts and
// nothing that disposes; the stream wrapper's __exit__, for one, disposes through ObjectHost
// instead.
PyHost_ph_Disposable::PyHost_ph_Disposable() : HostClass(kClrClass) {
    bind({
        entry("btp_IsAssignable", casts_.is_assignable),
        entry("btp_TypeOf", casts_.type_of),
        entry("btp_CastTo", casts_.cast_to),
        entry("btp_CastAs", casts_.cast_as),
    });
}

PyHost_ph_Iter& PyHost_ph_Iter::get_instance() {
    static PyHost_ph_Iter instance;
    return instance;
}

// The names are plain strings, so the compiler cannot check them against the .NET class: renaming
// a method there means changing it here too. The slot's own type fixes the signature that
// move_next() calls with.
PyHost_ph_Iter::PyHost_ph_Iter() : HostClass(kClrClass) {
    bind({
        entry("MoveNext", move_next_),
        entry("btp_IsAssignable", casts_.is_assignable),
        entry("btp_TypeOf", casts_.type_of),
        entry("btp_CastTo", casts_.cast_to),
        entry("btp_CastAs", casts_.cast_as),
    });
}

PyHost_ph_Iterable& PyHost_ph_Iterable::get_instance() {
    static PyHost_ph_Iterable instance;
    return instance;
}

PyHost_ph_Iterable::PyHost_ph_Iterable() : HostClass(kClrClass) {
    bind({
        entry("GetEnumerator", get_enumerator_),
        entry("btp_IsAssignable", casts_.is_assignable),
        entry("btp_TypeOf", casts_.type_of),
        entry("btp_CastTo", casts_.cast_to),
        entry("btp_CastAs", casts_.cast_as),
    });
}

PyHost_ph_ICol& PyHost_ph_ICol::get_instance() {
    static PyHost_ph_ICol instance;
    return instance;
}

// SqLength here serves more than the collection wrapper: the list wrappers take their length from
// this host as well, since the IList host binds none. The element arguments are declared as
// VariantArg, not as the untyped pointers of ListEntries.
PyHost_ph_ICol::PyHost_ph_ICol() : HostClass(kClrClass) {
    bind({
        entry("SqLength", sq_length_),
        entry("SqContains", sq_contains_),
        entry("CountOf", count_of_),
        entry("btp_IsAssignable", casts_.is_assignable),
        entry("btp_TypeOf", casts_.type_of),
        entry("btp_CastTo", casts_.cast_to),
        entry("btp_CastAs", casts_.cast_as),
    });
}

PyHost_ph_IList& PyHost_ph_IList::get_instance() {
    static PyHost_ph_IList instance;
    return instance;
}

// SqLength and EnsureCapacity are not bound, so those two slots stay null. Code that runs over
// ListEntries must get the length of an IList elsewhere, as list_length does through the
// collection host.
PyHost_ph_IList::PyHost_ph_IList() : HostClass(kClrClass) {
    // This has to be a reference: binding into a copy would leave entries_, which entries() hands
    // out, all null.
    ListEntries& e = entries_;
    bind({
        entry("SqGetItem", e.sq_get_item),
        entry("SqGetItemNoCheck", e.sq_get_item_nocheck),
        entry("SqSetItem", e.sq_set_item),
        entry("SqSetItemNoCheck", e.sq_set_item_nocheck),
        entry("Add", e.add),
        entry("Insert", e.insert),
        entry("Remove", e.remove),
        entry("RemoveAt", e.remove_at),
        entry("Pop", e.pop),
        entry("Clear", e.clear),
        entry("SqInplaceConcat", e.sq_inplace_concat),
        entry("SqInplaceRepeat", e.sq_inplace_repeat),
        entry("MpSetItems", e.mp_set_items),
        entry("MpRemoveItems", e.mp_remove_items),
        entry("Reverse", e.reverse),
        entry("Sort", e.sort),
        entry("IndexBy", e.index_by),
        entry("SqContains", e.sq_contains),
        entry("CountOf", e.count_of),
        entry("btp_IsAssignable", casts_.is_assignable),
        entry("btp_TypeOf", casts_.type_of),
        entry("btp_CastTo", casts_.cast_to),
        entry("btp_CastAs", casts_.cast_as),
    });
}

PyHost_ph_Array& PyHost_ph_Array::get_instance() {
    static PyHost_ph_Array instance;
    return instance;
}

// The array and array-list classes spell the unchecked store "NoChek".
PyHost_ph_Array::PyHost_ph_Array() : HostClass(kClrClass) {
    // No entry that changes the size is bound, as a .NET array has a fixed length: add, insert,
    // remove, remove_at, pop, clear, the in-place concat and repeat, mp_remove_items and
    // ensure_capacity stay null. A caller must not reach for them on an array.
    ListEntries& e = entries_;
    bind({
        entry("SqLength", e.sq_length),
        entry("SqContains", e.sq_contains),
        entry("SqGetItem", e.sq_get_item),
        entry("SqGetItemNoCheck", e.sq_get_item_nocheck),
        entry("SqSetItem", e.sq_set_item),
        entry("SqSetItemNoChek", e.sq_set_item_nocheck),
        entry("MpSetItems", e.mp_set_items),
        entry("Reverse", e.reverse),
        entry("Sort", e.sort),
        entry("IndexBy", e.index_by),
        entry("CountOf", e.count_of),
        entry("btp_IsAssignable", casts_.is_assignable),
        entry("btp_TypeOf", casts_.type_of),
        entry("btp_CastTo", casts_.cast_to),
        entry("btp_ReInterpretObj", casts_.reinterpret_obj),
        entry("btp_CastAs", casts_.cast_as),
    });
}

PyHost_ph_ArrList& PyHost_ph_ArrList::get_instance() {
    static PyHost_ph_ArrList instance;
    return instance;
}

// Every slot of ListEntries is bound here. The differently spelled unchecked store lands in the
// same slot as the IList one, so callers of sq_set_item_nocheck need not know which class they
// talk to.
PyHost_ph_ArrList::PyHost_ph_ArrList() : HostClass(kClrClass) {
    ListEntries& e = entries_;
    bind({
        entry("SqLength", e.sq_length),
        entry("Add", e.add),
        entry("Remove", e.remove),
        entry("Clear", e.clear),
        entry("SqContains", e.sq_contains),
        entry("SqGetItem", e.sq_get_item),
        entry("SqGetItemNoCheck", e.sq_get_item_nocheck),
        entry("SqSetItem", e.sq_set_item),
        entry("SqSetItemNoChek", e.sq_set_item_nocheck),
        entry("Insert", e.insert),
        entry("RemoveAt", e.remove_at),
        entry("Pop", e.pop),
        entry("SqInplaceConcat", e.sq_inplace_concat),
        entry("SqInplaceRepeat", e.sq_inplace_repeat),
        entry("MpSetItems", e.mp_set_items),
        entry("MpRemoveItems", e.mp_remove_items),
        entry("Reverse", e.reverse),
        entry("Sort", e.sort),
        entry("IndexBy", e.index_by),
        entry("CountOf", e.count_of),
        entry("EnsureCapacity", e.ensure_capacity),
        entry("btp_IsAssignable", casts_.is_assignable),
        entry("btp_TypeOf", casts_.type_of),
        entry("btp_CastTo", casts_.cast_to),
        entry("btp_ReInterpretObj", casts_.reinterpret_obj),
        entry("btp_CastAs", casts_.cast_as),
    });
}

// The derived host supplies the .NET class name and this constructor binds the same five names
// against it. The slots live in this class, so a derived host has nothing to add in its own
// constructor body.
ClassCastHost::ClassCastHost(const char* clr_class) : HostClass(clr_class) {
    bind({
        entry("btp_IsAssignable", casts_.is_assignable),
        entry("btp_TypeOf", casts_.type_of),
        entry("btp_CastTo", casts_.cast_to),
        entry("btp_ReInterpretObj", casts_.reinterpret_obj),
        entry("btp_CastAs", casts_.cast_as),
    });
}

PyHost_ph_ColBase& PyHost_ph_ColBase::get_instance() {
    static PyHost_ph_ColBase instance;
    return instance;
}

PyHost_ph_RoColBase& PyHost_ph_RoColBase::get_instance() {
    static PyHost_ph_RoColBase instance;
    return instance;
}

PyHost_ph_Stream& PyHost_ph_Stream::get_instance() {
    static PyHost_ph_Stream instance;
    return instance;
}

// The three Can entries return an integer that the inline accessors turn into a bool by comparing
// with 0. SetLength takes a flag beside the size, which lets one entry serve truncate() both with
// and without a size.
PyHost_ph_Stream::PyHost_ph_Stream() : HostClass(kClrClass) {
    bind({
        entry("CanRead", can_read_),
        entry("CanSeek", can_seek_),
        entry("CanWrite", can_write_),
        entry("Length", length_),
        entry("Position", position_),
        entry("Close", close_),
        entry("Flush", flush_),
        entry("Read", read_),
        entry("Seek", seek_),
        entry("SetLength", set_length_),
        entry("Write", write_),
        entry("btp_IsAssignable", casts_.is_assignable),
        entry("btp_TypeOf", casts_.type_of),
        entry("btp_CastTo", casts_.cast_to),
        entry("btp_ReInterpretObj", casts_.reinterpret_obj),
        entry("btp_CastAs", casts_.cast_as),
    });
}
