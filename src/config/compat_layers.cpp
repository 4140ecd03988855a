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

bool IsScaling(const std::string& token) {
    return IsOverride(token) || base::SameText(token, "DPIUNAWARE") || base::SameText(token, "GDIDPISCALING");
}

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

LayersChange ChangeOverride(const CompatValue& value, bool on) {
    if (value.Is == CompatValue::Kind::Other || value.Is == CompatValue::Kind::Unreadable) return {};
    if (value.Is == CompatValue::Kind::Missing) {
        if (!on) return {};
        return {LayersChange::Kind::Write, std::string("~ ") + kOverride};
    }
    Parsed p = Parse(value.Text);
    if (on) {
        if (On(p)) return {};
        Parsed next{p.prefix.empty() && p.tokens.empty() ? "~" : p.prefix, {}};
        bool placed = false;
        for (const std::string& t : p.tokens) {
            if (!IsScaling(t)) next.tokens.push_back(t);
            else if (!placed) next.tokens.push_back(kOverride), placed = true;
        }
        if (!placed) next.tokens.push_back(kOverride);
        return {LayersChange::Kind::Write, Join(next)};
    }
    Parsed next{p.prefix, {}};
    for (const std::string& t : p.tokens)
        if (!IsOverride(t)) next.tokens.push_back(t);
    if (next.tokens.size() == p.tokens.size()) return {};
    if (next.tokens.empty()) return {LayersChange::Kind::Delete, {}};
    return {LayersChange::Kind::Write, Join(next)};
}

} // namespace compat
