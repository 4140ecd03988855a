// File access that the INI layer and the file test need. Implemented once for
// POSIX (native tests) and once in win32/ for Windows.
#pragma once
#include <optional>
#include <string>

#include "vcl/path.h"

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
    // The file could not be written, and what it held before survives only in
    // the copy named by keptIn (the next start puts it back).
    KeptAside,
};

// Replaces (or creates) the file with bytes in one step: a new copy is written
// beside it, flushed to disk and renamed over the old one, keeping the old
// file's attributes and access list. A file that another program holds open
// (sharing reads and writes) cannot be renamed over on Windows; it is written
// in place then, with its old content kept in RecoveryCopy(path) until the new
// content is complete on disk. A read-only file, a locked file, a missing
// folder or a full disk give Failed and leave the old file as it was. After a
// save that succeeds, no file of ours is left beside the file.
WriteResult ReplaceAll(const Path& path, const std::string& bytes,
                       Path* keptIn = nullptr);

// The files a save keeps beside the file while it writes it in place: the
// file's content before the save, and the content the save writes. Each
// exists only when it is whole.
Path RecoveryCopy(const Path& path);
Path NewCopy(const Path& path);
// The name under which a save writes a copy before renaming it.
Path TempCopy(const Path& path);

// Removes a file; true when it is gone (or was never there).
bool Remove(const Path& path);

enum class RecoverResult { Nothing, RestoredOld, RestoredNew, Failed };

// After a save that was cut short while writing the file in place: puts the
// saved content back (the new one where it was whole, else the old one) when
// the file differs from both, and removes what the save left beside it.
RecoverResult Recover(const Path& path);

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
