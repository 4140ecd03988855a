/*
 * Turns long names into the extended form for system calls and back into the plain form for
 * reading.
 */
#include "base/win32/extended_path_win.h"

#include <windows.h>

namespace base::win32 {

std::wstring ExtendedPath(std::wstring s) {
    if (s.size() < MAX_PATH - 12 || s.rfind(L"\\\\?\\", 0) == 0) return s;
    // The system resolves the full, normalised name (the long-path prefix skips that).
    const DWORD need = GetFullPathNameW(s.c_str(), 0, nullptr, nullptr);
    if (need == 0) return s;
    std::wstring full(need, L'\0');
    const DWORD got = GetFullPathNameW(s.c_str(), need, full.data(), nullptr);
    // On success got leaves out the terminator that need counts, so got >= need means the name
    // outgrew the buffer between the calls.
    if (got == 0 || got >= need) return s;
    full.resize(got);
    if (full.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

std::wstring PlainPath(std::wstring name) {
    // Tested first, because the shorter prefix matches these names too.
    if (name.rfind(L"\\\\?\\UNC\\", 0) == 0) return L"\\\\" + name.substr(8);
    if (name.rfind(L"\\\\?\\", 0) == 0) return name.substr(4);
    return name;
}

} // namespace base::win32
