#include "vcl/inifile.h"

#include <string_view>
#include <vector>

#include "vcl/fileio.h"
#include "vcl/sysutils.h"

namespace vcl {
namespace ini {
namespace {

constexpr std::size_t kMaxValueLength = 2047;

enum class Encoding { Ansi, Utf8, Utf16LE, Utf16BE };

// Blanks as the platform's profile functions see them; a CR that is not part
// of a line break is one of them, since only LF ends a line.
template <class Unit> bool IsBlank(Unit c) {
    return c == Unit(' ') || c == Unit('\t') || c == Unit('\r') || c == Unit('\v') ||
           c == Unit('\f') || c == Unit(0x1A);
}

enum class Kind { Blank, Comment, Section, Entry };

// One line of the file, as positions in its code units (after the BOM).
struct Line {
    std::size_t begin = 0;
    std::size_t contentEnd = 0; // before the trailing CRs and the LF
    std::size_t end = 0;        // after the LF, if any
    bool hasLf = false;
    Kind kind = Kind::Blank;
    std::size_t nameBegin = 0, nameEnd = 0; // section or key name, trimmed
    bool hasValue = false;                  // an entry without "=" has none
    std::size_t valueBegin = 0, valueEnd = 0;
};

template <class Unit>
void Trim(std::basic_string_view<Unit> t, std::size_t& b, std::size_t& e) {
    while (b < e && IsBlank(t[b]))
        ++b;
    while (e > b && IsBlank(t[e - 1]))
        --e;
}

template <class Unit> std::vector<Line> SplitLines(std::basic_string_view<Unit> t) {
    std::vector<Line> lines;
    for (std::size_t pos = 0; pos < t.size();) {
        Line l;
        l.begin = pos;
        const std::size_t lf = t.find(Unit('\n'), pos);
        l.hasLf = lf != t.npos;
        l.end = l.hasLf ? lf + 1 : t.size();
        l.contentEnd = l.hasLf ? lf : t.size();
        while (l.contentEnd > pos && t[l.contentEnd - 1] == Unit('\r'))
            --l.contentEnd;
        std::size_t b = pos, e = l.contentEnd;
        Trim(t, b, e);
        if (b == e) {
            l.kind = Kind::Blank;
        } else if (t[b] == Unit(';')) {
            l.kind = Kind::Comment;
        } else if (const std::size_t close = t.substr(b, e - b).rfind(Unit(']'));
                   t[b] == Unit('[') && close != t.npos) {
            l.kind = Kind::Section;
            l.nameBegin = b + 1;
            l.nameEnd = b + close;
            Trim(t, l.nameBegin, l.nameEnd);
        } else {
            // A line without "=" is an entry without a value: it is found by
            // its name, reads as missing, and a write gives it a value.
            l.kind = Kind::Entry;
            const std::size_t eq = t.substr(b, e - b).find(Unit('='));
            l.nameBegin = b;
            l.nameEnd = eq == t.npos ? e : b + eq;
            Trim(t, l.nameBegin, l.nameEnd);
            if (eq != t.npos) {
                l.hasValue = true;
                l.valueBegin = b + eq + 1;
                l.valueEnd = e;
                Trim(t, l.valueBegin, l.valueEnd);
            }
        }
        lines.push_back(l);
        pos = l.end;
    }
    return lines;
}

// Simple case folding for the scripts a Windows-1252 name can hold and their
// neighbours; names compare equal when their folded code points are equal.
char32_t Fold(char32_t c) {
    if (c < 0x80)
        return c >= 'a' && c <= 'z' ? c - 0x20 : c;
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
        return c - 0x20;
    if (c == 0xFF)
        return 0x178;
    if ((c >= 0x100 && c <= 0x12F) || (c >= 0x132 && c <= 0x137) || (c >= 0x14A && c <= 0x177))
        return c & ~char32_t(1);
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E))
        return c % 2 == 0 ? c - 1 : c;
    if (c == 0x3C2)
        return 0x3A3;
    if ((c >= 0x3B1 && c <= 0x3C9) || (c >= 0x430 && c <= 0x44F))
        return c - 0x20;
    if (c >= 0x450 && c <= 0x45F)
        return c - 0x50;
    return c;
}

// Code points of a run of code units; undecodable units become U+FFFD.
template <class Unit>
std::u32string Decode(std::basic_string_view<Unit> t, Encoding enc) {
    std::u32string out;
    if constexpr (sizeof(Unit) == 1) {
        if (enc == Encoding::Ansi) {
            for (const Unit c : t)
                out += AnsiCodePoint(static_cast<unsigned char>(c));
        } else {
            for (std::size_t pos = 0; pos < t.size();)
                out += NextUtf8(t, pos).value_or(0xFFFD);
        }
    } else {
        for (std::size_t i = 0; i < t.size(); ++i) {
            const char32_t u = t[i];
            if (u >= 0xD800 && u <= 0xDBFF && i + 1 < t.size() && t[i + 1] >= 0xDC00 &&
                t[i + 1] <= 0xDFFF) {
                out += 0x10000 + ((u - 0xD800) << 10) + (t[i + 1] - 0xDC00);
                ++i;
            } else {
                out += u >= 0xD800 && u <= 0xDFFF ? 0xFFFD : u;
            }
        }
    }
    return out;
}

std::u32string Folded(std::u32string s) {
    for (char32_t& c : s)
        c = Fold(c);
    return s;
}

// A name as the caller passes it: UTF-8, blanks at both ends ignored. Empty or
// undecodable names find nothing.
std::optional<std::u32string> LookupName(const std::string& utf8) {
    std::size_t b = 0, e = utf8.size();
    Trim(std::string_view(utf8), b, e);
    if (b == e)
        return std::nullopt;
    std::u32string out;
    const std::string_view s(utf8.data() + b, e - b);
    for (std::size_t pos = 0; pos < s.size();) {
        const auto cp = NextUtf8(s, pos);
        if (!cp)
            return std::nullopt;
        out += Fold(*cp);
    }
    return out;
}

struct Found {
    const Line* section = nullptr;
    const Line* key = nullptr;
    const Line* last = nullptr; // last entry of the section, else its header
};

// The first section of that name, and in it the first entry of that name.
template <class Unit>
Found Find(std::basic_string_view<Unit> t, Encoding enc, const std::vector<Line>& lines,
           const std::u32string& section, const std::u32string& key) {
    Found f;
    const auto named = [&](const Line& l, const std::u32string& name) {
        return l.nameEnd > l.nameBegin &&
               Folded(Decode(t.substr(l.nameBegin, l.nameEnd - l.nameBegin), enc)) == name;
    };
    for (const Line& l : lines) {
        if (l.kind == Kind::Section) {
            if (f.section)
                break;
            if (named(l, section))
                f.section = f.last = &l;
        } else if (f.section && l.kind == Kind::Entry) {
            if (named(l, key)) {
                f.key = &l;
                break;
            }
            f.last = &l;
        }
    }
    return f;
}

// Runs fn on the file's text as code units, with the encoding and the size of
// the byte-order mark: bytes for 1252 and UTF-8, 16-bit units for UTF-16.
template <class Fn> auto WithText(const std::string& bytes, Fn&& fn) {
    const auto starts = [&](std::string_view bom) { return bytes.compare(0, bom.size(), bom) == 0; };
    if (starts("\xEF\xBB\xBF"))
        return fn(std::string_view(bytes).substr(3), Encoding::Utf8, std::size_t{3});
    const bool le = starts("\xFF\xFE");
    if (le || starts("\xFE\xFF")) {
        std::u16string units;
        units.reserve(bytes.size() / 2);
        for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
            const auto lo = static_cast<unsigned char>(bytes[le ? i : i + 1]);
            const auto hi = static_cast<unsigned char>(bytes[le ? i + 1 : i]);
            units += static_cast<char16_t>(lo | (hi << 8));
        }
        return fn(std::u16string_view(units), le ? Encoding::Utf16LE : Encoding::Utf16BE,
                  std::size_t{2});
    }
    return fn(std::string_view(bytes), Encoding::Ansi, std::size_t{0});
}

