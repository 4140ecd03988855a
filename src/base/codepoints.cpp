// Code points of Windows-1252 bytes and of UTF-8 sequences.
#include "base/codepoints.h"

namespace base {

namespace {

// Windows-1252 0x80..0x9F; the five bytes it leaves undefined stand for the
// C1 control with the same number, so every byte has a code point.
constexpr char16_t kAnsiHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

} // namespace

char32_t AnsiCodePoint(unsigned char byte) { return byte >= 0x80 && byte < 0xA0 ? kAnsiHigh[byte - 0x80] : byte; }

// Reverses AnsiCodePoint. Code points 0x80..0x9F must go through the table: U+0081 is found there,
// but U+0080 has no byte, as 0x80 stands for U+20AC.
std::optional<unsigned char> AnsiByte(char32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<unsigned char>(cp);
    for (unsigned i = 0; i < 32; ++i)
        if (kAnsiHigh[i] == cp) return static_cast<unsigned char>(0x80 + i);
    return std::nullopt;
}

// Needs pos < s.size(). A malformed sequence gives nullopt and moves pos by one byte only, so a
// caller's loop still advances and can pick up again at the next byte.
std::optional<char32_t> NextUtf8(std::string_view s, std::size_t& pos) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = byte(pos);
    std::size_t length;
    char32_t cp;
    char32_t minimum;
    if (lead < 0x80) {
        ++pos;
        return lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, cp = lead & 0x1F, minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, cp = lead & 0x0F, minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, cp = lead & 0x07, minimum = 0x10000;
    } else {
        ++pos;
        return std::nullopt;
    }
    // Checked before the loop, which would otherwise read past the end of a cut-off sequence.
    if (s.size() - pos < length) {
        ++pos;
        return std::nullopt;
    }
    for (std::size_t k = 1; k < length; ++k) {
        const unsigned char c = byte(pos + k);
        if ((c & 0xC0) != 0x80) {
            ++pos;
            return std::nullopt;
        }
        // E2 82 AC builds up as 0x2, 0x82, 0x20AC.
        cp = (cp << 6) | (c & 0x3F);
    }
    // Refuses overlong forms (E0 80 80 gives 0, below 0x800), surrogates, and values past the last
    // code point (F4 90 80 80 gives 0x110000).
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++pos;
        return std::nullopt;
    }
    pos += length;
    return cp;
}

// Does not check cp: a surrogate is written as three bytes that NextUtf8 refuses.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Maps one code point to one, towards upper case; what no range covers stays as it is.
char32_t FoldCase(char32_t c) {
    if (c < 0x80) return c >= 'a' && c <= 'z' ? c - 0x20 : c;
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;
    if (c == 0xFF) return 0x178;
    // Pairs with the capital on the even number: 0x101 becomes 0x100.
    if ((c >= 0x100 && c <= 0x12F) || (c >= 0x132 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) return c & ~char32_t(1);
    // Here the capital is odd: 0x13A becomes 0x139.
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return c % 2 == 0 ? c - 1 : c;
    // Final sigma folds as the ordinary one does; the next range would make it 0x3A2.
    if (c == 0x3C2) return 0x3A3;
    if ((c >= 0x3B1 && c <= 0x3C9) || (c >= 0x430 && c <= 0x44F)) return c - 0x20;
    if (c >= 0x450 && c <= 0x45F) return c - 0x50;
    return c;
}

bool SameText(std::string_view a, std::string_view b) {
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const std::size_t x = i, y = j;
        const auto ca = NextUtf8(a, i), cb = NextUtf8(b, j);
        // Malformed bytes match only the identical byte, read at the positions saved before
        // NextUtf8 moved them.
        if (ca && cb ? FoldCase(*ca) != FoldCase(*cb) : (ca || cb || a[x] != b[y])) return false;
    }
    // Both must be used up, or a mere prefix would count as equal.
    return i == a.size() && j == b.size();
}

} // namespace base
