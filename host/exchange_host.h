// The interop assembly's exchange service: installs this module's callbacks
// in .NET, releases handles and starts the .NET-side services.
#pragma once

#include <cstdint>

#include "host/host_class.h"

// Each public call forwards straight through a function pointer that initialize() fills. There is
// no null check on the way, so call them only after initialize() has returned true.
class ExchangeHost : public HostClass {
public:
    // Passed with the assembly name in each entry lookup and quoted in the binding error.
    static constexpr const char* kClrClass = "Vexlor.Tandro.Interop.ExchangeHost";

    // Created on the first call; the HostClass constructor of the other hosts calls it to get the
    // assembly name.
    static ExchangeHost& get_instance();

    // Binds the 15 entries from the first, on every call; false at the first
    // entry that cannot be bound, with error_msg() telling which.
    bool initialize(const char* assembly_name);
    // Gives an empty string until initialize() has set the name; a host constructed before that
    // keeps the empty one.
    const char* get_assembly_name() const { return assembly_name(); }

    void* get_type_name(void* value) const { return get_type_name_(value); }
    void set_exception_callback(void* fn) const { set_exception_callback_(fn); }
    void set_catch_and_clear_error_callback(void* fn) const { set_catch_and_clear_error_callback_(fn); }
    void set_u16_bytes_builder_callback(void* fn) const { set_u16_bytes_builder_callback_(fn); }
    void set_py_str_builder_callback(void* fn) const { set_py_str_builder_callback_(fn); }
    void set_py_unraisable_str_builder(void* fn) const { set_py_unraisable_str_builder_(fn); }
    void set_py_bytes_builder_callback(void* fn) const { set_py_bytes_builder_callback_(fn); }
    void set_py_obj_api_callbacks(void* table) const { set_py_obj_api_callbacks_(table); }
    void set_py_static_callbacks(void* table) const { set_py_static_callbacks_(table); }
    void set_py_generic_callbacks(void* table) const { set_py_generic_callbacks_(table); }
    void set_regltp_pytocsfx(void* table) const { set_regltp_pytocsfx_(table); }
    void free_instance(void* handle) const { free_instance_(handle); }
    // Bound to the same .NET entry name as free_instance, through a field of its own.
    void free_struct(void* handle) const { free_struct_(handle); }
    int32_t init_services() const { return init_services_(); }
    void* box_stc_target(void* value) const { return box_stc_target_(value); }

private:
    // The tag picks the base constructor that does not ask ExchangeHost for the name. The other
    // one would call get_instance() while its static object is still being constructed.
    ExchangeHost() : HostClass(kClrClass, AssemblyNamedLater{}) {}

    using setter_fn = void (*)(void*);
    using pointer_fn = void* (*)(void*);

    // bind() writes these fields through void** slots and sets them all to null first. After a
    // failed bind the entries past the failing one are still null.
    pointer_fn get_type_name_ = nullptr;
    setter_fn set_exception_callback_ = nullptr;
    setter_fn set_catch_and_clear_error_callback_ = nullptr;
    setter_fn set_u16_bytes_builder_callback_ = nullptr;
    setter_fn set_py_str_builder_callback_ = nullptr;
    setter_fn set_py_unraisable_str_builder_ = nullptr;
    setter_fn set_py_bytes_builder_callback_ = nullptr;
    setter_fn set_py_obj_api_callbacks_ = nullptr;
    setter_fn set_py_static_callbacks_ = nullptr;
    setter_fn set_py_generic_callbacks_ = nullptr;
    setter_fn set_regltp_pytocsfx_ = nullptr;
    setter_fn free_instance_ = nullptr;
    setter_fn free_struct_ = nullptr;
    int32_t (*init_services_)() = nullptr;
    pointer_fn box_stc_target_ = nullptr;
};
