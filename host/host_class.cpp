/*
 * Binds a host's function pointers through the shared HostEnvironment, which the first bind may
 * have to start. Failures, of the start or of a single entry, end up as a flag and a message on
 * the host instead of an exception.
 */
#include "host/host_class.h"

#include <exception>

#include "host/exchange_host.h"
#include "host/host_environment.h"

// The code is written in decimal: -1 gives "(error=-1)".
std::string missing_method_error_message(const char* assembly, const char* type,
                                         const char* method, int32_t code) {
    return std::string("While initializing the host for the '") + type + " (Assembly=" + assembly +
           ")' type, an error occurred - Method '" + method + "' not found (error=" +
           std::to_string(code) + ")";
}

// Copies the name pointer at construction, so a later change in ExchangeHost does not reach this
// host.
HostClass::HostClass(const char* clr_class)
    : clr_class_(clr_class), assembly_name_(ExchangeHost::get_instance().get_assembly_name()) {}

bool HostClass::set_method_ptr(const HostEnvironment& host, const char* entry_name, void** slot) {
    int32_t rc = host.try_create_delegate(assembly_name_, clr_class_, entry_name, slot);
    if (rc == 0)
        return true;
    error_msg_ = missing_method_error_message(assembly_name_, clr_class_, entry_name, rc);
    not_valid_ = true;
    return false;
}

bool HostClass::bind(std::initializer_list<EntrySlot> entries) {
    not_valid_ = false;
    error_msg_.clear();
    // Clears every slot before the start is tried, so a repeated bind leaves no pointer from an
    // earlier run behind.
    for (const EntrySlot& e : entries)
        *e.slot = nullptr;
    const HostEnvironment* host = nullptr;
    try {
        host = &HostEnvironment::instance();
    } catch (const std::exception& failure) {
        // Reached only when the host start failed; the entries stay unbound.
        error_msg_ = failure.what();
        not_valid_ = true;
        return false;
    }
    // If the third of 15 entries fails, the first two stay bound and the last twelve stay null.
    for (const EntrySlot& e : entries)
        if (!set_method_ptr(*host, e.name, e.slot))
            return false;
    return true;
}
