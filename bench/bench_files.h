// The files both benchmarks work on: a realistic setting.ini and one of about
// 1 MB with other sections in front of the game's own.
#pragma once
#include <string>
#include <vector>

#include "form/option_rows.h"

namespace bench {

struct Key {
    const char* section;
    const char* key;
};

// The keys a load reads, one per option, in the options table's order.
inline const std::vector<Key> Keys = [] {
    std::vector<Key> keys;
    for (const rows::Row& row : rows::Options) keys.push_back({row.Shown.Section, row.Shown.Name});
    return keys;
}();

inline std::string Realistic() {
    std::string visual = "[Visual]\r\n", etc = "\r\n[ETC]\r\n";
    for (const Key& k : Keys) (std::string(k.section) == "ETC" ? etc : visual) += std::string(k.key) + "=1\r\n";
    return visual + "SOUNDVOLUME=80\r\n" + etc;
}

inline std::string Large() {
    std::string s;
    for (int i = 0; s.size() < 1024 * 1024; ++i) {
        s += "[Section" + std::to_string(i) + "]\r\n";
        for (int k = 0; k < 8; ++k) s += "Key" + std::to_string(k) + "=Value number " + std::to_string(k) + "\r\n";
    }
    return s + Realistic();
}

} // namespace bench
