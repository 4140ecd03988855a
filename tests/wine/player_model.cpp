/*
 * Turns ini bytes into readings that can be compared, joins two option tables into one list, and
 * works out what a control must show and a save must write. ShownFor and WrittenFor convert
 * between a file's text and a control's. Model keeps a choice only while it differs from a key
 * that holds the option; Set and Saved both apply that test. SaveEdits changes nothing itself: its
 * result goes to Saved, with word of which files were written.
 */
#include "player_model.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <sstream>
#include <stdexcept>

#include "vcl/mask.h"

namespace wt::player {
namespace {

std::string Trim(const std::string& s) {
    const size_t b = s.find_first_not_of(" \t"), e = s.find_last_not_of(" \t");
    // For a string of blanks b is npos, and substr would throw.
    return b == std::string::npos ? "" : s.substr(b, e - b + 1);
}

std::string Upper(std::string s) {
    // toupper is undefined for a negative char, hence the cast by way of unsigned char.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

} // namespace

const std::vector<Opt>& Opts() {
    // Built on the first call and constant afterwards, so references from OptOf stay valid.
    static const std::vector<Opt> opts = [] {
        std::vector<Opt> all;
        for (const expect::Option& o : expect::Options()) {
            Opt opt;
            opt.option = &o;
            opt.items = static_cast<int>(expect::ItemsOf(o.control, expect::German).size());
            // An option without a row keeps the defaults: enabled, no second key.
            for (const rows::Row& row : rows::Options)
                if (std::string_view(row.Name) == o.control) {
                    opt.enabled = row.Enabled;
                    opt.also = row.Also;
                }
            all.push_back(opt);
        }
        return all;
    }();
    return opts;
}

const Opt& OptOf(const std::string& control) {
    for (const Opt& o : Opts())
        if (control == o.option->control) return o;
    throw std::runtime_error("no option shown by " + control);
}

std::string KeyName(const std::string& section, const std::string& key) { return Upper(section) + "/" + Upper(key); }

std::optional<std::string> Reading::Value(const std::string& name) const {
    const auto it = values.find(name);
    if (it == values.end()) return std::nullopt;
    return it->second;
}

Reading Read(const std::string& bytes) {
    Reading r;
    std::istringstream in(bytes);
    std::string line, section;
    while (std::getline(in, line)) {
        // getline cuts at the line feed alone; without this, a CRLF file would differ from an LF
        // one in its lines.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::string t = Trim(line);
        const size_t eq = line.find('=');
        if (!t.empty() && t.front() == '[' && t.back() == ']') section = Trim(t.substr(1, t.size() - 2));
        if (t.empty() || t.front() == ';' || t.front() == '[' || eq == std::string::npos) {
            r.lines.push_back(line);
            continue;
        }
        const std::string name = KeyName(section, Trim(line.substr(0, eq)));
        // emplace keeps the first value: after "A=1", a line "a=2" in the same section leaves 1
        // and puts the name in twice.
        if (!r.values.emplace(name, Trim(line.substr(eq + 1))).second) r.twice.push_back(name);
    }
    return r;
}

std::string Difference(const Reading& expected, const Reading& actual) {
    std::string out;
    // Names from both sides, so a key missing from either one is reported.
    std::set<std::string> names;
    for (const auto& [name, value] : expected.values) names.insert(name);
    for (const auto& [name, value] : actual.values) names.insert(name);
    for (const std::string& name : names) {
        const auto want = expected.Value(name), have = actual.Value(name);
        if (want != have)
            out += "  " + name + ": \"" + have.value_or("(missing)") + "\", expected \"" + want.value_or("(missing)") +
                   "\"\n";
    }
    if (expected.lines != actual.lines) out += "  the lines other than keys differ\n";
    for (const std::string& name : actual.twice) out += "  " + name + " more than once\n";
    return out;
}

std::string ShownFor(const Opt& o, const std::optional<std::string>& fileValue) {
    // A missing key shows as the word for a missing value does: 0.
    const std::string value = fileValue.value_or("0");
    switch (o.option->kind) {
    case expect::Value::List:
        return value;
    // "11520" has five characters and becomes "____"; "800" goes through the mask.
    case expect::Value::Resolution:
        // A value longer than the field's places is not shown at all.
        return value.size() > 4 ? std::string(4, '_') : vcl::mask::Display(value);
    // Whatever is not exactly "0" shows as ticked, "2" and an empty value included.
    case expect::Value::Switch:
        return value == "0" ? "0" : "1";
    }
    return value;
}

bool ShowsNothing(const Opt& o, const std::string& shown) {
    return o.option->kind == expect::Value::Resolution && Trim(vcl::mask::Read(shown)).empty();
}

std::optional<std::string> WrittenFor(const Opt& o, const std::string& shown) {
    if (ShowsNothing(o, shown)) return std::nullopt;
    if (o.option->kind == expect::Value::Resolution) return Trim(vcl::mask::Read(shown));
    return shown;
}

std::optional<std::string> Model::FileValue(const Opt& o) const {
    return setting.Value(KeyName(o.option->section, o.option->key));
}

std::optional<std::string> Model::AlsoValue(const Opt& o) const {
    // Also nullopt when the second key exists but the file lacks it, so callers test o.also first.
    if (!o.also) return std::nullopt;
    return (o.also->File == rows::SettingIni ? setting : system).Value(KeyName(o.also->Section, o.also->Name));
}

std::string Model::Expected(const Opt& o) const {
    const auto it = choices.find(o.option->control);
    return it != choices.end() ? it->second : ShownFor(o, FileValue(o));
}

// Compared as shown, not as read: a missing key agrees with "0", and for a check box "1" agrees
// with "2".
bool Model::Split(const Opt& o) const { return o.also && ShownFor(o, FileValue(o)) != ShownFor(o, AlsoValue(o)); }

// With two keys, both must show the value for it not to differ. If they show 0 and 1, either value
// differs from one of them.
bool Model::Differs(const Opt& o, const std::string& shown) const {
    return shown != ShownFor(o, FileValue(o)) || (o.also && shown != ShownFor(o, AlsoValue(o)));
}

void Model::Set(const Opt& o, const std::string& shown) {
    if (Differs(o, shown)) choices[o.option->control] = shown;
    else choices.erase(o.option->control);
}

Model::Edits Model::SaveEdits() const {
    Edits e;
    for (const auto& [control, shown] : choices) {
        const Opt& o = OptOf(control);
        const auto value = WrittenFor(o, shown);
        // An emptied field makes no edit, yet its choice stays in choices.
        if (!value) continue;
        e.setting[KeyName(o.option->section, o.option->key)] = *value;
        if (o.also)
            (o.also->File == rows::SettingIni ? e.setting : e.system)[KeyName(o.also->Section, o.also->Name)] = *value;
    }
    // Compared as read, so writing "0" for a missing key is a change although the control shows
    // the same.
    for (const auto& [name, value] : e.setting) e.settingChanges |= setting.Value(name) != value;
    for (const auto& [name, value] : e.system) e.systemChanges |= system.Value(name) != value;
    return e;
}

void Model::Saved(const Edits& edits, bool settingWritten, bool systemWritten) {
    if (settingWritten)
        for (const auto& [name, value] : edits.setting) setting.values[name] = value;
    if (systemWritten)
        for (const auto& [name, value] : edits.system) system.values[name] = value;
    // Runs after both files' values are taken over. If setting.ini took a 1 but system.ini still
    // holds 0 in the second key, the choice stays and the next save writes it again.
    for (auto it = choices.begin(); it != choices.end();) {
        const Opt& o = OptOf(it->first);
        it = Differs(o, it->second) ? std::next(it) : choices.erase(it);
    }
}

} // namespace wt::player
