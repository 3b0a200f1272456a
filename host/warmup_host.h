// The interop assembly's warm-up of the encoder, begun by start-up on a .NET
// thread of its own while the module builds its types.
#pragma once

#include "host/host_class.h"

class WarmupHost : public HostClass {
public:
    static constexpr const char* kClrClass = "Vexlor.Tandro.Interop.Warmup";

    // Built and bound on the first call.
    static WarmupHost& get_instance();

    void wait() const { wait_(); }

private:
    WarmupHost();

    void (*wait_)() = nullptr;
};

// Waits, the first time only, until the warm-up has ended; called before a
// wrapped type first reaches .NET. Without the entry there is nothing to wait for.
void finish_warmup() noexcept;
