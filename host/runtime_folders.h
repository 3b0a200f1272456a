// Parsing of runtime folder names: netcore<major>.<minor>.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct NetcoreVersion {
    int32_t major;
    int32_t minor;
    // Left unset on purpose: a version is used only after try_parse filled it.
    NetcoreVersion() {}
    NetcoreVersion(int32_t major_part, int32_t minor_part) : major(major_part), minor(minor_part) {}
    bool operator<(const NetcoreVersion& other) const {
        return major != other.major ? major < other.major : minor < other.minor;
    }
};

struct NetcoreFolder {
    NetcoreVersion version;
    std::string name;
    bool operator<(const NetcoreFolder& other) const { return version < other.version; }
};

// "netcore<digits>.<digits>" -> version; false for any other name. Throws
// std::out_of_range("stoi") for a number that does not fit 32 bits.
bool try_parse(const std::string& name, NetcoreVersion& version);
// Splits at the only '.'; false when there is none or more than one.
bool split(const std::string& text, std::string parts[2]);
bool try_parse_int(const std::string& text, int32_t& value);
std::string substr_copy(const std::string& text, size_t position, size_t count);
bool is_digit_string(const std::string& text);
