/*
 * Starts the .NET runtime in the process, or attaches to one already there, through a shim
 * library. The first call of instance() works out the folders, loads the shim, resolves its
 * functions and, if this host was the one to load it, creates the app domain. Host classes then
 * get their entries through try_create_delegate(). The start either leaves a usable host, or a
 * stored failure once the shim is loaded.
 */
#include "host/host_environment.h"

#include <cstdio>

#include "host/pal.h"
#include "host/trace.h"

const char* VexlorDomainName = "VexlorCLRHostDomain";

namespace {

constexpr char kShimFileName[] = "libvexlor.embed.drovan.so";
constexpr char kShimDebugFileName[] = "libvexlor.embed.drovan.debug.so";
constexpr char kRuntimeLibraryName[] = "libcoreclr.so";
constexpr char kRuntimeFolderVariable[] = "NETCORE_WRAPPER_NETCORE_DIR";
constexpr char kAssemblyFolderVariable[] = "NETCORE_WRAPPER_ASSEMBLY_DIR";

// The underscore is added even without a suffix: a null suffix gives
// "NETCORE_WRAPPER_NETCORE_DIR_", and "X" gives "NETCORE_WRAPPER_NETCORE_DIR_X".
std::string suffixed(const char* variable, const char* suffix) {
    return std::string(variable) + "_" + (suffix != nullptr ? suffix : "");
}

// The cast prints negative codes as their 32-bit pattern: -1 becomes "ffffffff". Eight digits and
// the terminator fit in the buffer.
std::string hex_code(int32_t code) {
    char text[16];
    std::snprintf(text, sizeof(text), "%x", static_cast<uint32_t>(code));
    return text;
}

}  // namespace

// Lists the domain name, the executable path and each property, so the message shows the full
// input of the failed call. Keys and values are paired by index, and none may be null.
CoreClrInitException::CoreClrInitException(int32_t code, const std::string& exe_path,
                                           const char* domain_name, int property_count,
                                           const char* const* keys, const char* const* values) {
    message_ = "coreclr_initialize failed (0x" + hex_code(code) + ")";
    message_ += " [<APP_DOMAIN_NAME>='" + std::string(domain_name) + "',<HOST_EXE_PATH>='" +
                exe_path + "'";
    for (int i = 0; i < property_count; ++i)
        message_ += ",<" + std::string(keys[i]) + ">='" + std::string(values[i]) + "'";
    message_ += "]";
}

// The arguments count only until a start gets the shim loaded; later calls return the same host,
// or throw the same failure, whatever they pass.
HostEnvironment& HostEnvironment::instance(const char* /*unused_text*/, bool debug,
                                           const char* host_suffix, const char* /*unused_name*/,
                                           const char* netcore_dir, const char* assembly_dir) {
    static HostEnvironment host;
    // Checked before the loaded test, because after a late failure the shim is loaded but the host
    // is not usable.
    if (host.start_failure_)
        std::rethrow_exception(host.start_failure_);
    if (host.library_ && host.library_->is_loaded())
        return host;

    trace::initialize();
    try {
        host.initialize(debug, host_suffix, netcore_dir, assembly_dir);
        // Whoever loaded the shim owns the runtime start. If the shim was already in the process,
        // the host only asks whether a domain exists.
        if (host.library_->is_first_load())
            host.create_default_app_domain();
        else
            host.domain_ready_ = host.drovane_is_domain_initialized_() != 0;
    } catch (...) {
        // Past the shim's load the start cannot be retried; keep its failure.
        if (host.library_ && host.library_->is_loaded())
            host.start_failure_ = std::current_exception();
        // If the shim itself did not load, nothing is stored and the next call of instance() tries
        // again.
        throw;
    }
    return host;
}

// For each folder an explicit argument wins over the environment variable, and the executable's
// folder is the last resort.
void HostEnvironment::initialize(bool debug, const char* host_suffix, const char* netcore_dir,
                                 const char* assembly_dir) {
    trace::info("Initializing .NET Core host...");
    exe_path_ = pal::get_entry_point_exe();
    // Has to be set before get_libdrovane_name(), which picks the file name by it.
    debug_ = debug;
    const std::string shim_name = get_libdrovane_name();
    const std::string exe_dir = pal::path_get_directory(exe_path_);

    std::string value;
    if (netcore_dir != nullptr) {
        netcore_dir_ = netcore_dir;
    } else if (pal::getenv(suffixed(kRuntimeFolderVariable, host_suffix).c_str(), value)) {
        // Always the release file name: debug builds sit beside it.
        std::string found;
        netcore_dir_ = pal::get_major_netcore_path(value, kShimFileName, found) ? found : exe_dir;
    } else {
        netcore_dir_ = exe_dir;
    }
    trace::info("NETCORE_DIR: '%s'", netcore_dir_.c_str());

    std::vector<std::string> folders;
    if (assembly_dir != nullptr)
        folders.emplace_back(assembly_dir);
    else if (pal::getenv(suffixed(kAssemblyFolderVariable, host_suffix).c_str(), value))
        pal::get_app_folders(value, debug_, folders);
    else
        folders.push_back(exe_dir);
    // The runtime folder is searched too: "/app" with runtime folder "/rt" gives the two folders
    // "/app" and "/rt", in that order.
    complete_app_folders(folders, netcore_dir_);
    app_paths_ = pal::join(folders, ':', false);
    trace::info("PRODUCT_ASSEMBLY_DIR: '%s'", app_paths_.c_str());

    const std::string shim_path = pal::build_path(netcore_dir_, shim_name);
    trace::verbose("Loading: '%s'", shim_path.c_str());
    // Turns the bare load error into one that names the folder searched and the variable's present
    // state, with the original error passed along.
    try {
        library_ = DynamicLibrary::load(shim_path, shim_name);
    } catch (const std::runtime_error& failure) {
        const std::string variable = suffixed(kRuntimeFolderVariable, host_suffix);
        std::string set_to;
        const std::string now = pal::getenv(variable.c_str(), set_to) ? "is '" + set_to + "'" : "is not set";
        throw ShimNotLoadedException(
            failure, "The .NET host looked for " + shim_name + " in '" + netcore_dir_ + "' (" + variable + " " +
                         now + "). Set " + variable +
                         " to the folder whose netcore<major>.<minor> subfolder holds it, and " +
                         suffixed(kAssemblyFolderVariable, host_suffix) +
                         " to the assemblies' folder (a build's runtime/ and assemblies/ folders; "
                         "scripts/devenv.sh sets both).");
    }
    trace::info("wrap dll loaded");
    library_->set_can_free(false);  // the shim stays for the life of the process

    resolve("drovane_initialize", drovane_initialize_);
    resolve("drovane_create_delegate", drovane_create_delegate_);
    resolve("drovane_shutdown", drovane_shutdown_);
    resolve("drovane_is_domain_initialized", drovane_is_domain_initialized_);

    // Only the first loader hands the runtime's path to the shim; when attaching, this step is
    // skipped.
    if (library_->is_first_load()) {
        load_fn drovane_load = nullptr;
        resolve("drovane_load", drovane_load);
        const std::string runtime_path = pal::build_path(netcore_dir_, kRuntimeLibraryName);
        trace::verbose("Loading2: '%s'", runtime_path.c_str());
        // Zero means failure here, while for drovane_initialize_ zero means success.
        if (drovane_load(runtime_path.c_str()) == 0)
            throw std::runtime_error("init coreclr wap");
    }
    trace::info(".NET Core host ready.");
}