// Text of our own (UTF-8, already validated) in the file's encoding; nullopt
// where 1252 has no byte for a character.
std::optional<std::string> Encode(const std::string& utf8, Encoding enc) {
    if (enc == Encoding::Utf8)
        return utf8;
    std::string out;
    const auto put16 = [&](char32_t u) {
        const char lo = static_cast<char>(u & 0xFF), hi = static_cast<char>(u >> 8);
        out += enc == Encoding::Utf16LE ? lo : hi;
        out += enc == Encoding::Utf16LE ? hi : lo;
    };
    for (std::size_t pos = 0; pos < utf8.size();) {
        const char32_t cp = *NextUtf8(utf8, pos);
        if (enc == Encoding::Ansi) {
            const auto byte = AnsiByte(cp);
            if (!byte)
                return std::nullopt;
            out += static_cast<char>(*byte);
        } else if (cp >= 0x10000) {
            put16(0xD800 + ((cp - 0x10000) >> 10));
            put16(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            put16(cp);
        }
    }
    return out;
}

bool ValidUtf8(const std::string& s) {
    for (std::size_t pos = 0; pos < s.size();)
        if (!NextUtf8(s, pos))
            return false;
    return true;
}

std::string TrimmedUtf8(const std::string& s) {
    std::size_t b = 0, e = s.size();
    Trim(std::string_view(s), b, e);
    return s.substr(b, e - b);
}

} // namespace

