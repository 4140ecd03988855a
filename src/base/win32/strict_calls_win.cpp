#include "base/win32/strict_calls_win.h"

#include <windows.h>

#include <cwchar>

namespace base::win32 {
namespace {

bool g_strict = false, g_rearmFails = false, g_armFails = false;

} // namespace

void SetStrictLength(bool on) { g_strict = on; }

const wchar_t* Checked(const wchar_t* name) {
    if (!g_strict || std::wcslen(name) < MAX_PATH || std::wcsncmp(name, L"\\\\?\\", 4) == 0) return name;
    // A device name that is not one: the call fails with "invalid name",
    // without reaching any file.
    return L"\\\\?\\vyr-name-too-long:";
}

const wchar_t* Checked(const std::wstring& name) { return Checked(name.c_str()); }

void SetWatchRearmFails(bool on) { g_rearmFails = on; }

bool WatchRearmFails() { return g_rearmFails; }

void SetWatchArmFails(bool on) { g_armFails = on; }

bool WatchArmFails() { return g_armFails; }

} // namespace base::win32
