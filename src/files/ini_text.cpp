// The INI text layer: reads and line-preserving writes on a file's bytes.
#include "files/inifile.h"

#include <algorithm>
#include <string_view>

#include "base/codepoints.h"

namespace files {
namespace ini {
namespace {

constexpr std::size_t kMaxValueLength = 2047;

enum class Encoding { Ansi, Utf8, Utf16LE, Utf16BE };

// Blanks as the platform's profile functions trim them from names and values.
template <class Unit> bool IsBlank(Unit c) {
    return c == Unit(' ') || c == Unit('\t') || c == Unit('\r') || c == Unit('\v') || c == Unit('\f') ||
           c == Unit(0x1A);
}

enum class Kind { Blank, Comment, Section, Entry };

// One line of the file, as positions in its code units (after the BOM).
struct Line {
    std::size_t begin = 0;
    std::size_t contentEnd = 0; // where the line break starts
    std::size_t end = 0;        // after the line break: CR LF, LF or CR alone

    Kind kind = Kind::Blank;
    std::size_t nameBegin = 0, nameEnd = 0; // section or key name, trimmed
    bool hasValue = false;                  // an entry without "=" has none
    std::size_t valueBegin = 0, valueEnd = 0;
};

template <class Unit> void Trim(std::basic_string_view<Unit> t, std::size_t& b, std::size_t& e) {
    while (b < e && IsBlank(t[b])) ++b;
    while (e > b && IsBlank(t[e - 1])) --e;
}

// The line that starts at pos.
template <class Unit> Line ParseLine(std::basic_string_view<Unit> t, std::size_t pos) {
    Line l;
    l.begin = pos;
    std::size_t brk = pos;
    while (brk < t.size() && t[brk] != Unit('\n') && t[brk] != Unit('\r')) ++brk;
    l.contentEnd = brk;
    if (brk < t.size()) ++brk;
    if (brk < t.size() && t[brk - 1] == Unit('\r') && t[brk] == Unit('\n')) ++brk;
    l.end = brk;
    std::size_t b = pos, e = l.contentEnd;
    Trim(t, b, e);
    const auto content = t.substr(b, e - b);
    std::size_t close = t.npos;
    if (b == e) {
        l.kind = Kind::Blank;
    } else if (t[b] == Unit(';')) {
        l.kind = Kind::Comment;
    } else if (t[b] == Unit('[') && (close = content.rfind(Unit(']'))) != t.npos) {
        l.kind = Kind::Section;
        l.nameBegin = b + 1;
        l.nameEnd = b + close;
        Trim(t, l.nameBegin, l.nameEnd);
    } else {
        // A line without "=" is an entry without a value: it is found by
        // its name, reads as missing, and a write gives it a value.
        l.kind = Kind::Entry;
        const std::size_t eq = content.find(Unit('='));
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
    return l;
}

// The code point at pos, moving pos past it; undecodable units give U+FFFD.
template <class Unit> char32_t NextCodePoint(std::basic_string_view<Unit> t, Encoding enc, std::size_t& pos) {
    if constexpr (sizeof(Unit) == 1) {
        if (enc == Encoding::Ansi) return base::AnsiCodePoint(static_cast<unsigned char>(t[pos++]));
        return base::NextUtf8(t, pos).value_or(0xFFFD);
    } else {
        const char32_t u = t[pos++];
        if (u >= 0xD800 && u <= 0xDBFF && pos < t.size() && t[pos] >= 0xDC00 && t[pos] <= 0xDFFF)
            return 0x10000 + ((u - 0xD800) << 10) + (t[pos++] - 0xDC00);
        return u >= 0xD800 && u <= 0xDFFF ? 0xFFFD : u;
    }
}

// Whether a name in the file equals a folded lookup name.
template <class Unit> bool SameName(std::basic_string_view<Unit> name, Encoding enc, const std::u32string& folded) {
    std::size_t k = 0;
    for (std::size_t pos = 0; pos < name.size(); ++k)
        if (k == folded.size() || base::FoldCase(NextCodePoint(name, enc, pos)) != folded[k]) return false;
    return k == folded.size();
}

// A name as the caller passes it: UTF-8, blanks at both ends ignored. Empty or
// undecodable names find nothing.
std::optional<std::u32string> LookupName(const std::string& utf8) {
    std::size_t b = 0, e = utf8.size();
    Trim(std::string_view(utf8), b, e);
    if (b == e) return std::nullopt;
    std::u32string out;
    const std::string_view s(utf8.data() + b, e - b);
    for (std::size_t pos = 0; pos < s.size();) {
        const auto cp = base::NextUtf8(s, pos);
        if (!cp) return std::nullopt;
        out += base::FoldCase(*cp);
    }
    return out;
}

// A key asked for, by folded names.
struct Lookup {
    std::u32string section, key;
};

// Where one lookup lies in the file: the first section of its name, in it the
// first entry of its name, and the section's last entry before that key (or to
// its end), else its header. Later sections of the same name do not count.
struct Found {
    std::optional<Line> section;
    std::optional<Line> key;
    std::optional<Line> last;
};

// Every lookup in one pass over the text, which ends once each key is found
// or its section is over.
template <class Unit>
std::vector<Found> Find(std::basic_string_view<Unit> t, Encoding enc, const std::vector<Lookup>& lookups) {
    std::vector<Found> found(lookups.size());
    // The lookups by section name, each name once, with the keys still sought.
    struct Group {
        const std::u32string* section;
        bool seen = false;
        std::vector<std::size_t> open;
    };
    std::vector<Group> groups;
    for (std::size_t i = 0; i < lookups.size(); ++i) {
        auto g = std::find_if(groups.begin(), groups.end(),
                              [&](const Group& x) { return *x.section == lookups[i].section; });
        if (g == groups.end()) g = groups.insert(groups.end(), Group{&lookups[i].section, false, {}});
        g->open.push_back(i);
    }
    const auto name = [&](const Line& l) { return t.substr(l.nameBegin, l.nameEnd - l.nameBegin); };
    std::size_t pending = lookups.size();
    Group* current = nullptr;
    for (std::size_t pos = 0; pos < t.size() && pending > 0;) {
        const Line l = ParseLine(t, pos);
        pos = l.end;
        if (l.kind == Kind::Section) {
            // The keys not found in the section that ends here are missing.
            if (current) {
                pending -= current->open.size();
                current->open.clear();
            }
            current = nullptr;
            for (Group& g : groups)
                if (!g.seen && SameName(name(l), enc, *g.section)) {
                    g.seen = true;
                    current = &g;
                    for (std::size_t i : g.open) found[i].section = found[i].last = l;
                    break;
                }
        } else if (current && l.kind == Kind::Entry) {
            auto& open = current->open;
            for (auto i = open.begin(); i != open.end();) {
                if (SameName(name(l), enc, lookups[*i].key)) {
                    found[*i].key = l;
                    i = open.erase(i);
                    --pending;
                } else {
                    found[*i].last = l;
                    ++i;
                }
            }
        }
    }
    return found;
}

// Runs fn on the file's text as code units, with the encoding and the size of
// the byte-order mark: bytes for 1252 and UTF-8, 16-bit units for UTF-16.
template <class Fn> auto WithText(const std::string& bytes, Fn&& fn) {
    const auto starts = [&](std::string_view bom) { return bytes.compare(0, bom.size(), bom) == 0; };
    if (starts("\xEF\xBB\xBF")) return fn(std::string_view(bytes).substr(3), Encoding::Utf8, std::size_t{3});
    const bool le = starts("\xFF\xFE");
    if (le || starts("\xFE\xFF")) {
        std::u16string units;
        units.reserve(bytes.size() / 2);
        for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
            const auto lo = static_cast<unsigned char>(bytes[le ? i : i + 1]);
            const auto hi = static_cast<unsigned char>(bytes[le ? i + 1 : i]);
            units += static_cast<char16_t>(lo | (hi << 8));
        }
        return fn(std::u16string_view(units), le ? Encoding::Utf16LE : Encoding::Utf16BE, std::size_t{2});
    }
    return fn(std::string_view(bytes), Encoding::Ansi, std::size_t{0});
}

// Text of our own (UTF-8, already validated) in the file's encoding; nullopt
// where 1252 has no byte for a character.
std::optional<std::string> Encode(const std::string& utf8, Encoding enc) {
    if (enc == Encoding::Utf8) return utf8;
    std::string out;
    const auto put16 = [&](char32_t u) {
        const char lo = static_cast<char>(u & 0xFF), hi = static_cast<char>(u >> 8);
        out += enc == Encoding::Utf16LE ? lo : hi;
        out += enc == Encoding::Utf16LE ? hi : lo;
    };
    for (std::size_t pos = 0; pos < utf8.size();) {
        const char32_t cp = *base::NextUtf8(utf8, pos);
        if (enc == Encoding::Ansi) {
            const auto byte = base::AnsiByte(cp);
            if (!byte) return std::nullopt;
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
        if (!base::NextUtf8(s, pos)) return false;
    return true;
}

std::string TrimmedUtf8(const std::string& s) {
    std::size_t b = 0, e = s.size();
    Trim(std::string_view(s), b, e);
    return s.substr(b, e - b);
}

// The value of an entry line: blanks and one pair of enclosing quotes removed,
// at most kMaxValueLength characters, as UTF-8.
template <class Unit> std::string ValueOf(std::basic_string_view<Unit> t, Encoding enc, const Line& l) {
    auto value = t.substr(l.valueBegin, l.valueEnd - l.valueBegin);
    if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0])
        value = value.substr(1, value.size() - 2);
    std::string out;
    for (std::size_t pos = 0, count = 0; pos < value.size() && count < kMaxValueLength; ++count)
        base::AppendUtf8(out, NextCodePoint(value, enc, pos));
    return out;
}

} // namespace

std::string ReadsAs(const std::string& value) {
    std::size_t b = 0, e = value.size();
    Trim(std::string_view(value), b, e);
    std::string_view v(value.data() + b, e - b);
    if (v.size() >= 2 && (v[0] == '"' || v[0] == '\'') && v.back() == v[0]) v = v.substr(1, v.size() - 2);
    // At most kMaxValueLength characters: UTF-8 continuation bytes do not count.
    std::size_t end = 0;
    for (std::size_t count = 0; end < v.size() && count < kMaxValueLength; ++count) do
            ++end;
        while (end < v.size() && (static_cast<unsigned char>(v[end]) & 0xC0) == 0x80);
    return std::string(v.substr(0, end));
}

std::optional<std::string> Read(const std::string& fileBytes, const std::string& section, const std::string& key) {
    return ReadMany(fileBytes, {IniKey{section, key}})[0];
}

std::vector<std::optional<std::string>> ReadMany(const std::string& fileBytes, const std::vector<IniKey>& keys) {
    std::vector<std::optional<std::string>> values(keys.size());
    // Names that find nothing are not looked up.
    std::vector<Lookup> lookups;
    std::vector<std::size_t> index; // of each lookup in keys
    for (std::size_t i = 0; i < keys.size(); ++i) {
        auto sectionName = LookupName(keys[i].section);
        auto keyName = LookupName(keys[i].key);
        if (!sectionName || !keyName) continue;
        lookups.push_back({std::move(*sectionName), std::move(*keyName)});
        index.push_back(i);
    }
    if (lookups.empty()) return values;
    WithText(fileBytes, [&](auto t, Encoding enc, std::size_t) {
        const std::vector<Found> found = Find(t, enc, lookups);
        for (std::size_t j = 0; j < found.size(); ++j)
            if (found[j].key && found[j].key->hasValue) values[index[j]] = ValueOf(t, enc, *found[j].key);
        return 0;
    });
    return values;
}

std::optional<std::string> Write(const std::string& fileBytes, const std::string& section, const std::string& key,
                                 const std::string& value) {
    // Names and values that the file could not hold as one line of their own:
    // line breaks, NULs, a key that reads back as another key, a comment or a
    // section header.
    for (const std::string* s : {&section, &key, &value})
        if (!ValidUtf8(*s) || s->find_first_of(std::string("\r\n\0", 3)) != std::string::npos) return std::nullopt;
    const std::string sectionText = TrimmedUtf8(section);
    const std::string keyText = TrimmedUtf8(key);
    if (sectionText.empty() || keyText.empty() || keyText.find('=') != std::string::npos || keyText[0] == ';' ||
        keyText[0] == '[')
        return std::nullopt;
    const auto sectionName = LookupName(section);
    const auto keyName = LookupName(key);

    return WithText(fileBytes, [&](auto t, Encoding enc, std::size_t bom) -> std::optional<std::string> {
        using Unit = typename decltype(t)::value_type;
        const std::size_t unit = sizeof(Unit);
        if ((fileBytes.size() - bom) % unit != 0)
            return std::nullopt; // half a UTF-16 unit at the end: not a file we understand
        // New lines end as most lines of the file do.
        const auto eol = [&]() -> std::string {
            std::size_t crlf = 0, lf = 0;
            for (std::size_t p = t.find(Unit('\n')); p != t.npos; p = t.find(Unit('\n'), p + 1))
                ++(p > 0 && t[p - 1] == Unit('\r') ? crlf : lf);
            return lf > crlf ? "\n" : "\r\n";
        };
        // A line break before text added after a last line that has none.
        const auto breakAfter = [&](std::size_t pos, const std::string& lineEnd) -> std::string {
            return pos == 0 || t[pos - 1] == Unit('\n') || t[pos - 1] == Unit('\r') ? "" : lineEnd;
        };
        const std::string keyLine = keyText + "=" + value;

        const Found f = Find(t, enc, {Lookup{*sectionName, *keyName}})[0];
        std::size_t from, to;
        std::string text;
        if (f.key) {
            from = f.key->begin;
            to = f.key->contentEnd;
            text = keyLine;
        } else if (f.section) {
            const std::string lineEnd = eol();
            from = to = f.last->end;
            text = breakAfter(from, lineEnd) + keyLine + lineEnd;
        } else {
            const std::string lineEnd = eol();
            from = to = t.size();
            text = breakAfter(from, lineEnd) + "[" + sectionText + "]" + lineEnd + keyLine + lineEnd;
        }
        const auto encoded = Encode(text, enc);
        if (!encoded) return std::nullopt;
        std::string out;
        out.reserve(fileBytes.size() + encoded->size());
        out.append(fileBytes, 0, bom + from * unit).append(*encoded).append(fileBytes, bom + to * unit);
        return out;
    });
}

} // namespace ini

} // namespace files
