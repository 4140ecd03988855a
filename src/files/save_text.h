// The messages of a save and of the recovery of a save cut short, German and
// English in one text, each naming what happened and the file or folder it
// happened to. Names are full paths in UTF-8.
#pragma once
#include <string>

namespace files::save_text {

// Another program kept changing the file while the save tried to write it.
std::string ChangedMeanwhile(const std::string& file);
// A save cut short earlier cannot be settled now: unreadable (the file or one
// of its copies) is held by another program.
std::string Unreadable(const std::string& file, const std::string& unreadable);
// Another program wrote the file after a save was cut short; the options from
// before that save are kept in kept. For a save, which stops there.
std::string KeptOther(const std::string& file, const std::string& kept);
// The same, told by a load, which goes on.
std::string KeptOtherAtLoad(const std::string& file, const std::string& kept);
// The recovery of a load could not read unreadable now.
std::string UnreadableAtLoad(const std::string& file, const std::string& unreadable);
// The tool's own folder for the copies of a write in place cannot be used.
std::string CopiesFolder(const std::string& file, const std::string& folder);
// The name is a link whose file cannot be named.
std::string BrokenLink(const std::string& link);
// The player's copy of a file of a protected folder cannot be made.
std::string CopyNotMade(const std::string& copy, const std::string& original);
// A file under the name of a copy of ours is too large to be one; it stays.
std::string TooLargeCopy(const std::string& copy);

} // namespace files::save_text
