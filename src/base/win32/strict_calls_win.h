// Tests' hold on the system's calls beyond a save's own (those have
// files::fileio::seam): a strict mode in which a raw name too long for
// Windows fails as on Windows, and folder watches that cannot be armed (again).
// Each is off unless a test turns it on.
#pragma once
#include <string>

namespace base::win32 {

// Strict mode: every file, folder-watch and lock call given a raw name (not
// in the \\?\ form) of MAX_PATH characters or more fails, as Windows fails
// it; Wine takes such names.
void SetStrictLength(bool on);
// The name to give the system's call: name itself, or in strict mode, where
// Windows refuses name for its length, a name that every call refuses.
const wchar_t* Checked(const std::wstring& name);
const wchar_t* Checked(const wchar_t* name);

// While on, arming a folder watch again fails, as for a share that dropped
// or a disk pulled out.
void SetWatchRearmFails(bool on);
bool WatchRearmFails();
// While on, arming any folder watch fails, a new one's included, as for a
// folder that is there and cannot be watched at all.
void SetWatchArmFails(bool on);
bool WatchArmFails();

} // namespace base::win32
