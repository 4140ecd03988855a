// File access that the INI layer and the file test need. Implemented once for
// POSIX (native tests) and once in win32/ for Windows.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/path.h"

namespace files::fileio {

using base::Path;

// True when path names an existing entry that is not a directory.
bool FileExists(const Path& path);
// True when path names an existing directory.
bool FolderExists(const Path& path);

// No game file, and no copy of one that a save writes, is larger: a larger
// file is never read whole (it would take the memory of every start and save).
constexpr std::size_t kMaxFile = 16u << 20;

// The whole file, or nullopt when it is missing, cannot be read or is larger
// than kMaxFile.
std::optional<std::string> ReadAll(const Path& path);

// True when path names a file larger than kMaxFile.
bool TooLarge(const Path& path);

// A file name from UTF-8 text and back. Done by the system on Windows, so the
// program needs none of the standard library's locale machinery.
Path PathFromUtf8(const std::string& utf8);
std::string PathToUtf8(const Path& path);

enum class WriteResult {
    Ok,
    // Nothing written: the old file is exactly as it was.
    Failed,
    // The file could not be written, nor its old content written back: it may
    // be torn, and what it held before survives in the copy named by keptIn
    // (the next start, or save, puts it back where the file is torn).
    KeptAside,
    // Nothing written: the file no longer held the expected content when the
    // save came to replace it (another program wrote it meanwhile), or a file
    // appeared where the save expected none.
    Changed,
    // Nothing written: the tool's own folder for the copies of a write in
    // place, named by keptIn, could not be made or written.
    CopiesFolderFailed,
    // Nothing written: the name is a link whose file cannot be named, and
    // replacing it would replace the link itself.
    BrokenLink,
};

// The file that a name stands for: the target of a link, else the name
// itself. A save, its copies and the recovery all go by this name. Empty when
// the name is a link whose file cannot be named (it leads nowhere, or the
// system does not say where).
Path RealPath(const Path& path);
// The same, or the name itself where the system cannot say: for naming a
// folder or a program as the system names it.
inline Path RealPathOrName(const Path& path) {
    Path real = RealPath(path);
    return real.empty() ? path : real;
}

// A file by its real path, asked for once: a save hands it to each of its
// steps (the recovery, the replace, the copies' folder), so the system is
// asked once per file and save.
struct RealFile {
    explicit RealFile(const Path& name) : path(RealPath(name)) {}
    // Empty for a link whose file cannot be named.
    Path path;
};

// Waits a moment of ms milliseconds.
void Pause(int ms);

// What a save expects to find in the file when it comes to replace it:
// anything (no expectation: the recovery's write-back), no file at all (the
// save read none), or the bytes it read.
class Expected {
public:
    Expected() = default;
    // Null expects anything.
    Expected(const std::string* bytes) : bytes_(bytes) {}
    static Expected NoFile() {
        Expected e;
        e.noFile_ = true;
        return e;
    }
    bool Anything() const { return !noFile_ && !bytes_; }
    bool NoFileExpected() const { return noFile_; }
    // The bytes expected, or null.
    const std::string* Bytes() const { return bytes_; }

private:
    const std::string* bytes_ = nullptr;
    bool noFile_ = false;
};

// Replaces (or creates) the file with bytes in one step: a new copy is written
// beside it, flushed to disk and renamed over the old one, keeping the old
// file's attributes and access list. A file that another program holds open
// (sharing reads and writes) cannot be renamed over on Windows; it is written
// in place then, with its old and its new content kept whole in two copies
// (beside it, or in CopiesFolder where its folder takes no new files) until
// the new content is complete on disk; without room for them nothing is
// written. A read-only file, a locked file, a missing folder or a full disk
// give Failed and leave the old file as it was. With expected bytes, the file
// is read again just before it is replaced or written in place, and Changed is
// given when it no longer holds them. Where no file is expected, a file that
// is there gives Changed, and a file that appears meanwhile is never
// replaced. After a save that succeeds, no file of ours is left beside the
// file.
WriteResult ReplaceAll(const RealFile& file, const std::string& bytes, Path* keptIn = nullptr, Expected expected = {});
WriteResult ReplaceAll(const Path& path, const std::string& bytes, Path* keptIn = nullptr, Expected expected = {});

// The files a save keeps beside the file while it writes it in place: the
// file's content before the save, and the content the save writes. Each
// exists only when it is whole. Named for this instance (InstanceTag), or
// for the instance with the tag given.
Path RecoveryCopy(const Path& path);
Path NewCopy(const Path& path);
Path RecoveryCopy(const Path& path, const std::string& tag);
Path NewCopy(const Path& path, const std::string& tag);
// The name under which a save writes a copy before renaming it.
Path TempCopy(const Path& path);

// The tool's own folder for the copies of a file whose folder takes no new
// files: under the user's local application data (as SystemAnswers names
// it), one folder per file, named after the file's full name (two game
// folders never share one). Empty where the system names no such place.
Path CopiesFolder(const RealFile& file);
Path CopiesFolder(const Path& path);
// A path's UTF-8 text as Windows compares names: letters folded by the one
// rule (FoldCase), '/' as '\'. Bytes of no valid sequence stay as they are.
std::string FoldedName(std::string_view utf8);
// A folder's name made from a file's real path, so that one file always
// gives one folder: 16 hex digits of the FNV-1a hash of its FoldedName.
std::string FolderNameFor(const Path& realPath);

// Removes a file; true when it is gone (or was never there). A file of ours
// whose access list no longer lets us delete it gets one that does first.
bool Remove(const Path& path);

// The names a save may write its copy under before renaming it: TempCopy, and
// others for when a left-over under that name cannot be removed.
constexpr int kTempNames = 4;
Path TempCopy(const Path& path, int n);
Path TempCopy(const Path& path, int n, const std::string& tag);

// Removes the copies a save of this instance (or of the one with tag) keeps
// of the file at place, the recovery copy first: the new copy stays as long
// as the recovery copy does, so that the recovery can still tell a whole file
// from a torn one. True when all are gone.
bool RemoveCopies(const Path& place);
bool RemoveCopies(const Path& place, const std::string& tag);

// Puts bytes into the file for the recovery, as ReplaceAll does, except that
// where it must write in place it makes no copies: the recovery's own hold
// the states. True when the file holds bytes whole.
bool WriteBack(const RealFile& file, const std::string& bytes);

enum class RecoverResult {
    Nothing,
    RestoredOld,
    // The old content could not be written back: keptIn names the copy that
    // holds it.
    Failed,
    // The file or a copy is there but cannot be read now (another program
    // holds it): nothing was restored or removed; keptIn names it. A load or
    // save a moment later settles it.
    Unreadable,
    // The file holds a whole state that another program wrote after the save
    // was cut short: it stays, and the content from before that save is kept
    // under the name keptIn (KeptCopy), where no later save or recovery
    // touches it.
    KeptOther,
    // A copy is larger than any a save writes: it is no copy of ours and is
    // left alone, with the rest of its save's files; keptIn names it.
    TooLarge,
};

// After a save that was cut short while writing the file in place: where the
// file is what a cut write leaves (IsCutWrite), puts the content it held
// before the save back; any other content is a whole state written by
// someone else and stays. Then removes what the save left, the recovery copy
// first. Looks for the copies beside the file and in CopiesFolder, of every
// instance of the tool that is no longer writing (its lock is free); the
// copies of one that still writes are left to it. A copy that cannot be read
// is waited for a moment, as a save waits for a held file.
RecoverResult Recover(const RealFile& file, Path* keptIn = nullptr);
RecoverResult Recover(const Path& path, Path* keptIn = nullptr);

// True when current is what writing one of a and b over the other in place
// and stopping at any point can leave: a write runs front to back, so the
// file is the written content up to some point, and after that the content
// it wrote over, then zeros (an extension the disk never got), or nothing,
// with a length between the two contents'.
bool IsCutWrite(const std::string& current, const std::string& a, const std::string& b);

// The name under which the recovery keeps the content from before a save
// when another program wrote the file after that save was cut short: the
// first of <name>.vyr-kept, <name>.vyr-kept-2, ... that is free.
Path KeptCopy(const Path& path);

// The tag that sets this instance's copies and temporary files apart from
// another instance's (two players logged on at once): "-" and the process id.
std::string InstanceTag();

// The lock that an instance holds open while its copies of the file at place
// may be in use: a file it opens without sharing its deletion, deleted when it
// closes (also when the instance is killed).
Path LockName(const Path& place, const std::string& tag);

// True when the lock exists and its instance still holds it open. A lock
// that an instance left behind (a power loss) is removed.
bool LockHeld(const Path& lock);

// Holds this instance's lock beside place while it lives; Held() is false
// where it could not be made (the folder takes no new files).
class InstanceLock {
public:
    explicit InstanceLock(const Path& place);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;
    bool Held() const { return handle_ != -1; }

private:
    std::intptr_t handle_ = -1; // a handle or a descriptor
    Path name_;
};

// This process's id.
unsigned long ProcessId();

// Gives a file a new name in the same folder, never replacing a file that has
// that name already. True when it was renamed.
bool Rename(const Path& from, const Path& to);

// The names of the files in folder whose name begins with prefix (letters
// compared as the system compares names).
std::vector<std::string> NamesStartingWith(const Path& folder, const std::string& prefix);

// True when path names an existing file that this user may not write for lack
// of access: opening it for writing is refused, though it is not marked
// read-only. A read-only file, a locked file or a missing one gives false.
// On Windows: the open fails with ERROR_ACCESS_DENIED and the read-only
// attribute is clear. On POSIX: access(W_OK) fails with EACCES although the
// mode has a write bit (no write bit at all is what Wine shows as read-only).
bool AccessDenied(const Path& path);

// Creates the folder and the folders above it that are missing. True when the
// folder exists afterwards.
bool CreateFolders(const Path& dir);

} // namespace files::fileio
