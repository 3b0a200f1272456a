// The binding protocol that every host class follows: one process-wide
// singleton per .NET class, binding its entries by name in a fixed order the
// first time it is needed. The first entry that cannot be bound makes the
// host invalid for the life of the process and keeps the binding message.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

class HostEnvironment;

// "While initializing the host for the '<type> (Assembly=<assembly>)' type, an
// error occurred - Method '<method>' not found (error=<code>)"
std::string missing_method_error_message(const char* assembly, const char* type,
                                         const char* method, int32_t code);

struct EntrySlot {
    const char* name;
    void** slot;
};

// Names one entry field of a host for binding.
template <typename Fn>
EntrySlot entry(const char* name, Fn& field) {
    return EntrySlot{name, reinterpret_cast<void**>(&field)};
}

class HostClass {
public:
    bool is_not_valid() const { return not_valid_; }
    const std::string& error_msg() const { return error_msg_; }
    const char* clr_class() const { return clr_class_; }
    const char* assembly_name() const { return assembly_name_; }

    // Binds one entry; on failure records the message and returns false.
    bool set_method_ptr(const HostEnvironment& host, const char* entry_name, void** slot);

protected:
    // Every host binds in the assembly named by ExchangeHost.
    explicit HostClass(const char* clr_class);
    // ExchangeHost names the assembly itself, when it is initialized.
    struct AssemblyNamedLater {};
    HostClass(const char* clr_class, AssemblyNamedLater) : clr_class_(clr_class), assembly_name_("") {}
    void set_assembly_name(const char* assembly_name) { assembly_name_ = assembly_name; }
    ~HostClass() = default;
    HostClass(const HostClass&) = delete;
    HostClass& operator=(const HostClass&) = delete;

    // Resets the outcome, then binds the entries in order up to the first failure.
    bool bind(std::initializer_list<EntrySlot> entries);

private:
    const char* clr_class_;
    const char* assembly_name_;
    bool not_valid_ = false;
    std::string error_msg_;
};
