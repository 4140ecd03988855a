// The rule of the compatibility tokens: what setting and taking away the
// scaling override do to a program's value, and nothing more.
#include "config/compat_layers.h"

#include <vector>

#include "base/codepoints.h"

namespace compat {
namespace {

constexpr const char* kOverride = "HIGHDPIAWARE";

// A value split into its prefix (empty when it has none) and its tokens.
struct Parsed {
    std::string prefix;
    std::vector<std::string> tokens;
};

Parsed Parse(const std::string& text) {
    Parsed p;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
        std::size_t end = i;
        while (end < text.size() && text[end] != ' ' && text[end] != '\t') ++end;
        if (end > i) p.tokens.push_back(text.substr(i, end - i));
        i = end;
    }
    if (!p.tokens.empty() && (p.tokens[0] == "~" || p.tokens[0] == "^" || p.tokens[0] == "~^")) {
        p.prefix = p.tokens[0];
        p.tokens.erase(p.tokens.begin());
    }
    return p;
}

std::string Join(const Parsed& p) {
    std::string text = p.prefix;
    for (const std::string& t : p.tokens) {
        if (!text.empty()) text += ' ';
        text += t;
    }
    return text;
}

bool IsOverride(const std::string& token) { return base::SameText(token, kOverride); }

// The scaling tokens that the override replaces, and that taking it away
// puts back.
bool IsReplaced(const std::string& token) {
    return base::SameText(token, "DPIUNAWARE") || base::SameText(token, "GDIDPISCALING");
}

bool IsScaling(const std::string& token) { return IsOverride(token) || IsReplaced(token); }

bool On(const Parsed& p) {
    bool override = false;
    for (const std::string& t : p.tokens) {
        if (IsOverride(t)) override = true;
        else if (IsScaling(t)) return false;
    }
    return override;
}

} // namespace

using sys::CompatValue;

bool HasOverride(const CompatValue& value) { return value.Is == CompatValue::Kind::Text && On(Parse(value.Text)); }

LayersChange ChangeOverride(const CompatValue& value, bool on, const std::string& kept) {
    if (value.Is == CompatValue::Kind::Other || value.Is == CompatValue::Kind::Unreadable) return {};
    if (value.Is == CompatValue::Kind::Missing) {
        if (!on) return {};
        return {LayersChange::Kind::Write, std::string("~ ") + kOverride, {}};
    }
    const Parsed p = Parse(value.Text);
    if (on && On(p)) return {};
    Parsed next{on && p.prefix.empty() && p.tokens.empty() ? "~" : p.prefix, {}}, replaced;
    bool placed = false;
    for (const std::string& t : p.tokens) {
        if (on ? !IsScaling(t) : !IsOverride(t)) {
            next.tokens.push_back(t);
            continue;
        }
        if (on && IsReplaced(t)) replaced.tokens.push_back(t);
        // Where the first token that goes stood: the override, or the kept tokens.
        if (!placed && on) next.tokens.push_back(kOverride);
        if (!placed && !on)
            for (const std::string& k : Parse(kept).tokens)
                if (IsReplaced(k)) next.tokens.push_back(k);
        placed = true;
    }
    if (!placed) {
        if (!on) return {};
        next.tokens.push_back(kOverride);
    }
    if (next.tokens.empty()) return {LayersChange::Kind::Delete, {}, {}};
    return {LayersChange::Kind::Write, Join(next), Join(replaced)};
}

} // namespace compat
