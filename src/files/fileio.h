// File access that the INI layer and the file test need. Implemented once for
// POSIX (native tests) and once in win32/ for Windows.
#pragma once
#include <optional>
#include <string>

#include "files/path.h"

namespace vcl::fileio {

// True when path names an existing entry that is not a directory.
bool FileExists(const Path& path);

// The whole file, or nullopt when it is missing or cannot be read.
std::optional<std::string> ReadAll(const Path& path);

// A file name from UTF-8 text and back. Done by the system on Windows, so the
// program needs none of the standard library's locale machinery.
Path PathFromUtf8(const std::string& utf8);
std::string PathToUtf8(const Path& path);

// True when path names an existing file that this process may replace now:
// not a folder, not read-only, not held open by another program without sharing.
bool Writable(const Path& path);

enum class WriteResult {
    Ok,
    // Nothing written: the old file is exactly as it was.
    Failed,
    // The file could not be written, nor its old content written back: it may
    // be torn, and what it held before survives in the copy named by keptIn
    // (the next start, or save, puts it back where the file is torn).
    KeptAside,
    // Nothing written: the file no longer held the expected content when the
    // save came to replace it (another program wrote it meanwhile).
    Changed,
};

// The file or folder that a name stands for, as the system names it: the
// target of a link (on Windows also with short names and substituted drives
// followed), else the full name itself. A save, its copies and the recovery
// all go by this name; the functions below that say "real path" take it
// resolved, so that a save asks the system once per file.
Path RealPath(const Path& path);

// Replaces (or creates) the file at the real path with bytes in one step: a new copy is written
// beside it, flushed to disk and renamed over the old one, keeping the old
// file's attributes and access list. A file that another program holds open
// (sharing reads and writes) cannot be renamed over on Windows; it is written
// in place then, with its old and its new content kept whole in two copies
// (beside it, or in CopiesFolder where its folder takes no new files) until
// the new content is complete on disk; without room for them nothing is
// written. A read-only file, a locked file, a missing folder or a full disk
// give Failed and leave the old file as it was. With expected, the file is
// read again just before it is replaced or written in place, and Changed is
// given when it no longer holds expected. After a save that succeeds, no file
// of ours is left beside the file.
WriteResult ReplaceAll(const Path& path, const std::string& bytes, Path* keptIn = nullptr,
                       const std::string* expected = nullptr);

// The files a save keeps beside the file while it writes it in place: the
// file's content before the save, and the content the save writes. Each
// exists only when it is whole.
Path RecoveryCopy(const Path& path);
Path NewCopy(const Path& path);
// The name under which a save writes a copy before renaming it.
Path TempCopy(const Path& path);

// A folder of the tool's own under the user's local application data:
// VYR-Edit-Tool\kind\<a name made from the real path>, one per file or
// folder (two game folders never share one). The name folds letters by the
// one rule of codepoints.h; for an ASCII path it is the name earlier versions
// gave. Empty where the system names no such place.
Path ToolDataFolder(const char* kind, const Path& realPath);
// The tool's own folder for the copies of the file at the real path when its
// folder takes no new files: ToolDataFolder("copies", path).
Path CopiesFolder(const Path& path);
// The user's local application data folder.
Path LocalDataFolder();

// Removes a file; true when it is gone (or was never there). A file of ours
// whose access list no longer lets us delete it gets one that does first.
bool Remove(const Path& path);

// The names a save may write its copy under before renaming it: TempCopy, and
// others for when a left-over under that name cannot be removed.
constexpr int kTempNames = 4;
Path TempCopy(const Path& path, int n);

// Removes the copies a save keeps of the file at place, the recovery copy
// first: the new copy stays as long as the recovery copy does, so that the
// recovery can still tell a whole file from a torn one. True when all are gone.
bool RemoveCopies(const Path& place);

// Puts bytes into the file at the real path for the recovery, as ReplaceAll
// does, except that where it must write in place it makes no copies: the
// recovery's own hold the states. True when the file holds bytes whole.
bool WriteBack(const Path& path, const std::string& bytes);

enum class RecoverResult { Nothing, RestoredOld, Failed };

// After a save that was cut short while writing the file at the real path in
// place: where the file is what a cut write leaves (each byte the old or the
// new content's, in its place), puts the content it held before the save back; any other
// content is a whole state written by someone else and stays. Then removes
// what the save left, the recovery copy first. Looks for the copies beside
// the file and in CopiesFolder. On Failed, keptIn names the copy that holds
// the options.
RecoverResult Recover(const Path& path, Path* keptIn = nullptr);

// True when current is what writing one of a and b over the other in place
// and stopping at any point can leave.
bool IsCutWrite(const std::string& current, const std::string& a, const std::string& b);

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

} // namespace vcl::fileio
