// The tool's options table as the tests, samples and benchmarks read it: the
// keys each option writes, and values its control can show, so that a sample
// file or a list of keys takes a new row of the table without a line here.
#pragma once
#include <algorithm>
#include <cstdlib>
#include <string>
#include <variant>
#include <vector>

#include "files/inifile.h"
#include "form/option_rows.h"

namespace options {

inline bool IsList(const rows::Row& row) { return std::holds_alternative<vcl::TComboBox * TForm1::*>(row.Member); }
inline bool IsField(const rows::Row& row) { return std::holds_alternative<vcl::TMaskEdit * TForm1::*>(row.Member); }

// A list's items: the texts of the table, else the design-time ones.
inline int ItemCount(const rows::Row& row) {
    return static_cast<int>(std::max(row.Items.size(), row.DesignItems.size()));
}

// The keys a load reads: each option's shown key, in the table's order.
inline std::vector<files::IniKey> ShownKeys() {
    std::vector<files::IniKey> keys;
    for (const rows::Row& row : rows::Options) keys.push_back({row.Shown.Section, row.Shown.Name});
    return keys;
}

// Every key of the game file that a save writes: each row's shown key, then
// the one it also sets there, in the order of a save.
inline std::vector<files::IniKey> KeysIn(rows::GameIni file) {
    std::vector<files::IniKey> keys;
    for (const rows::Row& row : rows::Options) {
        if (row.Shown.File == file) keys.push_back({row.Shown.Section, row.Shown.Name});
        if (row.Also && row.Also->File == file) keys.push_back({row.Also->Section, row.Also->Name});
    }
    return keys;
}

// A value the row's control shows that is not 0: a list's last item, a box
// ticked, a width.
inline std::string SampleValue(const rows::Row& row) {
    if (IsList(row)) return std::to_string(std::max(ItemCount(row) - 1, 0));
    return IsField(row) ? "1280" : "1";
}

// Another value the row's control shows than value: the next item, the box
// turned, another width.
inline std::string OtherValue(const rows::Row& row, const std::string& value) {
    const int number = std::atoi(value.c_str());
    if (IsList(row)) return std::to_string((number + 1) % std::max(ItemCount(row), 1));
    if (IsField(row)) return number == 1280 ? "1600" : "1280";
    return number == 0 ? "1" : "0";
}

// bytes with each key of setting.ini that it lacks added at the end of its
// section, valued by value(row): a companion key takes its row's value.
template <class Value> std::string WithEveryOption(std::string bytes, Value value) {
    for (const rows::Row& row : rows::Options) {
        const std::string v = value(row);
        for (const auto* key : {&row.Shown, row.Also ? &*row.Also : nullptr})
            if (key && key->File == rows::SettingIni && !files::ini::Read(bytes, key->Section, key->Name))
                bytes = *files::ini::Write(bytes, key->Section, key->Name, v);
    }
    return bytes;
}

} // namespace options
