// Whole texts between Windows-1252 and UTF-8, built on the product's
// code-point helpers: the tests' way to state what the INI layer must read and
// write.
#pragma once
#include <optional>
#include <string>

#include "base/codepoints.h"

// Any byte string survives the trip to UTF-8 and back.
inline std::string AnsiToUtf8(const std::string& ansi) {
    std::string out;
    for (const char c : ansi) base::AppendUtf8(out, base::AnsiCodePoint(static_cast<unsigned char>(c)));
    return out;
}

// Characters outside 1252, and broken UTF-8, become '?'.
inline std::string Utf8ToAnsi(const std::string& utf8) {
    std::string out;
    for (std::size_t pos = 0; pos < utf8.size();) {
        const auto cp = base::NextUtf8(utf8, pos);
        const auto byte = cp ? base::AnsiByte(*cp) : std::nullopt;
        out += byte ? static_cast<char>(*byte) : '?';
    }
    return out;
}
