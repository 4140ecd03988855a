// Which copy of a game file the game itself uses. A legacy 32-bit program
// that may not write into a protected folder (Program Files and the like) has
// its writes redirected into the user's VirtualStore, and from then on reads
// that copy in place of the original.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace gamefiles {

// The VirtualStore folder that stands for folder (localAppData, then
// "VirtualStore", then folder without its drive) when folder is one of the
// redirected folders or lies inside one; nullopt otherwise.
//
// Works on the path text (UTF-8), as Windows compares it: "\" and "/" both
// separate names, letters match without regard to case (ASCII and Latin-1),
// a "\\?\" prefix is ignored, and a folder matches at a name boundary only
// ("C:\Program Files Extra" is not inside "C:\Program Files"). The result is
// joined with the separator that localAppData uses and has no trailing one.
std::optional<std::string> VirtualStoreFolder(const std::string& folder, const std::vector<std::string>& redirected,
                                              const std::string& localAppData);

} // namespace gamefiles
