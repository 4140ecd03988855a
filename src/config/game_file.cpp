// Which file the game uses: a game file in the game folder, or its copy in the
// player's VirtualStore, by how Windows treats the game.
#include "config/game_file.h"

#include <string_view>

#include "Unit1.h"
#include "files/fileio.h"
#include "files/save_text.h"
#include "vcl/codepoints.h"

namespace gamefile {
namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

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
        if (path.size() >= 4 && vcl::SameText(path.substr(0, 3), "UNC") && IsSeparator(path[3])) {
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
    if (outer.root.empty() || !vcl::SameText(inner.root, outer.root) || inner.names.size() < outer.names.size())
        return false;
    for (std::size_t i = 0; i < outer.names.size(); ++i)
        if (!vcl::SameText(inner.names[i], outer.names[i])) return false;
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

StoreUse StoreUseFor(const vcl::UacState& uac) {
    if (uac.EnableLua == 0ul || uac.EnableVirtualization == 0ul) return StoreUse::None;
    if (!uac.Elevated) return StoreUse::Redirected;
    return uac.OtherAccount ? StoreUse::OtherAccount : StoreUse::Both;
}

} // namespace gamefile

namespace {

using namespace vcl::fileio;
using gamefile::StoreUse;

StoreUse CurrentStoreUse() { return gamefile::StoreUseFor(vcl::GetPlatform().GetUacState()); }

// Where name's copy lies in the VirtualStore, when the game folder really
// lies in a protected folder: a short name, a link or a substituted drive is
// judged by where it leads, as Windows judges it. Nullopt elsewhere.
std::optional<vcl::Path> StoreCopy(const char* name) {
    vcl::Platform& platform = vcl::GetPlatform();
    const vcl::KnownFolders known = platform.GetKnownFolders();
    std::vector<std::string> redirected;
    for (const auto& folder : known.Redirected) redirected.push_back(PathToUtf8(folder));
    const auto store = gamefile::VirtualStoreFolder(PathToUtf8(platform.RealPath(GameDir)), redirected,
                                                    PathToUtf8(known.LocalAppData));
    if (!store) return std::nullopt;
    return PathFromUtf8(*store) / PathFromUtf8(name);
}

// The copy that the tool uses beside the original, or nullopt where it uses
// the original alone.
std::optional<vcl::Path> UsedCopy(const char* name, StoreUse use) {
    return use == StoreUse::Both || use == StoreUse::Redirected ? StoreCopy(name) : std::nullopt;
}

// A write that the game folder refuses, as Windows redirects it for the game:
// the copy is made only when the write changes the file, and is written whole
// with the change, so that the game never reads a part of it. A copy that the
// game made meanwhile is never replaced: the edits go onto it. A copy that
// cannot be made is reported by its own name.
void WriteIntoNewCopy(const vcl::Path& original, const vcl::Path& copy, const vcl::TIniFile::Edits& edits) {
    const auto notMade = [&] {
        return vcl::EIniFileException(vcl::save_text::CopyNotMade(PathToUtf8(copy), PathToUtf8(original)));
    };
    const auto bytes = ReadAll(original);
    // An original that cannot be read either gives its own write error.
    if (!bytes) return vcl::TIniFile(original).WriteStrings(edits);
    const auto next = vcl::ini::WriteMany(*bytes, edits(*bytes));
    if (!next) throw notMade();
    if (*next == *bytes) return;
    if (!CreateFolders(copy.parent_path())) throw notMade();
    switch (ReplaceAll(copy, *next)) {
    case WriteResult::Ok:
        // The copy starts from the original, which is what the game read before.
        vcl::TellWritten(copy, &*bytes, *next);
        return;
    case WriteResult::Changed:
        vcl::TIniFile(copy).WriteStrings(edits);
        return;
    default:
        throw notMade();
    }
}

} // namespace

vcl::Path TForm1::GameFile(const char* name) const { return GameDir / PathFromUtf8(name); }

std::vector<vcl::Path> TForm1::GameFileFolders() const {
    std::vector<vcl::Path> folders{GameDir};
    if (const auto copy = UsedCopy("setting.ini", CurrentStoreUse())) folders.push_back(copy->parent_path());
    return folders;
}

vcl::Path TForm1::GameIniFile(const char* name) const {
    const auto copy = UsedCopy(name, CurrentStoreUse());
    return copy && FileExists(*copy) ? *copy : GameFile(name);
}

void TForm1::WriteGameIni(const char* name, const std::vector<vcl::IniEntry>& entries) {
    WriteGameIni(name, [&](const std::string&) { return entries; });
}

void TForm1::WriteGameIni(const char* name, const vcl::TIniFile::Edits& entries) {
    const vcl::Path original = GameFile(name);
    const StoreUse use = CurrentStoreUse();
    const auto copy = UsedCopy(name, use);
    const bool copyExists = copy && FileExists(*copy);
    if (use == StoreUse::Both) {
        // Each file keeps its other bytes. A copy without an original gets
        // no new original made of the keys alone.
        if (!copyExists || FileExists(original)) vcl::TIniFile(original).WriteStrings(entries);
        if (copyExists) vcl::TIniFile(*copy).WriteStrings(entries);
        return;
    }
    if (copyExists) {
        vcl::TIniFile(*copy).WriteStrings(entries);
        return;
    }
    if (copy && AccessDenied(original)) return WriteIntoNewCopy(original, *copy, entries);
    vcl::TIniFile(original).WriteStrings(entries);
}

void TForm1::TellOtherAccount() {
    if (CurrentStoreUse() != StoreUse::OtherAccount) return;
    std::string text = Text(TextId::OtherAccountEdits);
    text.replace(text.find("%s"), 2, vcl::fileio::PathToUtf8(GameDir));
    vcl::ShowMessage(text);
}