std::optional<std::string> Read(const std::string& fileBytes, const std::string& section,
                                const std::string& key) {
    const auto sectionName = LookupName(section);
    const auto keyName = LookupName(key);
    if (!sectionName || !keyName)
        return std::nullopt;
    return WithText(fileBytes, [&](auto t, Encoding enc, std::size_t) -> std::optional<std::string> {
        const auto lines = SplitLines(t);
        const Found f = Find(t, enc, lines, *sectionName, *keyName);
        if (!f.key || !f.key->hasValue)
            return std::nullopt;
        auto value = t.substr(f.key->valueBegin, f.key->valueEnd - f.key->valueBegin);
        if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0])
            value = value.substr(1, value.size() - 2);
        std::string out;
        std::size_t count = 0;
        for (const char32_t cp : Decode(value, enc)) {
            if (count++ == kMaxValueLength)
                break;
            AppendUtf8(out, cp);
        }
        return out;
    });
}

std::optional<std::string> Write(const std::string& fileBytes, const std::string& section,
                                 const std::string& key, const std::string& value) {
    // Names and values that the file could not hold as one line of their own:
    // line breaks, NULs, a key that reads back as another key, a comment or a
    // section header.
    for (const std::string* s : {&section, &key, &value})
        if (!ValidUtf8(*s) || s->find_first_of(std::string("\r\n\0", 3)) != std::string::npos)
            return std::nullopt;
    const std::string sectionText = TrimmedUtf8(section);
    const std::string keyText = TrimmedUtf8(key);
    if (sectionText.empty() || keyText.empty() || keyText.find('=') != std::string::npos ||
        keyText[0] == ';' || keyText[0] == '[')
        return std::nullopt;
    const auto sectionName = LookupName(section);
    const auto keyName = LookupName(key);

    return WithText(fileBytes, [&](auto t, Encoding enc, std::size_t bom) -> std::optional<std::string> {
        const std::size_t unit = sizeof(t[0]);
        if ((fileBytes.size() - bom) % unit != 0)
            return std::nullopt; // half a UTF-16 unit at the end: not a file we understand
        const auto lines = SplitLines(t);
        std::size_t crlf = 0, lf = 0;
        for (const Line& l : lines)
            if (l.hasLf)
                ++(l.end - 1 > l.begin && t[l.end - 2] == '\r' ? crlf : lf);
        const std::string eol = lf > crlf ? "\n" : "\r\n";
        // A line break before text added after a last line that has none.
        const auto breakAfter = [&](std::size_t pos) -> std::string {
            if (pos == 0 || t[pos - 1] == '\n')
                return "";
            return t[pos - 1] == '\r' ? "\n" : eol;
        };
        const std::string keyLine = keyText + "=" + value;

        const Found f = Find(t, enc, lines, *sectionName, *keyName);
        std::size_t from, to;
        std::string text;
        if (f.key) {
            from = f.key->begin;
            to = f.key->contentEnd;
            text = keyLine;
        } else if (f.section) {
            from = to = f.last->end;
            text = breakAfter(from) + keyLine + eol;
        } else {
            from = to = t.size();
            text = breakAfter(from) + "[" + sectionText + "]" + eol + keyLine + eol;
        }
        const auto encoded = Encode(text, enc);
        if (!encoded)
            return std::nullopt;
        return fileBytes.substr(0, bom + from * unit) + *encoded + fileBytes.substr(bom + to * unit);
    });
}

} // namespace ini

std::string TIniFile::ReadString(const std::string& section, const std::string& key,
                                 const std::string& def) const {
    const auto bytes = fileio::ReadAll(fileName_);
    if (!bytes)
        return def;
    return ini::Read(*bytes, section, key).value_or(def);
}

void TIniFile::WriteString(const std::string& section, const std::string& key,
                           const std::string& value) {
    const auto path = fileName_.u8string();
    const EIniFileException error("In " + std::string(path.begin(), path.end()) +
                                  " kann nicht geschrieben werden");
    // A file that is there but cannot be read is never replaced by one made
    // from nothing.
    std::string current;
    if (fileio::FileExists(fileName_)) {
        auto bytes = fileio::ReadAll(fileName_);
        if (!bytes)
            throw error;
        current = std::move(*bytes);
    }
    const auto next = ini::Write(current, section, key, value);
    if (!next || fileio::ReplaceAll(fileName_, *next) != fileio::WriteResult::Ok)
        throw error;
}

} // namespace vcl
