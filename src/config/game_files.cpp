#include "config/game_files.h"

#include <string_view>

namespace gamefiles {
namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The name's characters in capitals, as Windows compares names. Only ASCII
// and Latin-1 letters are folded; other bytes compare as they are.
std::u32string Folded(std::string_view name) {
    std::u32string out;
    for (std::size_t i = 0; i < name.size();) {
        const auto b = static_cast<unsigned char>(name[i]);
        char32_t c = b;
        std::size_t len = 1;
        // Two-byte UTF-8 sequences hold the Latin-1 letters; longer ones
        // and stray bytes are kept byte by byte.
        if ((b & 0xE0) == 0xC0 && i + 1 < name.size() && (static_cast<unsigned char>(name[i + 1]) & 0xC0) == 0x80) {
            c = (char32_t(b & 0x1F) << 6) | (static_cast<unsigned char>(name[i + 1]) & 0x3F);
            len = 2;
        } else if (b >= 0x80) {
            c = 0x110000 + b; // outside Unicode: never equal to a decoded character
        }
        if (c >= 'a' && c <= 'z')
            c -= 0x20;
        else if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
            c -= 0x20;
        out.push_back(c);
        i += len;
    }
    return out;
}

bool SameName(std::string_view a, std::string_view b) { return Folded(a) == Folded(b); }

// A path as its root ("C:", "\\server\share" or "/") and its names.
struct Parts {
    std::string root;
    std::vector<std::string_view> names;
};

Parts Split(std::string_view path) {
    // "\\?\C:\..." and "\\?\UNC\server\share\..." name the same files as
    // "C:\..." and "\\server\share\...".
    bool unc = false;
    if (path.size() >= 4 && IsSeparator(path[0]) && IsSeparator(path[1]) && path[2] == '?' && IsSeparator(path[3])) {
        path.remove_prefix(4);
        if (path.size() >= 4 && SameName(path.substr(0, 3), "UNC") && IsSeparator(path[3])) {
            path.remove_prefix(4);
            unc = true;
        }
    } else if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
        path.remove_prefix(2);
        unc = true;
    }

    std::vector<std::string_view> names;
    for (std::size_t i = 0; i < path.size();) {
        std::size_t end = i;
        while (end < path.size() && !IsSeparator(path[end])) ++end;
        if (end > i) names.push_back(path.substr(i, end - i));
        i = end + 1;
    }

    Parts parts;
    if (unc) {
        // The server and the share together take the place of a drive.
        parts.root.assign(2, '\\');
        for (int n = 0; n < 2 && !names.empty(); ++n) {
            parts.root.append(names.front()).push_back('\\');
            names.erase(names.begin());
        }
    } else if (path.size() >= 2 && IsLetter(path[0]) && path[1] == ':') {
        parts.root = path.substr(0, 2);
        if (!names.empty()) names.front().remove_prefix(2);
        if (!names.empty() && names.front().empty()) names.erase(names.begin());
    } else if (!path.empty() && IsSeparator(path[0])) {
        parts.root.assign(1, '/');
    }
    parts.names = std::move(names);
    return parts;
}

// True when inner is outer or lies inside it.
bool Inside(const Parts& inner, const Parts& outer) {
    if (outer.root.empty() || !SameName(inner.root, outer.root) || inner.names.size() < outer.names.size())
        return false;
    for (std::size_t i = 0; i < outer.names.size(); ++i)
        if (!SameName(inner.names[i], outer.names[i])) return false;
    return true;
}

} // namespace

std::optional<std::string> VirtualStoreFolder(const std::string& folder, const std::vector<std::string>& redirected,
                                              const std::string& localAppData) {
    if (localAppData.empty()) return std::nullopt;
    const Parts game = Split(folder);
    bool protectedFolder = false;
    for (const std::string& r : redirected)
        if (!r.empty() && Inside(game, Split(r))) protectedFolder = true;
    if (!protectedFolder) return std::nullopt;

    char separator = '\\';
    for (char c : localAppData)
        if (IsSeparator(c)) {
            separator = c;
            break;
        }
    std::string store = localAppData;
    while (store.size() > 1 && IsSeparator(store.back())) store.pop_back();
    store.push_back(separator);
    store += "VirtualStore";
    for (std::string_view name : game.names) {
        store.push_back(separator);
        store += name;
    }
    return store;
}

} // namespace gamefiles
