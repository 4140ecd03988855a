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

enum class WriteResult { Ok, Failed };

// Replaces (or creates) the file with bytes in one step: a new copy is written
// beside it, flushed to disk and moved over the old one, keeping the old file's
// attributes. A read-only file, a locked file, a missing folder or a full disk
// give Failed and leave the old file exactly as it was.
WriteResult ReplaceAll(const Path& path, const std::string& bytes);

} // namespace vcl::fileio
