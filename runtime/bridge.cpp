// Placeholder until the host start is wired in: the module imports without .NET.
#include "runtime/bridge.h"

int initialize_clr_host(const char*, const char*, bool, const char*, const char*) noexcept {
    return 0;
}
