// A test's hold on the system calls of a save: each can be made to fail with
// an error code of the test's choice, so that every failure point of a save
// can be tried on the code that ships.
#pragma once

namespace files::fileio::seam {

// The system calls of a save, roughly in the order a save makes them.
enum class Call {
    OpenOld,     // the old file, for its access list and links
    GetSecurity, // its access list
    CreateTemp,  // the new copy beside it
    WriteTemp,
    FlushTemp,
    CloseTemp,
    SetAttributes, // the old file's attributes onto the new copy
    SetSecurity,   // the old file's access list onto the new copy
    ReadAgain,     // the file once more, to see whether it changed meanwhile
    Rename,        // the new copy over the old file
    OpenInPlace,   // the held file, for a write in place
    ReadInPlace,
    CreateNewCopy, // the copy of the new content, for a write in place
    WriteNewCopy,
    FlushNewCopy,
    RenameNewCopy,
    CreateRecovery, // the copy of the old content
    WriteRecovery,
    FlushRecovery,
    CloseRecovery,
    RenameRecovery,
    WriteInPlace,
    TruncateInPlace,
    FlushInPlace,
    RestoreInPlace, // the old content back after a failed write in place
    Count
};

const char* CallName(Call call);

// Asked before each call of a save: a non-zero error code makes the call fail
// with it instead of running. Null (the default) lets every call run.
using Hook = unsigned long (*)(Call call);
void SetHook(Hook hook);

} // namespace files::fileio::seam
