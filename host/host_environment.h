// The one process-wide host of the .NET runtime.
#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/dynamic_library.h"

extern const char* VexlorDomainName;

// drovane_initialize failed: the message names the code and every property.
class CoreClrInitException : public std::exception {
public:
    CoreClrInitException(int32_t code, const std::string& exe_path, const char* domain_name,
                         int property_count, const char* const* keys, const char* const* values);
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

// The shim could not be loaded: the load's own message, and for the user the
// folder that was searched and the variable that sets it.
class ShimNotLoadedException : public std::runtime_error {
public:
    ShimNotLoadedException(const std::runtime_error& failure, std::string hint)
        : std::runtime_error(failure), hint_(std::move(hint)) {}
    const std::string& hint() const noexcept { return hint_; }

private:
    std::string hint_;
};

class HostEnvironment {
public:
    // Code returned by try_create_delegate while the host is not started.
    static constexpr int32_t kNotStarted = static_cast<int32_t>(0x8000000Eu);

    // Starts the host on the first call that succeeds; later calls return the
    // same instance and ignore their arguments. A start that fails after the
    // shim was held is recorded and reported again by every later call, so no
    // caller ever reaches a half-started host. Throws the start's failure.
    static HostEnvironment& instance(const char* unused_text = nullptr, bool debug = false,
                                     const char* host_suffix = nullptr,
                                     const char* unused_name = nullptr,
                                     const char* netcore_dir = nullptr,
                                     const char* assembly_dir = nullptr);

    // 0 and the slot filled, or the shim's code; never throws.
    int32_t try_create_delegate(const char* assembly, const char* type, const char* method,
                                void** slot) const noexcept;

    std::string get_libdrovane_name() const;
    static void complete_app_folders(std::vector<std::string>& folders, const std::string& folder);

    const std::string& exe_path() const { return exe_path_; }
    const std::string& netcore_dir() const { return netcore_dir_; }
    const std::string& app_paths() const { return app_paths_; }
    bool domain_ready() const { return domain_ready_; }
    bool loaded_by_this_host() const { return library_ && library_->is_first_load(); }

    HostEnvironment(const HostEnvironment&) = delete;
    HostEnvironment& operator=(const HostEnvironment&) = delete;

private:
    HostEnvironment() = default;
    ~HostEnvironment();

    void initialize(bool debug, const char* host_suffix, const char* netcore_dir,
                    const char* assembly_dir);
    void create_default_app_domain();
    int32_t try_shutdown_default_app_domain();
    template <typename Fn>
    void resolve(const char* name, Fn& entry);

    using initialize_fn = int32_t (*)(const char*, const char*, int32_t, const char**, const char**);
    using create_delegate_fn = int32_t (*)(const char*, const char*, const char*, void**);
    using shutdown_fn = int32_t (*)();
    using is_domain_initialized_fn = int32_t (*)();
    using load_fn = int32_t (*)(const char*);

    std::string exe_path_;
    std::string netcore_dir_;
    std::string app_paths_;
    std::unique_ptr<DynamicLibrary> library_;
    initialize_fn drovane_initialize_ = nullptr;
    create_delegate_fn drovane_create_delegate_ = nullptr;
    shutdown_fn drovane_shutdown_ = nullptr;
    is_domain_initialized_fn drovane_is_domain_initialized_ = nullptr;
    bool domain_ready_ = false;
    bool debug_ = false;
    std::exception_ptr start_failure_;
};
