/*
 * Creates the one ExchangeHost and binds its function pointers to the .NET entries by name. The
 * assembly name given here is also the one other hosts pick up when they are constructed, so
 * initialize() has to run before them.
 */
#include "host/exchange_host.h"

ExchangeHost& ExchangeHost::get_instance() {
    static ExchangeHost instance;
    return instance;
}

bool ExchangeHost::initialize(const char* assembly_name) {
    // Must precede bind(), which looks every entry up in this assembly. Only the pointer is kept,
    // so the text has to outlive the hosts that use it.
    set_assembly_name(assembly_name);
    // Binding order: the unraisable-str builder is bound before the str builder.
    return bind({
        entry("GetTypeName", get_type_name_),
        entry("SetExceptionCallback", set_exception_callback_),
        entry("SetCatchAndClearErrorCallback", set_catch_and_clear_error_callback_),
        entry("SetU16StrBuilderCallback", set_u16_bytes_builder_callback_),
        entry("SetPyUnraisableStrBuilderCallback", set_py_unraisable_str_builder_),
        entry("SetPyStrBuilderCallback", set_py_str_builder_callback_),
        entry("SetPyBytesBuilderCallback", set_py_bytes_builder_callback_),
        entry("SetPyObjApiCallbacks", set_py_obj_api_callbacks_),
        entry("SetPyStaticCallbacks", set_py_static_callbacks_),
        entry("SetPyGenericCallbacks", set_py_generic_callbacks_),
        entry("SetPyToCsReglTpFx", set_regltp_pytocsfx_),
        entry("FreeInstance", free_instance_),
        entry("FreeInstance", free_struct_),
        entry("InitServices", init_services_),
        entry("BoxStcTarget", box_stc_target_),
    });
}
