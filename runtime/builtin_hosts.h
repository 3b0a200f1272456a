// The host classes of the built-in wrapper types: one singleton per .NET
// support class of the interop assembly, bound by name on first use.
//
// Entries the list, array and array-list classes share are kept in one
// record of one shape (ListEntries), so that the list protocol runs over
// any of them; an entry a class does not have stays null.
#pragma once

#include <Python.h>

#include <cstdint>

#include "host/host_class.h"
#include "runtime/records.h"

// The cast entries of an interface wrapper's class.
struct InterfaceCasts {
    int32_t (*is_assignable)(const VariantArg* value) = nullptr;
    int32_t (*type_of)(void** type_handle) = nullptr;
    int32_t (*cast_to)(const VariantArg* value, void** handle) = nullptr;
    int32_t (*cast_as)(const VariantArg* value, void** handle) = nullptr;
};

// The cast entries of a class wrapper's class (array, array list,
// collection bases, stream): these take object handles, and reinterpret.
struct ClassCasts {
    int32_t (*is_assignable)(void* handle) = nullptr;
    int32_t (*type_of)(void** type_handle) = nullptr;
    int32_t (*cast_to)(const VariantArg* value, void** handle) = nullptr;
    int32_t (*reinterpret_obj)(void* handle, void** result) = nullptr;
    int32_t (*cast_as)(void* handle, void** result) = nullptr;
};

// Element codes of the indexed entries.
enum : int32_t { kItemDone = 0, kPopEmpty = 1, kItemOutOfRange = 2 };

// An element argument is one pointer-sized value whose meaning the element
// form of the wrapper type decides (runtime/list_protocol.h): a VariantArg*
// for the untyped wrappers; a PyStringArg*, a borrowed handle or a
// VariantArg* for the typed ones. An element delivered (out slot or result)
// is a new Python reference or a handle the receiver owns, likewise.
struct ListEntries {
    int32_t (*sq_length)(void* handle) = nullptr;
    int32_t (*sq_contains)(void* handle, const void* value) = nullptr;
    int32_t (*count_of)(void* handle, const void* value) = nullptr;
    // 0 with the element in *item, 2 out of range, else failure.
    int32_t (*sq_get_item)(void* handle, int32_t index, void** item) = nullptr;
    void* (*sq_get_item_nocheck)(void* handle, int32_t index) = nullptr;
    int32_t (*sq_set_item)(void* handle, int32_t index, const void* value) = nullptr;
    void (*sq_set_item_nocheck)(void* handle, int32_t index, const void* value) = nullptr;
    void (*add)(void* handle, const void* value) = nullptr;
    void (*insert)(void* handle, int32_t index, const void* value) = nullptr;
    int32_t (*remove)(void* handle, const void* value) = nullptr;
    int32_t (*remove_at)(void* handle, int32_t index) = nullptr;
    int32_t (*pop)(void* handle, int32_t index_given, int32_t index, void** item) = nullptr;
    void (*clear)(void* handle) = nullptr;
    int32_t (*sq_inplace_concat)(void* handle, const VariantArg* other) = nullptr;
    void (*sq_inplace_repeat)(void* handle, int32_t count) = nullptr;
    int32_t (*mp_set_items)(void* handle, const VariantArg* source, int32_t start, int32_t count,
                            int32_t step) = nullptr;
    void (*mp_remove_items)(void* handle, int32_t start, int32_t count, int32_t step) = nullptr;
    void (*reverse)(void* handle) = nullptr;
    void (*sort)(void* handle, int32_t reverse) = nullptr;
    int32_t (*index_by)(void* handle, int32_t start_given, int32_t start, int32_t stop_given, int32_t stop,
                        const void* value) = nullptr;
    void (*ensure_capacity)(void* handle, int32_t count) = nullptr;
};

class PyHost_ph_Disposable : public HostClass {
public:
    static constexpr const char* kClrClass = "Vexlor.Tandro.Interop.SiApiDisposable";
    static PyHost_ph_Disposable& get_instance();
    const InterfaceCasts& casts() const { return casts_; }

private:
    PyHost_ph_Disposable();
    InterfaceCasts casts_;
};

class PyHost_ph_Iter : public HostClass {
public:
    static constexpr const char* kClrClass = "Vexlor.Tandro.Interop.SiApiEnumerator";
    static PyHost_ph_Iter& get_instance();
    // 0 with a new reference in *item, 1 at the end, else failure.
    int32_t move_next(void* handle, PyObject** item) const { return move_next_(handle, item); }
    const InterfaceCasts& casts() const { return casts_; }

private:
    PyHost_ph_Iter();
    int32_t (*move_next_)(void*, PyObject**) = nullptr;
    InterfaceCasts casts_;
};

class PyHost_ph_Iterable : public HostClass {
public:
    static constexpr const char* kClrClass = "Vexlor.Tandro.Interop.SiApiEnumerable";
    static PyHost_ph_Iterable& get_instance();
    // Negative on failure; otherwise the enumerator (kind 0) or the Python
    // iterator it stands for (kind 2).
    int32_t get_enumerator(void* handle, VariantArg* result) const { return get_enumerator_(handle, result); }
    const InterfaceCasts& casts() const { return casts_; }

private:
    PyHost_ph_Iterable();
    int32_t (*get_enumerator_)(void*, VariantArg*) = nullptr;
    InterfaceCasts casts_;
};

