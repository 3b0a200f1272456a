// libvexlor.embed.drovan.so: a thin native layer over the .NET runtime's
// hosting API. The product loads it (or finds it already loaded), has it load
// libcoreclr.so, start the runtime, and hand out function pointers for named
// static .NET methods.
#include <dlfcn.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#define DROVANE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// The runtime's hosting entry points, declared from its documentation.
using coreclr_initialize_fn = int (*)(const char* exe_path, const char* app_domain_name,
                                      int property_count, const char** property_keys,
                                      const char** property_values, void** host_handle,
                                      unsigned int* domain_id);
using coreclr_create_delegate_fn = int (*)(void* host_handle, unsigned int domain_id,
                                           const char* assembly_name, const char* type_name,
                                           const char* method_name, void** delegate);
using coreclr_shutdown_2_fn = int (*)(void* host_handle, unsigned int domain_id,
                                      int* latched_exit_code);

// HRESULT-style codes for calls made in the wrong state (E_FAIL, E_ILLEGAL_METHOD_CALL).
constexpr int32_t kFailure = static_cast<int32_t>(0x80004005u);
constexpr int32_t kNotStarted = static_cast<int32_t>(0x8000000Eu);

struct Runtime {
    void* library = nullptr;
    coreclr_initialize_fn initialize = nullptr;
    coreclr_create_delegate_fn create_delegate = nullptr;
    coreclr_shutdown_2_fn shutdown = nullptr;
    void* host = nullptr;
    unsigned int domain_id = 0;
    bool started = false;
    pid_t started_in = 0;  // the process the runtime started in
};

// Runtime settings for a process that starts the runtime to make some
// barcodes and may soon end, unless the environment sets them itself: no
// culture data (the barcode library formats and compares invariantly, and
// loading ICU costs every new process about 15 ms), and no profile
// instrumentation of tier-0 code (which pays off only in processes that run
// long enough to use the profile). Compiled code lives in private memory, not
// in the double mapping of one shared memory file: a Python process forks
// (multiprocessing does by default), and a child compiling into the shared
// file overwrites the parent's code under it. Arrays up to 4 MiB (the grey
// levels of a picture being read, its copies for the decoders) are allocated
// young: on the large object heap each picture read soon forced a full
// collection, which cost a read of a small picture more than its decoding.
// No tiered compilation: its background worker holds the call-counting
// lock of the runtime while it completes call counting and installs tier-1
// code, and a child forked meanwhile waits for ever on that lock at its own
// first method that reaches its call count. Code is then the assemblies'
// ahead-of-time code, or compiled once, fully optimized. No background
// collections either: a child forked during one would wait for ever for
// the collector's thread it does not have. No debugger and no diagnostic
// server: each is a thread of its own, and the server a socket in the
// temporary folder, started in every process for tools that attach to it
// (a tenth of a new process's first barcode); whoever wants them sets
// DOTNET_EnableDiagnostics_Debugger or DOTNET_EnableDiagnostics_IPC to 1.
// They go through the runtime's
// environment knobs, set only while it starts (it keeps its own copy of the
// environment), so that the AppDomain holds exactly the properties the host
// passes.
constexpr const char* kRuntimeSettings[][2] = {
    {"DOTNET_SYSTEM_GLOBALIZATION_INVARIANT", "1"},
    {"DOTNET_TieredPGO", "0"},
    {"DOTNET_EnableWriteXorExecute", "0"},
    {"DOTNET_GCLOHThreshold", "0x400000"},
    {"DOTNET_TieredCompilation", "0"},
    {"DOTNET_gcConcurrent", "0"},
    {"DOTNET_EnableDiagnostics_Debugger", "0"},
    {"DOTNET_EnableDiagnostics_IPC", "0"},
};

// Read when the runtime's library loads, before it starts: no tracepoint
// provider, whose library (and the tracing library it looks for) each new
// process otherwise maps and binds for events nobody records.
constexpr const char* kLoadSettings[][2] = {
    {"DOTNET_LTTng", "0"},
};

