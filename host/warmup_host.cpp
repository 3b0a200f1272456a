#include "host/warmup_host.h"

WarmupHost& WarmupHost::get_instance() {
    static WarmupHost instance;
    return instance;
}

WarmupHost::WarmupHost() : HostClass(kClrClass) { bind({entry("Wait", wait_)}); }

void finish_warmup() noexcept {
    // Read and written with the interpreter lock held.
    static bool finished = false;
    if (finished)
        return;
    finished = true;
    const WarmupHost& host = WarmupHost::get_instance();
    if (!host.is_not_valid())
        host.wait();
}
