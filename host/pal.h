// The platform layer: everything the host needs from the operating system.
#pragma once

#include <cstdarg>
#include <string>
#include <vector>

namespace pal {

using dll_t = void*;

// Formatted text, then "\r\n"; no prefix, no time stamp, no flush.
void out_vprintf(const char* format, va_list args);
void err_vprintf(const char* format, va_list args);

// Unset: `value` is emptied and the result is false. Set: `value` holds the
// text, and the result says whether it is non-empty.
bool getenv(const char* name, std::string& value);
int to_int(const std::string& text);

bool is_file_exists(const std::string& path);
void path_append(std::string& path, const std::string& part);
std::string build_path(const std::string& base, const std::string& part);
std::string path_get_directory(const std::string& path);
bool path_is_relative(const std::string& path);
std::string get_entry_point_exe();

dll_t load_library(const std::string& path);
bool get_module(const std::string& path, dll_t* handle);
void* get_symbol(dll_t handle, const char* name);
void free_library(dll_t handle);

std::string join(const std::vector<std::string>& parts, char separator, bool unique);
std::string join_unique(const std::vector<std::string>& parts, char separator);
std::string join_to_full_path(const std::string& base, const std::vector<std::string>& parts,
                              char separator);

// Runtime and assembly folder scans.
bool get_major_netcore_path(const std::string& root, const std::string& file, std::string& result);
void get_app_folders(const std::string& base, bool debug, std::vector<std::string>& folders);

}  // namespace pal
