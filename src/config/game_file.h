// Which copy of a game file the game itself uses. A legacy 32-bit program
// that may not write into a protected folder (Program Files and the like) has
// its writes redirected into the user's VirtualStore, and from then on reads
// that copy in place of the original, unless it runs elevated or the system
// virtualizes nothing.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "vcl/application.h"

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
    // Elevated as another account than the desktop's: that account's
    // VirtualStore is not the player's, so the original files only.
    OtherAccount,
    // Elevated: a client started from the tool reads the original, one
    // started normally reads the copy; reads take the copy where there is
    // one, writes go to both.
    Both,
    // Not elevated, as the game runs: the copy wins where there is one, and
    // a write that the game folder refuses makes it.
    Redirected,
};

StoreUse StoreUseFor(const vcl::UacState& uac);

} // namespace gamefile
