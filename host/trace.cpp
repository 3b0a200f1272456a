#include "host/trace.h"

#include <cstdarg>
#include <string>

#include "host/pal.h"

namespace trace {

bool g_enabled = false;

void initialize() {
    if (g_enabled)
        return;
    std::string value;
    if (!pal::getenv("COREHOST_TRACE", value))
        return;
    int level = pal::to_int(value);
    g_enabled = level > 0;
    if (g_enabled)
        info("%s", "CLR host tracing enabled");
}

#define VEXLOR_TRACE_WRITE(writer)   \
    va_list args;                    \
    va_start(args, format);          \
    writer(format, args);            \
    va_end(args)

void info(const char* format, ...) {
    if (!g_enabled)
        return;
    VEXLOR_TRACE_WRITE(pal::out_vprintf);
}

// One level only: verbose and warning lines are info lines.
void verbose(const char* format, ...) {
    if (!g_enabled)
        return;
    VEXLOR_TRACE_WRITE(pal::out_vprintf);
}

void warning(const char* format, ...) {
    if (!g_enabled)
        return;
    VEXLOR_TRACE_WRITE(pal::out_vprintf);
}

void error(const char* format, ...) { VEXLOR_TRACE_WRITE(pal::err_vprintf); }

#undef VEXLOR_TRACE_WRITE

void enable() { g_enabled = true; }
void disable() { g_enabled = false; }
bool is_enabled() { return g_enabled; }

}  // namespace trace
