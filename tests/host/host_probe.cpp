// Starts the .NET host as the module does and reports the outcome on stdout:
//   host_probe [--attach <shim path>] [--twice]
// --attach: load and start the shim first, as another component of the
//           process would, so the host must attach to it.
// --twice:  start a second time after a failure, to show it is reported again.
#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "host/exchange_host.h"
#include "host/host_environment.h"
#include "host/object_host.h"

namespace {

constexpr char kAssembly[] = "WrpInterop.Vexlor.BarCode";

bool start_shim_as_another_component(const char* shim_path) {
    void* shim = dlopen(shim_path, RTLD_NOW | RTLD_GLOBAL);
    if (shim == nullptr)
        return false;
    auto load = reinterpret_cast<int32_t (*)(const char*)>(dlsym(shim, "drovane_load"));
    auto initialize = reinterpret_cast<int32_t (*)(const char*, const char*, int32_t, const char**,
                                                   const char**)>(dlsym(shim, "drovane_initialize"));
    std::string folder(shim_path);
    folder.erase(folder.rfind('/'));
    std::string runtime = folder + "/libcoreclr.so";
    const char* keys[] = {"TRUSTED_PLATFORM_ASSEMBLIES", "APP_PATHS"};
    const char* assemblies = std::getenv("PROBE_ATTACH_APP_PATHS");
    const char* values[] = {"", assemblies != nullptr ? assemblies : folder.c_str()};
    return load(runtime.c_str()) != 0 && initialize("/proc/self/exe", "OtherComponent", 2, keys, values) == 0;
}

int start(bool report_bindings) {
    try {
        HostEnvironment& host = HostEnvironment::instance("", false, "vexlor", "barcode", nullptr, nullptr);
        std::printf("netcore_dir=%s\n", host.netcore_dir().c_str());
        std::printf("app_paths=%s\n", host.app_paths().c_str());
        std::printf("loaded_by_this_host=%d\n", host.loaded_by_this_host() ? 1 : 0);
        std::printf("domain_ready=%d\n", host.domain_ready() ? 1 : 0);
    } catch (const std::exception& failure) {
        std::printf("start_error=%s\n", failure.what());
        return 1;
    }
    if (!report_bindings)
        return 0;
    ExchangeHost& exchange = ExchangeHost::get_instance();
    bool exchange_ok = exchange.initialize(kAssembly);
    std::printf("exchange_host=%s\n", exchange_ok ? "bound" : exchange.error_msg().c_str());
    if (!exchange_ok)
        return 2;
    ObjectHost& objects = ObjectHost::get_instance();
    std::printf("object_host=%s\n", objects.is_not_valid() ? objects.error_msg().c_str() : "bound");
    return objects.is_not_valid() ? 2 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    bool twice = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--attach") == 0 && i + 1 < argc) {
            if (!start_shim_as_another_component(argv[++i])) {
                std::printf("attach_setup_failed\n");
                return 4;
            }
        } else if (std::strcmp(argv[i], "--twice") == 0) {
            twice = true;
        }
    }
    int rc = start(!twice);
    if (twice) {
        rc = start(false);
        // Host classes bound after a failed start stay unbound and say why.
        ExchangeHost& exchange = ExchangeHost::get_instance();
        bool bound = exchange.initialize(kAssembly);
        std::printf("exchange_after_failure=%s\n", bound ? "bound" : exchange.error_msg().c_str());
    }
    std::fflush(stdout);
    return rc;
}