// Settings lent to the runtime through the environment for one step, each
// only where the environment does not set it itself; taken back afterwards.
class LentSettings {
public:
    template <size_t N>
    explicit LentSettings(const char* const (&settings)[N][2]) {
        for (const auto& setting : settings) {
            if (std::getenv(setting[0]) == nullptr && setenv(setting[0], setting[1], 0) == 0)
                lent_.push_back(setting[0]);
        }
    }
    ~LentSettings() {
        for (const char* name : lent_)
            unsetenv(name);
    }
    LentSettings(const LentSettings&) = delete;
    LentSettings& operator=(const LentSettings&) = delete;

private:
    std::vector<const char*> lent_;
};

// The signals whose handlers the runtime installs to end the process: each
// restores the disposition it replaced and sends the signal again, to the
// process id the runtime noted when it started. In a forked child that is the
// parent, which the child's signal would end. So a child gets back the
// dispositions the process had before the runtime started, for each signal
// whose handler is still the runtime's. The forking thread holds these
// signals blocked from just before the fork until its handlers are done: one
// sent to a child the scheduler has not run yet waits for the child's own
// disposition (the runtime's handler would resend it to the parent, and the
// child would live on).
constexpr int kEndingSignals[] = {SIGINT, SIGQUIT, SIGTERM};
constexpr size_t kEndingCount = sizeof(kEndingSignals) / sizeof(kEndingSignals[0]);

struct SignalDispositions {
    struct sigaction before[kEndingCount];  // the process's own, before the runtime started
    void* runtime[kEndingCount];            // the runtime's handler, or null where it installed none
};

SignalDispositions g_dispositions;

// The forking thread's mask before the fork; glibc runs one fork's handlers at a time.
sigset_t g_mask_before_fork;

void* handler_of(const struct sigaction& action) {
    return (action.sa_flags & SA_SIGINFO) != 0 ? reinterpret_cast<void*>(action.sa_sigaction)
                                               : reinterpret_cast<void*>(action.sa_handler);
}

// Before the fork, after the prepare handlers registered later (the library's own fork gate among them).
void hold_ending_signals() {
    sigset_t ending;
    sigemptyset(&ending);
    for (int signal_number : kEndingSignals)
        sigaddset(&ending, signal_number);
    pthread_sigmask(SIG_BLOCK, &ending, &g_mask_before_fork);
}

void release_ending_signals() {
    pthread_sigmask(SIG_SETMASK, &g_mask_before_fork, nullptr);
}

// A fork's child: sigaction and the mask alone, which are safe there whatever the parent's threads held.
// A signal held since the fork arrives once the child's own disposition is back.
void give_child_its_signals() {
    for (size_t i = 0; i < kEndingCount; ++i) {
        if (g_dispositions.runtime[i] == nullptr)
            continue;
        struct sigaction now {};
        if (sigaction(kEndingSignals[i], nullptr, &now) == 0 && handler_of(now) == g_dispositions.runtime[i])
            sigaction(kEndingSignals[i], &g_dispositions.before[i], nullptr);
    }
    release_ending_signals();
}

void note_dispositions_before_start() {
    for (size_t i = 0; i < kEndingCount; ++i)
        sigaction(kEndingSignals[i], nullptr, &g_dispositions.before[i]);
}

void note_runtime_handlers() {
    for (size_t i = 0; i < kEndingCount; ++i) {
        struct sigaction now {};
        void* handler = sigaction(kEndingSignals[i], nullptr, &now) == 0 ? handler_of(now) : nullptr;
        bool replaced = handler != handler_of(g_dispositions.before[i]) && now.sa_handler != SIG_DFL &&
                        now.sa_handler != SIG_IGN;
        g_dispositions.runtime[i] = replaced ? handler : nullptr;
    }
    pthread_atfork(hold_ending_signals, release_ending_signals, give_child_its_signals);
}

Runtime& runtime() {
    static Runtime instance;
    return instance;
}

#ifdef DROVANE_FAULT_INJECTION
// Test builds only: codes the real runtime will not produce on demand.
const char* fault(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : nullptr;
}
#endif

}  // namespace

