// The INI layer on arbitrary files: it never crashes, a write reads back as
// the read rules shape the value, and nothing else in the file changes.
//
// Input: with a NUL byte, the bytes before the last NUL are the file and the
// rest is "section\x01key\x01value". Without one (plain .ini seeds), the whole
// input is the file and the names are taken from it, plus a new key and a new
// section.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "../common/ansi.h"
#include "base/codepoints.h"
#include "files/inifile.h"
#include "vcl/sysutils.h"

namespace {

using std::string;

void Check(bool ok) {
    if (!ok) std::abort();
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f' || c == 0x1A; }

string Trimmed(const string& s) {
    std::size_t b = 0, e = s.size();
    while (b < e && IsBlank(s[b])) ++b;
    while (e > b && IsBlank(s[e - 1])) --e;
    return s.substr(b, e - b);
}

// What a read gives for a value written as passed.
string Shaped(const string& value) {
    string v = Trimmed(value);
    if (v.size() >= 2 && (v[0] == '"' || v[0] == '\'') && v.back() == v[0]) v = v.substr(1, v.size() - 2);
    std::size_t pos = 0;
    for (std::size_t count = 0; pos < v.size() && count < 2047; ++count) base::NextUtf8(v, pos);
    return v.substr(0, pos);
}

std::size_t BomSize(const string& file) {
    if (file.rfind("\xEF\xBB\xBF", 0) == 0) return 3;
    if (file.rfind("\xFF\xFE", 0) == 0 || file.rfind("\xFE\xFF", 0) == 0) return 2;
    return 0;
}

// The file after its BOM as a run of line units: bytes, or UTF-16 units.
std::u16string Units(const string& file) {
    const std::size_t bom = BomSize(file);
    std::u16string units;
    if (bom == 2) {
        const bool le = file[0] == '\xFF';
        for (std::size_t i = 2; i + 1 < file.size(); i += 2) {
            const auto a = static_cast<unsigned char>(file[i]), b = static_cast<unsigned char>(file[i + 1]);
            units += static_cast<char16_t>(le ? a | b << 8 : b | a << 8);
        }
    } else {
        for (std::size_t i = bom; i < file.size(); ++i)
            units += static_cast<char16_t>(static_cast<unsigned char>(file[i]));
    }
    return units;
}

// The file's lines as UTF-8, for taking names from it; CR, LF and CR LF end a line.
std::vector<string> Lines(const string& file) {
    const std::size_t bom = BomSize(file);
    string text;
    if (bom == 2) {
        for (const char16_t u : Units(file)) base::AppendUtf8(text, u >= 0xD800 && u <= 0xDFFF ? 0xFFFD : u);
    } else {
        text = bom == 3 ? file.substr(3) : AnsiToUtf8(file);
    }
    std::vector<string> lines;
    for (std::size_t pos = 0; pos <= text.size();) {
        std::size_t brk = text.find_first_of("\r\n", pos);
        if (brk == string::npos) brk = text.size();
        lines.push_back(text.substr(pos, brk - pos));
        pos = brk + 1;
    }
    return lines;
}

struct Names {
    std::vector<string> sections, keys;
};

Names NamesIn(const string& file) {
    Names n;
    for (const string& raw : Lines(file)) {
        const string line = Trimmed(raw);
        const std::size_t close = line.rfind(']');
        if (!line.empty() && line[0] == '[' && close != string::npos) n.sections.push_back(line.substr(1, close - 1));
        else if (const std::size_t eq = line.find('='); eq != string::npos && eq > 0)
            n.keys.push_back(line.substr(0, eq));
    }
    for (auto* list : {&n.sections, &n.keys})
        if (list->size() > 6) list->resize(6);
    return n;
}

// A name as lookups compare it, coarsened: blanks at both ends dropped, ASCII
// letters in one case, and every other character (one UTF-8 sequence) as one
// stand-in, since which of them fold together is the layer's own rule.
std::u32string Skeleton(const string& utf8) {
    const string name = Trimmed(utf8);
    std::u32string out;
    for (const char c : name) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80) out += static_cast<char32_t>(b >= 'a' && b <= 'z' ? b - 0x20 : b);
        else if ((b & 0xC0) != 0x80) out += U'\uFFFF';
    }
    return out;
}

