// The two states the save tests alternate between: every option the tool
// saves at one value.
#pragma once
#include <string>
#include <vector>

#include "../common/options.h"
#include "files/inifile.h"

namespace wt {

inline std::vector<files::IniEntry> SaveEntries(const std::string& value) {
    std::vector<files::IniEntry> entries;
    for (const auto& key : options::KeysIn(rows::SettingIni)) entries.push_back({key.section, key.key, value});
    return entries;
}

// A setting.ini with comments and keys of its own, after a save of value.
inline std::string SavedState(const std::string& value) {
    std::string bytes = "; VYR-Online options\r\n[Visual]\r\nSOUNDVOLUME=80\r\n\r\n[ETC]\r\nBGM=1\r\n";
    for (const auto& e : SaveEntries(value)) bytes = *files::ini::Write(bytes, e.section, e.key, e.value);
    return bytes;
}

// What a write of state "2" over state "1" in place leaves when it is cut
// short halfway.
inline std::string TornState() {
    const std::string a = SavedState("1"), b = SavedState("2");
    return b.substr(0, b.size() / 2) + a.substr(b.size() / 2);
}

// The file after another program changed a value that a save does not write.
inline std::string WithVolume(std::string state, const std::string& volume) {
    return *files::ini::Write(state, "Visual", "SOUNDVOLUME", volume);
}

} // namespace wt