DROVANE_EXPORT int32_t drovane_load(const char* coreclr_path) {
#ifdef DROVANE_FAULT_INJECTION
    if (fault("DROVANE_FAULT_LOAD"))
        return 0;
#endif
    Runtime& rt = runtime();
    if (rt.library != nullptr)
        return 1;
    if (coreclr_path == nullptr)
        return 0;
    void* library = nullptr;
    {
        LentSettings lent(kLoadSettings);
        library = dlopen(coreclr_path, RTLD_NOW | RTLD_LOCAL);
    }
    if (library == nullptr)
        return 0;
    auto initialize = reinterpret_cast<coreclr_initialize_fn>(dlsym(library, "coreclr_initialize"));
    auto create = reinterpret_cast<coreclr_create_delegate_fn>(dlsym(library, "coreclr_create_delegate"));
    auto shutdown = reinterpret_cast<coreclr_shutdown_2_fn>(dlsym(library, "coreclr_shutdown_2"));
    if (initialize == nullptr || create == nullptr || shutdown == nullptr) {
        dlclose(library);
        return 0;
    }
    rt.library = library;
    rt.initialize = initialize;
    rt.create_delegate = create;
    rt.shutdown = shutdown;
    return 1;
}

DROVANE_EXPORT int32_t drovane_initialize(const char* exe_path, const char* app_domain_name,
                                          int32_t property_count, const char** keys,
                                          const char** values) {
#ifdef DROVANE_FAULT_INJECTION
    if (const char* code = fault("DROVANE_FAULT_INITIALIZE"))
        return static_cast<int32_t>(std::strtoll(code, nullptr, 0));
#endif
    Runtime& rt = runtime();
    if (rt.initialize == nullptr)
        return kNotStarted;
    if (rt.started)
        return kFailure;
    if (property_count < 0 || (property_count > 0 && (keys == nullptr || values == nullptr)))
        return kFailure;

    int rc = 0;
    {
        LentSettings lent(kRuntimeSettings);
        // An empty trusted list is fine: the runtime probes APP_PATHS, which
        // holds the runtime folder itself.
        note_dispositions_before_start();
        rc = rt.initialize(exe_path, app_domain_name, property_count, keys, values, &rt.host, &rt.domain_id);
    }
    if (rc >= 0) {
        rt.started = true;
        rt.started_in = getpid();
        note_runtime_handlers();
    }
    return rc >= 0 ? 0 : rc;
}

DROVANE_EXPORT int32_t drovane_create_delegate(const char* assembly_name, const char* type_name,
                                               const char* method_name, void** slot) {
    Runtime& rt = runtime();
    if (!rt.started || slot == nullptr || assembly_name == nullptr || type_name == nullptr ||
        method_name == nullptr)
        return kNotStarted;
#ifdef DROVANE_FAULT_INJECTION
    // "Namespace.Class::Method=code" refuses that one entry.
    if (const char* spec = fault("DROVANE_FAULT_DELEGATE")) {
        std::string wanted = std::string(type_name) + "::" + method_name + "=";
        if (std::strncmp(spec, wanted.c_str(), wanted.size()) == 0)
            return static_cast<int32_t>(std::strtoll(spec + wanted.size(), nullptr, 0));
    }
#endif
    return rt.create_delegate(rt.host, rt.domain_id, assembly_name, type_name, method_name, slot);
}

DROVANE_EXPORT int32_t drovane_shutdown() {
    Runtime& rt = runtime();
    if (!rt.started)
        return kNotStarted;
    // A forked child has only the thread that forked, and the runtime's shutdown waits for its
    // finalizer thread, which stayed in the parent: the child's runtime is left to the process's end.
    if (getpid() != rt.started_in) {
        rt.started = false;
        return 0;
    }
    int exit_code = 0;
    int rc = rt.shutdown(rt.host, rt.domain_id, &exit_code);
    rt.started = false;
    return rc;
}

#ifndef DROVANE_OMIT_DOMAIN_QUERY
DROVANE_EXPORT int32_t drovane_is_domain_initialized() {
    return runtime().started ? 1 : 0;
}
#endif