// Whether the lookup (section, key) may name the entry that the write targets:
// the names are equal but for case, or may be so in letters beyond ASCII. A
// pair this lets through wrongly only goes unchecked; one it rejects wrongly
// is a false alarm, so it errs on the side of "may".
bool SameEntry(const string& section, const string& key, const string& otherSection, const string& otherKey) {
    return Skeleton(section) == Skeleton(otherSection) && Skeleton(key) == Skeleton(otherKey);
}

void CheckWrite(const string& file, const string& section, const string& key, const string& value, const Names& names) {
    const auto written = files::ini::Write(file, section, key, value);
    if (!written) return;
    Check(files::ini::Read(*written, section, key) == std::optional<string>(Shaped(value)));
    Check(files::ini::Write(*written, section, key, value) == written);

    // Every other entry reads as before.
    for (const string& s : names.sections)
        for (const string& k : names.keys)
            if (!SameEntry(section, key, s, k)) Check(files::ini::Read(*written, s, k) == files::ini::Read(file, s, k));

    // The change lies within one line, or only adds lines: the units before
    // and after it are the old ones.
    const std::size_t bom = BomSize(file);
    Check(written->compare(0, bom, file, 0, bom) == 0);
    const std::u16string before = Units(file), after = Units(*written);
    std::size_t prefix = 0;
    while (prefix < before.size() && prefix < after.size() && before[prefix] == after[prefix]) ++prefix;
    std::size_t suffix = 0;
    const std::size_t room = std::min(before.size(), after.size()) - prefix;
    while (suffix < room && before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix]) ++suffix;
    const std::u16string removed = before.substr(prefix, before.size() - suffix - prefix);
    Check(removed.find_first_of(u"\r\n") == std::u16string::npos);
    const auto breaks = [](const std::u16string& u) {
        return std::count_if(u.begin(), u.end(), [](char16_t c) { return c == u'\r' || c == u'\n'; });
    };
    const auto added = breaks(after) - breaks(before);
    Check(added >= 0 && added <= 6);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const string input(reinterpret_cast<const char*>(data), size);
    const std::size_t nul = input.rfind('\0');
    const string file = nul == string::npos ? input : input.substr(0, nul);
    const Names names = NamesIn(file);

    // One pass for every name pair reads what the reads one by one give.
    std::vector<files::IniKey> pairs;
    for (const string& s : names.sections)
        for (const string& k : names.keys) pairs.push_back({s, k});
    pairs.push_back({"Visual", "TEXTURELOD"});
    const auto many = files::ini::ReadMany(file, pairs);
    for (std::size_t i = 0; i < pairs.size(); ++i)
        Check(many[i] == files::ini::Read(file, pairs[i].section, pairs[i].key));

    for (const string& s : names.sections)
        for (const string& k : names.keys) {
            const auto value = files::ini::Read(file, s, k);
            if (value) {
                std::size_t count = 0;
                for (std::size_t pos = 0; pos < value->size(); ++count) Check(base::NextUtf8(*value, pos).has_value());
                Check(count <= 2047);
            }
        }

    if (nul != string::npos) {
        const string rest = input.substr(nul + 1);
        const std::size_t a = rest.find('\x01');
        const std::size_t b = a == string::npos ? string::npos : rest.find('\x01', a + 1);
        if (b == string::npos) return 0;
        CheckWrite(file, rest.substr(0, a), rest.substr(a + 1, b - a - 1), rest.substr(b + 1), names);
        return 0;
    }
    const string section = names.sections.empty() ? "Visual" : names.sections.front();
    const string key = names.keys.empty() ? "TEXTURELOD" : names.keys.back();
    CheckWrite(file, section, key, " \"fuzz value\" ", names);
    CheckWrite(file, section, "NEWKEY", "1", names);
    CheckWrite(file, "New Section", key, "0", names);
    return 0;
}
