// An owning handle of a loaded shared library.
#pragma once

#include <memory>
#include <string>

#include "host/pal.h"

class DynamicLibrary {
public:
    DynamicLibrary() = default;
    DynamicLibrary(DynamicLibrary&& other) noexcept;
    DynamicLibrary& operator=(DynamicLibrary&& other) noexcept;
    DynamicLibrary(const DynamicLibrary&) = delete;
    DynamicLibrary& operator=(const DynamicLibrary&) = delete;
    ~DynamicLibrary();

    // Finds the library already in the process, else loads it; throws
    // std::runtime_error("DynamicLibrary::load") when neither works.
    static std::unique_ptr<DynamicLibrary> load(const std::string& path, const std::string& name);
    static bool try_load(const std::string& path, const std::string& name, DynamicLibrary& target);

    // Closes the handle when allowed; says whether a handle was held.
    bool free();
    void set_can_free(bool can_free) { can_free_ = can_free; }
    bool is_first_load() const { return first_load_; }
    bool is_loaded() const { return handle_ != nullptr; }
    // Throws std::logic_error("Library was not opened!") when nothing is held.
    void* get_symbol(const char* name) const;

private:
    bool can_free_ = true;
    pal::dll_t handle_ = nullptr;
    bool first_load_ = false;
};