// Stops the start at the first missing function, so no entry is left null in a host that
// instance() returns.
template <typename Fn>
void HostEnvironment::resolve(const char* name, Fn& entry) {
    void* symbol = library_->get_symbol(name);
    if (symbol == nullptr)
        throw std::runtime_error(std::string("No such symbol: ") + name);
    entry = reinterpret_cast<Fn>(symbol);
}

void HostEnvironment::create_default_app_domain() {
    if (domain_ready_)
        return;
    trace::info("Creating default AppDomain...");
    trace::verbose("APP_PATH: '%s'", app_paths_.c_str());
    trace::verbose("APP_NI_PATHS: '%s'", app_paths_.c_str());
    trace::verbose("NATIVE_DLL_SEARCH_DIRECTORIES: '%s'", app_paths_.c_str());

    const char* keys[] = {
        "TRUSTED_PLATFORM_ASSEMBLIES",    // empty: the shim lists the runtime folder's assemblies
        "APP_PATHS",                      // where our assemblies are probed
        "APP_NI_PATHS",                   // the same folders, for native images
        "NATIVE_DLL_SEARCH_DIRECTORIES",  // native libraries of the assemblies
        "AppDomainCompatSwitch",          // no target framework is named by this host
    };
    const char* values[] = {
        "",
        app_paths_.c_str(),
        app_paths_.c_str(),
        app_paths_.c_str(),
        "UseLatestBehaviorWhenTFMNotSpecified",
    };
    // Counted from keys alone, here 5. A new property needs its value at the same position in
    // values.
    constexpr int kPropertyCount = sizeof(keys) / sizeof(keys[0]);

    trace::verbose("HOST_EXE_PATH: '%s'", exe_path_.c_str());
    int32_t rc = drovane_initialize_(exe_path_.c_str(), VexlorDomainName, kPropertyCount, keys, values);
    if (rc != 0)
        throw CoreClrInitException(rc, exe_path_, VexlorDomainName, kPropertyCount, keys, values);
    domain_ready_ = true;
    trace::info("Default AppDomain ready.");
}

// Throws nothing: before the shim's functions are resolved, or after a failed start, the caller
// gets kNotStarted and the slot is not touched.
int32_t HostEnvironment::try_create_delegate(const char* assembly, const char* type,
                                             const char* method, void** slot) const noexcept {
    if (drovane_create_delegate_ == nullptr || start_failure_)
        return kNotStarted;
    return drovane_create_delegate_(assembly, type, method, slot);
}

std::string HostEnvironment::get_libdrovane_name() const {
    return debug_ ? kShimDebugFileName : kShimFileName;
}

// Compares the text exactly, so "/rt" and "/rt/" count as two folders. An existing entry keeps its
// place in the search order.
void HostEnvironment::complete_app_folders(std::vector<std::string>& folders, const std::string& folder) {
    for (const std::string& existing : folders)
        if (existing == folder)
            return;
    folders.push_back(folder);
}

// Returns 0 when the shutdown was called, whatever code it gave, since that code is only logged. A
// second call finds domain_ready_ false and returns -1.
int32_t HostEnvironment::try_shutdown_default_app_domain() {
    if (drovane_shutdown_ == nullptr || !domain_ready_)
        return -1;
    // Only the host that loaded the shim may stop the runtime.
    if (library_ && library_->is_loaded() && library_->is_first_load()) {
        trace::info("Shutdowning .NET Core host...");
        int32_t rc = drovane_shutdown_();
        trace::info(".NET Core host is down: %d", rc);
        domain_ready_ = false;
        return 0;
    }
    // Attached to a runtime that another component started: leave it running.
    domain_ready_ = false;
    return -1;
}

// The host is a function-local static, so this runs at process exit. library_ is still alive in
// the destructor's body, which the shutdown needs.
HostEnvironment::~HostEnvironment() { try_shutdown_default_app_domain(); }
