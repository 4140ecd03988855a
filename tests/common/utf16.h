// UTF-16 file bytes, as Windows writes a Unicode INI file: byte-order mark first.
#pragma once
#include <string>
#include <string_view>

inline std::string Utf16(std::u16string_view text, bool littleEndian = true) {
    std::string out = littleEndian ? "\xFF\xFE" : "\xFE\xFF";
    for (const char16_t u : text) {
        const char lo = static_cast<char>(u & 0xFF), hi = static_cast<char>(u >> 8);
        out += littleEndian ? lo : hi;
        out += littleEndian ? hi : lo;
    }
    return out;
}
