#include "host/pal.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <unordered_set>

namespace pal {

namespace {
void vprint_line(FILE* stream, const char* format, va_list args) {
    std::vfprintf(stream, format, args);
    std::fputs("\r\n", stream);
}
}  // namespace

void out_vprintf(const char* format, va_list args) { vprint_line(stdout, format, args); }
void err_vprintf(const char* format, va_list args) { vprint_line(stderr, format, args); }

bool getenv(const char* name, std::string& value) {
    const char* text = std::getenv(name);
    if (text == nullptr) {
        value.clear();
        return false;
    }
    value = text;
    return !value.empty();
}

int to_int(const std::string& text) {
    return static_cast<int>(std::strtol(text.c_str(), nullptr, 10));
}

bool is_file_exists(const std::string& path) {
    // Opening a folder as an input stream succeeds on Linux; the debug
    // subfolder test relies on that.
    std::ifstream file(path);
    return file.good();
}

void path_append(std::string& path, const std::string& part) {
    if (path.empty()) {
        path = part;
        return;
    }
    path += '/';
    path += part;
}

std::string build_path(const std::string& base, const std::string& part) {
    std::string path = base;
    path_append(path, part);
    return path;
}

std::string path_get_directory(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

bool path_is_relative(const std::string& path) { return path.empty() || path[0] != '/'; }

std::string get_entry_point_exe() {
    char buffer[4096];
    ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (length < 0)
        return {};
    return std::string(buffer, static_cast<size_t>(length));
}

dll_t load_library(const std::string& path) { return dlopen(path.c_str(), RTLD_NOW | RTLD_GLOBAL); }

bool get_module(const std::string& path, dll_t* handle) {
    *handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    return *handle != nullptr;
}

void* get_symbol(dll_t handle, const char* name) { return dlsym(handle, name); }

void free_library(dll_t handle) { dlclose(handle); }

std::string join(const std::vector<std::string>& parts, char separator, bool unique) {
    std::string text;
    std::unordered_set<std::string> written;
    bool first = true;
    for (const std::string& part : parts) {
        if (unique && !written.insert(part).second)
            continue;
        if (!first)
            text += separator;
        text += part;
        first = false;
    }
    return text;
}

std::string join_unique(const std::vector<std::string>& parts, char separator) {
    return join(parts, separator, true);
}

std::string join_to_full_path(const std::string& base, const std::vector<std::string>& parts,
                              char separator) {
    std::string text;
    for (const std::string& part : parts) {
        text += path_is_relative(part) ? build_path(base, part) : part;
        text += separator;
    }
    auto last = text.find_last_not_of(separator);
    if (last != std::string::npos)
        text.erase(last + 1);
    return text;
}

}  // namespace pal
