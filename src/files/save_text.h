// The messages of a save and of the recovery of a save cut short, each naming
// what happened and the file or folder it happened to. Their words are in the
// text table (lang/texts.cpp); they are said in German and in English, one
// after the other, as the file layer does not know the window's language.
// Names are full paths in UTF-8.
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
// The write failed after the file's earlier content was put aside in kept.
std::string WriteFailedKeptIn(const std::string& file, const std::string& kept);
// A save cut short is undone: the file has its options from before it again.
std::string RestoredAfterCut(const std::string& file);
// A save cut short cannot be undone; the options from before it are in kept.
std::string NotRestored(const std::string& file, const std::string& kept);
// A file under the name of a copy of ours is too large to be one; it stays.
std::string TooLargeCopy(const std::string& copy);

} // namespace files::save_text