class PyHost_ph_ICol : public HostClass {
public:
    static constexpr const char* kClrClass = "Vexlor.Tandro.Interop.SiApiCntCollection";
    static PyHost_ph_ICol& get_instance();
    int32_t sq_length(void* handle) const { return sq_length_(handle); }
    int32_t sq_contains(void* handle, const VariantArg* value) const { return sq_contains_(handle, value); }
    int32_t count_of(void* handle, const VariantArg* value) const { return count_of_(handle, value); }
    const InterfaceCasts& casts() const { return casts_; }

private:
    PyHost_ph_ICol();
    int32_t (*sq_length_)(void*) = nullptr;
    int32_t (*sq_contains_)(void*, const VariantArg*) = nullptr;
    int32_t (*count_of_)(void*, const VariantArg*) = nullptr;
    InterfaceCasts casts_;
};

// IList has no count entry: its length is the collection host's.
class PyHost_ph_IList : public HostClass {
public:
    static constexpr const char* kClrClass = "Vexlor.Tandro.Interop.SiApiCntList";
    static PyHost_ph_IList& get_instance();
    const ListEntries& entries() const { return entries_; }
    const InterfaceCasts& casts() const { return casts_; }

private:
    PyHost_ph_IList();
    ListEntries entries_;
    InterfaceCasts casts_;
};

class PyHost_ph_Array : public HostClass {
public:
    static constexpr const char* kClrClass = "Vexlor.Tandro.Interop.SiApiArray";
    static PyHost_ph_Array& get_instance();
    const ListEntries& entries() const { return entries_; }
    const ClassCasts& casts() const { return casts_; }

private:
    PyHost_ph_Array();
    ListEntries entries_;
    ClassCasts casts_;
};

class PyHost_ph_ArrList : public HostClass {
public:
    static constexpr const char* kClrClass = "Vexlor.Tandro.Interop.SiApiArrayList";
    static PyHost_ph_ArrList& get_instance();
    const ListEntries& entries() const { return entries_; }
    const ClassCasts& casts() const { return casts_; }

private:
    PyHost_ph_ArrList();
    ListEntries entries_;
    ClassCasts casts_;
};

// A host that binds only the cast entries of a class wrapper's class.
class ClassCastHost : public HostClass {
public:
    const ClassCasts& casts() const { return casts_; }

protected:
    explicit ClassCastHost(const char* clr_class);

private:
    ClassCasts casts_;
};

// The collection bases bind only their casts: every list or collection
// operation goes through the list and collection hosts.
class PyHost_ph_ColBase : public ClassCastHost {
public:
    static constexpr const char* kClrClass = "Vexlor.Tandro.Interop.SiApiCollectionBase";
    static PyHost_ph_ColBase& get_instance();

private:
    PyHost_ph_ColBase() : ClassCastHost(kClrClass) {}
};

class PyHost_ph_RoColBase : public ClassCastHost {
public:
    static constexpr const char* kClrClass = "Vexlor.Tandro.Interop.SiApiReadOnlyCollectionBase";
    static PyHost_ph_RoColBase& get_instance();

private:
    PyHost_ph_RoColBase() : ClassCastHost(kClrClass) {}
};

class PyHost_ph_Stream : public HostClass {
public:
    static constexpr const char* kClrClass = "Vexlor.Tandro.Interop.SiApiStream";
    static PyHost_ph_Stream& get_instance();
    bool can_read(void* handle) const { return can_read_(handle) != 0; }
    bool can_seek(void* handle) const { return can_seek_(handle) != 0; }
    bool can_write(void* handle) const { return can_write_(handle) != 0; }
    int64_t length(void* handle) const { return length_(handle); }
    int64_t position(void* handle) const { return position_(handle); }
    void close(void* handle) const { close_(handle); }
    void flush(void* handle) const { flush_(handle); }
    int32_t read(void* handle, void* buffer, int32_t count) const { return read_(handle, buffer, count); }
    int64_t seek(void* handle, int64_t offset, int32_t whence) const { return seek_(handle, offset, whence); }
    int64_t set_length(void* handle, int32_t no_size, int64_t size) const { return set_length_(handle, no_size, size); }
    void write(void* handle, const void* buffer, int32_t count) const { write_(handle, buffer, count); }
    const ClassCasts& casts() const { return casts_; }

private:
    PyHost_ph_Stream();
    int32_t (*can_read_)(void*) = nullptr;
    int32_t (*can_seek_)(void*) = nullptr;
    int32_t (*can_write_)(void*) = nullptr;
    int64_t (*length_)(void*) = nullptr;
    int64_t (*position_)(void*) = nullptr;
    void (*close_)(void*) = nullptr;
    void (*flush_)(void*) = nullptr;
    int32_t (*read_)(void*, void*, int32_t) = nullptr;
    int64_t (*seek_)(void*, int64_t, int32_t) = nullptr;
    int64_t (*set_length_)(void*, int32_t, int64_t) = nullptr;
    void (*write_)(void*, const void*, int32_t) = nullptr;
    ClassCasts casts_;
};
