// What a write of a game file, or the recovery of one that a save cut short,
// came to where the player is to be told: the file layer reports the outcome
// and the files involved, and the layer above words it.
#pragma once
#include <exception>
#include <optional>
#include <string>
#include <utility>

#include "files/fileio.h"

namespace files {

enum class Outcome {
    // The file could not be written (read-only, locked, no room, an encoding
    // that cannot hold the values): it is as it was.
    NotWritten,
    // Another program kept changing the file while the save tried to write it.
    ChangedMeanwhile,
    // The tool's own folder for the copies of a write in place, other, cannot
    // be used.
    CopiesFolderUnusable,
    // The name is a link whose file cannot be named.
    BrokenLink,
    // The player's copy (file) of a file of a protected folder (other) cannot
    // be made.
    CopyNotMade,
    // The file is not written (a save) or not restored (a recovery); its
    // earlier options are in other.
    KeptAside,
    // A save cut short is undone: the file has its options from before it.
    Restored,
    // A save cut short cannot be settled now: other is held by another program.
    Unreadable,
    // Another program wrote the file after a save was cut short; the options
    // from before that save are kept in other.
    KeptOther,
    // other lies under the name of a copy of ours but is too large to be one.
    TooLargeCopy,
};

// One outcome and the files it names, full paths in UTF-8.
struct Report {
    Outcome outcome;
    std::string file, other;
};

// The outcome of a recovery, nullopt where there was nothing to settle.
std::optional<Report> ReportOf(fileio::RecoverResult result, const base::Path& file, const base::Path& other);

// A write that did not happen: its outcome and the files it names, no words.
// Not an error the player reads as it is: the layer above words report()
// (config's SaveFault). what() names the file alone.
class WriteFault : public std::exception {
public:
    explicit WriteFault(Report report) : report_(std::move(report)) {}
    const Report& report() const { return report_; }
    const char* what() const noexcept override { return report_.file.c_str(); }

private:
    Report report_;
};

} // namespace files
