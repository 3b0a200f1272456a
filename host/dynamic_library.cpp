/*
 * Holds one shared library handle per object and moves it between owners, so one owner at a time
 * closes it. Loading first looks for a module already in the process and only then loads from the
 * path, and the object remembers which of the two happened. HostEnvironment reads that to decide
 * whether it starts the runtime or attaches to it.
 */
#include "host/dynamic_library.h"

#include <stdexcept>

#include "host/trace.h"

DynamicLibrary::DynamicLibrary(DynamicLibrary&& other) noexcept
    : handle_(other.handle_), first_load_(other.first_load_) {
    // The source must forget the handle, or its destructor would close the library under the new
    // owner.
    other.handle_ = nullptr;
}

DynamicLibrary& DynamicLibrary::operator=(DynamicLibrary&& other) noexcept {
    // On self-assignment free() would close the very handle that is copied next.
    if (this != &other) {
        free();
        handle_ = other.handle_;
        first_load_ = other.first_load_;
        other.handle_ = nullptr;
    }
    return *this;
}

DynamicLibrary::~DynamicLibrary() { free(); }

// With freeing disallowed the handle stays held and the result is still true.
bool DynamicLibrary::free() {
    bool held = handle_ != nullptr;
    if (held && can_free_) {
        pal::free_library(handle_);
        handle_ = nullptr;
    }
    return held;
}

bool DynamicLibrary::try_load(const std::string& path, const std::string& /*name*/,
                              DynamicLibrary& target) {
    target.free();
    trace::info("Try get module...");
    if (pal::get_module(path, &target.handle_)) {
        trace::info("Using existed module...");
        return true;
    }
    trace::info("No existed module...");
    // Reached only when the process has no such module, so success here marks a first load.
    pal::dll_t handle = pal::load_library(path);
    if (handle == nullptr) {
        trace::info("No module...");
        trace::verbose("No: '%s'", path.c_str());
        return false;
    }
    target.handle_ = handle;
    target.first_load_ = true;
    return true;
}

std::unique_ptr<DynamicLibrary> DynamicLibrary::load(const std::string& path, const std::string& name) {
    auto library = std::make_unique<DynamicLibrary>();
    if (!try_load(path, name, *library))
        throw std::runtime_error("DynamicLibrary::load");
    return library;
}

// A missing symbol is passed on as the platform layer reports it; HostEnvironment::resolve checks
// for null.
void* DynamicLibrary::get_symbol(const char* name) const {
    if (handle_ == nullptr)
        throw std::logic_error("Library was not opened!");
    return pal::get_symbol(handle_, name);
}
