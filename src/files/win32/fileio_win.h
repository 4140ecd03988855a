// What the Windows file code shares among its files: plain access to a file
// by handle, the test's hold on each call (the seam), the new file a save
// writes before it renames it, and the write in place that a replace falls
// back on. Seen by files/win32 only.
#pragma once
#include <windows.h>

#include <optional>
#include <string>

#include "base/win32/handles_win.h"
#include "base/win32/strict_calls_win.h"
#include "files/fileio.h"
#include "files/win32/fileio_seam_win.h"

namespace files::fileio {

using File = base::win32::UniqueFile;

// Closes the file now and reports whether the close succeeded.
inline bool Close(File& f) { return CloseHandle(f.Release()) != 0; }

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Long paths need the \\?\ form, which takes only full paths with backslashes.
std::wstring Win32Path(const Path& p);

bool WriteFully(HANDLE h, const std::string& bytes);

// The rest of an open file from where its pointer stands; nullopt on a read
// error, or where it is longer than kMaxFile.
std::optional<std::string> ReadRest(HANDLE h, std::size_t sizeHint);

// True when the test's hook makes this call fail; the call's error is then set.
bool Injected(seam::Call call);

// Deletes a file; true when it is gone (or was never there). A copy of ours
// that refuses its deletion gets an open access list first.
bool Delete(const std::wstring& path);

bool Move(const std::wstring& from, const std::wstring& to);

// A rename that fails where a file of that name exists.
bool MoveNew(const std::wstring& from, const std::wstring& to);

// The calls of the seam that one copy's writing goes through.
struct CopyCalls {
    seam::Call create, write, flush;
};

// Writes bytes into a new file beside place, under the first temporary name
// that a left-over of ours does not block, and flushes it; the file is left
// open for the caller to finish, and *name is the name used.
File CreateWritten(const Path& place, const std::string& bytes, CopyCalls calls, std::wstring* name,
                   bool* created = nullptr);

// How a replace goes about the copies of a write in place.
enum class Copies {
    Beside, // beside the file
    Aside,  // in the tool's own folder: the file's folder takes no new files
    None,   // none: the recovery writes back, its own copies hold the states
};

// Writes bytes over the content of a file that cannot be renamed over (another
// program holds it open, it has more names than this one, or its folder takes
// no new files), with its old and its new content kept whole in copies (as
// copies says) until the new content is on disk. With expected, Changed when
// the file no longer holds it. On KeptAside, keptIn names the copy that holds
// the old content.
WriteResult WriteInPlace(const RealFile& file, const std::wstring& target, const std::string& bytes, Copies copies,
                         const std::string* expected, Path* keptIn);

} // namespace files::fileio
