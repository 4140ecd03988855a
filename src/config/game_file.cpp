// Which file the game uses: a game file in the game folder, or its copy in the
// player's VirtualStore, by how Windows treats the game.
#include "config/game_file.h"

#include <algorithm>
#include <string_view>

#include "lang/texts.h"
#include "config/save_words.h"
#include "files/fileio.h"
#include "base/codepoints.h"

namespace gamefile {
namespace {

using base::winpath::IsSeparator;

// A path as its root ("C:", "\\server\share\" or "/") and its names.
struct Parts {
    std::string root;
    std::vector<std::string> names;
};

Parts Split(std::string_view path) {
    // "\\?\C:\..." and "\\?\UNC\server\share\..." name the same files as
    // "C:\..." and "\\server\share\...".
    std::string text(path);
    if (path.size() >= 4 && IsSeparator(path[0]) && IsSeparator(path[1]) && path[2] == '?' && IsSeparator(path[3])) {
        path.remove_prefix(4);
        if (path.size() >= 4 && base::SameText(path.substr(0, 3), "UNC") && IsSeparator(path[3]))
            text = "\\\\" + std::string(path.substr(4));
        else text = path;
    }
    const std::size_t rootName = base::winpath::RootNameLength(std::string_view(text));
    Parts parts;
    for (std::size_t i = rootName; i < text.size();) {
        std::size_t end = i;
        while (end < text.size() && !IsSeparator(text[end])) ++end;
        if (end > i) parts.names.push_back(text.substr(i, end - i));
        i = end + 1;
    }
    if (rootName > 0 && IsSeparator(text[0])) {
        // The server and the share together take the place of a drive.
        parts.root = "\\\\" + text.substr(2, rootName - 2) + "\\";
        if (!parts.names.empty()) {
            parts.root += parts.names.front() + "\\";
            parts.names.erase(parts.names.begin());
        }
    } else if (rootName == 2) {
        parts.root = text.substr(0, 2);
    } else if (!text.empty() && IsSeparator(text[0])) {
        parts.root.assign(1, '/');
    }
    return parts;
}

// True when inner is outer or lies inside it.
bool Inside(const Parts& inner, const Parts& outer) {
    if (outer.root.empty() || !base::SameText(inner.root, outer.root) || inner.names.size() < outer.names.size())
        return false;
    for (std::size_t i = 0; i < outer.names.size(); ++i)
        if (!base::SameText(inner.names[i], outer.names[i])) return false;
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
    for (const std::string& name : game.names) {
        store.push_back(separator);
        store += name;
    }
    return store;
}

StoreUse StoreUseFor(const sys::UacState& uac) {
    if (uac.EnableLua == 0ul || uac.EnableVirtualization == 0ul) return StoreUse::None;
    if (uac.OtherAccount) return StoreUse::OtherAccount;
    return uac.Elevated ? StoreUse::Both : StoreUse::Redirected;
}

} // namespace gamefile

namespace {

using namespace files::fileio;
using gamefile::StoreUse;

// A write that the game folder refuses, as Windows redirects it for the game:
// the copy is made only when the write changes the file, and is written whole
// with the change, so that the game never reads a part of it. A copy that the
// game made meanwhile is never replaced: the edits go onto it. A copy that
// cannot be made is reported by its own name.
void WriteIntoNewCopy(const base::Path& original, const base::Path& copy, const files::TIniFile::Edits& edits,
                      files::WriteObserver* written) {
    const auto notMade = [&] {
        return files::WriteFault({files::Outcome::CopyNotMade, PathToUtf8(copy), PathToUtf8(original)});
    };
    const auto bytes = ReadAll(original);
    // An original that cannot be read either gives its own write error.
    if (!bytes) return files::TIniFile(original).WriteStrings(edits, written);
    const auto next = files::ini::WriteMany(*bytes, edits(*bytes));
    if (!next) throw notMade();
    if (*next == *bytes) return;
    if (!CreateFolders(copy.parent_path())) throw notMade();
    const RealFile real(copy);
    // The copy was missing when the save looked: one the game made since is
    // never replaced.
    switch (ReplaceAll(real, *next, nullptr, Expected::NoFile())) {
    case WriteResult::Ok:
        // The copy starts from the original, which is what the game read before.
        if (written) written->Written(copy, real.path, &*bytes, *next);
        return;
    case WriteResult::Changed:
        files::TIniFile(copy).WriteStrings(edits, written);
        return;
    default:
        throw notMade();
    }
}

// The files under the names of our copies that are too large to be ours,
// named once a run.
std::vector<std::string>& TooLargeNamed() {
    static std::vector<std::string> named;
    return named;
}

// True the first time a name is given.
bool FirstTime(std::vector<std::string>& names, const std::string& name) {
    if (std::find(names.begin(), names.end(), name) != names.end()) return false;
    names.push_back(name);
    return true;
}

} // namespace

GameFiles::GameFiles(const base::Path& folder) : folder_(folder) {
    const sys::UacState uac = sys::GetSystem().GetUacState();
    use_ = gamefile::StoreUseFor(uac);
    elevated_ = uac.Elevated;
    if (use_ != StoreUse::Both && use_ != StoreUse::Redirected) return;
    // The copies lie in the VirtualStore only when the game folder really
    // lies in a protected folder: a short name, a link or a substituted drive
    // is judged by where it leads, as Windows judges it.
    const sys::KnownFolders known = sys::GetSystem().GetKnownFolders();
    std::vector<std::string> redirected;
    for (const auto& r : known.Redirected) redirected.push_back(PathToUtf8(r));
    const base::Path real = RealPathOrName(folder_);
    if (const auto store = gamefile::VirtualStoreFolder(PathToUtf8(real), redirected, PathToUtf8(known.LocalAppData)))
        store_ = PathFromUtf8(*store);
}

base::Path GameFiles::InFolder(const base::Path& folder, const char* name) { return folder / PathFromUtf8(name); }

std::vector<base::Path> GameFiles::WatchedFolders() const {
    std::vector<base::Path> folders{folder_};
    const auto add = [&](const base::Path& folder) {
        if (!folder.empty() && std::find(folders.begin(), folders.end(), folder) == folders.end())
            folders.push_back(folder);
    };
    if (const auto copy = UsedCopy("setting.ini")) {
        // A VirtualStore folder that is not there yet: the game's first
        // redirected write makes it, which its nearest folder that is there sees.
        base::Path folder = copy->parent_path();
        while (!FolderExists(folder) && folder.has_parent_path() && !(folder.parent_path() == folder))
            folder = folder.parent_path();
        add(folder);
    }
    // A setting.ini that is a link: its file is written where it really lies.
    const base::Path read = GameReads("setting.ini");
    const base::Path real = RealPath(read);
    if (!real.empty() && !(real.parent_path() == RealPath(read.parent_path()))) add(real.parent_path());
    return folders;
}

std::optional<base::Path> GameFiles::UsedCopy(const char* name) const {
    if (!store_) return std::nullopt;
    return *store_ / PathFromUtf8(name);
}

base::Path GameFiles::GameReads(const char* name) const {
    const auto copy = UsedCopy(name);
    return copy && FileExists(*copy) ? *copy : InGameFolder(name);
}

void GameFiles::Write(const char* name, const std::vector<files::IniEntry>& entries,
                      files::WriteObserver* written) const {
    Write(
        name, [&](const std::string&) { return entries; }, written);
}

void GameFiles::Write(const char* name, const files::TIniFile::Edits& entries, files::WriteObserver* written) const {
    // The file layer says what stopped the write; the player reads it worded.
    try {
        WriteFiles(name, entries, written);
    } catch (const files::WriteFault& fault) {
        throw SaveFault(fault.report(), save_words::Stage::Save);
    }
}

void GameFiles::WriteFiles(const char* name, const files::TIniFile::Edits& entries,
                           files::WriteObserver* written) const {
    const base::Path original = InGameFolder(name);
    const auto copy = UsedCopy(name);
    const bool copyExists = copy && FileExists(*copy);
    if (use_ == StoreUse::Both) {
        // Each file keeps its other bytes. A copy without an original gets
        // no new original made of the keys alone.
        if (!copyExists || FileExists(original)) files::TIniFile(original).WriteStrings(entries, written);
        if (copyExists) files::TIniFile(*copy).WriteStrings(entries, written);
        return;
    }
    if (copyExists) {
        files::TIniFile(*copy).WriteStrings(entries, written);
        return;
    }
    if (copy && AccessDenied(original)) return WriteIntoNewCopy(original, *copy, entries, written);
    files::TIniFile(original).WriteStrings(entries, written);
}

GameFiles::Recovered GameFiles::Recover() const {
    Recovered recovered;
    for (const char* name : {"setting.ini", "system.ini"}) {
        // An elevated tool saves into the game folder's file and its copy.
        std::vector<base::Path> paths{GameReads(name)};
        if (!(paths.front() == InGameFolder(name))) paths.push_back(InGameFolder(name));
        for (const base::Path& path : paths) {
            base::Path copy;
            const auto result = files::fileio::Recover(path, &copy);
            const auto report = files::ReportOf(result, path, copy);
            if (!report) continue;
            // A file that stays torn, or that cannot be read now, is not to
            // be loaded; one kept as another program wrote it is whole, and
            // the player is told where the earlier options are.
            if (result == files::fileio::RecoverResult::Failed || result == files::fileio::RecoverResult::Unreadable)
                recovered.Settled = false;
            // A copy too large to be ours is no hindrance: named the first time only.
            if (result == files::fileio::RecoverResult::TooLarge && !FirstTime(TooLargeNamed(), report->other))
                continue;
            recovered.Messages.push_back(save_words::Of(*report, save_words::Stage::Load));
        }
    }
    return recovered;
}

std::optional<std::string> GameFiles::OtherAccountNotice() const {
    if (use_ != StoreUse::OtherAccount) return std::nullopt;
    return Text(elevated_ ? TextId::OtherAccountEdits : TextId::OtherAccountEditsNotElevated,
                {{'s', PathToUtf8(folder_)}});
}
