// Start of the .NET host and hand-over of this module's callbacks to .NET.
#pragma once

#include <Python.h>

// Starts (or attaches to) the .NET host, binds ExchangeHost, hands over the
// callbacks and callback tables, runs InitServices and binds ObjectHost.
// Returns 0, or -1 with a Python exception pending; never lets a C++
// exception of the hosting layer escape.
int initialize_clr_host(const char* unused_text, const char* assembly_name, bool debug_shim,
                        const char* host_suffix, const char* module_name) noexcept;
