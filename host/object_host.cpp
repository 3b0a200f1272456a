#include "host/object_host.h"

ObjectHost& ObjectHost::get_instance() {
    static ObjectHost instance;
    return instance;
}

ObjectHost::ObjectHost() : HostClass(kClrClass) {
    bind({
        entry("ToStringOfObj", to_string_of_obj_),
        entry("ToStringOfStc", to_string_of_stc_),
        entry("GetHashOfObj", get_hash_code_of_obj_),
        entry("GetHashOfStc", get_hash_code_of_stc_),
        entry("IsEqualsOfObj", equals_of_obj_),
        entry("IsEqualsOfStc", equals_of_stc_),
        entry("IsTypeOf", is_type_of_),
        entry("GetTypeName", get_type_name_),
        entry("GetObjType", get_obj_type_),
        entry("GetStcType", get_stc_type_),
        entry("Dispose", dispose_),
    });
}
