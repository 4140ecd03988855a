// The game's files, and which copy of a game file the game itself uses. A
// legacy 32-bit program that may not write into a protected folder (Program
// Files and the like) has its writes redirected into the user's VirtualStore,
// and from then on reads that copy in place of the original, unless it runs
// elevated or the system virtualizes nothing.
//
// A load or a save makes one GameFiles (GameFiles files(GameDir)) and takes
// every path from it.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "files/inifile.h"
#include "system/system.h"

namespace gamefile {

// The VirtualStore folder that stands for folder (localAppData, then
// "VirtualStore", then folder without its drive) when folder is one of the
// redirected folders or lies inside one; nullopt otherwise.
//
// Works on the path text (UTF-8), as Windows compares it: "\" and "/" both
// separate names, letters match without regard to case, a "\\?\" prefix is
// ignored, and a folder matches at a name boundary only ("C:\Program Files
// Extra" is not inside "C:\Program Files"). The result is joined with the
// separator that localAppData uses and has no trailing one.
std::optional<std::string> VirtualStoreFolder(const std::string& folder, const std::vector<std::string>& redirected,
                                              const std::string& localAppData);

// How the tool uses a game file and its VirtualStore copy.
enum class StoreUse {
    // The system virtualizes nothing: the original files only.
    None,
    // Another account than the desktop's, elevated or not (or one that
    // cannot be told for sure): that account's VirtualStore is not the
    // player's, so the original files only.
    OtherAccount,
    // Elevated: a client started from the tool reads the original, one
    // started normally reads the copy; reads take the copy where there is
    // one, writes go to both.
    Both,
    // Not elevated, as the game runs: the copy wins where there is one, and
    // a write that the game folder refuses makes it.
    Redirected,
};

StoreUse StoreUseFor(const sys::UacState& uac);

} // namespace gamefile

// The game's files as this process finds them, worked out once per load or
// save: the game folder and where it really lies, how the tool uses the
// VirtualStore, and the tool's own folders for this game.
class GameFiles {
public:
    // The files of the game in folder (the tool's own folder). Asks the
    // system once for the folder's real path, its protected folders and the
    // process's elevation and account.
    explicit GameFiles(const base::Path& folder);

    // The file in the game folder: what a game started from the tool reads,
    // and where the clients lie.
    base::Path InGameFolder(const char* name) const { return InFolder(folder_, name); }
    // The file name in folder, without asking the system anything.
    static base::Path InFolder(const base::Path& folder, const char* name);
    // The file the game reads when started normally: its VirtualStore copy
    // where the tool uses one and it exists, else the file in the game folder.
    base::Path GameReads(const char* name) const;
    // The folders of the files the game reads, the VirtualStore's included
    // where the tool uses it (its nearest folder that exists, until it does),
    // and the folder where a setting.ini that is a link really lies: what the
    // window watches for outside writes. Asks the system each time.
    std::vector<base::Path> WatchedFolders() const;

    // Writes entries into a game file wherever the game reads it: the copy,
    // the original, or both when the tool runs elevated. A write that changes
    // nothing makes no copy, and a write that changes no value writes
    // nothing and cannot fail. Raises SaveFault (config/save_words.h) for the
    // file it could not write, worded.
    // written, if given, is told of each file the write changed.
    void Write(const char* name, const std::vector<files::IniEntry>& entries,
               files::WriteObserver* written = nullptr) const;
    // The same, with the entries decided on each file's bytes as its write reads them.
    void Write(const char* name, const files::TIniFile::Edits& edits, files::WriteObserver* written = nullptr) const;
    // Puts right the game files that a save cut short left torn, and what
    // to tell the player of it, in order; Settled is false where a file stays
    // unsettled (it is then not to be loaded).
    struct Recovered {
        bool Settled = true;
        std::vector<std::string> Messages;
    };
    Recovered Recover() const;
    // Under another account, what to tell: which files the tool edits.
    std::optional<std::string> OtherAccountNotice() const;

private:
    // Write, its fault as the file layer reports it.
    void WriteFiles(const char* name, const files::TIniFile::Edits& edits, files::WriteObserver* written) const;
    // The VirtualStore copy of name that the tool uses beside the original,
    // or nullopt where it uses the original alone.
    std::optional<base::Path> UsedCopy(const char* name) const;

    // The game folder as the tool was started from it.
    base::Path folder_;
    gamefile::StoreUse use_ = gamefile::StoreUse::None;
    // The process runs elevated: the notice for another account says so.
    bool elevated_ = false;
    // The VirtualStore folder that stands for the game folder, where the
    // tool uses one and the folder is a protected one.
    std::optional<base::Path> store_;
};
