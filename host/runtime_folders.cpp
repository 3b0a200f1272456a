#include "host/runtime_folders.h"

#include <dirent.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "host/pal.h"

namespace {

constexpr char kVersionFolderPrefix[] = "netcore";

bool is_dot_entry(const char* name) {
    return std::string(name) == "." || std::string(name) == "..";
}

// One '/' between a folder and a name, whether or not the folder ends in '/'.
std::string child_path(const std::string& folder, const std::string& name) {
    std::string path = folder;
    if (path.empty() || path.back() != '/')
        path += '/';
    return path + name;
}

// Calls visit(name) for each subfolder that the listing reports as one.
template <typename Visit>
void for_each_subfolder(const std::string& folder, Visit visit) {
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr)
        return;
    while (dirent* entry = readdir(dir)) {
        if (entry->d_type != DT_DIR || is_dot_entry(entry->d_name))
            continue;
        visit(std::string(entry->d_name));
    }
    closedir(dir);
}

}  // namespace

std::string substr_copy(const std::string& text, size_t position, size_t count) {
    return text.substr(position, count);
}

bool is_digit_string(const std::string& text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool try_parse_int(const std::string& text, int32_t& value) {
    if (!is_digit_string(text))
        return false;
    // std::stoi reports a number that does not fit as out_of_range("stoi").
    value = static_cast<int32_t>(std::stoi(text));
    return true;
}

bool split(const std::string& text, std::string parts[2]) {
    auto dot = text.find('.');
    if (dot == std::string::npos || text.find('.', dot + 1) != std::string::npos)
        return false;
    parts[0] = substr_copy(text, 0, dot);
    parts[1] = substr_copy(text, dot + 1, std::string::npos);
    return true;
}

bool try_parse(const std::string& name, NetcoreVersion& version) {
    const size_t prefix_length = sizeof(kVersionFolderPrefix) - 1;
    if (name.compare(0, prefix_length, kVersionFolderPrefix) != 0)
        return false;
    std::string parts[2];
    if (!split(substr_copy(name, prefix_length, std::string::npos), parts))
        return false;
    int32_t major = 0;
    int32_t minor = 0;
    if (!try_parse_int(parts[0], major) || !try_parse_int(parts[1], minor))
        return false;
    version = NetcoreVersion(major, minor);
    return true;
}

namespace pal {

bool get_major_netcore_path(const std::string& root, const std::string& file, std::string& result) {
    DIR* probe = opendir(root.c_str());
    if (probe == nullptr)
        return false;
    closedir(probe);

    std::vector<NetcoreFolder> folders;
    for_each_subfolder(root, [&](const std::string& name) {
        NetcoreFolder folder;
        if (try_parse(name, folder.version)) {
            folder.name = name;
            folders.push_back(folder);
        }
    });
    std::stable_sort(folders.begin(), folders.end());
    for (auto it = folders.rbegin(); it != folders.rend(); ++it) {
        std::string candidate = child_path(root, it->name);
        if (pal::is_file_exists(child_path(candidate, file))) {
            result = candidate;
            return true;
        }
    }
    return false;
}

void get_app_folders(const std::string& base, bool debug, std::vector<std::string>& folders) {
    // The drawing companion's assemblies go last so that the others win.
    std::vector<std::string> found;
    std::vector<std::string> drawing;
    for_each_subfolder(base, [&](const std::string& name) {
        std::string path = child_path(base, name);
        if (debug) {
            path = child_path(path, "debug");
            if (!pal::is_file_exists(path))
                return;
        }
        (name == "caltrix" ? drawing : found).push_back(path);
    });
    folders.insert(folders.begin(), found.rbegin(), found.rend());
    folders.insert(folders.end(), drawing.begin(), drawing.end());
}

}  // namespace pal
